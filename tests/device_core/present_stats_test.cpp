// A screen's count of refreshes against the device's frames.
#include <gtest/gtest.h>

#include <vector>

#include "device_core/clock/present_stats.h"

namespace {

using device::PresentStats;
constexpr int64_t kMs = 1000000;

struct StatsCase {
    const char* name;
    std::vector<uint64_t> framesDrawn;  // at each refresh, every 10 ms from 0
    std::vector<bool> newFrame;         // what each refresh answered
    uint64_t refreshes, shown, repeats, drops;
    double seconds;
};

void PrintTo(const StatsCase& c, std::ostream* out) {
    *out << c.name;
}

const StatsCase kCases[] = {
    {"NothingDrawnCountsNothing", {0, 0, 0}, {false, false, false}, 0, 0, 0, 0, 0.0},
    // Counted from the refresh before the first that found a frame.
    {"OneFrameARefreshShowsEach",
     {0, 0, 1, 2, 3},
     {false, false, true, true, true},
     3,
     3,
     0,
     0,
     0.03},
    {"ARefreshWithoutANewFrameRepeats",
     {0, 1, 1, 2, 2, 2},
     {false, true, false, true, false, false},
     5,
     2,
     3,
     0,
     0.05},
    {"FramesBeyondOneBetweenRefreshesAreDropped",
     {0, 1, 4, 5, 7},
     {false, true, true, true, true},
     4,
     4,
     0,
     3,
     0.04},
    // The program drew before the window's first refresh: that one starts the count.
    {"DrawingBeforeTheFirstRefresh", {2, 3}, {true, true}, 2, 2, 0, 1, 0.01},
};

class Stats : public testing::TestWithParam<StatsCase> {};

TEST_P(Stats, CountRefreshesShownRepeatedAndDropped) {
    const StatsCase& c = GetParam();
    PresentStats stats;
    const int64_t start = 100000 * kMs;
    for (size_t i = 0; i < c.framesDrawn.size(); ++i) {
        const int64_t at = start + static_cast<int64_t>(10 * i) * kMs;
        EXPECT_EQ(stats.Refresh(c.framesDrawn[i], at), c.newFrame[i]) << "refresh " << i;
    }
    EXPECT_EQ(stats.Refreshes(), c.refreshes);
    EXPECT_EQ(stats.Shown(), c.shown);
    EXPECT_EQ(stats.Repeats(), c.repeats);
    EXPECT_EQ(stats.Drops(), c.drops);
    EXPECT_NEAR(stats.Seconds(), c.seconds, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, Stats, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<StatsCase>& info) {
                             return std::string(info.param.name);
                         });

// A frame late for its refresh, looked for after it: it counts as that
// refresh's, not as a repeat and then a drop.
struct LateCase {
    const char* name;
    std::vector<uint64_t> refreshes;  // frames drawn at each refresh, every 10 ms from 0
    uint64_t lateDrawn;               // frames drawn when looked for after the last
    bool found;
    uint64_t shown, repeats, drops;
};

void PrintTo(const LateCase& c, std::ostream* out) {
    *out << c.name;
}

const LateCase kLateCases[] = {
    {"ComesBeforeTheNextRefresh", {0, 1, 1}, 2, true, 2, 0, 0},
    {"NotYetThere", {0, 1, 1}, 1, false, 1, 1, 0},
    // Two came meanwhile: the newer is shown, the other dropped.
    {"TwoCameMeanwhile", {0, 1, 1}, 3, true, 2, 0, 1},
    {"BeforeTheProgramDrewAnything", {0, 0}, 0, false, 0, 0, 0},
};

class LateFrame : public testing::TestWithParam<LateCase> {};

TEST_P(LateFrame, CountsAsTheRefreshsFrame) {
    const LateCase& c = GetParam();
    PresentStats stats;
    const int64_t start = 100000 * kMs;
    for (size_t i = 0; i < c.refreshes.size(); ++i) {
        stats.Refresh(c.refreshes[i], start + static_cast<int64_t>(10 * i) * kMs);
    }
    EXPECT_EQ(stats.LateFrame(c.lateDrawn), c.found);
    EXPECT_EQ(stats.Shown(), c.shown);
    EXPECT_EQ(stats.Repeats(), c.repeats);
    EXPECT_EQ(stats.Drops(), c.drops);
    // A frame found late is not new again at the next refresh.
    EXPECT_FALSE(stats.Refresh(c.lateDrawn, start + 1000 * kMs));
}

INSTANTIATE_TEST_SUITE_P(Cases, LateFrame, testing::ValuesIn(kLateCases),
                         [](const testing::TestParamInfo<LateCase>& info) {
                             return std::string(info.param.name);
                         });

// The line gives each count and its rate over the time drawn.
TEST(Stats, LineGivesEachCountAndItsRate) {
    PresentStats stats;
    const int64_t start = 100000 * kMs;
    const uint64_t drawn[] = {0, 1, 2, 2, 5};
    for (size_t i = 0; i < 5; ++i) {
        stats.Refresh(drawn[i], start + static_cast<int64_t>(250 * i) * kMs);
    }
    EXPECT_EQ(stats.Line("plasma-demo"),
              "plasma-demo: 1.00 s drawn, 4 refreshes (4.0/s), 3 frames shown (3.0/s), "
              "1 repeats (1.0/s), 2 drops (2.0/s)");
    EXPECT_EQ(stats.Line("gx.dll").rfind("gx.dll: 1.00 s drawn, 4 refreshes (4.0/s), ", 0), 0u);
}

// A clock may start at 0: a refresh then is still the one before the first
// frame, and the count begins there.
TEST(Stats, ARefreshAtTheClocksZeroStartsTheCount) {
    PresentStats stats;
    EXPECT_FALSE(stats.Refresh(0, 0));
    EXPECT_TRUE(stats.Refresh(1, 10 * kMs));
    EXPECT_TRUE(stats.Refresh(2, 20 * kMs));
    EXPECT_NEAR(stats.Seconds(), 0.02, 1e-9);
}

}  // namespace
