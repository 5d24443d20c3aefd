// A display's refresh from its RandR mode's timing, to the fraction of a
// hertz that SDL rounds away.
#include <gtest/gtest.h>

#include "frontends/sdl/display_refresh.h"

namespace {

struct ModeCase {
    const char* name;
    unsigned long dotClock;
    unsigned int hTotal, vTotal;
    unsigned long flags;
    double hz;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class ModeRefresh : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeRefresh, ComesFromThePixelClockAndTheTotals) {
    const ModeCase& c = GetParam();
    XRRModeInfo mode{};
    mode.dotClock = c.dotClock;
    mode.hTotal = c.hTotal;
    mode.vTotal = c.vTotal;
    mode.modeFlags = c.flags;
    EXPECT_NEAR(ModeRefreshHz(mode), c.hz, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModeRefresh,
                         testing::Values(
                             // CEA 1080p at 60/1.001 and at 60: SDL calls both "60".
                             ModeCase{"hd_at_59_94", 148351648, 2200, 1125, 0, 59.94},
                             ModeCase{"hd_at_60", 148500000, 2200, 1125, 0, 60.0},
                             ModeCase{"vga_at_75", 31500000, 840, 500, 0, 75.0},
                             // 1080i: 1125 lines a frame, a field (half of them) a refresh.
                             ModeCase{"interlaced_hd", 74250000, 2200, 1125, RR_Interlace, 60.0},
                             // 320x240 doubled: each line scanned twice.
                             ModeCase{"double_scanned", 12587500, 400, 262, RR_DoubleScan, 60.05},
                             ModeCase{"no_timing_as_under_xvfb", 0, 0, 0, 0, 0.0}),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
