/*
 * Links the host's thread to the browser page. The page's thread reaches the live CanvasFrontend
 * through gFrontend to answer dialogs and ask for frames, while the host's thread waits on woken_
 * for a wake or an answer. mutex_ guards wakePending_ and answer_, and pageWaits_ is atomic so
 * WaitForFrame takes no lock.
 */
#include "frontends/canvas/canvas_frontend.h"

#include <emscripten.h>

#include <atomic>

#include "platform/device.h"

namespace {
// Set by the constructor and cleared by the destructor; while it is null, the page's calls are
// dropped.
std::atomic<CanvasFrontend*> gFrontend{nullptr};
}  // namespace

CanvasFrontend::CanvasFrontend() {
    gFrontend.store(this);
}

CanvasFrontend::~CanvasFrontend() {
    gFrontend.store(nullptr);
}

void CanvasFrontend::PumpInput(Clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Ends early on a Wake; clearing the flag makes one Wake end one wait.
    woken_.wait_until(lock, deadline, [this] { return wakePending_; });
    wakePending_ = false;
}

void CanvasFrontend::Wake() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        wakePending_ = true;
    }
    woken_.notify_one();
}

void CanvasFrontend::Present() {
    const uint64_t drawn = device::FramesDrawn();
    if (drawn != framesSeen_) {
        framesSeen_ = drawn;
        // exchange clears the request, so the page hears of at most one frame for each
        // WaitForFrame.
        if (pageWaits_.exchange(false)) {
            MAIN_THREAD_ASYNC_EM_ASM({ Module.plasmaPage.frameDrawn(); });
        }
    }
}

int CanvasFrontend::ShowMessageBox(const device::MessageBoxRequest& request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared before the dialog opens, so an earlier answer cannot end this wait at once.
        answer_ = 0;
    }
    // The page opens its dialog and returns at once; the answer comes later,
    // from the page's thread.
    MAIN_THREAD_EM_ASM(
        { Module.plasmaPage.showMessageBox(UTF16ToString($0), UTF16ToString($1), $2); },
        request.caption.c_str(), request.text.c_str(), request.type);
    std::unique_lock<std::mutex> lock(mutex_);
    woken_.wait(lock, [this] { return answer_ != 0; });
    return answer_;
}

void CanvasFrontend::Answer(int button) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = button;
    }
    woken_.notify_all();
}

void AnswerCanvasMessageBox(int button) {
    if (CanvasFrontend* frontend = gFrontend.load()) {
        frontend->Answer(button);
    }
}

void WaitForCanvasFrame() {
    if (CanvasFrontend* frontend = gFrontend.load()) {
        frontend->WaitForFrame();
    }
}
