/*
 * Triple buffering whose ownership lives in one atomic word: the latest buffer's index, the
 * reader's index, and a fresh bit; the writer owns whichever index is left. Publish fills the
 * writer's buffer and swaps it in as the latest. Latest, when the fresh bit is set, swaps the
 * latest into the reader's place and clears the bit.
 */
#include "device_core/gx/frame_exchange.h"

#include <cstring>
#include <new>

namespace device {
namespace {
constexpr uint32_t kIndex = 3;
constexpr uint32_t kFresh = 16;

uint32_t LatestOf(uint32_t state) {
    return state & kIndex;
}
uint32_t ReaderOf(uint32_t state) {
    return (state >> 2) & kIndex;
}
uint32_t WriterOf(uint32_t state) {
    // The indices 0, 1 and 2 sum to 3: with latest 0 and reader 1, the writer has 2.
    return 3 - LatestOf(state) - ReaderOf(state);
}
uint32_t State(uint32_t latest, uint32_t reader, bool fresh) {
    return latest | reader << 2 | (fresh ? kFresh : 0);
}
}  // namespace

bool FrameExchange::Init(size_t bytes) {
    bytes_ = bytes;
    // Zeroed: the screen is black until the first frame.
    memory_.reset(new (std::nothrow) uint8_t[3 * bytes]());
    if (memory_ == nullptr) {
        return false;
    }
    for (size_t i = 0; i < 3; ++i) {
        buffers_[i] = memory_.get() + i * bytes;
    }
    // Latest 0, reader 1, writer 2, not fresh: a read before any publish returns zeroed buffer 1
    // with number 0.
    state_.store(State(0, 1, false));
    return true;
}

void FrameExchange::Publish(const uint8_t* frame) {
    // Only the writer changes which buffer is the writer's, so it stays put
    // while the reader swaps the other two.
    uint32_t state = state_.load(std::memory_order_acquire);
    const uint32_t mine = WriterOf(state);
    std::memcpy(buffers_[mine], frame, bytes_);
    numbers_[mine] = ++published_;
    while (!state_.compare_exchange_weak(state, State(mine, ReaderOf(state), true),
                                         std::memory_order_acq_rel, std::memory_order_acquire)) {
    }
}

const uint8_t* FrameExchange::Latest(uint64_t* number) {
    uint32_t state = state_.load(std::memory_order_acquire);
    while ((state & kFresh) != 0 &&
           !state_.compare_exchange_weak(state, State(ReaderOf(state), LatestOf(state), false),
                                         std::memory_order_acq_rel, std::memory_order_acquire)) {
    }
    // After a successful swap, `state` still holds the value from before it, so the reader's new
    // buffer is that value's latest.
    const uint32_t reader = (state & kFresh) != 0 ? LatestOf(state) : ReaderOf(state);
    *number = numbers_[reader];
    return buffers_[reader];
}

}  // namespace device
