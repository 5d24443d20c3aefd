/*
 * Builds text from the settings table and the device profiles: a script object for the web page,
 * and README tables in markdown or in plain columns. WithReadmeTables scans a README for pairs of
 * marker lines and puts a freshly made table between each pair, chosen by ReadmeTable from the
 * name in the start marker. Quoted escapes text for the script, while Code and Cell escape '|' for
 * markdown cells. Rules adds each row's default, exclusions and needs, naming the other rows
 * through a RowName function, so one rule text serves both plasma-demo's options and gx.dll's
 * variables.
 */
#include "launch_settings/settings_export.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "device_core/profiles/device_profiles.h"
#include "launch_settings/settings_table.h"

namespace launch {

namespace {

// A start marker is this text, the table's name, then kTableStartEnd; both ends carry their
// newline, so each marker must be a whole line.
constexpr char kTableStart[] = "<!-- settings table: ";
constexpr char kTableStartEnd[] = " -->\n";
constexpr char kTableEnd[] = "<!-- end of settings table -->\n";

// Only '"' and '\\' get a backslash, so a"b becomes "a\"b"; every other character is copied
// unchanged.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Joins the items as they are, with no quoting; no items gives "[]".
std::string List(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) {
        out += (i == 0 ? "" : ", ") + items[i];
    }
    return out + "]";
}

// {"10", "max"} becomes ["10", "max"] with the quotes kept, ready for the script.
std::string QuotedList(const std::vector<std::string>& items) {
    std::vector<std::string> quoted;
    for (const std::string& item : items) {
        quoted.push_back(Quoted(item));
    }
    return List(quoted);
}

// "--tap-after" is "tap-after" in the page's address.
std::string QueryName(const SettingRow& row) {
    // Drops the first two characters, so the row must have an option and it must begin with "--";
    // every caller skips rows without one.
    return std::string(row.option).substr(2);
}

// The '|' is escaped even inside backticks, so "FPS|max" becomes `FPS\|max` and the cell still
// ends at the next bare '|'.
std::string Code(const std::string& text) {
    std::string out = "`";
    for (char c : text) {
        out += c == '|' ? std::string("\\|") : std::string(1, c);
    }
    return out + "`";
}

// A cell may hold no '|' of its own.
std::string Cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        out += c == '|' ? std::string("\\|") : std::string(1, c);
    }
    return out;
}

// "--speed FPS|max" for a row with a value and just "--device"-style option text for a flag;
// callers pass only rows that have an option.
std::string Named(const SettingRow& row) {
    return row.valueName != nullptr ? std::string(row.option) + " " + row.valueName : row.option;
}

// How a table names a row: plasma-demo's option for the README's, gx.dll's
// variable for the Windows package's; empty for a row the table does not list.
using RowName = std::string (*)(const SettingRow& row);

// An empty name tells Rules to leave that row out of the lists it writes.
std::string OptionCode(const SettingRow& row) {
    return row.option != nullptr ? Code(row.option) : std::string();
}

std::string VariableName(const SettingRow& row) {
    return row.variable != nullptr ? row.variable : std::string();
}

// The row's default, and the other settings it excludes or needs, each named
// as the table names it.
std::string Rules(const SettingRow& row, RowName nameOf) {
    // Exclusion groups are rows that share the same excludes string. For --headless in the options
    // table, --window shares "window", so the text gets "; not with `--window`". Neither of those
    // rows has a variable, so their rules name nothing in gx.dll's tables.
    std::string text;
    if (!row.defaultValue.empty()) {
        text += " (default: " + row.defaultValue + ")";
    }
    if (row.excludes != nullptr) {
        std::string others;
        for (const SettingRow& other : Settings()) {
            if (&other != &row && !nameOf(other).empty() && other.excludes != nullptr &&
                std::string(other.excludes) == row.excludes) {
                others += (others.empty() ? "" : ", ") + nameOf(other);
            }
        }
        if (!others.empty()) {
            text += "; not with " + others;
        }
    }
    if (row.needs != nullptr) {
        // needs must be the key of a row in the table, since the lookup is dereferenced. --rotate
        // needs "--display" and gets "; only with `--display`" here, or "; only with
        // PLASMA_GX_DISPLAY" through VariableName.
        const std::string needed = nameOf(*FindSetting(row.needs));
        if (!needed.empty()) {
            text += "; only with " + needed;
        }
    }
    return text;
}

std::string OptionsTable() {
    // Lists only rows with an option. The third column gives the page's refusal, or the query key
    // the page takes, such as `?tap-after`.
    std::string out = "| option | meaning | on the page |\n| --- | --- | --- |\n";
    for (const SettingRow& row : Settings()) {
        if (row.option == nullptr) {
            continue;
        }
        out += "| " + Code(Named(row)) + " | " + Cell(row.help + Rules(row, OptionCode)) + " | " +
               (row.pageRefusal != nullptr ? std::string("refused: ") + row.pageRefusal
                                           : Code("?" + QueryName(row))) +
               " |\n";
    }
    return out;
}

std::string VariablesTable() {
    // Lists only rows with a variable. The "like" column is empty for a variable that has no
    // option.
    std::string out = "| variable | like | value |\n| --- | --- | --- |\n";
    for (const SettingRow& row : Settings()) {
        if (row.variable == nullptr) {
            continue;
        }
        // Code() has escaped its own '|'; only the plain text is made a cell
        // here, since a second escape would end the cell at "\\|".
        std::string value = row.valueName != nullptr ? Code(row.valueName) + " as the option"
                                                     : std::string("as the option");
        // A variable note replaces the whole value text, including the value name.
        if (row.variableNote != nullptr) {
            value = Cell(row.variableNote);
        }
        // A variable with no option has no options row to refer to, so its help goes here:
        // PLASMA_GX_STATS reads "1 or 0: the screen's refreshes…".
        if (row.option == nullptr) {
            value += ": " + Cell(row.help);
        }
        out += "| " + Code(row.variable) + " | " +
               (row.option != nullptr ? Code(row.option) : std::string()) + " | " + value + " |\n";
    }
    return out;
}

// Uses the multiplication sign, unlike the plain 'x' that --display is typed with.
std::string Side(int32_t width, int32_t height) {
    return std::to_string(width) + "×" + std::to_string(height);
}

// The Windows package's README is read in Notepad: plain text no wider than
// this, each name in a column and its text wrapped beside it.
constexpr size_t kTextWidth = 78;

// The name column is the longest name plus two, so every name has at least two spaces after it:
// with PLASMA_GX_SCALE (15) the longest, text starts at column 17. Widths are counted in bytes.
std::string TextColumns(const std::vector<std::pair<std::string, std::string>>& entries) {
    size_t column = 0;
    for (const auto& entry : entries) {
        column = std::max(column, entry.first.size() + 2);
    }
    std::string out;
    for (const auto& [name, text] : entries) {
        std::string line = name + std::string(column - name.size(), ' ');
        bool lineHasWords = false;
        size_t at = 0;
        // Words are split at single spaces. Runs of spaces give empty words, which are skipped.
        // After the last word, at passes the end and the loop stops.
        while (at < text.size()) {
            size_t end = text.find(' ', at);
            end = end == std::string::npos ? text.size() : end;
            const std::string word = text.substr(at, end - at);
            at = end + 1;
            if (word.empty()) {
                continue;
            }
            // A word that does not fit goes to the next line, whole: a
            // name or a number cut in two could not be typed as it reads.
            if (lineHasWords && line.size() + 1 + word.size() > kTextWidth) {
                out += line + "\n";
                // Continuation lines are indented to the name column, so the text stays beside the
                // name.
                line = std::string(column, ' ');
                lineHasWords = false;
            }
            line += (lineHasWords ? " " : "") + word;
            lineHasWords = true;
        }
        out += line + "\n";
    }
    return out;
}

// gx.dll's variables for the Windows package, whose reader has no
// plasma-demo: each with its value, its help and its rules, named by
// variable, and what gx.dll does differently.
std::string PlainVariablesTable() {
    // Each entry reads "VALUE: help, rules; note". Unlike the markdown variables table, the note
    // here is added after the help and does not replace the value.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const SettingRow& row : Settings()) {
        if (row.variable == nullptr) {
            continue;
        }
        std::string text = row.valueName != nullptr ? std::string(row.valueName) + ": " : "";
        text += row.help + Rules(row, VariableName);
        if (row.variableNote != nullptr) {
            text += std::string("; ") + row.variableNote;
        }
        entries.emplace_back(row.variable, text);
    }
    return TextColumns(entries);
}

std::string ProfilesTable() {
    std::string out =
        "| profile | panel | what GX reports to the program | what the screen shows |\n"
        "| --- | --- | --- | --- |\n";
    for (const DeviceProfile& profile : DeviceProfiles()) {
        // The panel divided by the scale is what the program gets. For example, a 480×640 panel at
        // scale 2 reports 240×320, with each pixel drawn as a 2×2 block.
        const int32_t scale = LegacyDisplayScale(profile);
        const int32_t width = profile.panelWidth / scale, height = profile.panelHeight / scale;
        out += "| " + Code(profile.name) + " | " + Side(profile.panelWidth, profile.panelHeight) +
               (profile.setUpSideways ? ", set up sideways" : "") + " | " + Side(width, height) +
               (profile.setUpSideways ? " portrait, turned back by `GXOpenDisplay`" : "") + " | " +
               (scale > 1 ? "each pixel as a " + Side(scale, scale) +
                                " block; taps are divided down to the display's pixels"
                          : std::string("the display as it is")) +
               " |\n";
    }
    return out;
}

// The page names each device with the screen it shows: the panel in
// portrait, since GX turns a device set up sideways back for this program.
std::string ChoiceLabels(const SettingRow& row) {
    // Only the --device row gets labels. They come in DeviceProfiles order, as its choices do, so
    // label i names choice i.
    if (std::string(row.option) != "--device") {
        return "";
    }
    std::vector<std::string> labels;
    for (const DeviceProfile& profile : DeviceProfiles()) {
        labels.push_back(std::string(profile.name) + " (" + std::to_string(profile.panelWidth) +
                         "\u00d7" + std::to_string(profile.panelHeight) +
                         (profile.setUpSideways ? ", turned to portrait)" : ")"));
    }
    return ", labels: " + QuotedList(labels);
}

}  // namespace

// query lists every option row's query name, including those the page refuses or has no control
// for. controls holds only the rows with a menu or a checkbox.
std::string PageScript() {
    std::string controls;
    std::vector<std::string> query;
    for (const SettingRow& row : Settings()) {
        if (row.option == nullptr) {
            continue;
        }
        query.push_back(Quoted(QueryName(row)));
        if (row.pageControl == PageControl::kNone) {
            continue;
        }
        // The default is always quoted, so a row with no default, such as --dram, gets "".
        controls += "    {name: " + Quoted(QueryName(row)) +
                    ", kind: " + (row.pageControl == PageControl::kMenu ? "'menu'" : "'checkbox'") +
                    ", default: " + Quoted(row.defaultValue) +
                    ", choices: " + QuotedList(row.choices) + ChoiceLabels(row) + "},\n";
    }
    return "// Made from launch_settings/settings_table.cpp by plasma-settings as the site is\n"
           "// built; edit the table, not this file.\n"
           "'use strict';\n"
           "const launchSettings = {\n"
           "  query: " +
           List(query) +
           ",\n"
           "  controls: [\n" +
           controls +
           "  ],\n"
           "};\n";
}

// An unknown name throws. This is how WithReadmeTables reports a marker naming a table that does
// not exist.
std::string ReadmeTable(const std::string& name) {
    if (name == "options") {
        return OptionsTable();
    }
    if (name == "variables") {
        return VariablesTable();
    }
    if (name == "profiles") {
        return ProfilesTable();
    }
    if (name == "variables as plain text") {
        return PlainVariablesTable();
    }
    throw std::runtime_error("no settings table named " + name);
}

// Everything up to and including each start marker line is copied, then the newly made table and
// the end marker; whatever lay between the markers is dropped.
std::string WithReadmeTables(const std::string& readme) {
    std::string out;
    size_t at = 0;
    for (;;) {
        const size_t start = readme.find(kTableStart, at);
        if (start == std::string::npos) {
            // With no start marker left, the rest is copied, so a README with no markers comes
            // back unchanged.
            return out + readme.substr(at);
        }
        // sizeof counts the terminating NUL, hence the minus one here and at the other marker
        // lengths.
        const size_t nameAt = start + sizeof kTableStart - 1;
        const size_t nameEnd = readme.find(kTableStartEnd, nameAt);
        const size_t end = readme.find(kTableEnd, nameAt);
        // An end marker found before the start marker's own " -->\n" means the start line was
        // never closed, and it is refused the same way as a missing end.
        if (nameEnd == std::string::npos || end == std::string::npos || end < nameEnd) {
            // Minus two drops both the NUL and the newline, so the message quotes the marker
            // without a line break.
            throw std::runtime_error("a settings table is not closed by " +
                                     std::string(kTableEnd, sizeof kTableEnd - 2));
        }
        const std::string name = readme.substr(nameAt, nameEnd - nameAt);
        out += readme.substr(at, nameEnd + sizeof kTableStartEnd - 1 - at) + ReadmeTable(name) +
               kTableEnd;
        // Scanning resumes after the end marker, so a start marker inside the old table is skipped
        // along with the rest of it.
        at = end + sizeof kTableEnd - 1;
    }
}

}  // namespace launch
