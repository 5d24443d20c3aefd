#pragma once
// What the host's thread tells the page: how to show the screen, and how the
// run ended.

#include <string>

#include "launch_settings/window_scale.h"

// The window scale the options ask for, and the one the page's screen uses.
void PageSetWindowScale(const WindowScale& scale);
WindowScale PageWindowScale();
// The run is over with `status`; `message` (may be empty) is shown with it.
void PageEnded(int status, const std::string& message);
