// plasma-settings: writes what is made from the launch settings table, the web
// page's settings.js and the README's tables, or checks the README's copies;
// lists the table's names for scripts, and checks a text names them all.
#include <cctype>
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
    "usage: plasma-settings --page-script FILE | --write-readme README.md | --check-readme "
    "README.md | --names profiles|variables | --check-names FILE";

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

// Whether `text` has `name` as a word of its own (not inside a longer name).
bool NamesWord(const std::string& text, const std::string& name) {
    const auto wordChar = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    };
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const size_t end = at + name.size();
        if ((at == 0 || !wordChar(text[at - 1])) && (end == text.size() || !wordChar(text[end]))) {
            return true;
        }
    }
    return false;
}

int Run(int argc, char** argv) {
    if (argc != 3) {
        throw UsageError(kUsage);
    }
    const std::string what = argv[1], path = argv[2];
    if (what == "--names") {
        for (const std::string& name : Names(path)) {
            std::cout << name << "\n";
        }
        return std::cout.flush() ? 0 : 1;
    }
    if (what == "--check-names") {
        const std::string text = Read(path);
        std::string missing;
        for (const char* kind : {"profiles", "variables"}) {
            for (const std::string& name : Names(kind)) {
                if (!NamesWord(text, name)) {
                    missing += (missing.empty() ? "" : ", ") + name;
                }
            }
        }
        if (!missing.empty()) {
            throw std::runtime_error(path + " does not name " + missing);
        }
        return 0;
    }
    if (what == "--page-script") {
        Write(path, launch::PageScript());
        return 0;
    }
    if (what == "--write-readme" || what == "--check-readme") {
        const std::string readme = Read(path);
        const std::string made = launch::WithReadmeTables(readme);
        if (what == "--write-readme") {
            if (made != readme) {
                Write(path, made);
            }
            return 0;
        }
        if (made != readme) {
            throw std::runtime_error(path +
                                     "'s settings tables differ from the table; "
                                     "scripts/write-settings-tables writes them");
        }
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
