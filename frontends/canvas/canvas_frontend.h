#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "frontends/frontend.h"

// A browser page in front of the device. The page's own thread draws the
// screen at an animation frame and hands input straight to the device, so
// this front-end, on the host's thread, only tells it of new frames, waits
// and shows message boxes: as a dialog in the page, answered through
// AnswerCanvasMessageBox.
class CanvasFrontend : public Frontend {
public:
    CanvasFrontend();
    ~CanvasFrontend() override;
    CanvasFrontend(const CanvasFrontend&) = delete;
    CanvasFrontend& operator=(const CanvasFrontend&) = delete;

    void PumpInput(Clock::time_point deadline) override;
    void Wake() override;
    // Tells a waiting page (WaitForCanvasFrame) that the program has drawn a
    // new frame, so that the page asks for an animation frame only then: an
    // animation frame that draws nothing still costs the browser most of what
    // one that draws does. A page still asking for animation frames is not
    // told: a message a frame cost its thread about 2% of a core.
    void Present() override;
    int ShowMessageBox(const device::MessageBoxRequest& request) override;
    // A look for a new frame once a 60 Hz refresh: the page draws at each
    // animation frame while frames keep coming, and hears of a frame after a
    // pause within a refresh. Looking every 4 ms cost the tab about 7% of a
    // core more at the default pace (tests/web/measure-page.mjs).
    Clock::duration FrameInterval() const override { return std::chrono::milliseconds(16); }

    void Answer(int button);
    void WaitForFrame() { pageWaits_.store(true); }

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wakePending_ = false;
    uint64_t framesSeen_ = 0;
    std::atomic<bool> pageWaits_{false};
    int answer_ = 0;  // 0 while the dialog is open
};

// The button the user chose in the page's dialog (IDOK, ...); from the page's
// thread. Ignored while no front-end waits for one.
void AnswerCanvasMessageBox(int button);
// From the page's thread, when it stops asking for animation frames: the
// next new frame is told to it, once.
void WaitForCanvasFrame();
