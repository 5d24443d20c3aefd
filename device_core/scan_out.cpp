#include "device_core/scan_out.h"

namespace device {

// Display memory holds little-endian pixels, each on an even address, and
// every host this builds for is little-endian too: a pixel is read whole.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are read in the host's order");

// Racing the program's drawing is the point, so ThreadSanitizer is told not
// to look, and the reads are volatile so that none is merged or repeated
// (nor made a library copy, which ThreadSanitizer would look into).
__attribute__((no_sanitize("thread"), noinline)) void ScanOut(const uint8_t* memory,
                                                              const DisplayModel& model,
                                                              uint16_t* pixels) {
    const int32_t scale = model.panelPixelsPerPixel;
    const ptrdiff_t step = model.layout.xPitch / static_cast<ptrdiff_t>(sizeof(uint16_t));
    for (int32_t y = 0; y < model.screenHeight; ++y) {
        const volatile uint16_t* from = reinterpret_cast<const volatile uint16_t*>(
            memory + PixelOffset(model.layout, 0, y / scale));
        for (int32_t x = 0; x < model.screenWidth; x += scale, from += step) {
            const uint16_t pixel = *from;
            for (int32_t k = 0; k < scale; ++k) {
                *pixels++ = pixel;
            }
        }
    }
}

}  // namespace device
