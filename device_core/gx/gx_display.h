#pragma once
// The handheld's game display interface, once for every host: opening and
// closing the display, its layout, the begin/end bracket of a frame, the
// frames published on a DRAM-buffer display, the launch's failure modes,
// suspend/resume and the device's pace at a frame's end. The hosts' GX calls
// (the stand-in's, gx.dll's) are thin calls into this; each host brings only
// its clock and its way to hold a thread (GxHost).
//
// The drawing thread's calls take no lock and allocate nothing: TerminateThread
// may end that thread anywhere in them, and nothing may be left held.

#include <atomic>
#include <cstdint>

#include "device_core/clock/frame_pacer.h"
#include "device_core/device_config.h"
#include "device_core/display_layout.h"
#include "device_core/gx/frame_exchange.h"

namespace device {

// What differs between hosts.
class GxHost {
public:
    virtual ~GxHost() = default;
    // Nanoseconds on a steady clock.
    virtual int64_t NowNs() = 0;
    // Holds the calling thread until `deadlineNs` on NowNs's clock.
    // TerminateThread may end the thread while it waits.
    virtual void WaitUntil(int64_t deadlineNs) = 0;
};

class GxDisplay {
public:
    explicit GxDisplay(GxHost& host) : host_(host) {}
    GxDisplay(const GxDisplay&) = delete;
    GxDisplay& operator=(const GxDisplay&) = delete;

    // Once, before a program thread can call. Throws std::runtime_error, one
    // line, when display memory or the screen's buffer cannot be had; until
    // it has returned the display cannot be opened.
    void Start(const Config& config);
    bool Ready() const { return ready_.load(); }

    // Valid once Ready().
    const DisplayModel& Model() const { return model_; }
    const uint8_t* DisplayMemory() const { return memory_; }
    int32_t FramesPerSecond() const { return framesPerSecond_; }

    // --- the GX calls' answers ---------------------------------------------
    bool Open();
    // Whether it was open.
    bool Close();
    bool Opened() const { return opened_.load(); }
    bool DramBuffer() const { return Ready() && dramBuffer_; }
    // The top-left pixel as held in display memory, or null (not open, or
    // the launch makes it fail). `number` counts the calls, this one too.
    void* BeginDraw(uint64_t* number);
    // Closes a frame's bracket. On a DRAM-buffer display publishes the frame
    // and holds the thread to the pace. False when the display is not open.
    bool EndDraw();
    // The screen keeps showing what was drawn while the program is in the
    // background: nothing to give up or take back.
    bool Suspend() { return true; }
    bool Resume() { return true; }

    // --- the frame boundary on display memory ------------------------------
    // Whether a flag read on the drawing thread ends a frame: an open display
    // that is not a DRAM buffer (which ends its frames at EndDraw).
    bool FramesEndAtFlagReads() const;
    // A frame of the program ended: holds the thread until the next may start.
    void FrameEnded();

    // --- the host's view -----------------------------------------------------
    // The screen's pixels as the panel holds them: display memory, or the
    // latest published frame on a DRAM-buffer display. One reader at a
    // time. `published` is that frame's number (0 for none, or display memory).
    const uint8_t* ScreenMemory(uint64_t* published);
    uint64_t Published() const { return published_.load(); }
    uint64_t Begins() const { return begins_.load(); }
    uint64_t Ends() const { return ends_.load(); }
    const FramePacer& Pace() const { return pacer_; }
    // The host's screen refreshes every `periodNs`, one at `refreshAtNs` on
    // the GxHost's clock (FramePacer::FollowRefresh). True when the frames
    // now follow the refreshes.
    bool FollowRefresh(int64_t periodNs, int64_t refreshAtNs) {
        pacer_.FollowRefresh(periodNs, refreshAtNs);
        return pacer_.FollowsRefresh();
    }

private:
    GxHost& host_;
    // Set once by Start, before `ready_`; read-only afterwards.
    DisplayModel model_;
    uint8_t* memory_ = nullptr;  // the panel's rows, top to bottom
    bool dramBuffer_ = false;
    DisplayFailure failure_ = DisplayFailure::kNone;
    int32_t framesPerSecond_ = 0;  // 0: unpaced
    std::atomic<bool> ready_{false};

    std::atomic<bool> opened_{false};
    FrameExchange frames_;  // DRAM-buffer displays only
    FramePacer pacer_;
    std::atomic<uint64_t> published_{0};
    std::atomic<uint64_t> begins_{0};
    std::atomic<uint64_t> ends_{0};
};

}  // namespace device
