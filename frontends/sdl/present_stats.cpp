/*
 * Tallies how drawn frames meet display refreshes. Refresh runs once a refresh with the running
 * count of frames drawn, LateFrame catches a frame arriving between refreshes, and Line reports
 * the totals with rates. framesSeen_ is shared so each frame counts once.
 */
#include "frontends/sdl/present_stats.h"

#include <cinttypes>
#include <cstdio>

bool PresentStats::Refresh(uint64_t framesDrawn, Clock::time_point now) {
    // Frames new since the last count, by unsigned difference: from 10 seen to 13 drawn, 3, of
    // which one is shown and 2 are drops.
    const uint64_t fresh = framesDrawn - framesSeen_;
    framesSeen_ = framesDrawn;
    if (!drawing_) {
        if (fresh == 0) {
            // Until a frame comes, only the refresh time is kept, to start the span from it.
            previous_ = now;
            return false;
        }
        // The program's drawing began since the refresh before.
        drawing_ = true;
        // The span starts at the refresh before the first frame, or at this one when no refresh
        // was recorded.
        first_ = previous_ == Clock::time_point{} ? now : previous_;
    }
    last_ = now;
    ++refreshes_;
    if (fresh == 0) {
        return false;
    }
    ++shown_;
    drops_ += fresh - 1;
    return true;
}

bool PresentStats::LateFrame(uint64_t framesDrawn) {
    const uint64_t fresh = framesDrawn - framesSeen_;
    if (fresh == 0 || !drawing_) {
        return false;
    }
    framesSeen_ = framesDrawn;
    ++shown_;
    drops_ += fresh - 1;
    return true;
}

double PresentStats::Seconds() const {
    return std::chrono::duration<double>(last_ - first_).count();
}

std::string PresentStats::Line() const {
    const double seconds = Seconds();
    const auto rate = [seconds](uint64_t count) {
        // A zero-length span gives zero rates rather than a division by zero.
        return seconds > 0 ? static_cast<double>(count) / seconds : 0.0;
    };
    char line[256];
    std::snprintf(line, sizeof line,
                  "plasma-demo: %.2f s drawn, %" PRIu64 " refreshes (%.1f/s), %" PRIu64
                  " frames shown (%.1f/s), %" PRIu64 " repeats (%.1f/s), %" PRIu64
                  " drops (%.1f/s)",
                  seconds, refreshes_, rate(refreshes_), shown_, rate(shown_), Repeats(),
                  rate(Repeats()), drops_, rate(drops_));
    return line;
}
