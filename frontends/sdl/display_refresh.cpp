/*
 * Finds the window's refresh period from three sources, in order: the RandR mode of the CRTC under
 * the window's centre, SDL's display-mode rate, then 60 Hz. A source that yields 0 or less passes
 * the choice to the next one.
 */
#include "frontends/sdl/display_refresh.h"

#include <SDL_syswm.h>

#include <memory>

namespace {
constexpr int kDefaultRefreshHz = 60;

// The refresh of the RandR mode shown where the window's centre is; 0 when
// none is known.
double RandrRefreshHz(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // A window that is not on X, or whose system info SDL cannot give, has no RandR mode to read.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    Display* display = info.info.x11.display;
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &width, &height);
    // The centre chooses a single CRTC when the window spans several outputs.
    x += width / 2;
    y += height / 2;
    int eventBase = 0, errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) {
        return 0;
    }
    // unique_ptr with the Xrandr free functions releases the resources and each CRTC's info on
    // every return path.
    const std::unique_ptr<XRRScreenResources, decltype(&XRRFreeScreenResources)> resources(
        XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display)), XRRFreeScreenResources);
    if (!resources) {
        return 0;
    }
    double hz = 0;
    // The loop stops at the first CRTC that contains the centre and whose mode gives a nonzero
    // rate.
    for (int c = 0; c < resources->ncrtc && hz == 0; ++c) {
        const std::unique_ptr<XRRCrtcInfo, decltype(&XRRFreeCrtcInfo)> crtc(
            XRRGetCrtcInfo(display, resources.get(), resources->crtcs[c]), XRRFreeCrtcInfo);
        if (!crtc || crtc->mode == None || x < crtc->x || y < crtc->y ||
            x >= crtc->x + static_cast<int>(crtc->width) ||
            y >= crtc->y + static_cast<int>(crtc->height)) {
            continue;
        }
        for (int m = 0; m < resources->nmode; ++m) {
            if (resources->modes[m].id == crtc->mode) {
                hz = ModeRefreshHz(resources->modes[m]);
            }
        }
    }
    return hz;
}
}  // namespace

double ModeRefreshHz(const XRRModeInfo& mode) {
    if (mode.hTotal == 0 || mode.vTotal == 0) {
        return 0;
    }
    double lines = mode.vTotal;
    if (mode.modeFlags & RR_DoubleScan) {
        lines *= 2;
    }
    if (mode.modeFlags & RR_Interlace) {
        lines /= 2;
    }
    // A 148.5 MHz clock with totals of 2200 x 1125 gives 148500000 / 2475000 = 60 Hz.
    return static_cast<double>(mode.dotClock) / (static_cast<double>(mode.hTotal) * lines);
}

std::chrono::nanoseconds DisplayRefreshPeriod(SDL_Window* window) {
    double hz = RandrRefreshHz(window);
    SDL_DisplayMode mode;
    if (hz <= 0 && SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(window), &mode) == 0) {
        hz = mode.refresh_rate;
    }
    if (hz <= 0) {
        hz = kDefaultRefreshHz;
    }
    // Rounded to the nearest nanosecond, so 59.94 Hz gives 16683350 ns.
    return std::chrono::nanoseconds(static_cast<int64_t>(1e9 / hz + 0.5));
}
