#pragma once
// The one choice of the window's scale every front-end makes: the user's, or
// the largest that fits the room the window has.

#include <cstdint>

#include "device_core/screen_layout.h"

struct WindowScale {
    int32_t given = 0;  // window pixels per screen pixel; 0: chosen to fit
    int32_t largestChosen = kMaxDefaultScale;
};

// The scale for a screen of the given size in a room of the given size.
inline int32_t ChooseWindowScale(const WindowScale& scale, int32_t roomWidth, int32_t roomHeight,
                                 int32_t screenWidth, int32_t screenHeight) {
    if (scale.given > 0) {
        return scale.given;
    }
    return LargestFittingScale(roomWidth, roomHeight, screenWidth, screenHeight,
                               scale.largestChosen);
}
