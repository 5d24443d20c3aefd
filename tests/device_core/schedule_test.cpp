// The device's clock schedule: slots on an absolute time line, no drift from
// takers that run late, a fresh start instead of a burst after falling far
// behind. Times are a fake clock's, in milliseconds.
#include <gtest/gtest.h>

#include <vector>

#include "device_core/clock/schedule.h"

namespace {

constexpr int64_t kMs = 1000000;  // nanoseconds

struct ScheduleCase {
    const char* name;
    int64_t periodMs;
    std::vector<int64_t> takenAt;   // when each slot is taken, ms from the first due
    std::vector<int64_t> dueAfter;  // when the next is due after each, ms
};

void PrintTo(const ScheduleCase& c, std::ostream* out) {
    *out << c.name;
}

const ScheduleCase kCases[] = {
    {"OnTimeKeepsThePeriod", 10, {0, 10, 20, 30}, {10, 20, 30, 40}},
    // Each taker wakes 3 ms late; the slots stay where they were.
    {"LateTakersDoNotDrift", 10, {3, 13, 23, 33, 43}, {10, 20, 30, 40, 50}},
    // Under a period late: the slot after is on the old time line.
    {"ALittleLateKeepsTheTimeLine", 10, {0, 19, 21, 30}, {10, 20, 30, 40}},
    // A whole period late or more: a fresh time line from the late taker,
    // never several slots due at once.
    {"APeriodLateStartsAfresh", 10, {0, 20, 30}, {10, 30, 40}},
    {"FarBehindStartsAfresh", 10, {0, 55, 65, 76}, {10, 65, 75, 85}},
    {"UntimedIsAlwaysDueAtOnce", 0, {0, 4, 4, 9}, {0, 4, 4, 9}},
};

class Schedules : public testing::TestWithParam<ScheduleCase> {};

TEST_P(Schedules, TakingASlotGivesTheNextDueTime) {
    const ScheduleCase& c = GetParam();
    ASSERT_EQ(c.takenAt.size(), c.dueAfter.size());
    device::Schedule schedule(c.periodMs * kMs, 0);
    for (size_t i = 0; i < c.takenAt.size(); ++i) {
        const int64_t taken = c.takenAt[i] * kMs;
        EXPECT_TRUE(schedule.Due(taken)) << "slot " << i << " taken before it was due";
        EXPECT_EQ(schedule.Take(taken), c.dueAfter[i] * kMs) << "slot " << i;
        EXPECT_EQ(schedule.DueNs(), c.dueAfter[i] * kMs) << "slot " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Schedules, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ScheduleCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(Schedule, IsDueFromItsTimeOnAndNotBefore) {
    device::Schedule schedule(10 * kMs, 100 * kMs);
    EXPECT_FALSE(schedule.Due(100 * kMs - 1));
    EXPECT_TRUE(schedule.Due(100 * kMs));
}

// A rate that does not divide a second keeps its time line over many slots:
// after a thousand slots taken a little late each time, the next is due
// exactly a thousand periods on.
TEST(Schedule, ManyLateSlotsAddUpToNoDrift) {
    device::Schedule schedule = device::Schedule::PerSecond(60, 0);
    const int64_t period = schedule.PeriodNs();
    EXPECT_EQ(period, 1000000000LL / 60);
    for (int i = 0; i < 1000; ++i) {
        schedule.Take(schedule.DueNs() + (i * 7919 % 13) * period / 16);
    }
    EXPECT_EQ(schedule.DueNs(), 1000 * period);
}

TEST(Schedule, NoRateIsUntimed) {
    for (int32_t rate : {0, -5}) {
        EXPECT_FALSE(device::Schedule::PerSecond(rate).Timed()) << rate;
    }
    EXPECT_TRUE(device::Schedule::PerSecond(1).Timed());
}

}  // namespace
