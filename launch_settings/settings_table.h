#pragma once
// Every setting the emulated handheld is launched with, one row each. From
// this table come plasma-demo's options and --help (command_line.cpp),
// gx.dll's PLASMA_GX_* variables, the web page's query and controls (the
// settings script plasma-settings writes for page.js) and the settings tables
// of the README and the Windows package's README (plasma-settings
// --write-readme).

#include <cstdint>
#include <string>
#include <vector>

#include "launch_settings/launch_options.h"

namespace launch {

// How the web page offers a setting above its screen.
enum class PageControl { kNone, kMenu, kCheckbox };

struct SettingRow {
    const char* option;        // plasma-demo's "--speed"; null for a setting of gx.dll alone
    const char* valueName;     // how help shows the value ("FPS|max"); null for a flag
    const char* variable;      // gx.dll's name; null where gx.dll has none
    std::string defaultValue;  // what applies when it is not given, as help says it; may be empty
    std::string help;          // what it does and accepts, as --help says it
    const char* excludes;      // rows of the same group exclude each other; null: none
    const char* needs;         // the option it means nothing without; null: none
    std::vector<std::string> choices;  // what the page's control offers
    PageControl pageControl;
    const char* pageRefusal;   // why the page refuses it; null where the page takes it
    const char* variableNote;  // how gx.dll differs; null where it does not
    void (*apply)(const GivenSetting& given, LaunchOptions& options);
};

// The rows in the order they are applied (a device before what changes it).
const std::vector<SettingRow>& Settings();

// Each row's key: its option, or its variable where it has none.
std::string KeyOf(const SettingRow& row);
// The row of a key; null for none.
const SettingRow* FindSetting(const std::string& key);

// What --help says the program does and how it ends.
extern const char* const kProgramDescription;
extern const char* const kProgramFooter;
// The same for the page, whose run ends by its screen and its Close button.
extern const char* const kPageFooter;

// Largest values the settings take, shared with their tests.
constexpr int32_t kMaxPanelSide = 4096;
constexpr int64_t kMaxDelayMs = 24L * 60 * 60 * 1000;
constexpr int32_t kMaxWindowScale = 8;

}  // namespace launch
