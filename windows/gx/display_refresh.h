#pragma once
// The desktop display's refreshes, as exactly as Windows tells them.

#include <cstdint>

struct DisplayRefresh {
    int64_t periodNs;     // between two refreshes
    int64_t refreshAtNs;  // one of them, on the performance counter's clock (DesktopGxHost)
};

// From the compositor's timing where it gives one (its rate as a fraction,
// 59.94 Hz as such, and the time of a refresh); else the display mode's
// whole hertz; else 60 Hz. `nowNs` is the time now on DesktopGxHost's
// clock, the refresh's time where none is known.
DisplayRefresh DesktopDisplayRefresh(int64_t nowNs);
