#pragma once
// The device's screen on the desktop: a window of its own, on a thread of
// its own, that refreshes at the display's rate, draws each new frame of the
// device once at a whole-number scale (the device's frames following the
// refreshes where its pace is within 0.5% of theirs), and hands clicks, keys
// and its close button to the program's main window as the device's taps,
// keys and close request. It also delivers the scheduled input of the
// settings.

#include "device_core/clock/present_stats.h"

// Starts the thread and returns once its window exists.
void StartScreenWindow();

// The refreshes against the device's frames so far, as of the last refresh.
device::PresentStats ScreenCounts();
