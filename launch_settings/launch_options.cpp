#include "launch_settings/launch_options.h"

#include "cli/usage_error.h"
#include "launch_settings/settings_table.h"

namespace {

using launch::SettingRow;

const GivenSetting* Find(const std::vector<GivenSetting>& given, const std::string& key) {
    for (const GivenSetting& setting : given) {
        if (setting.option == key) {
            return &setting;
        }
    }
    return nullptr;
}

// The table's rules, for every host: each setting known and given once, at
// most one of each group of exclusive settings, none without what it needs.
void CheckCombinations(const std::vector<GivenSetting>& given, SettingNamer nameOf) {
    for (size_t i = 0; i < given.size(); ++i) {
        if (launch::FindSetting(given[i].option) == nullptr) {
            throw UsageError("unknown setting " + given[i].name);
        }
        for (size_t j = i + 1; j < given.size(); ++j) {
            if (given[i].option == given[j].option) {
                throw UsageError(given[j].name + " given more than once; give it once");
            }
        }
    }
    for (size_t i = 0; i < given.size(); ++i) {
        const SettingRow& row = *launch::FindSetting(given[i].option);
        for (size_t j = i + 1; j < given.size() && row.excludes != nullptr; ++j) {
            const char* other = launch::FindSetting(given[j].option)->excludes;
            if (other != nullptr && std::string(other) == row.excludes) {
                throw UsageError(given[i].name + " excludes " + given[j].name +
                                 "; give only one of them");
            }
        }
        if (row.needs != nullptr && Find(given, row.needs) == nullptr) {
            throw UsageError(given[i].name + " requires " +
                             (nameOf != nullptr ? nameOf(row.needs) : row.needs));
        }
    }
}

}  // namespace

LaunchOptions ApplyLaunchSettings(const std::vector<GivenSetting>& given, SettingNamer nameOf) {
    CheckCombinations(given, nameOf);
    LaunchOptions options;
    // In the table's order, so that a device's profile comes before what the
    // other settings change.
    for (const SettingRow& row : launch::Settings()) {
        if (const GivenSetting* setting = Find(given, launch::KeyOf(row))) {
            row.apply(*setting, options);
            options.given.push_back(setting->option);
        }
    }
    return options;
}
