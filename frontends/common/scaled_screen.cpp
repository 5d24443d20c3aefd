#include "frontends/common/scaled_screen.h"

#include <cstring>

namespace {
// Each of `count` colours `Scale` times over; the scale a constant, so that
// the compiler unrolls the copies.
template <int32_t Scale>
void Repeat(const uint32_t* colours, int32_t count, uint32_t* to) {
    for (int32_t x = 0; x < count; ++x) {
        for (int32_t i = 0; i < Scale; ++i) {
            to[x * Scale + i] = colours[x];
        }
    }
}

void RepeatAny(const uint32_t* colours, int32_t count, int32_t scale, uint32_t* to) {
    switch (scale) {
        case 2:
            return Repeat<2>(colours, count, to);
        case 3:
            return Repeat<3>(colours, count, to);
        case 4:
            return Repeat<4>(colours, count, to);
        default:
            for (int32_t x = 0; x < count; ++x) {
                for (int32_t i = 0; i < scale; ++i) {
                    *to++ = colours[x];
                }
            }
    }
}
}  // namespace

void WidenScaled(const Pixel565* screen, int32_t width, int32_t height, int32_t scale, void* rows,
                 size_t pitch) {
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(scale) * 4;
    // A row is widened a piece at a time, in a loop the compiler vectorises,
    // then each colour repeated.
    constexpr int32_t kPiece = 256;
    uint32_t widened[kPiece];
    auto* target = static_cast<uint8_t*>(rows);
    for (int32_t y = 0; y < height; ++y) {
        const Pixel565* from = screen + static_cast<size_t>(y) * static_cast<size_t>(width);
        auto* first = reinterpret_cast<uint32_t*>(target);
        if (scale == 1) {
            WidenToXrgb(from, width, 1, first, rowBytes);
        } else {
            for (int32_t x = 0; x < width; x += kPiece) {
                const int32_t count = width - x < kPiece ? width - x : kPiece;
                WidenToXrgb(from + x, count, 1, widened, sizeof widened);
                RepeatAny(widened, count, scale, first + static_cast<size_t>(x) * scale);
            }
        }
        // The block's other rows are copies of its first.
        for (int32_t i = 1; i < scale; ++i) {
            std::memcpy(target + static_cast<size_t>(i) * pitch, target, rowBytes);
        }
        target += static_cast<size_t>(scale) * pitch;
    }
}
