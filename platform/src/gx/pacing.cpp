/*
 * Connects the drawing thread's frame ends to the GX display and reports the pace it kept.
 * PaceFrame hands each frame end to the display. FrameEndsAtFlagRead counts a flag read only on
 * the drawing thread, and only when the display's frames end at flag reads. PacingSummary formats
 * the display's counters for the trace.
 */
#include "platform/src/gx/pacing.h"

#include <cstdio>

#include "platform/src/gx/display.h"
#include "platform/src/threads/thread_record.h"

namespace platform {

void PaceFrame() {
    Gx().FrameEnded();
}

bool FrameEndsAtFlagRead() {
    return Gx().FramesEndAtFlagReads() && OnDrawingThread();
}

std::string PacingSummary() {
    const device::GxDisplay& gx = Gx();
    char pace[32];
    if (gx.Ready() && gx.FramesPerSecond() > 0) {
        std::snprintf(pace, sizeof pace, "%d/s", gx.FramesPerSecond());
    } else {
        std::snprintf(pace, sizeof pace, "max");
    }
    const uint64_t frames = gx.Pace().Frames();
    const double seconds = static_cast<double>(gx.Pace().SpanNs()) / 1e9;
    // Frames after the first, over the time from the first to the last.
    const double achieved = seconds > 0 ? static_cast<double>(frames - 1) / seconds : 0.0;
    // Example: 121 frames spanning 2 s give 120 / 2 = 60.0/s achieved.
    char text[96];
    std::snprintf(text, sizeof text, "pace=%s frames=%llu achieved=%.1f/s", pace,
                  static_cast<unsigned long long>(frames), achieved);
    return text;
}

}  // namespace platform
