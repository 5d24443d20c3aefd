#include "device_core/clock/frame_pacer.h"

#include <algorithm>
#include <limits>

#include "device_core/clock/schedule.h"

namespace device {
namespace {
constexpr int64_t kNotStarted = std::numeric_limits<int64_t>::min();
}  // namespace

FramePacer::FramePacer(int32_t framesPerSecond) : dueNs_(kNotStarted) {
    SetRate(framesPerSecond);
}

void FramePacer::SetRate(int32_t framesPerSecond) {
    periodNs_ = Schedule::PerSecond(framesPerSecond).PeriodNs();
}

int64_t FramePacer::FrameEnded(int64_t nowNs) {
    if (frames_.fetch_add(1) == 0) {
        firstNs_.store(nowNs);
    }
    lastNs_.store(nowNs);
    int64_t due = dueNs_.load();
    for (;;) {
        // The first frame had its slot where it ended.
        Schedule frames(periodNs_, due == kNotStarted ? nowNs : due);
        if (due == kNotStarted) {
            frames.Take(nowNs);
        }
        // The next frame takes its slot when it starts: at the slot, or now
        // when it is late.
        const int64_t start = std::max(nowNs, frames.DueNs());
        frames.Take(start);
        if (dueNs_.compare_exchange_weak(due, frames.DueNs())) {
            return start;
        }
    }
}

int64_t FramePacer::SpanNs() const {
    return frames_.load() > 1 ? lastNs_.load() - firstNs_.load() : 0;
}

}  // namespace device
