// The device's screen as its host sees it, and the frames the program drew.

#include <mutex>

#include "device_core/scan_out.h"
#include "platform/device.h"
#include "platform/src/gx/display.h"
#include "platform/src/threads/termination.h"

namespace {

// The frame exchange has one reader at a time; the host's threads take turns.
std::mutex& ScreenReaders() {
    static std::mutex* readers = new std::mutex;
    return *readers;
}

}  // namespace

namespace device {

int32_t ScreenWidth() {
    const GxDisplay& gx = platform::Gx();
    return gx.Ready() ? gx.Model().screenWidth : 0;
}

int32_t ScreenHeight() {
    const GxDisplay& gx = platform::Gx();
    return gx.Ready() ? gx.Model().screenHeight : 0;
}

void CopyScreen(uint16_t* pixels) {
    GxDisplay& gx = platform::Gx();
    if (!gx.Ready()) {
        return;
    }
    const platform::TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(ScreenReaders());
    uint64_t published = 0;
    ScanOut(gx.ScreenMemory(&published), gx.Model(), pixels);
}

uint64_t PublishedFrames() {
    return platform::Gx().Published();
}

uint64_t FramesDrawn() {
    return platform::Gx().Pace().Frames();
}

bool FollowRefresh(std::chrono::nanoseconds period,
                   std::chrono::steady_clock::time_point refreshAt) {
    // The stand-in's GX clock is the steady clock's nanoseconds.
    return platform::Gx().FollowRefresh(
        period.count(), std::chrono::nanoseconds(refreshAt.time_since_epoch()).count());
}

}  // namespace device
