#include "windows/gx/settings.h"

#include <windows.h>

#include <vector>

#include "cli/usage_error.h"
#include "launch_settings/settings_table.h"
#include "windows/gx/gx_state.h"

namespace {

using launch::SettingRow;

constexpr char kPrefix[] = "PLASMA_GX_";

// Variable names are matched as Windows does: without regard to case.
bool SameName(const std::string& a, const char* b) {
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), -1, b, -1) == CSTR_EQUAL;
}

const SettingRow* FindVariable(const std::string& name) {
    for (const SettingRow& row : launch::Settings()) {
        if (row.variable != nullptr && SameName(name, row.variable)) {
            return &row;
        }
    }
    return nullptr;
}

std::string AcceptedNames() {
    std::string names;
    for (const SettingRow& row : launch::Settings()) {
        if (row.variable != nullptr) {
            names += names.empty() ? "" : ", ";
            names += row.variable;
        }
    }
    return names;
}

std::string VariableFor(const std::string& key) {
    const SettingRow* row = launch::FindSetting(key);
    return row != nullptr && row->variable != nullptr ? row->variable : key;
}

}  // namespace

GxSettings ReadSettings(const wchar_t* environment) {
    GxSettings settings;
    std::vector<GivenSetting> given;
    std::string directDisplay;      // PLASMA_GX_DRAM=0, as spelled
    std::vector<std::string> seen;  // as spelled, one for each setting found
    for (const wchar_t* entry = environment; *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring text = entry;
        const size_t equals = text.find(L'=', 1);  // "=C:=..." entries start with '='
        if (equals == std::wstring::npos) {
            continue;
        }
        const std::string name = Utf8(text.substr(0, equals));
        if (name.size() < sizeof kPrefix - 1 ||
            !SameName(name.substr(0, sizeof kPrefix - 1), kPrefix)) {
            continue;
        }
        const SettingRow* setting = FindVariable(name);
        if (setting == nullptr) {
            throw UsageError("unknown setting " + name + "; accepted: " + AcceptedNames());
        }
        // Names that differ only in case are one variable to Windows, but a
        // block can still hold both.
        for (const std::string& earlier : seen) {
            if (SameName(earlier, setting->variable)) {
                throw UsageError(earlier + " and " + name +
                                 " are the same setting given twice; give it once");
            }
        }
        seen.push_back(name);
        const std::wstring value = text.substr(equals + 1);
        const std::string valueText = Utf8(value);
        // A flag is 1 (given) or 0 (not given); DRAM's 0 means more here.
        if (setting->valueName == nullptr) {
            if (valueText != "0" && valueText != "1") {
                throw UsageError(name + " needs 1 (on) or 0 (off)");
            }
            if (valueText == "1") {
                given.push_back({launch::KeyOf(*setting), name, ""});
            } else if (launch::KeyOf(*setting) == "--dram") {
                directDisplay = name;
            }
            continue;
        }
        given.push_back({launch::KeyOf(*setting), name, valueText});
        if (launch::KeyOf(*setting) == "--screenshot") {
            settings.screenshotPath = value;
        }
    }
    settings.launch = ApplyLaunchSettings(given, VariableFor);
    // Frames are paced where the program meets the platform once a frame.
    // Here the read of its running flag is the desktop compiler's own inline
    // code, which gx.dll never sees, so the display is a DRAM buffer, paced
    // in GXEndDraw, unless the user asks for display memory unpaced.
    if (directDisplay.empty()) {
        settings.launch.device.dramBuffer = true;
    } else if (settings.launch.device.framesPerSecond != 0) {
        throw UsageError(directDisplay +
                         "=0 cannot be paced on the desktop, where gx.dll does not see the "
                         "program's frames end; give PLASMA_GX_SPEED=max with it");
    }
    return settings;
}
