#pragma once
// The emulated display behind the stand-in's GX: the device core's display
// interface (device_core/gx/gx_display.h) on the stand-in's clock and waits.

#include <string>

#include <windows.h>

#include "device_core/gx/gx_display.h"
#include "platform/device.h"

namespace platform {

device::GxDisplay& Gx();

// From device::Init, before any program thread exists. Throws
// std::runtime_error when display memory or the screen's buffer cannot be had.
void InitDisplay(const device::Config& config);
std::string DisplayTraceSummary();

// The display as the program gets it, in its pixels: what a window of
// default size covers.
int32_t DisplayWidth();
int32_t DisplayHeight();
// A point on the screen as held (panel pixels) on the program's display.
POINT ScreenToDisplay(int32_t x, int32_t y);

}  // namespace platform
