// The display interface's state, as every host runs it: open and close, the
// launch's failure modes, the frame bracket, the DRAM buffer's publish and
// the pace at a frame's end, on a fake clock.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "device_core/gx/gx_display.h"

namespace {

constexpr int64_t kMs = 1000000;  // nanoseconds

// A clock that moves only when the display waits, or the test says so.
class FakeHost : public device::GxHost {
public:
    int64_t now = 0;
    std::vector<int64_t> waits;  // the deadlines waited for

    int64_t NowNs() override { return now; }
    void WaitUntil(int64_t deadlineNs) override {
        waits.push_back(deadlineNs);
        now = deadlineNs;
    }
};

device::Config Config(bool dram, device::DisplayFailure failure, int32_t rate = 0) {
    device::Config config;
    config.panelWidth = 16;
    config.panelHeight = 8;
    config.dramBuffer = dram;
    config.failure = failure;
    config.framesPerSecond = rate;
    return config;
}

TEST(GxDisplay, NothingOpensBeforeItStarts) {
    FakeHost host;
    device::GxDisplay gx(host);
    uint64_t number = 0;
    EXPECT_FALSE(gx.Open());
    EXPECT_FALSE(gx.DramBuffer());
    EXPECT_EQ(gx.BeginDraw(&number), nullptr);
    EXPECT_FALSE(gx.EndDraw());
    uint64_t published = 7;
    EXPECT_EQ(gx.ScreenMemory(&published), nullptr);
    EXPECT_EQ(published, 0u);
}

struct LifeCase {
    const char* name;
    bool dram;
    device::DisplayFailure failure;
    bool opens;
    bool draws;  // BeginDraw gives display memory
};

void PrintTo(const LifeCase& c, std::ostream* out) {
    *out << c.name;
}

const LifeCase kLives[] = {
    {"DisplayMemory", false, device::DisplayFailure::kNone, true, true},
    {"DramBuffer", true, device::DisplayFailure::kNone, true, true},
    {"FailOpen", false, device::DisplayFailure::kOpen, false, false},
    {"FailOpenOnDram", true, device::DisplayFailure::kOpen, false, false},
    {"FailBegin", false, device::DisplayFailure::kBegin, true, false},
    {"FailBeginOnDram", true, device::DisplayFailure::kBegin, true, false},
};

class Life : public testing::TestWithParam<LifeCase> {};

// Open, a frame's bracket, close, and the bracket again on a closed display.
TEST_P(Life, EachCallAnswersAsTheLaunchSays) {
    const LifeCase& c = GetParam();
    FakeHost host;
    device::GxDisplay gx(host);
    gx.Start(Config(c.dram, c.failure));
    ASSERT_TRUE(gx.Ready());
    EXPECT_EQ(gx.DramBuffer(), c.dram);

    EXPECT_EQ(gx.Open(), c.opens);
    EXPECT_EQ(gx.FramesEndAtFlagReads(), c.opens && !c.dram);
    uint64_t number = 0;
    uint8_t* origin = static_cast<uint8_t*>(gx.BeginDraw(&number));
    EXPECT_EQ(number, 1u);
    if (c.draws) {
        EXPECT_EQ(origin, gx.DisplayMemory() + gx.Model().layout.originOffset);
    } else {
        EXPECT_EQ(origin, nullptr);
    }
    EXPECT_EQ(gx.EndDraw(), c.opens);
    EXPECT_EQ(gx.Published(), c.opens && c.dram ? 1u : 0u);
    EXPECT_TRUE(gx.Suspend());
    EXPECT_TRUE(gx.Resume());

    EXPECT_EQ(gx.Close(), c.opens);
    EXPECT_FALSE(gx.Close()) << "closed twice";
    EXPECT_EQ(gx.BeginDraw(&number), nullptr);
    EXPECT_EQ(number, 2u);
    EXPECT_FALSE(gx.EndDraw());
    EXPECT_EQ(gx.Ends(), 2u) << "every bracket's end counts";
    EXPECT_FALSE(gx.FramesEndAtFlagReads());
}

INSTANTIATE_TEST_SUITE_P(Cases, Life, testing::ValuesIn(kLives),
                         [](const testing::TestParamInfo<LifeCase>& info) {
                             return std::string(info.param.name);
                         });

// On a DRAM buffer the screen shows only published frames: what is drawn
// between EndDraws is not seen until the next one.
TEST(GxDisplay, TheScreenShowsOnlyPublishedFramesOnADramBuffer) {
    FakeHost host;
    device::GxDisplay gx(host);
    gx.Start(Config(true, device::DisplayFailure::kNone));
    ASSERT_TRUE(gx.Open());
    const size_t bytes = gx.Model().bytes;
    uint64_t number = 0, published = 0;
    uint8_t* memory = static_cast<uint8_t*>(gx.BeginDraw(&number)) - gx.Model().layout.originOffset;

    std::memset(memory, 0x11, bytes);
    ASSERT_TRUE(gx.EndDraw());
    std::memset(memory, 0x22, bytes);  // drawn, not yet published
    const uint8_t* screen = gx.ScreenMemory(&published);
    EXPECT_EQ(published, 1u);
    EXPECT_EQ(screen[0], 0x11);
    EXPECT_EQ(screen[bytes - 1], 0x11);

    ASSERT_TRUE(gx.EndDraw());
    screen = gx.ScreenMemory(&published);
    EXPECT_EQ(published, 2u);
    EXPECT_EQ(screen[0], 0x22);
}

// On display memory the screen is the memory itself, as drawn.
TEST(GxDisplay, TheScreenIsDisplayMemoryWithoutADramBuffer) {
    FakeHost host;
    device::GxDisplay gx(host);
    gx.Start(Config(false, device::DisplayFailure::kNone));
    uint64_t published = 5;
    EXPECT_EQ(gx.ScreenMemory(&published), gx.DisplayMemory());
    EXPECT_EQ(published, 0u);
}

// A DRAM buffer's EndDraw holds the thread to the device's schedule; on
// display memory the host ends frames at the drawing thread's flag reads.
TEST(GxDisplay, FramesEndOnTheDevicesSchedule) {
    for (const bool dram : {true, false}) {
        SCOPED_TRACE(dram ? "DRAM buffer" : "display memory");
        FakeHost host;
        device::GxDisplay gx(host);
        gx.Start(Config(dram, device::DisplayFailure::kNone, 100));
        ASSERT_TRUE(gx.Open());
        // Frames that take 3, 4 and 12 ms to draw.
        for (const int64_t drawMs : {3, 4, 12}) {
            host.now += drawMs * kMs;
            if (dram) {
                ASSERT_TRUE(gx.EndDraw());
            } else {
                ASSERT_TRUE(gx.FramesEndAtFlagReads());
                gx.FrameEnded();
            }
        }
        // The first frame ends at 3 and the next starts at 13; the second
        // ends at 17 and waits for 23; the third, late, starts at once.
        EXPECT_EQ(host.waits, (std::vector<int64_t>{13 * kMs, 23 * kMs}));
        EXPECT_EQ(host.now, 35 * kMs);
        EXPECT_EQ(gx.Pace().Frames(), 3u);
    }
}

TEST(GxDisplay, AnUnpacedDeviceNeverWaitsButCountsItsFrames) {
    FakeHost host;
    device::GxDisplay gx(host);
    gx.Start(Config(true, device::DisplayFailure::kNone, 0));
    ASSERT_TRUE(gx.Open());
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(gx.EndDraw());
    }
    EXPECT_TRUE(host.waits.empty());
    EXPECT_EQ(gx.Pace().Frames(), 4u);
}

}  // namespace
