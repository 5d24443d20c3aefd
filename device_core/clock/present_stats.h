#pragma once
// Each refresh of a host's screen against the device's frames, for a line
// on stderr at the end (plasma-demo's PLASMA_DEMO_STATS=1, gx.dll's
// PLASMA_GX_STATS=1). A refresh shows a frame when the device drew one since
// the refresh before; otherwise it repeats the frame on show. Frames drawn
// beyond one between two refreshes were never shown: drops. Counted over the
// time the program drew: from the refresh before the first that found a
// frame, to the last. Times are nanoseconds on any steady clock.

#include <cstdint>
#include <string>

namespace device {

class PresentStats {
public:
    // A refresh at `nowNs`, the device having drawn `framesDrawn` frames in
    // all: true when it brings a new frame to show.
    bool Refresh(uint64_t framesDrawn, int64_t nowNs);

    // The frame the last refresh found missing came after it, the device
    // having drawn `framesDrawn` in all: true when it did, and it counts as
    // that refresh's.
    bool LateFrame(uint64_t framesDrawn);
    // Whether the program has drawn a frame since the count began.
    bool Drawing() const { return drawing_; }

    uint64_t Refreshes() const { return refreshes_; }
    uint64_t Shown() const { return shown_; }
    uint64_t Repeats() const { return refreshes_ - shown_; }
    uint64_t Drops() const { return drops_; }
    double Seconds() const;
    // "<program>: 10.00 s drawn, 600 refreshes (60.0/s), ..."
    std::string Line(const char* program) const;

private:
    uint64_t framesSeen_ = 0;
    uint64_t refreshes_ = 0, shown_ = 0, drops_ = 0;
    bool drawing_ = false;
    bool refreshed_ = false;  // a refresh came before
    int64_t previousNs_ = 0, firstNs_ = 0, lastNs_ = 0;
};

}  // namespace device
