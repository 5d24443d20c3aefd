// Frames handed from the drawing thread to the screen without a lock: the
// reader always gets a whole frame, the latest one, and keeps it unchanged
// however many the writer publishes meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "device_core/gx/frame_exchange.h"

namespace {

constexpr size_t kBytes = 4096;

std::vector<uint8_t> Frame(uint8_t fill) {
    return std::vector<uint8_t>(kBytes, fill);
}

bool AllAre(const uint8_t* frame, uint8_t value) {
    for (size_t i = 0; i < kBytes; ++i) {
        if (frame[i] != value) {
            return false;
        }
    }
    return true;
}

TEST(FrameExchange, IsBlackAndNumberedZeroBeforeTheFirstFrame) {
    device::FrameExchange exchange;
    ASSERT_TRUE(exchange.Init(kBytes));
    uint64_t number = 99;
    EXPECT_TRUE(AllAre(exchange.Latest(&number), 0));
    EXPECT_EQ(number, 0u);
}

TEST(FrameExchange, TheReaderGetsTheLatestFrameAndItsNumber) {
    device::FrameExchange exchange;
    ASSERT_TRUE(exchange.Init(kBytes));
    for (uint8_t fill : {1, 2, 3}) {
        exchange.Publish(Frame(fill).data());
    }
    uint64_t number = 0;
    EXPECT_TRUE(AllAre(exchange.Latest(&number), 3));
    EXPECT_EQ(number, 3u);
    // Nothing new: the same frame again.
    EXPECT_TRUE(AllAre(exchange.Latest(&number), 3));
    EXPECT_EQ(number, 3u);
}

// The frame a reader holds is its own until it asks again: frames published
// meanwhile go to the other two buffers.
TEST(FrameExchange, TheReadersFrameStaysWhileTheWriterPublishes) {
    device::FrameExchange exchange;
    ASSERT_TRUE(exchange.Init(kBytes));
    exchange.Publish(Frame(7).data());
    uint64_t number = 0;
    const uint8_t* held = exchange.Latest(&number);
    for (int i = 0; i < 5; ++i) {
        exchange.Publish(Frame(static_cast<uint8_t>(20 + i)).data());
    }
    EXPECT_TRUE(AllAre(held, 7));
    EXPECT_TRUE(AllAre(exchange.Latest(&number), 24));
    EXPECT_EQ(number, 6u);
}

// A writer and a reader at full speed: every frame read is whole (one fill
// throughout, the fill its number gives) and numbers never go back.
TEST(FrameExchange, FramesReadWhilePublishedAreWholeAndInOrder) {
    device::FrameExchange exchange;
    ASSERT_TRUE(exchange.Init(kBytes));
    constexpr uint64_t kFrames = 20000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        std::vector<uint8_t> frame(kBytes);
        for (uint64_t n = 1; n <= kFrames; ++n) {
            std::fill(frame.begin(), frame.end(), static_cast<uint8_t>(n));
            exchange.Publish(frame.data());
        }
        done = true;
    });
    uint64_t last = 0, reads = 0, torn = 0, backwards = 0;
    while (!done.load() || last < kFrames) {
        uint64_t number = 0;
        const uint8_t* frame = exchange.Latest(&number);
        torn += AllAre(frame, static_cast<uint8_t>(number)) ? 0 : 1;
        backwards += number < last ? 1 : 0;
        last = number;
        ++reads;
    }
    writer.join();
    EXPECT_EQ(torn, 0u) << "of " << reads << " reads";
    EXPECT_EQ(backwards, 0u) << "of " << reads << " reads";
    EXPECT_EQ(last, kFrames);
}

}  // namespace
