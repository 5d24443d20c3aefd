#include "device_core/scan_out.h"

#include <cstring>

namespace device {

namespace {

// Display memory holds little-endian pixels; where the host's own order is
// the same, a row laid out left to right is already the screen's row.
constexpr bool kHostIsLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

}  // namespace

// Racing the program's drawing is the point, so ThreadSanitizer is told not
// to look. Each byte is read once: a pixel is read byte by byte through
// volatile so that no read is merged or repeated, or a row is copied whole
// (a copy reads each byte once too, and costs a tenth as much).
__attribute__((no_sanitize("thread"), noinline)) void ScanOut(const uint8_t* memory,
                                                              const DisplayModel& model,
                                                              uint16_t* pixels) {
    const volatile uint8_t* bytes = memory;
    const int32_t scale = model.panelPixelsPerPixel;
    const ptrdiff_t xPitch = model.layout.xPitch;
    const bool rowsAsTheyLie = kHostIsLittleEndian && scale == 1 && xPitch == 2;
    for (int32_t y = 0; y < model.screenHeight; ++y) {
        const ptrdiff_t row = PixelOffset(model.layout, 0, y / scale);
        if (rowsAsTheyLie) {
            std::memcpy(pixels, memory + row, static_cast<size_t>(model.screenWidth) * 2);
            pixels += model.screenWidth;
            continue;
        }
        for (int32_t x = 0; x < model.screenWidth; ++x) {
            const ptrdiff_t at = row + (x / scale) * xPitch;
            *pixels++ = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        }
    }
}

}  // namespace device
