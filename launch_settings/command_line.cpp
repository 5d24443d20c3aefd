#include "launch_settings/command_line.h"

#include "cli/command_line.h"
#include "launch_settings/settings_table.h"

namespace {

using launch::SettingRow;

// Help shows each row's default and rules after what it does.
std::string Description(const SettingRow& row) {
    std::string text = row.help;
    if (!row.defaultValue.empty()) {
        text += " (default: " + row.defaultValue + ")";
    }
    if (row.needs != nullptr) {
        text += std::string("; with ") + row.needs;
    }
    return text;
}

// The command line's options, one for each row that has one. CLI11 checks
// only their form; the table's rules are checked once, by
// ApplyLaunchSettings, for every host alike. The page's help leaves out
// what the page refuses.
void Define(CLI::App& app, std::vector<std::string>& values, UsageFor host) {
    cli::SetUp(app);
    app.footer(host == UsageFor::kPage ? launch::kPageFooter : launch::kProgramFooter);
    const std::vector<SettingRow>& rows = launch::Settings();
    values.assign(rows.size(), std::string());
    for (size_t i = 0; i < rows.size(); ++i) {
        const SettingRow& row = rows[i];
        if (row.option == nullptr || (host == UsageFor::kPage && row.pageRefusal != nullptr)) {
            continue;
        }
        if (row.valueName != nullptr) {
            cli::AddValue(app, row.option, &values[i], row.valueName, Description(row));
        } else {
            // Counted by CLI11: only whether it was given matters.
            const std::string description = Description(row);
            app.add_flag(row.option, description)
                ->multi_option_policy(CLI::MultiOptionPolicy::Throw);
        }
    }
}

}  // namespace

std::string LaunchUsage(UsageFor host) {
    CLI::App app(launch::kProgramDescription, "plasma-demo");
    std::vector<std::string> values;
    Define(app, values, host);
    return cli::Help(app);
}

LaunchOptions ParseLaunchOptions(int argc, const char* const* argv) {
    CLI::App app(launch::kProgramDescription, "plasma-demo");
    std::vector<std::string> values;
    Define(app, values, UsageFor::kCommandLine);
    const cli::Request request = cli::Parse(app, std::vector<std::string>(argv + 1, argv + argc));
    LaunchOptions options;
    if (request == cli::Request::kHelp) {
        options.help = true;
        return options;
    }
    if (request == cli::Request::kVersion) {
        options.version = true;
        return options;
    }
    std::vector<GivenSetting> given;
    const std::vector<SettingRow>& rows = launch::Settings();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].option != nullptr && app.count(rows[i].option) != 0) {
            given.push_back({rows[i].option, rows[i].option, values[i]});
        }
    }
    return ApplyLaunchSettings(given);
}
