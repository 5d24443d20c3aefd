#pragma once
// gx.dll's settings. The program reads no command line, so they come from
// the environment: the launch settings table's PLASMA_GX_* variables, with
// plasma-demo's meanings and limits (read by the same rules).

#include <string>

#include "launch_settings/launch_options.h"

struct GxSettings {
    LaunchOptions launch;         // device, speed, scale, scheduled input, screenshot, stats
    std::wstring screenshotPath;  // as given, for the platform's file calls
};

// Reads the PLASMA_GX_* variables of an environment block (as
// GetEnvironmentStringsW gives it). On a bad name or value throws UsageError
// with one line naming the variable and what it accepts.
GxSettings ReadSettings(const wchar_t* environment);
