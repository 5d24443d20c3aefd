// What the page's own thread calls: the screen when it draws a frame, the
// user's input and the dialog's answer. The program runs on while these run.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include <pixels/pixel565.h>

#include "device_core/display_margins.h"
#include "device_core/held_input.h"
#include "frontends/canvas/canvas_frontend.h"
#include "frontends/common/device_input.h"
#include "platform/device.h"
#include "web/page.h"

namespace {
std::vector<uint16_t> gScreen;
std::vector<uint8_t> gRgba;
double gScannedPublished = -1;
std::string gOverrun;
const char* gScanOutFailure = "";

// Input comes only from the page's thread.
device::HeldInput& Held() {
    static DeviceInput sink;
    static device::HeldInput held(sink);
    return held;
}
}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int plasma_screen_width() {
    return device::ScreenWidth();
}

EMSCRIPTEN_KEEPALIVE int plasma_screen_height() {
    return device::ScreenHeight();
}

// The screen's scale, as every host chooses it, in whole screen pixels of a
// room measured in them: the options' scale and the largest chosen are in
// the page's CSS pixels, `pixelRatio` screen pixels each, so that at any
// ratio each device pixel is a whole number of screen pixels.
EMSCRIPTEN_KEEPALIVE int plasma_window_scale(int roomWidth, int roomHeight, double pixelRatio) {
    WindowScale scale = PageWindowScale();
    if (scale.given > 0) {
        scale.given = std::max(1, static_cast<int32_t>(std::lround(scale.given * pixelRatio)));
    }
    scale.largestChosen =
        std::max(1, static_cast<int32_t>(std::floor(scale.largestChosen * pixelRatio)));
    return ChooseWindowScale(scale, roomWidth, roomHeight, device::ScreenWidth(),
                             device::ScreenHeight());
}

// Frames the program has drawn so far: the page draws only when this moved.
EMSCRIPTEN_KEEPALIVE double plasma_frames_drawn() {
    return static_cast<double>(device::FramesDrawn());
}

// The page refreshes every `periodMs`, one refresh at `refreshAtMs` (the
// page's clock, performance.now()): the device's frames follow them where
// its pace is close enough. True when they do.
EMSCRIPTEN_KEEPALIVE int plasma_follow_refresh(double periodMs, double refreshAtMs) {
    using std::chrono::duration;
    using std::chrono::nanoseconds;
    const auto now = std::chrono::steady_clock::now();
    const auto ago = std::chrono::duration_cast<nanoseconds>(
        duration<double, std::milli>(emscripten_get_now() - refreshAtMs));
    const auto period =
        std::chrono::duration_cast<nanoseconds>(duration<double, std::milli>(periodMs));
    return device::FollowRefresh(period, now - ago) ? 1 : 0;
}

// The screen as the panel shows it now: 5-6-5 pixels, or widened to RGBA
// bytes when `widen`; null before the device exists, or when there is no
// memory for the copy (plasma_scan_out_failure says so).
EMSCRIPTEN_KEEPALIVE void* plasma_scan_out(int widen) {
    const size_t count =
        static_cast<size_t>(device::ScreenWidth()) * static_cast<size_t>(device::ScreenHeight());
    if (count == 0) {
        return nullptr;
    }
    try {
        gScreen.resize(count);
        gRgba.resize(widen != 0 ? count * 4 : 0);
    } catch (const std::bad_alloc&) {
        gScanOutFailure = "not enough memory to show the screen";
        return nullptr;
    }
    // The count is that of the frame copied only when no frame was published
    // while the copy was taken.
    const uint64_t before = device::PublishedFrames();
    device::CopyScreen(gScreen.data());
    const uint64_t after = device::PublishedFrames();
    gScannedPublished = before == after ? static_cast<double>(before) : -1;
    if (widen == 0) {
        return gScreen.data();
    }
    WidenToRgba(gScreen.data(), count, gRgba.data());
    return gRgba.data();
}

// Empty unless the last scan-out had no memory for its copy.
EMSCRIPTEN_KEEPALIVE const char* plasma_scan_out_failure() {
    return gScanOutFailure;
}

// On a DRAM-buffer device, the published frame the last scan-out showed (-1
// when a frame was published during it).
EMSCRIPTEN_KEEPALIVE double plasma_scanned_published() {
    return gScannedPublished;
}

// Empty while display memory's margins are whole, else what was overrun.
EMSCRIPTEN_KEEPALIVE const char* plasma_check_margins() {
    gOverrun = device::CheckDisplayMargins();
    return gOverrun.c_str();
}

// kind: 0 down, 1 move, 2 up; screen pixels as held.
EMSCRIPTEN_KEEPALIVE void plasma_stylus(int kind, int x, int y) {
    switch (kind) {
        case 0:
            Held().StylusDown(x, y);
            break;
        case 1:
            Held().StylusMove(x, y);
            break;
        default:
            Held().StylusUp(x, y);
            break;
    }
}

EMSCRIPTEN_KEEPALIVE void plasma_key(int virtualKey, int down) {
    if (down != 0) {
        Held().KeyDown(static_cast<uint32_t>(virtualKey));
    } else {
        Held().KeyUp(static_cast<uint32_t>(virtualKey));
    }
}

// The page lost the input (focus gone, a dialog open).
EMSCRIPTEN_KEEPALIVE void plasma_release_all() {
    Held().ReleaseAll();
}

EMSCRIPTEN_KEEPALIVE void plasma_close() {
    device::CloseRequest();
}

EMSCRIPTEN_KEEPALIVE void plasma_answer_message_box(int button) {
    AnswerCanvasMessageBox(button);
}

// The page stops asking for animation frames until the host tells it of a
// new frame.
EMSCRIPTEN_KEEPALIVE void plasma_wait_for_frame() {
    WaitForCanvasFrame();
}

}  // extern "C"
