#pragma once
// The device's one clock schedule: slots a fixed period apart on an absolute
// time line, used by the pace of the program's frames and by the screens'
// refreshes. Slots taken a little late keep the schedule, so waits that run
// long never add up to drift; a taker more than a whole period late starts
// the schedule afresh from then, instead of catching up in a burst.
// Times are nanoseconds on any steady clock; the schedule reads no clock.

#include <cstdint>

namespace device {

class Schedule {
public:
    // A period of 0 (or less): every slot is due at once.
    explicit Schedule(int64_t periodNs = 0, int64_t firstDueNs = 0);
    static Schedule PerSecond(int32_t perSecond, int64_t firstDueNs = 0);

    int64_t PeriodNs() const { return periodNs_; }
    bool Timed() const { return periodNs_ > 0; }
    // When the next slot is due.
    int64_t DueNs() const { return dueNs_; }
    bool Due(int64_t nowNs) const { return nowNs >= dueNs_; }

    // The due slot is taken at `nowNs` (on time, or late): the next falls a
    // period after it, or a period after `nowNs` when `nowNs` is a period or
    // more behind. Returns the new due time.
    int64_t Take(int64_t nowNs);

private:
    int64_t periodNs_;
    int64_t dueNs_;
};

}  // namespace device
