// Input from the device: queued for the main window's thread, addressed to
// the main window, after any posted messages.

#include <mutex>

#include "platform/device.h"
#include "platform/src/calls/key_codes.h"
#include "platform/src/calls/message_queue.h"
#include "platform/src/calls/window_system.h"
#include "platform/src/gx/display.h"
#include "platform/src/threads/termination.h"
#include "platform/src/threads/thread_record.h"
#include "platform/src/trace/trace.h"

namespace {

using platform::Window;
using platform::WindowSystem;

// Bit 30 of a key message's lParam: the key was already down before this message.
constexpr LPARAM kPreviousStateDown = LPARAM{1} << 30;
// Bit 31 of a key message's lParam: the key is going up. Only releases set it here.
constexpr LPARAM kReleased = LPARAM{1} << 31;

// With the lock held: the main window while it exists.
Window* MainWindow(WindowSystem& ws) {
    // Null once the main window is gone, so each input call below drops its event instead of
    // queueing it.
    return ws.mainWindowAlive ? platform::LiveWindow(ws, ws.mainWindow) : nullptr;
}

// Caller holds ws.mutex. The message is addressed to the main window but queued on the window's
// owning thread, which is then woken. Moves go through QueueStylusMove, and every other kind is
// appended to the input queue in arrival order.
void QueueInput(WindowSystem& ws, Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const MSG m = platform::MakeMessage(ws, ws.mainWindow, message, wParam, lParam);
    if (message == WM_MOUSEMOVE) {
        platform::QueueStylusMove(window.owner->queue, m);
    } else {
        window.owner->queue.input.push_back(m);
    }
    window.owner->wake.notify_all();
    platform::TraceLine("post %s",
                        platform::DescribeMessage(ws.mainWindow, message, wParam, lParam).c_str());
}

// The window has no frame: client coordinates are screen coordinates less
// the window's position.
LPARAM ClientPoint(const Window& window, int32_t x, int32_t y) {
    // Example: a window at (10, 20) and a screen point of (50, 70) give client point (40, 50).
    return MAKELPARAM(x - window.x, y - window.y);
}

enum class Stylus { kDown, kMove, kUp };

void StylusInput(Stylus what, int32_t x, int32_t y) {
    WindowSystem& ws = platform::Windows();
    const platform::TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(ws.mutex);
    Window* window = MainWindow(ws);
    // A move or release with no stylus down is dropped, so the program never sees a drag or
    // release without its press.
    if (window == nullptr || (what != Stylus::kDown && !ws.stylusDown)) {
        return;
    }
    // The program's coordinates are those of its display, however the panel shows it.
    const POINT point = platform::ScreenToDisplay(x, y);
    x = point.x;
    y = point.y;
    // The remembered stylus point is in display coordinates, not the host's screen coordinates.
    ws.stylus = point;
    // Down and move keep the stylus down; only up releases it, which stops further moves from
    // being queued.
    ws.stylusDown = what != Stylus::kUp;
    const UINT message = what == Stylus::kDown   ? WM_LBUTTONDOWN
                         : what == Stylus::kMove ? WM_MOUSEMOVE
                                                 : WM_LBUTTONUP;
    // wParam carries MK_LBUTTON while the button is held, and 0 on release.
    QueueInput(ws, *window, message, what == Stylus::kUp ? 0 : MK_LBUTTON,
               ClientPoint(*window, x, y));
}

void KeyInput(UINT virtualKey, bool down) {
    WindowSystem& ws = platform::Windows();
    const platform::TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(ws.mutex);
    Window* window = MainWindow(ws);
    if (window == nullptr) {
        return;
    }
    // The key-state set is indexed by the low byte of the virtual key code.
    const size_t key = virtualKey & 0xFF;
    const bool wasDown = ws.keysDown.test(key);
    ws.keysDown.set(key, down);
    // Repeat count 1 in the low bits, and the key's scan code from bit 16 up.
    LPARAM lParam = 1 | static_cast<LPARAM>(platform::ScanCodeForKey(virtualKey)) << 16;
    // A release sets both bits: the key was down and is now going up.
    if (!down) {
        lParam |= kPreviousStateDown | kReleased;
    } else if (wasDown) {
        lParam |= kPreviousStateDown;  // held down: a repeat
    }
    QueueInput(ws, *window, down ? WM_KEYDOWN : WM_KEYUP, virtualKey, lParam);
}

}  // namespace

namespace device {

// The public stylus and key calls only choose the event kind; all locking and queueing happens in
// StylusInput and KeyInput.
void StylusDown(int32_t x, int32_t y) {
    StylusInput(Stylus::kDown, x, y);
}
void StylusMove(int32_t x, int32_t y) {
    StylusInput(Stylus::kMove, x, y);
}
void StylusUp(int32_t x, int32_t y) {
    StylusInput(Stylus::kUp, x, y);
}
void KeyDown(UINT virtualKey) {
    KeyInput(virtualKey, true);
}
void KeyUp(UINT virtualKey) {
    KeyInput(virtualKey, false);
}

void CloseRequest() {
    WindowSystem& ws = platform::Windows();
    const platform::TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(ws.mutex);
    // WM_CLOSE goes through the ordinary posted queue, not the input queue. It is traced only when
    // PostLocked reports it was posted.
    if (MainWindow(ws) != nullptr && platform::PostLocked(ws, ws.mainWindow, WM_CLOSE, 0, 0)) {
        platform::TraceLine("post %s",
                            platform::DescribeMessage(ws.mainWindow, WM_CLOSE, 0, 0).c_str());
    }
}

}  // namespace device
