#pragma once

#include <SDL.h>

#include <X11/extensions/Xrandr.h>

#include <chrono>

// The refresh period of the display the window is on, as exact as the host
// tells it: on X from the mode's own timing (RandR), where SDL rounds to
// whole hertz (a 59.94 Hz display is "60" to it); else SDL's rate; else
// 60 Hz, as for Xvfb, whose modes have no timing.
std::chrono::nanoseconds DisplayRefreshPeriod(SDL_Window* window);

// A RandR mode's refreshes a second, from its pixel clock and its totals (an
// interlaced mode shows a field a refresh, a double-scanned one each line
// twice); 0 for a mode without timing.
double ModeRefreshHz(const XRRModeInfo& mode);
