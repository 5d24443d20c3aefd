/*
 * Keeps slots a fixed period apart. Take moves the due time on by one period, or restarts a period
 * after the taker when it is a period or more late.
 */
#include "device_core/clock/schedule.h"

namespace device {

Schedule::Schedule(int64_t periodNs, int64_t firstDueNs)
    : periodNs_(periodNs > 0 ? periodNs : 0), dueNs_(firstDueNs) {}

Schedule Schedule::PerSecond(int32_t perSecond, int64_t firstDueNs) {
    return Schedule(perSecond > 0 ? 1000000000LL / perSecond : 0, firstDueNs);
}

int64_t Schedule::Take(int64_t nowNs) {
    const bool farBehind = nowNs - dueNs_ >= periodNs_;
    // With period 10 and due 100: taken at 105 gives 110, taken at 112 gives 122.
    dueNs_ = farBehind ? nowNs + periodNs_ : dueNs_ + periodNs_;
    return dueNs_;
}

}  // namespace device
