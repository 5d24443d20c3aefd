/*
 * Start builds the model, maps display memory, sets the pace and, on DRAM-buffer displays, the
 * frame exchange, and only then sets ready_, which Open and ScreenMemory check. EndDraw on a
 * DRAM-buffer display publishes display memory and holds the drawing thread through FrameEnded.
 * Other displays end their frames at flag reads instead.
 */
#include "device_core/gx/gx_display.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "device_core/display_memory.h"

namespace device {

void GxDisplay::Start(const Config& config) {
    model_ = ModelFor(config);
    // Cleared so that a stale errno is not reported. If errno stays 0, the message names ENOMEM.
    errno = 0;
    memory_ = AllocateDisplayMemory(model_.bytes, model_.flush);
    if (memory_ == nullptr) {
        const int error = errno != 0 ? errno : ENOMEM;
        throw std::runtime_error("cannot map " + std::to_string(model_.bytes) +
                                 " bytes of display memory: " + std::strerror(error));
    }
    dramBuffer_ = config.dramBuffer;
    failure_ = config.failure;
    framesPerSecond_ = config.framesPerSecond;
    pacer_.SetRate(config.framesPerSecond);
    if (dramBuffer_ && !frames_.Init(model_.bytes)) {
        throw std::runtime_error("not enough memory for the screen's buffer of " +
                                 std::to_string(model_.bytes) + " bytes");
    }
    ready_.store(true);
}

bool GxDisplay::Open() {
    if (!Ready() || failure_ == DisplayFailure::kOpen) {
        return false;
    }
    opened_.store(true);
    return true;
}

bool GxDisplay::Close() {
    return opened_.exchange(false);
}

void* GxDisplay::BeginDraw(uint64_t* number) {
    *number = ++begins_;
    if (!opened_.load() || failure_ == DisplayFailure::kBegin) {
        return nullptr;
    }
    return memory_ + model_.layout.originOffset;
}

bool GxDisplay::EndDraw() {
    // Every call closes a frame's bracket, and is counted.
    ++ends_;
    if (!opened_.load()) {
        return false;
    }
    if (dramBuffer_) {
        frames_.Publish(memory_);
        ++published_;
        FrameEnded();
    }
    return true;
}

bool GxDisplay::FramesEndAtFlagReads() const {
    return Ready() && !dramBuffer_ && opened_.load();
}

void GxDisplay::FrameEnded() {
    const int64_t now = host_.NowNs();
    const int64_t next = pacer_.FrameEnded(now);
    // The pacer returns `now` itself when the next frame may start at once, so no wait is made.
    if (next > now) {
        host_.WaitUntil(next);
    }
}

const uint8_t* GxDisplay::ScreenMemory(uint64_t* published) {
    *published = 0;
    if (!Ready()) {
        return nullptr;
    }
    return dramBuffer_ ? frames_.Latest(published) : memory_;
}

}  // namespace device
