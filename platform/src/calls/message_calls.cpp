// Posting, taking and dispatching messages.

#include <windows.h>

#include <mutex>
#include <new>
#include <string>

#include "platform/src/calls/key_codes.h"
#include "platform/src/calls/message_queue.h"
#include "platform/src/calls/window_system.h"
#include "platform/src/host/clock.h"
#include "platform/src/host/memory_shortage.h"
#include "platform/src/threads/termination.h"
#include "platform/src/threads/thread_record.h"
#include "platform/src/trace/trace.h"

namespace {

using platform::Hex;
using platform::TraceLine;

std::string Describe(const MSG& m) {
    return platform::DescribeMessage(m.hwnd, m.message, m.wParam, m.lParam);
}

}  // namespace

extern "C" {

// Returns -1 for a null message, FALSE for a quit and TRUE for any other message taken.
BOOL WINAPI GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax) try {
    const platform::TerminationDeferred deferred;
    if (message == nullptr) {
        TraceLine("GetMessageW(0) = -1");
        return -1;
    }
    platform::WindowSystem& ws = platform::Windows();
    platform::ThreadRecord* self = platform::CurrentThread();
    const platform::MessageFilter filter{window, filterMin, filterMax};
    MSG taken{};
    platform::Taken kind;
    {
        std::unique_lock<std::mutex> lock(ws.mutex);
        // Waits on the thread's own condition with the window system's lock held and tries again
        // after each wake, since a wake may bring no message that passes the filter.
        while ((kind = platform::TakeNextMessage(self->queue, filter, &taken)) ==
               platform::Taken::kNothing) {
            // This is checked on each pass before waiting, so a termination request ends the loop
            // instead of the thread waiting for a message again.
            if (platform::TerminationRequested()) {
                return FALSE;  // never seen: the thread parks as the call unwinds
            }
            self->wake.wait(lock);
        }
        if (kind == platform::Taken::kQuit) {
            // A quit comes from the queue's flag, not from a stored message, so its time and point
            // are stamped here: the tick count now and the stylus's last position.
            taken.time = platform::TickCount();
            taken.pt = ws.stylus;
        }
    }
    *message = taken;
    // The message is copied out and traced after the lock is released.
    const BOOL result = kind == platform::Taken::kQuit ? FALSE : TRUE;
    TraceLine("GetMessageW(hwnd=%s, min=%s, max=%s) = %d %s", Hex(window).c_str(),
              Hex(filterMin).c_str(), Hex(filterMax).c_str(), result, Describe(taken).c_str());
    return result;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("GetMessageW");
}

BOOL WINAPI TranslateMessage(const MSG* message) try {
    const platform::TerminationDeferred deferred;
    if (message == nullptr) {
        return FALSE;
    }
    // Nonzero for a key down, whether or not it made a character; zero for
    // everything else, a key up included: the handheld's TranslateMessage
    // answers so (desktop Windows answers nonzero for a key up too).
    const BOOL isKeyDown = message->message == WM_KEYDOWN;
    WCHAR character = 0;
    // Only a key down that types a character posts WM_CHAR. It goes to the same window and carries
    // the key down's lParam, which keeps its repeat count and scan code.
    if (!isKeyDown || !platform::CharacterForKey(message->wParam, &character)) {
        TraceLine("TranslateMessage(%s) = %d", Describe(*message).c_str(), isKeyDown);
        return isKeyDown;
    }
    platform::WindowSystem& ws = platform::Windows();
    const std::lock_guard<std::mutex> lock(ws.mutex);
    const bool posted =
        platform::PostLocked(ws, message->hwnd, WM_CHAR, character, message->lParam);
    TraceLine("TranslateMessage(%s) = 1%s", Describe(*message).c_str(),
              posted ? (", posted " + platform::DescribeMessage(message->hwnd, WM_CHAR, character,
                                                                message->lParam))
                           .c_str()
                     : "");
    // The result is TRUE even when the WM_CHAR could not be posted; only the trace line shows the
    // difference.
    return TRUE;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("TranslateMessage");
}

LRESULT WINAPI DispatchMessageW(const MSG* message) try {
    const platform::TerminationDeferred deferred;
    if (message == nullptr) {
        return 0;
    }
    platform::WindowSystem& ws = platform::Windows();
    WNDPROC procedure = nullptr;
    {
        const std::lock_guard<std::mutex> lock(ws.mutex);
        // An unknown or dead window yields 0 without a call. The procedure is called after the
        // lock is released, so it can post messages without deadlocking on the non-recursive
        // mutex.
        if (platform::Window* w = platform::LiveWindow(ws, message->hwnd)) {
            procedure = w->procedure;
        }
    }
    LRESULT result = 0;
    if (procedure != nullptr) {
        result = platform::CallProcedure(procedure, message->hwnd, message->message,
                                         message->wParam, message->lParam);
    }
    TraceLine("DispatchMessageW(%s) = %ld", Describe(*message).c_str(), static_cast<long>(result));
    return result;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("DispatchMessageW");
}

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) try {
    const platform::TerminationDeferred deferred;
    platform::WindowSystem& ws = platform::Windows();
    // Listed under the lock, so the line comes before the receiver's.
    const std::lock_guard<std::mutex> lock(ws.mutex);
    const BOOL result = platform::PostLocked(ws, window, message, wParam, lParam) ? TRUE : FALSE;
    TraceLine("PostMessageW(%s) = %d",
              platform::DescribeMessage(window, message, wParam, lParam).c_str(), result);
    return result;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("PostMessageW");
}

// Not a message in the queue: a flag GetMessageW looks at when the queue is
// otherwise empty, as on the platform.
void WINAPI PostQuitMessage(int exitCode) try {
    const platform::TerminationDeferred deferred;
    platform::WindowSystem& ws = platform::Windows();
    platform::ThreadRecord* self = platform::CurrentThread();
    const std::lock_guard<std::mutex> lock(ws.mutex);
    // Only the calling thread's own queue is touched, so no waiting thread needs waking. A second
    // call made before GetMessageW takes the quit overwrites the code, and the last code wins.
    self->queue.quitRequested = true;
    self->queue.quitCode = exitCode;
    TraceLine("PostQuitMessage(%d)", exitCode);
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("PostQuitMessage");
}

}  // extern "C"
