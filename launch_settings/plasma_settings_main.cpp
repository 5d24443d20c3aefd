// plasma-settings: writes what is made from the launch settings table, the web
// page's settings.js and the README's tables, or checks the README's copies.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "cli/exit_status.h"
#include "cli/usage_error.h"
#include "launch_settings/settings_export.h"

namespace {

constexpr char kUsage[] =
    "usage: plasma-settings --page-script FILE | --write-readme README.md | --check-readme "
    "README.md";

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

int Run(int argc, char** argv) {
    if (argc != 3) {
        throw UsageError(kUsage);
    }
    const std::string what = argv[1], path = argv[2];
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
