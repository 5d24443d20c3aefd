#pragma once

#include <cstddef>
#include <cstdint>

#include <pixels/pixel565.h>

// Widens a screen of width*height 565 pixels to 0x00RRGGBB words and
// enlarges it `scale` times in each direction into rows `pitch` bytes apart:
// each device pixel becomes a scale x scale block, in one pass, straight into
// the window's own memory.
void WidenScaled(const Pixel565* screen, int32_t width, int32_t height, int32_t scale, void* rows,
                 size_t pitch);
