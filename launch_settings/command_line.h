#pragma once
// plasma-demo's command line (and the web page's, from its address), read
// with CLI11 from the settings table.

#include <string>

#include "launch_settings/launch_options.h"

// Parses the command line (argv[0] is the program) into settings, then
// applies them.
LaunchOptions ParseLaunchOptions(int argc, const char* const* argv);

// Who the help is for: plasma-demo's command line, or the page's address,
// which lists only the options the page takes and how a run there ends.
enum class UsageFor { kCommandLine, kPage };

// The --help text, made from the table the parse reads.
std::string LaunchUsage(UsageFor host = UsageFor::kCommandLine);
