// The screen widened and enlarged into window memory: every window pixel of
// a device pixel's block is its widened colour, and nothing beyond the
// blocks (the rest of a row's pitch) is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "frontends/common/scaled_screen.h"

namespace {

// Checks that WidenScaled turns a width by height screen of 565 pixels into window memory where
// each pixel becomes a scale by scale block of its WidenToXrgb colour, and that row padding stays
// as it was. Each case fills the window with a sentinel first, calls WidenScaled with the pitch in
// bytes, then checks every word of every row.
struct ScaleCase {
    int32_t width, height, scale;
    size_t padWords;  // each row's pitch beyond the enlarged screen
};

class WidenScaledInto : public testing::TestWithParam<ScaleCase> {};

TEST_P(WidenScaledInto, FillsEachBlockWithItsPixelsColourAndLeavesThePadding) {
    const ScaleCase& c = GetParam();
    std::vector<Pixel565> screen(static_cast<size_t>(c.width) * c.height);
    for (size_t i = 0; i < screen.size(); ++i) {
        screen[i] = static_cast<Pixel565>(i * 40503u + 0x1F);  // every channel varies
    }
    // Row length in 32-bit words; for case 3x2 at scale 3 with pad 7 it is 3*3+7 = 16.
    const size_t rowWords = static_cast<size_t>(c.width * c.scale) + c.padWords;
    // Any word still equal to this after the call was never written.
    constexpr uint32_t kUntouched = 0xDEADBEEF;
    std::vector<uint32_t> window(rowWords * c.height * c.scale, kUntouched);
    // The pitch is passed in bytes, so the function must step rows by rowWords*4, not by
    // width*scale.
    WidenScaled(screen.data(), c.width, c.height, c.scale, window.data(),
                rowWords * sizeof(uint32_t));
    int wrong = 0, padWritten = 0;
    for (size_t y = 0; y < static_cast<size_t>(c.height * c.scale); ++y) {
        for (size_t x = 0; x < rowWords; ++x) {
            const uint32_t got = window[y * rowWords + x];
            if (x >= static_cast<size_t>(c.width * c.scale)) {
                padWritten += got != kUntouched;
            } else {
                // Integer division maps a window word back to its source pixel: at scale 3, word
                // (7, 4) comes from screen column 2, row 1.
                const Pixel565 pixel = screen[(y / c.scale) * c.width + x / c.scale];
                wrong += got != WidenToXrgb(pixel);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(padWritten, 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, WidenScaledInto,
                         testing::Values(ScaleCase{240, 320, 1, 0}, ScaleCase{240, 320, 2, 0},
                                         ScaleCase{240, 320, 3, 5}, ScaleCase{240, 320, 4, 1},
                                         ScaleCase{3, 2, 3, 7}, ScaleCase{1, 1, 8, 0},
                                         ScaleCase{600, 2, 3, 0}),
                         [](const testing::TestParamInfo<ScaleCase>& info) {
                             const ScaleCase& c = info.param;
                             // Gives names such as "3x2_x3_pad7".
                             return std::to_string(c.width) + "x" + std::to_string(c.height) +
                                    "_x" + std::to_string(c.scale) + "_pad" +
                                    std::to_string(c.padWords);
                         });

}  // namespace
