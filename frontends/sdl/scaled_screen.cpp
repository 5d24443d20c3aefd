/*
 * Converts a 565 screen to 32-bit words, enlarged by a whole scale. Each device pixel becomes a
 * scale-by-scale block in a target whose rows lie pitch bytes apart. The target must hold
 * height*scale rows of at least width*scale*4 bytes each.
 */
#include "frontends/sdl/scaled_screen.h"

#include <cstring>

void WidenScaled(const Pixel565* screen, int32_t width, int32_t height, int32_t scale, void* rows,
                 size_t pitch) {
    // Bytes in one enlarged row: width 160 at scale 3 gives 1920.
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(scale) * 4;
    auto* target = static_cast<uint8_t*>(rows);
    for (int32_t y = 0; y < height; ++y) {
        const Pixel565* from = screen + static_cast<size_t>(y) * static_cast<size_t>(width);
        auto* first = reinterpret_cast<uint32_t*>(target);
        if (scale == 1) {
            for (int32_t x = 0; x < width; ++x) {
                first[x] = WidenToXrgb(from[x]);
            }
        } else {
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t colour = WidenToXrgb(from[x]);
                for (int32_t i = 0; i < scale; ++i) {
                    *first++ = colour;
                }
            }
        }
        // The block's other rows are copies of its first.
        for (int32_t i = 1; i < scale; ++i) {
            // Copying the finished row avoids converting each pixel scale times.
            std::memcpy(target + static_cast<size_t>(i) * pitch, target, rowBytes);
        }
        // Steps past the whole block of scale rows to the next device row.
        target += static_cast<size_t>(scale) * pitch;
    }
}
