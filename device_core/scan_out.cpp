#include "device_core/scan_out.h"

namespace device {

namespace {

// Display memory holds little-endian pixels; where the host's own order is
// the same, a pixel is read whole rather than put together from its bytes.
constexpr bool kHostIsLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

constexpr int32_t kBytesPerPixel = 2;

}  // namespace

// Racing the program's drawing is the point, so ThreadSanitizer is told not
// to look, and the reads are volatile so that none is merged or repeated
// (nor made a library copy, which ThreadSanitizer would look into). Pixels
// lie on even addresses: a pixel read whole is one load, a third of the cost
// of two byte loads and putting them together.
__attribute__((no_sanitize("thread"), noinline)) void ScanOut(const uint8_t* memory,
                                                              const DisplayModel& model,
                                                              uint16_t* pixels) {
    const int32_t scale = model.panelPixelsPerPixel;
    const ptrdiff_t xPitch = model.layout.xPitch;
    for (int32_t y = 0; y < model.screenHeight; ++y) {
        const ptrdiff_t start = PixelOffset(model.layout, 0, y / scale);
        if (kHostIsLittleEndian) {
            const volatile uint16_t* from =
                reinterpret_cast<const volatile uint16_t*>(memory + start);
            const ptrdiff_t step = xPitch / kBytesPerPixel;
            for (int32_t x = 0; x < model.screenWidth; x += scale, from += step) {
                const uint16_t pixel = *from;
                for (int32_t k = 0; k < scale; ++k) {
                    *pixels++ = pixel;
                }
            }
            continue;
        }
        const volatile uint8_t* bytes = memory;
        for (int32_t x = 0; x < model.screenWidth; ++x) {
            const ptrdiff_t at = start + (x / scale) * xPitch;
            *pixels++ = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        }
    }
}

}  // namespace device
