// The device's pace: an absolute schedule of frame starts, no drift from
// sleeps that run long, no burst after falling behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "device_core/clock/frame_pacer.h"

namespace {

constexpr int64_t kMs = 1000000;  // nanoseconds

struct PaceCase {
    const char* name;
    int32_t framesPerSecond;
    std::vector<int64_t> frameEnds;   // when each frame ends, ms
    std::vector<int64_t> nextStarts;  // when the pacer lets the next begin, ms
};

void PrintTo(const PaceCase& c, std::ostream* out) {
    *out << c.name;
}

const PaceCase kCases[] = {
    {"EachFrameWaitsForItsSlot", 100, {0, 11, 21, 35}, {10, 20, 30, 40}},
    // Each sleep wakes 3 ms late; the schedule does not move with them.
    {"SleepsThatRunLongDoNotDrift", 100, {0, 13, 23, 33, 43}, {10, 20, 30, 40, 50}},
    // Under a frame late: the next starts at once, the one after on time.
    {"ALittleLateStartsAtOnceThenKeepsTime", 100, {0, 25, 31, 33}, {10, 25, 31, 40}},
    // More than a frame late: no burst of frames to catch up.
    {"FarBehindStartsAfreshInsteadOfCatchingUp", 100, {0, 55, 56, 66}, {10, 55, 65, 75}},
    {"UnpacedNeverWaits", 0, {0, 1, 2}, {0, 1, 2}},
};

class Pace : public testing::TestWithParam<PaceCase> {};

TEST_P(Pace, GivesEachFrameItsStart) {
    const PaceCase& c = GetParam();
    device::FramePacer pacer(c.framesPerSecond);
    ASSERT_EQ(c.frameEnds.size(), c.nextStarts.size());
    for (size_t i = 0; i < c.frameEnds.size(); ++i) {
        EXPECT_EQ(pacer.FrameEnded(c.frameEnds[i] * kMs), c.nextStarts[i] * kMs) << "frame " << i;
    }
    EXPECT_EQ(pacer.Frames(), c.frameEnds.size());
    EXPECT_EQ(pacer.SpanNs(), (c.frameEnds.back() - c.frameEnds.front()) * kMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, Pace, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PaceCase>& info) {
                             return std::string(info.param.name);
                         });

// However frames fall, no more start in a span than the rate allows, plus
// the first.
TEST(Pace, NeverStartsMoreFramesThanTheRateAllows) {
    device::FramePacer pacer(60);
    const int64_t period = 1000000000LL / 60;
    int64_t now = 0;
    std::vector<int64_t> starts;
    for (int i = 0; i < 1000; ++i) {
        // Frames that take anything from nothing to three periods.
        now += (i * 7919 % 13) * period / 4;
        now = pacer.FrameEnded(now);
        starts.push_back(now);
    }
    for (size_t first = 0; first < starts.size(); first += 37) {
        for (size_t last = first; last < starts.size(); last += 53) {
            const int64_t span = starts[last] - starts[first];
            EXPECT_LE(static_cast<int64_t>(last - first), span / period + 1)
                << "frames " << first << " to " << last;
        }
    }
}

// Frames ending on two threads at once (GXEndDraw is anyone's to call):
// each gets a slot of its own, none is lost or given twice.
TEST(Pace, FramesEndingTogetherEachGetASlotOfTheirOwn) {
    constexpr int kPerThread = 5000;
    constexpr int64_t kPeriod = 1000000000LL / 100;
    device::FramePacer pacer(100);
    // All at one instant, early: every frame waits for the next free slot.
    const auto endFrames = [&pacer](std::vector<int64_t>* starts) {
        for (int i = 0; i < kPerThread; ++i) {
            starts->push_back(pacer.FrameEnded(0));
        }
    };
    std::vector<int64_t> first, second;
    std::thread other(endFrames, &second);
    endFrames(&first);
    other.join();
    std::vector<int64_t> starts = first;
    starts.insert(starts.end(), second.begin(), second.end());
    std::sort(starts.begin(), starts.end());
    ASSERT_EQ(starts.size(), 2u * kPerThread);
    for (size_t i = 0; i < starts.size(); ++i) {
        ASSERT_EQ(starts[i], static_cast<int64_t>(i + 1) * kPeriod) << "start " << i;
    }
    EXPECT_EQ(pacer.Frames(), 2u * kPerThread);
}

constexpr int64_t kUs = 1000;  // nanoseconds

struct FollowCase {
    const char* name;
    int32_t framesPerSecond;
    int64_t refreshPeriodUs;
    bool follows;
    std::vector<int64_t> frameEndsUs;
    std::vector<int64_t> nextStartsUs;  // refreshes at 0 and every period after
};

void PrintTo(const FollowCase& c, std::ostream* out) {
    *out << c.name;
}

// 100 frames a second: 10000 us a frame, 50 us is 0.5%.
const FollowCase kFollowCases[] = {
    // Starts half a refresh after each refresh: 5020, 15060, ...
    {"WithinHalfAPercentFollowsTheRefreshes",
     100,
     10040,
     true,
     {0, 5100, 15100, 25200},
     {5020, 15060, 25100, 35140}},
    {"SlowerRefreshWithinHalfAPercent", 100, 9950, true, {0, 5000, 15000}, {4975, 14925, 24875}},
    // More than a refresh late: back onto the grid, no burst.
    {"FarBehindComesBackOntoTheRefreshes",
     100,
     10040,
     true,
     {0, 5100, 40000, 41000},
     {5020, 15060, 45180, 55220}},
    {"BeyondHalfAPercentKeepsItsOwnPace",
     100,
     10060,
     false,
     {0, 11000, 21000},
     {10000, 20000, 30000}},
    {"SlowerPaceThanTheRefreshKeepsItsOwn", 10, 16667, false, {0, 100001}, {100000, 200000}},
    {"UnpacedNeverWaits", 0, 16667, false, {0, 1, 2}, {0, 1, 2}},
};

class Follow : public testing::TestWithParam<FollowCase> {};

TEST_P(Follow, StartsFramesOnTheRefreshesOrAtItsOwnPace) {
    const FollowCase& c = GetParam();
    device::FramePacer pacer(c.framesPerSecond);
    pacer.FollowRefresh(c.refreshPeriodUs * kUs, 0);
    EXPECT_EQ(pacer.FollowsRefresh(), c.follows);
    ASSERT_EQ(c.frameEndsUs.size(), c.nextStartsUs.size());
    for (size_t i = 0; i < c.frameEndsUs.size(); ++i) {
        EXPECT_EQ(pacer.FrameEnded(c.frameEndsUs[i] * kUs), c.nextStartsUs[i] * kUs)
            << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Follow, testing::ValuesIn(kFollowCases),
                         [](const testing::TestParamInfo<FollowCase>& info) {
                             return std::string(info.param.name);
                         });

// A device already under way, told of refreshes at 59.75 Hz: from the next
// frame on, every refresh finds exactly one new frame, however long each
// takes to draw (up to a third of a refresh) and however late its thread
// wakes (up to a tenth).
TEST(Follow, EachRefreshFindsExactlyOneNewFrame) {
    device::FramePacer pacer(60);
    const int64_t refresh = 1000000000LL * 100 / 5975;
    int64_t now = 0;
    for (int i = 0; i < 10; ++i) {
        now = pacer.FrameEnded(now + 1000 * kUs);
    }
    const int64_t refreshAt = now + 3 * kUs;  // out of phase with the frames
    pacer.FollowRefresh(refresh, refreshAt);
    std::vector<int64_t> ends;
    for (int i = 0; i < 600; ++i) {
        const int64_t end = now + (i * 7919 % 97) * refresh / 300;
        ends.push_back(end);
        now = pacer.FrameEnded(end) + (i * 104729 % 89) * refresh / 890;
    }
    // The refreshes after the first frame on the grid, up to the last end.
    for (int64_t at = refreshAt + 2 * refresh; at < ends.back(); at += refresh) {
        const auto shown = std::count_if(
            ends.begin(), ends.end(), [&](int64_t end) { return end > at - refresh && end <= at; });
        ASSERT_EQ(shown, 1) << "the refresh at " << at << " ns";
    }
}

// Told the refreshes are gone, the device goes back to its own pace.
TEST(Follow, PeriodZeroReturnsToTheDevicesOwnPace) {
    device::FramePacer pacer(100);
    pacer.FollowRefresh(10040 * kUs, 0);
    ASSERT_TRUE(pacer.FollowsRefresh());
    pacer.FollowRefresh(0, 0);
    EXPECT_FALSE(pacer.FollowsRefresh());
    EXPECT_EQ(pacer.FrameEnded(0), 10000 * kUs);
    EXPECT_EQ(pacer.FrameEnded(11000 * kUs), 20000 * kUs);
}

}  // namespace
