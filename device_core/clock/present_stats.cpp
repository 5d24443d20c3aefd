/*
 * Counts the host's refreshes against the device's frame total. Refresh comes once a refresh,
 * LateFrame may follow one that found no frame, and Line reports the totals as rates over the
 * drawn span. Refreshes before the first frame are not counted; they only note their time, so the
 * span can begin at the refresh before.
 */
#include "device_core/clock/present_stats.h"

#include <cinttypes>
#include <cstdio>

namespace device {

bool PresentStats::Refresh(uint64_t framesDrawn, int64_t nowNs) {
    const uint64_t fresh = framesDrawn - framesSeen_;
    framesSeen_ = framesDrawn;
    if (!drawing_) {
        if (fresh == 0) {
            previousNs_ = nowNs;
            refreshed_ = true;
            return false;
        }
        // The program's drawing began since the refresh before.
        drawing_ = true;
        // E.g. a refresh at 100 ns finds no frame and one at 116 finds one: the span starts at
        // 100, or at 116 had no refresh come before.
        firstNs_ = refreshed_ ? previousNs_ : nowNs;
    }
    lastNs_ = nowNs;
    ++refreshes_;
    if (fresh == 0) {
        return false;
    }
    ++shown_;
    // Three frames since the last refresh: one shown, two dropped.
    drops_ += fresh - 1;
    return true;
}

bool PresentStats::LateFrame(uint64_t framesDrawn) {
    const uint64_t fresh = framesDrawn - framesSeen_;
    if (fresh == 0 || !drawing_) {
        return false;
    }
    // Only a found frame moves framesSeen_. There is no refresh of its own, so a repeat becomes a
    // shown frame.
    framesSeen_ = framesDrawn;
    ++shown_;
    drops_ += fresh - 1;
    return true;
}

double PresentStats::Seconds() const {
    return static_cast<double>(lastNs_ - firstNs_) / 1e9;
}

std::string PresentStats::Line(const char* program) const {
    const double seconds = Seconds();
    const auto rate = [seconds](uint64_t count) {
        // A span of zero gives rates of 0, not a division by zero.
        return seconds > 0 ? static_cast<double>(count) / seconds : 0.0;
    };
    char line[320];
    std::snprintf(line, sizeof line,
                  "%s: %.2f s drawn, %" PRIu64 " refreshes (%.1f/s), %" PRIu64
                  " frames shown (%.1f/s), %" PRIu64 " repeats (%.1f/s), %" PRIu64
                  " drops (%.1f/s)",
                  program, seconds, refreshes_, rate(refreshes_), shown_, rate(shown_), Repeats(),
                  rate(Repeats()), drops_, rate(drops_));
    return line;
}

}  // namespace device
