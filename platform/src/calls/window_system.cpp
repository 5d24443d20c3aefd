/*
 * Holds the process-wide window state and the helpers that run under its lock: turning handles
 * into live windows, stamping and queueing posted messages, and waking a thread that waits in the
 * window system. Window procedures are reached only through CallProcedure, which runs them under
 * TerminationAllowed. WakeThread takes the lock and termination deferral itself, while LiveWindow
 * and PostLocked expect the caller to hold the lock.
 */
#include "platform/src/calls/window_system.h"

#include "platform/src/host/clock.h"
#include "platform/src/threads/termination.h"
#include "platform/src/threads/thread_record.h"

namespace platform {

WindowSystem& Windows() {
    // Never deleted, so no destructor runs on the state at exit.
    static WindowSystem* state = new WindowSystem;  // outlives threads still running at exit
    return *state;
}

Window* LiveWindow(WindowSystem& ws, HWND handle) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    // Handle 0 and handles past the vector fail; e.g. with 3 windows, handle 3 maps to windows[2]
    // and handle 4 is rejected.
    if (value == 0 || value > ws.windows.size()) {
        return nullptr;
    }
    Window& window = ws.windows[value - 1];
    // A destroyed window keeps its slot, so its handle is never reused and simply reads as null.
    return window.alive ? &window : nullptr;
}

MSG MakeMessage(const WindowSystem& ws, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG m{};
    m.hwnd = window;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = TickCount();
    // pt is the last stylus point known when the message is made, not one carried by the message
    // itself.
    m.pt = ws.stylus;
    return m;
}

bool PostLocked(WindowSystem& ws, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ThreadRecord* owner = CurrentThread();
    // A null window posts to the caller's own queue. A dead window fails and nothing is queued.
    if (window != nullptr) {
        Window* target = LiveWindow(ws, window);
        if (target == nullptr) {
            return false;
        }
        owner = target->owner;
    }
    owner->queue.posted.push_back(MakeMessage(ws, window, message, wParam, lParam));
    owner->wake.notify_all();
    return true;
}

LRESULT CallProcedure(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const TerminationAllowed allowed;
    return procedure(window, message, wParam, lParam);
}

void WakeThread(ThreadRecord* thread) {
    WindowSystem& ws = Windows();
    const TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(ws.mutex);
    thread->wake.notify_all();
}

}  // namespace platform
