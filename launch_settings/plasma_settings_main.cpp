// plasma-settings: writes what is made from the launch settings table, the web
// page's settings.js and the settings tables of the README and of the Windows
// package's README, or checks those copies; lists the table's names for
// scripts.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/usage_error.h"
#include "device_core/profiles/device_profiles.h"
#include "launch_settings/settings_export.h"
#include "launch_settings/settings_table.h"

namespace {

constexpr char kUsage[] =
    "usage: plasma-settings --page-script FILE | --write-readme README... | --check-readme "
    "README... | --names profiles|variables";

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return text.str();
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// The device profiles' names, or gx.dll's variables.
std::vector<std::string> Names(const std::string& kind) {
    std::vector<std::string> names;
    if (kind == "profiles") {
        for (const DeviceProfile& profile : DeviceProfiles()) {
            names.push_back(profile.name);
        }
    } else if (kind == "variables") {
        for (const launch::SettingRow& row : launch::Settings()) {
            if (row.variable != nullptr) {
                names.push_back(row.variable);
            }
        }
    } else {
        throw UsageError("--names takes profiles or variables, not " + kind);
    }
    return names;
}

int Run(int argc, char** argv) {
    if (argc < 3) {
        throw UsageError(kUsage);
    }
    const std::string what = argv[1];
    const std::vector<std::string> paths(argv + 2, argv + argc);
    if (what == "--write-readme" || what == "--check-readme") {
        // Every README is read and made before any is written, so that a
        // table that cannot be made leaves all of them as they were.
        std::vector<std::string> readmes, made;
        for (const std::string& path : paths) {
            readmes.push_back(Read(path));
            made.push_back(launch::WithReadmeTables(readmes.back()));
        }
        std::string differing;
        for (size_t i = 0; i < paths.size(); ++i) {
            if (made[i] == readmes[i]) {
                continue;
            }
            if (what == "--write-readme") {
                Write(paths[i], made[i]);
            } else {
                differing += (differing.empty() ? "" : ", ") + paths[i];
            }
        }
        if (!differing.empty()) {
            throw std::runtime_error("the settings tables of " + differing +
                                     " differ from the table; "
                                     "scripts/write-settings-tables writes them");
        }
        return 0;
    }
    if (paths.size() != 1) {
        throw UsageError(kUsage);
    }
    const std::string& path = paths.front();
    if (what == "--names") {
        for (const std::string& name : Names(path)) {
            std::cout << name << "\n";
        }
        return std::cout.flush() ? 0 : 1;
    }
    if (what == "--page-script") {
        Write(path, launch::PageScript());
        return 0;
    }
    throw UsageError(kUsage);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& failure) {
        return cli::ReportFailure("plasma-settings", failure);
    }
}
