#include "device_core/frame_pacer.h"

#include <algorithm>

namespace device {

FramePacer::FramePacer(int32_t framesPerSecond)
    : ownPeriodNs_(framesPerSecond > 0 ? 1000000000LL / framesPerSecond : 0),
      periodNs_(ownPeriodNs_) {}

void FramePacer::FollowRefresh(int64_t periodNs, int64_t refreshAtNs) {
    const int64_t difference =
        periodNs > ownPeriodNs_ ? periodNs - ownPeriodNs_ : ownPeriodNs_ - periodNs;
    // Within 0.5%: 200 * difference <= own period.
    if (ownPeriodNs_ == 0 || periodNs <= 0 || difference > ownPeriodNs_ / 200) {
        periodNs_ = ownPeriodNs_;
        gridNs_ = kNoGrid;
        snapToGrid_ = false;
        return;
    }
    periodNs_ = periodNs;
    gridNs_ = refreshAtNs + periodNs / 2;
    snapToGrid_ = true;
}

int64_t FramePacer::GridStartFrom(int64_t timeNs) const {
    int64_t periods = (timeNs - gridNs_) / periodNs_;
    if (gridNs_ + periods * periodNs_ < timeNs) {
        ++periods;  // the division rounds towards zero, before the grid too
    }
    return gridNs_ + periods * periodNs_;
}

int64_t FramePacer::FrameEnded(int64_t nowNs) {
    if (frames_++ == 0) {
        firstNs_ = nowNs;
        nextNs_ = nowNs;
    }
    lastNs_ = nowNs;
    if (periodNs_ == 0) {
        return nowNs;
    }
    nextNs_ += periodNs_;
    if (gridNs_ != kNoGrid && (snapToGrid_ || nowNs - nextNs_ >= periodNs_)) {
        // Onto the refreshes: the first grid start still to come, and at
        // least half a refresh after the last start.
        snapToGrid_ = false;
        nextNs_ = GridStartFrom(std::max(nowNs, nextNs_ - periodNs_ / 2));
    } else if (nowNs - nextNs_ >= periodNs_) {
        // More than a frame late: the schedule starts again from now.
        nextNs_ = nowNs;
    }
    return nextNs_ > nowNs ? nextNs_ : nowNs;
}

}  // namespace device
