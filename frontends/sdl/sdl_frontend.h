#pragma once

#include <memory>

#include "frontends/frontend.h"
#include "launch_settings/window_scale.h"

struct SdlFrontendOptions {
    WindowScale scale;        // the user's, or the largest that fits the desktop
    bool printStats = false;  // refreshes, frames shown, repeats and drops on stderr at the end
};

// A window showing the device's screen. Throws std::runtime_error, with a
// one-line reason, when no display can be opened.
std::unique_ptr<Frontend> CreateSdlFrontend(const SdlFrontendOptions& options);
