/*
 * Builds the single display object on a host whose clock reads steady_clock and whose waits go
 * through platform::WaitUntil. The rest of the code asks it for the display's size and for the
 * mapping from screen points to display pixels. Until the display is ready, width and height read
 * as 0 and the panel scale as 1.
 */
#include "platform/src/gx/display.h"

#include <chrono>
#include <cstdio>

#include "platform/src/gx/pacing.h"

namespace platform {
namespace {

// The stand-in's clock, and the wait TerminateThread can strike.
class StandInGxHost : public device::GxHost {
public:
    int64_t NowNs() override {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    // The deadline is in nanoseconds on the same steady_clock epoch that NowNs reports.
    void WaitUntil(int64_t deadlineNs) override {
        platform::WaitUntil(std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::nanoseconds(deadlineNs))));
    }
};

}  // namespace

device::GxDisplay& Gx() {
    // The host is created first because the display is built on a reference to it. Neither object
    // is ever deleted.
    static StandInGxHost* host = new StandInGxHost;
    static device::GxDisplay* display = new device::GxDisplay(*host);
    return *display;
}

void InitDisplay(const device::Config& config) {
    Gx().Start(config);
}

std::string DisplayTraceSummary() {
    const device::GxDisplay& gx = Gx();
    // If the three counters outgrow 160 bytes, snprintf truncates the text rather than overrun the
    // buffer.
    char text[160];
    std::snprintf(text, sizeof text, "GXBeginDraw=%llu GXEndDraw=%llu published=%llu",
                  static_cast<unsigned long long>(gx.Begins()),
                  static_cast<unsigned long long>(gx.Ends()),
                  static_cast<unsigned long long>(gx.Published()));
    return text;
}

int32_t DisplayWidth() {
    const device::GxDisplay& gx = Gx();
    return gx.Ready() ? gx.Model().layout.width : 0;
}

int32_t DisplayHeight() {
    const device::GxDisplay& gx = Gx();
    return gx.Ready() ? gx.Model().layout.height : 0;
}

POINT ScreenToDisplay(int32_t x, int32_t y) {
    const device::GxDisplay& gx = Gx();
    const int32_t s = gx.Ready() ? gx.Model().panelPixelsPerPixel : 1;
    // Rounds toward minus infinity, so that a point just off the screen's
    // left or top edge stays off the display's.
    const auto down = [s](int32_t v) { return v >= 0 ? v / s : -((-v + s - 1) / s); };
    return POINT{down(x), down(y)};
}

}  // namespace platform
