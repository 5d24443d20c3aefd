#pragma once
// How the emulated handheld is launched: the device, the host's window, the
// device's own input and what is saved. Every host reads the same settings
// (launch_settings/settings_table.h) with the same rules: plasma-demo from
// its command line, gx.dll from the environment, the web page from its
// address.

#include <string>
#include <vector>

#include "device_core/device_config.h"
#include "launch_settings/window_scale.h"

// What the emulated device does by itself, some time after start.
enum class ScheduledInputKind { kNone, kTap, kKey, kClose };

struct LaunchOptions {
    device::Config device;  // panel, rotation, DRAM buffer, failure, speed
    bool headless = false;
    bool windowRequired = false;  // --window: fail rather than run headless
    WindowScale windowScale;
    ScheduledInputKind input = ScheduledInputKind::kNone;
    int inputAfterMs = 0;
    std::string screenshotPath;
    std::string tracePath;
    bool check = false;  // --check: the options are checked, nothing is run
    bool help = false;
    bool version = false;
    bool stats = false;  // counts on stderr at the end (gx.dll's PLASMA_GX_STATS)
    // The settings given, each by its row's key (settings_table.h), in the
    // table's order.
    std::vector<std::string> given;
};

// One setting as the user gave it: `option` is the key of its row in the
// table (plasma-demo's option, "--scale", or gx.dll's variable where it has no
// option), `name` how the user spelled it ("--scale", "PLASMA_GX_SCALE"),
// `value` its text (empty for a flag that is on).
struct GivenSetting {
    std::string option;
    std::string name;
    std::string value;
};

// How a host names a setting the user did not give, for messages that point
// to it (PLASMA_GX_DISPLAY for --display); null keeps the option's name.
using SettingNamer = std::string (*)(const std::string& option);

// Checks settings given once each, with the table's exclusions and needs,
// and sets what they ask for. Throws UsageError with one line that names the
// setting as the user gave it and says what it accepts.
LaunchOptions ApplyLaunchSettings(const std::vector<GivenSetting>& given,
                                  SettingNamer nameOf = nullptr);
