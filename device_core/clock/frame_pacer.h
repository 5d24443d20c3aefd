#pragma once
// The emulated device's own pace: the program's frames come at the device's
// rate, not the host's. The drawing thread meets the platform once a frame
// (GXEndDraw, or the read of its running flag); there the host asks the
// pacer how long to hold it. Frame starts are slots of the device's
// schedule (clock/schedule.h): no drift, and no burst after falling behind.
//
// Lock-free: TerminateThread may end the drawing thread anywhere in a call,
// and a frame's end must then leave nothing held and the schedule whole.

#include <atomic>
#include <cstdint>
#include <limits>

namespace device {

class FramePacer {
public:
    // 0 frames a second: never held.
    explicit FramePacer(int32_t framesPerSecond = 0);
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;

    // Before the first frame ends.
    void SetRate(int32_t framesPerSecond);
    bool Paced() const { return ownPeriodNs_ != 0; }

    // A frame ends at `nowNs` (any steady clock): the time the next one may
    // start, which is `nowNs` itself when it may start at once.
    int64_t FrameEnded(int64_t nowNs);

    // The host's display refreshes every `periodNs`, one of them at
    // `refreshAtNs`. Where the device's own pace is within 0.5% of that, the
    // device follows the refreshes: one frame a refresh, each starting half a
    // refresh after one, so that every refresh finds a new, whole frame and
    // none is shown twice or missed. Elsewhere (or with a period of 0) the
    // device keeps its own pace. Any thread, at any time.
    void FollowRefresh(int64_t periodNs, int64_t refreshAtNs);
    bool FollowsRefresh() const { return gridNs_.load() != kNoGrid; }

    // Frames ended so far, and the time from the first to the last.
    uint64_t Frames() const { return frames_.load(); }
    int64_t SpanNs() const;

private:
    static constexpr int64_t kNoGrid = std::numeric_limits<int64_t>::min();

    int64_t ownPeriodNs_ = 0;
    std::atomic<int64_t> periodNs_{0};      // the own period, or the refresh's
    std::atomic<int64_t> gridNs_{kNoGrid};  // a frame start on the refresh grid
    std::atomic<bool> snapToGrid_{false};   // the next start moves onto the grid
    std::atomic<int64_t> dueNs_;  // the next frame's slot; kNotStarted before the first end
    std::atomic<uint64_t> frames_{0};
    std::atomic<int64_t> firstNs_{0};
    std::atomic<int64_t> lastNs_{0};
};

}  // namespace device
