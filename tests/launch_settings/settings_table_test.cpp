// The settings table against what is made from it: plasma-demo's --help,
// gx.dll's variables, the page's controls and the README's tables, and the one
// choice of the window scale every front-end makes.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "device_core/profiles/device_profiles.h"
#include "launch_settings/command_line.h"
#include "launch_settings/settings_export.h"
#include "launch_settings/settings_table.h"
#include "launch_settings/window_scale.h"

namespace {

using launch::SettingRow;

// Puts "plasma-demo" in argv[0] as a real command line has it, so the given arguments start at
// index 1. The c_str pointers borrow from args, which outlives the ParseLaunchOptions call.
LaunchOptions Parse(const std::vector<std::string>& args) {
    std::vector<const char*> argv = {"plasma-demo"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    return ParseLaunchOptions(static_cast<int>(argv.size()), argv.data());
}

// A value each kind of setting takes, for rows whose control offers none.
std::string SampleValue(const SettingRow& row) {
    // A flag takes no value, so its sample is empty; callers then pass the bare option.
    if (row.valueName == nullptr) {
        return "";
    }
    // A row with choices gives its last one, so the sample is always a value the row itself lists.
    if (!row.choices.empty()) {
        return row.choices.back();
    }
    // Keyed by the row's valueName: "MS" gives "250", "FILE|-" gives "-". A valueName not in the
    // map gives "".
    const std::map<std::string, std::string> samples = {
        {"WxH", "640x480"}, {"MS", "250"}, {"N", "2"}, {"FILE.png", "shot.png"}, {"FILE|-", "-"}};
    const auto sample = samples.find(row.valueName);
    return sample != samples.end() ? sample->second : "";
}

// What a row's setting changes, to compare two ways of giving it.
std::string Summary(const LaunchOptions& o) {
    // Every field a setting can change goes into one string, so one EXPECT_EQ compares them all
    // and prints a readable difference. Bools print as 0 or 1 and enums are cast to int.
    const device::Config& d = o.device;
    return std::to_string(d.panelWidth) + "x" + std::to_string(d.panelHeight) + " r" +
           std::to_string(d.rotation) + " s" + std::to_string(d.panelPixelsPerPixel) + " dram" +
           std::to_string(d.dramBuffer) + " fail" + std::to_string(static_cast<int>(d.failure)) +
           " fps" + std::to_string(d.framesPerSecond) + " headless" + std::to_string(o.headless) +
           " window" + std::to_string(o.windowRequired) + " scale" +
           std::to_string(o.windowScale.given) + "/" + std::to_string(o.windowScale.largestChosen) +
           " input" + std::to_string(static_cast<int>(o.input)) + "@" +
           std::to_string(o.inputAfterMs) + " shot[" + o.screenshotPath + "] trace[" + o.tracePath +
           "] check" + std::to_string(o.check) + " stats" + std::to_string(o.stats);
}

// plasma-demo's help lists every option; the page's, from the same table,
// only those the page takes, and how a run ends there (no signals).
TEST(SettingsTable, HelpShowsEachOptionItsHostTakesWithItsValueHelpAndDefault) {
    // One case per help text: which rows it must list, the footer it must contain, and a phrase
    // that must not appear anywhere in it.
    const struct {
        UsageFor host;
        bool (*lists)(const SettingRow&);
        const char* endsWith;
        const char* notSaid;
    } cases[] = {
        {UsageFor::kCommandLine, [](const SettingRow&) { return true; }, launch::kProgramFooter,
         "Close program"},
        {UsageFor::kPage, [](const SettingRow& row) { return row.pageRefusal == nullptr; },
         launch::kPageFooter, "SIGINT"},
    };
    for (const auto& c : cases) {
        const std::string help = LaunchUsage(c.host);
        SCOPED_TRACE(help);
        // Help wraps its lines: compare words.
        std::string flat;
        for (char ch : help) {
            flat += ch == '\n' ? ' ' : ch;
        }
        std::string squeezed;
        // Runs of spaces collapse to one, so "a\n    b" becomes "a b". Wrapped, indented help then
        // matches the table's unwrapped text.
        for (char ch : flat) {
            if (ch != ' ' || squeezed.empty() || squeezed.back() != ' ') {
                squeezed += ch;
            }
        }
        // Counts the rows this host's help leaves out, checked once the loop ends.
        int refused = 0;
        for (const SettingRow& row : launch::Settings()) {
            // Rows with no option exist only as variables and belong in no help.
            if (row.option == nullptr) {
                continue;
            }
            SCOPED_TRACE(row.option);
            // Gives "--opt" or "--opt VALUE". It is searched for with two spaces before it and one
            // after, so one option's name found inside another's does not count.
            const std::string named =
                std::string(row.option) +
                (row.valueName != nullptr ? std::string(" ") + row.valueName : "");
            if (!c.lists(row)) {
                ++refused;
                // Searched in the raw help, not the squeezed one, because the two-space indent
                // marks an option's own entry.
                EXPECT_EQ(help.find("  " + named + " "), std::string::npos);
                continue;
            }
            EXPECT_NE(help.find("  " + named + " "), std::string::npos);
            // Only the first 40 characters are matched; a shorter help is matched whole.
            EXPECT_NE(squeezed.find(row.help.substr(0, 40)), std::string::npos);
            if (!row.defaultValue.empty()) {
                EXPECT_NE(squeezed.find("(default: " + row.defaultValue + ")"), std::string::npos);
            }
        }
        // If the page refused nothing, the absence checks above would never have run.
        if (c.host == UsageFor::kPage) {
            EXPECT_GT(refused, 0) << "the page takes every option: nothing was left out";
        }
        // And no option the table does not have.
        size_t at = 0;
        // Each line that starts with "  --" names an option. at + 3 skips "\n  " to the name, and
        // end stops at the next space or newline. If neither follows, substr takes the rest, at
        // becomes npos and the loop ends.
        while ((at = help.find("\n  --", at)) != std::string::npos) {
            const size_t end = help.find_first_of(" \n", at + 3);
            const std::string option = help.substr(at + 3, end - at - 3);
            // --help is answered by the parser itself and has no row, so it is the one name
            // accepted without FindSetting.
            EXPECT_TRUE(option == "--help" || launch::FindSetting(option) != nullptr) << option;
            at = end;
        }
        // The footer's newlines become spaces so it matches the squeezed help.
        std::string footer;
        for (char ch : std::string(c.endsWith)) {
            footer += ch == '\n' ? ' ' : ch;
        }
        EXPECT_NE(squeezed.find(footer), std::string::npos);
        // Matched in the raw help: the command line's help must not say "Close program", and the
        // page's must not mention SIGINT.
        EXPECT_EQ(help.find(c.notSaid), std::string::npos);
    }
}

// The help's device line once said "a 240x320 display on each" while a
// profile could have another: each profile is named with its own panel.
TEST(SettingsTable, DeviceHelpNamesEachProfileWithItsPanel) {
    // Each profile must appear as its name followed by " (WxH"; a 240x320 profile needs "name
    // (240x320".
    const std::string help = launch::FindSetting("--device")->help;
    for (const DeviceProfile& profile : DeviceProfiles()) {
        EXPECT_NE(help.find(std::string(profile.name) + " (" + std::to_string(profile.panelWidth) +
                            "x" + std::to_string(profile.panelHeight)),
                  std::string::npos)
            << help;
    }
    // The first profile is the default device.
    EXPECT_EQ(launch::FindSetting("--device")->defaultValue, DeviceProfiles().front().name);
}

// gx.dll reads only PLASMA_GX_* names, and a variable must set what its
// option sets.
TEST(SettingsTable, EachVariableSetsWhatItsOptionSets) {
    for (const SettingRow& row : launch::Settings()) {
        if (row.variable == nullptr) {
            continue;
        }
        SCOPED_TRACE(row.variable);
        // rfind with position 0 matches only at the start, so this is a starts-with test.
        EXPECT_EQ(std::string(row.variable).rfind("PLASMA_GX_", 0), 0U);
        // A variable with no option has no command line to compare it with.
        if (row.option == nullptr) {
            continue;
        }
        const std::string value = SampleValue(row);
        // A setting with a value is given as "--opt=value"; a flag is given alone.
        std::vector<std::string> args = {row.valueName != nullptr
                                             ? std::string(row.option) + "=" + value
                                             : std::string(row.option)};
        std::vector<GivenSetting> given = {{row.option, row.variable, value}};
        // A row that needs another setting gets that one too, in both forms, so the two routes see
        // the same pair.
        if (row.needs != nullptr) {
            const SettingRow* needed = launch::FindSetting(row.needs);
            args.push_back(std::string(row.needs) + "=" + SampleValue(*needed));
            given.push_back({row.needs, needed->variable, SampleValue(*needed)});
        }
        const LaunchOptions fromCommandLine = Parse(args);
        const LaunchOptions fromVariables = ApplyLaunchSettings(given);
        EXPECT_EQ(Summary(fromVariables), Summary(fromCommandLine));
        // The sample must change something. Otherwise the equality above would hold even if both
        // routes ignored the setting.
        EXPECT_NE(Summary(fromVariables), Summary(LaunchOptions{}));
    }
}

// Every choice the page offers is one the parser takes, and the page does not
// refuse; its default is what applies with the option left out.
TEST(SettingsTable, PageControlsOfferOnlyWhatThePageRuns) {
    const std::string script = launch::PageScript();
    int controls = 0;
    for (const SettingRow& row : launch::Settings()) {
        if (row.option == nullptr) {
            continue;
        }
        // Strips the leading "--"; the script names each option without it.
        const std::string name = std::string(row.option).substr(2);
        EXPECT_NE(script.find("\"" + name + "\""), std::string::npos) << name;
        if (row.pageControl == launch::PageControl::kNone) {
            continue;
        }
        ++controls;
        SCOPED_TRACE(row.option);
        EXPECT_EQ(row.pageRefusal, nullptr);
        // A checkbox exactly when the row takes no value.
        EXPECT_EQ(row.pageControl == launch::PageControl::kCheckbox, row.valueName == nullptr);
        for (const std::string& choice : row.choices) {
            EXPECT_NE(script.find("\"" + choice + "\""), std::string::npos) << choice;
            EXPECT_NO_THROW(Parse({std::string(row.option) + "=" + choice})) << choice;
        }
        // A menu's default must be one of its choices, and choosing it must give the same options
        // as leaving the option out.
        if (row.pageControl == launch::PageControl::kMenu) {
            EXPECT_NE(std::find(row.choices.begin(), row.choices.end(), row.defaultValue),
                      row.choices.end());
            EXPECT_EQ(Summary(Parse({std::string(row.option) + "=" + row.defaultValue})),
                      Summary(Parse({})));
        }
    }
    // Without at least one control, the loop's checks would have tested nothing.
    EXPECT_GT(controls, 0);
}

TEST(SettingsTable, ReadmeTablesAreReplacedBetweenTheirMarks) {
    // Two marked sections, one with stale text and one empty. Everything outside the marks must
    // come through unchanged.
    const std::string before =
        "intro\n<!-- settings table: options -->\nstale\n"
        "<!-- end of settings table -->\nmiddle\n"
        "<!-- settings table: profiles -->\n"
        "<!-- end of settings table -->\nend\n";
    const std::string made = launch::WithReadmeTables(before);
    EXPECT_EQ(made, "intro\n<!-- settings table: options -->\n" + launch::ReadmeTable("options") +
                        "<!-- end of settings table -->\nmiddle\n"
                        "<!-- settings table: profiles -->\n" +
                        launch::ReadmeTable("profiles") + "<!-- end of settings table -->\nend\n");
    // A second pass changes nothing, because each section already holds exactly its table.
    EXPECT_EQ(launch::WithReadmeTables(made), made);
    // Rows with an option must be in the options table, and variable-only rows in the variables
    // table, each keyed by KeyOf after a backtick.
    for (const SettingRow& row : launch::Settings()) {
        const std::string table =
            launch::ReadmeTable(row.option != nullptr ? "options" : "variables");
        EXPECT_NE(table.find("`" + launch::KeyOf(row)), std::string::npos) << launch::KeyOf(row);
    }
    for (const DeviceProfile& profile : DeviceProfiles()) {
        EXPECT_NE(launch::ReadmeTable("profiles").find(std::string("`") + profile.name + "`"),
                  std::string::npos);
    }
    // An unknown table name throws, and so does a start mark with no end mark.
    EXPECT_THROW(launch::WithReadmeTables("<!-- settings table: nothing -->\n"
                                          "<!-- end of settings table -->\n"),
                 std::runtime_error);
    EXPECT_THROW(launch::WithReadmeTables("<!-- settings table: options -->\nno end\n"),
                 std::runtime_error);
}

// Cells as GitHub splits a table's row: a backslash escapes the character
// after it, so "\\|" is a backslash and then the end of a cell.
size_t MarkdownCells(const std::string& row) {
    // "| a | b |" has three bars, so it has two cells. In "a \| b" the escaped bar is skipped. In
    // "\\|" the second backslash is skipped and the bar counts.
    size_t bars = 0;
    for (size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '\\') {
            ++i;
        } else if (row[i] == '|') {
            ++bars;
        }
    }
    return bars - 1;
}

// A '|' in a value (FPS|max) escaped once too often or not at all would
// give its row a column too many.
TEST(SettingsTable, MarkdownTablesHaveTheHeadersColumnsInEveryRow) {
    for (const char* name : {"options", "variables", "profiles"}) {
        const std::string table = launch::ReadmeTable(name);
        SCOPED_TRACE(table);
        // The header is the first line; every later line, separator included, must match its cell
        // count.
        const std::string header = table.substr(0, table.find('\n'));
        size_t rows = 0;
        // Visits each newline-terminated line; text after the last newline is not checked.
        for (size_t start = 0, end = table.find('\n'); end != std::string::npos;
             start = end + 1, end = table.find('\n', start)) {
            EXPECT_EQ(MarkdownCells(table.substr(start, end - start)), MarkdownCells(header))
                << table.substr(start, end - start);
            ++rows;
        }
        // More than the header and its separator line: at least one data row.
        EXPECT_GT(rows, 2U) << name;
    }
}

// The Windows package's README is read in Notepad by someone without
// plasma-demo: each variable's entry, put back together from its wrapped
// lines, is its value, help, default and rules in variables, and what gx.dll
// does differently; names in one column, no line wider than Notepad's 78.
TEST(SettingsTable, PlainTextVariablesGiveEachRowItsWholeTextWrappedBesideItsName) {
    const std::string table = launch::ReadmeTable("variables as plain text");
    SCOPED_TRACE(table);
    std::vector<std::string> names;
    std::map<std::string, std::string> texts;
    size_t column = 0;
    size_t start = 0;
    for (size_t end = table.find('\n'); end != std::string::npos;
         start = end + 1, end = table.find('\n', start)) {
        const std::string line = table.substr(start, end - start);
        // On a name line "NAME   text", the first space ends the name and textAt (7) is where the
        // text starts. On a continuation line "       more", find gives 0 and textAt is again 7.
        const size_t textAt = line.find_first_not_of(' ', line.find(' '));
        ASSERT_NE(textAt, std::string::npos) << line;
        // The first line sets the text column, and every later line must use it.
        column = column == 0 ? textAt : column;
        EXPECT_EQ(textAt, column) << line;
        // A line may pass 78 only if it is a single unbreakable word from the text column on.
        EXPECT_TRUE(line.size() <= 78 || line.find(' ', textAt) == std::string::npos) << line;
        // A line that does not start with a space starts a new entry.
        if (line[0] != ' ') {
            names.push_back(line.substr(0, line.find(' ')));
        }
        ASSERT_FALSE(names.empty()) << line;
        // Wrapped lines are joined with one space, which rebuilds each entry's whole text.
        std::string& text = texts[names.back()];
        text += (text.empty() ? "" : " ") + line.substr(textAt);
    }
    // start reaches the table's size only if its last character is a newline.
    EXPECT_EQ(start, table.size()) << "the table ends with a whole line";
    EXPECT_EQ(table.find('`'), std::string::npos) << "no markdown";
    EXPECT_EQ(table.find("--"), std::string::npos) << "no option of plasma-demo's";

    std::vector<std::string> variables;
    for (const SettingRow& row : launch::Settings()) {
        if (row.variable == nullptr) {
            continue;
        }
        variables.push_back(row.variable);
        SCOPED_TRACE(row.variable);
        const std::string& text = texts[row.variable];
        // Each entry must begin "VALUE: help (default: x)"; the value part is dropped for flags
        // and the default part when there is none.
        std::string expected = row.valueName != nullptr ? std::string(row.valueName) + ": " : "";
        expected += row.help;
        if (!row.defaultValue.empty()) {
            expected += " (default: " + row.defaultValue + ")";
        }
        EXPECT_EQ(text.rfind(expected, 0), 0U) << text;
        if (row.variableNote != nullptr) {
            EXPECT_NE(text.find(row.variableNote), std::string::npos) << text;
        }
        for (const SettingRow& other : launch::Settings()) {
            // Rows share an excludes group when their group names are equal; &other != &row keeps
            // a row from excluding itself.
            const bool excluded = &other != &row && row.excludes != nullptr &&
                                  other.excludes != nullptr &&
                                  std::string(row.excludes) == other.excludes;
            const bool needed = row.needs != nullptr && launch::KeyOf(other) == row.needs;
            if ((excluded || needed) && other.variable != nullptr) {
                // If the rule's phrase is missing, rule is npos and the find below fails, as it
                // should.
                const size_t rule = text.find(needed ? "; only with " : "; not with ");
                EXPECT_NE(text.find(other.variable, rule), std::string::npos) << other.variable;
            }
        }
    }
    // Names must appear in the table's row order, each exactly once.
    EXPECT_EQ(names, variables);
}

TEST(WindowScale, IsTheGivenOneElseTheLargestThatFits) {
    struct Case {
        WindowScale scale;
        int32_t roomWidth, roomHeight;
        int32_t expected;
    };
    // A given of 0 means choose. The largest fitting scale is used, up to largestChosen, and never
    // below 1; a nonzero given is used even if it does not fit. A room of width 480 fits twice
    // 240, so it gives 2, and 479 gives 1.
    const Case cases[] = {
        {{0, kMaxDefaultScale}, 10000, 10000, kMaxDefaultScale},
        {{0, kMaxDefaultScale}, 480, 10000, 2},
        {{0, kMaxDefaultScale}, 479, 10000, 1},
        {{0, kMaxDefaultScale}, 10, 10, 1},
        {{0, 5}, 10000, 10000, 5},
        {{7, kMaxDefaultScale}, 10, 10, 7},
    };
    for (const Case& c : cases) {
        // 240 and 320 are the panel's size; a room height of 10000 never limits these cases.
        EXPECT_EQ(ChooseWindowScale(c.scale, c.roomWidth, c.roomHeight, 240, 320), c.expected)
            << c.scale.given << "/" << c.scale.largestChosen << " in " << c.roomWidth << "x"
            << c.roomHeight;
    }
}

}  // namespace
