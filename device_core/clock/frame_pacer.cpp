#include "device_core/clock/frame_pacer.h"

#include <algorithm>

#include "device_core/clock/schedule.h"

namespace device {
namespace {
constexpr int64_t kNotStarted = std::numeric_limits<int64_t>::min();

// The first start on the grid (`gridNs` plus whole periods) at or after `timeNs`.
int64_t GridStartFrom(int64_t gridNs, int64_t periodNs, int64_t timeNs) {
    int64_t periods = (timeNs - gridNs) / periodNs;
    if (gridNs + periods * periodNs < timeNs) {
        ++periods;  // the division rounds towards zero, before the grid too
    }
    return gridNs + periods * periodNs;
}
}  // namespace

FramePacer::FramePacer(int32_t framesPerSecond) : dueNs_(kNotStarted) {
    SetRate(framesPerSecond);
}

void FramePacer::SetRate(int32_t framesPerSecond) {
    ownPeriodNs_ = Schedule::PerSecond(framesPerSecond).PeriodNs();
    periodNs_.store(ownPeriodNs_);
    gridNs_.store(kNoGrid);
}

void FramePacer::FollowRefresh(int64_t periodNs, int64_t refreshAtNs) {
    const int64_t difference =
        periodNs > ownPeriodNs_ ? periodNs - ownPeriodNs_ : ownPeriodNs_ - periodNs;
    // Within 0.5%: 200 * difference <= own period.
    if (ownPeriodNs_ == 0 || periodNs <= 0 || difference > ownPeriodNs_ / 200) {
        gridNs_.store(kNoGrid);
        periodNs_.store(ownPeriodNs_);
        snapToGrid_.store(false);
        return;
    }
    periodNs_.store(periodNs);
    gridNs_.store(refreshAtNs + periodNs / 2);
    snapToGrid_.store(true);
}

int64_t FramePacer::FrameEnded(int64_t nowNs) {
    if (frames_.fetch_add(1) == 0) {
        firstNs_.store(nowNs);
    }
    lastNs_.store(nowNs);
    const int64_t period = periodNs_.load();
    const int64_t grid = gridNs_.load();
    int64_t due = dueNs_.load();
    for (;;) {
        // The first frame had its slot where it ended.
        Schedule frames(period, due == kNotStarted ? nowNs : due);
        if (due == kNotStarted) {
            frames.Take(nowNs);
        }
        int64_t start = 0;
        int64_t next = 0;
        const bool late = nowNs - frames.DueNs() >= period;
        if (grid != kNoGrid && period > 0 && (snapToGrid_.load() || late)) {
            // Onto the refreshes: the first grid start still to come, and at
            // least half a refresh after the last start.
            start = GridStartFrom(grid, period, std::max(nowNs, frames.DueNs() - period / 2));
            next = start + period;
        } else {
            // The next frame takes its slot when it starts: at the slot, or
            // now when it is late.
            start = std::max(nowNs, frames.DueNs());
            next = frames.Take(start);
        }
        if (dueNs_.compare_exchange_weak(due, next)) {
            if (grid != kNoGrid) {
                snapToGrid_.store(false);
            }
            return start;
        }
    }
}

int64_t FramePacer::SpanNs() const {
    return frames_.load() > 1 ? lastNs_.load() - firstNs_.load() : 0;
}

}  // namespace device
