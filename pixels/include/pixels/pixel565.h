#pragma once
// The display's 16-bit pixel and its widening to 8 bits a channel.

#include <cstddef>
#include <cstdint>
#include <cstring>

// 5-6-5 pixel: red in bits 11-15, green 5-10, blue 0-4.
using Pixel565 = uint16_t;

// Keeps the top 5, 6 and 5 bits of 8-bit channels.
constexpr Pixel565 PackPixel565(uint32_t red, uint32_t green, uint32_t blue) {
    return static_cast<Pixel565>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

struct Rgb8 {
    uint8_t red, green, blue;
};

// Widens each channel by repeating its top bits, so that 0 stays 0 and the
// largest value becomes 255 (a plain shift would leave white a shade of grey).
constexpr Rgb8 Widen565(Pixel565 pixel) {
    const uint32_t r5 = (pixel >> 11) & 0x1F;
    const uint32_t g6 = (pixel >> 5) & 0x3F;
    const uint32_t b5 = pixel & 0x1F;
    return {static_cast<uint8_t>(r5 << 3 | r5 >> 2), static_cast<uint8_t>(g6 << 2 | g6 >> 4),
            static_cast<uint8_t>(b5 << 3 | b5 >> 2)};
}

// The same as one 0x00RRGGBB word, as desktop bitmaps take it.
constexpr uint32_t WidenToXrgb(Pixel565 pixel) {
    const Rgb8 rgb = Widen565(pixel);
    return uint32_t{rgb.red} << 16 | uint32_t{rgb.green} << 8 | rgb.blue;
}

// Widens a screen of width*height pixels, rows top to bottom, into rows of
// 0x00RRGGBB words `pitch` bytes apart.
inline void WidenToXrgb(const Pixel565* pixels, int32_t width, int32_t height, void* rows,
                        size_t pitch) {
    for (int32_t y = 0; y < height; ++y) {
        const Pixel565* from = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        uint32_t* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(rows) +
                                                   static_cast<size_t>(y) * pitch);
        for (int32_t x = 0; x < width; ++x) {
            to[x] = WidenToXrgb(from[x]);
        }
    }
}

namespace pixel565_detail {

constexpr bool kHostIsLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

// Bytes red, green, blue, alpha, in that order in memory, as one word.
constexpr uint32_t RgbaWord(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    return kHostIsLittleEndian ? red | green << 8 | blue << 16 | alpha << 24
                               : red << 24 | green << 16 | blue << 8 | alpha;
}

// A pixel's widened channels, split by its two bytes: the high byte holds red
// and green's top three bits, the low byte green's low three bits and blue,
// and green's widening (its top two bits repeated at the bottom) takes bits
// of the high byte only. So a pixel's RGBA word is the OR of one entry of
// each table.
struct RgbaHalves {
    uint32_t fromHigh[256];
    uint32_t fromLow[256];
};

constexpr RgbaHalves MakeRgbaHalves() {
    RgbaHalves halves{};
    for (uint32_t byte = 0; byte < 256; ++byte) {
        const uint32_t r5 = byte >> 3, greenTop = byte & 7;
        halves.fromHigh[byte] = RgbaWord(r5 << 3 | r5 >> 2, greenTop << 5 | greenTop >> 1, 0, 255);
        const uint32_t greenLow = byte >> 5, b5 = byte & 0x1F;
        halves.fromLow[byte] = RgbaWord(0, greenLow << 2, b5 << 3 | b5 >> 2, 0);
    }
    return halves;
}

inline constexpr RgbaHalves kRgbaHalves = MakeRgbaHalves();

}  // namespace pixel565_detail

// Widens `count` pixels into bytes red, green, blue, 255 each, as a
// browser's canvas takes them: two table lookups and one store a pixel,
// several times faster than widening each channel where the page draws.
inline void WidenToRgba(const Pixel565* pixels, size_t count, uint8_t* rgba) {
    using pixel565_detail::kRgbaHalves;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t word =
            kRgbaHalves.fromHigh[pixels[i] >> 8] | kRgbaHalves.fromLow[pixels[i] & 0xFF];
        std::memcpy(rgba + 4 * i, &word, sizeof word);
    }
}
