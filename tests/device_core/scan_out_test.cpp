// The scan-out: display memory read out as the user holds the device, each
// of the program's pixels a block of panel pixels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "device_core/display_layout.h"
#include "device_core/scan_out.h"

namespace {

struct ScanCase {
    int32_t panelWidth, panelHeight, rotation, panelPixelsPerPixel;
};

// The panel pixel a screen pixel shows, turned back by hand: a clockwise
// turn of 90 makes the screen's rows the panel's columns, read from its
// bottom row up.
void PanelPixel(const ScanCase& c, int32_t x, int32_t y, int32_t* px, int32_t* py) {
    const int32_t w = c.panelWidth, h = c.panelHeight;
    switch (c.rotation) {
        case 90:
            *px = y, *py = h - 1 - x;
            break;
        case 180:
            *px = w - 1 - x, *py = h - 1 - y;
            break;
        case 270:
            *px = w - 1 - y, *py = x;
            break;
        default:
            *px = x, *py = y;
            break;
    }
}

// Every screen pixel is the program's pixel under it, whichever way the
// panel is held and however many panel pixels a program's pixel takes;
// display memory holds the program's rows, little-endian pixels.
TEST(ScanOut, ShowsEachPixelWhereTheHeldPanelShowsIt) {
    const ScanCase cases[] = {
        {240, 320, 0, 1}, {240, 320, 90, 1}, {240, 320, 180, 1}, {240, 320, 270, 1},
        {480, 640, 0, 2}, {480, 640, 90, 2}, {480, 640, 180, 2}, {480, 640, 270, 2},
        {7, 5, 0, 1},     {7, 5, 90, 1},     {7, 5, 180, 1},     {7, 5, 270, 1},
        {6, 9, 90, 3},    {1, 1, 270, 1},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.panelWidth << "x" << c.panelHeight << " turned " << c.rotation << ", "
                     << c.panelPixelsPerPixel << " panel pixels a pixel");
        device::Config config;
        config.panelWidth = c.panelWidth;
        config.panelHeight = c.panelHeight;
        config.rotation = c.rotation;
        config.panelPixelsPerPixel = c.panelPixelsPerPixel;
        const device::DisplayModel model = device::ModelFor(config);
        const int32_t displayWidth = c.panelWidth / c.panelPixelsPerPixel;
        std::vector<uint8_t> memory(model.bytes);
        for (size_t i = 0; i < memory.size(); ++i) {
            memory[i] = static_cast<uint8_t>(i * 151u + (i >> 8));
        }
        const bool turned = c.rotation == 90 || c.rotation == 270;
        ASSERT_EQ(model.screenWidth, turned ? c.panelHeight : c.panelWidth);
        ASSERT_EQ(model.screenHeight, turned ? c.panelWidth : c.panelHeight);
        std::vector<uint16_t> screen(static_cast<size_t>(model.screenWidth) * model.screenHeight);
        device::ScanOut(memory.data(), model, screen.data());
        int wrong = 0;
        for (int32_t y = 0; y < model.screenHeight && wrong < 5; ++y) {
            for (int32_t x = 0; x < model.screenWidth && wrong < 5; ++x) {
                int32_t px = 0, py = 0;
                PanelPixel(c, x, y, &px, &py);
                const size_t at =
                    2 * (static_cast<size_t>(py / c.panelPixelsPerPixel) * displayWidth +
                         px / c.panelPixelsPerPixel);
                const uint16_t expected = static_cast<uint16_t>(memory[at] | memory[at + 1] << 8);
                const uint16_t got = screen[static_cast<size_t>(y) * model.screenWidth + x];
                if (got != expected) {
                    ++wrong;
                    ADD_FAILURE() << "screen (" << x << ", " << y << ") is " << std::hex << got
                                  << ", the program's pixel is " << expected;
                }
            }
        }
    }
}

}  // namespace
