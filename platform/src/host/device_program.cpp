// The program as its host sees it: its resources, its main window, its icon
// and the message boxes it asks the host to show.

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/device.h"
#include "platform/src/calls/resources.h"
#include "platform/src/calls/window_system.h"
#include "platform/src/threads/termination.h"
#include "platform/src/threads/thread_record.h"

namespace device {

using platform::WindowSystem;

// Stores the host's table by pointer, so it must stay valid while lookups can run. A null table is
// kept with a count of 0, so FindResource then finds nothing.
void SetResources(const Resource* table, size_t count) {
    platform::ResourceTable& resources = platform::Resources();
    const platform::TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(resources.mutex);
    resources.entries = table;
    resources.count = table != nullptr ? count : 0;
}

const Resource* FindResource(ResourceType type, int id) {
    platform::ResourceTable& resources = platform::Resources();
    const platform::TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(resources.mutex);
    // Linear scan in table order: when type and id repeat, the first entry wins. The result points
    // into the host's own table.
    for (size_t i = 0; i < resources.count; ++i) {
        if (resources.entries[i].type == type && resources.entries[i].id == id) {
            return &resources.entries[i];
        }
    }
    return nullptr;
}

std::u16string MainWindowTitle() {
    WindowSystem& ws = platform::Windows();
    const platform::TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(ws.mutex);
    // Returns a copy taken under the lock, so a later title change does not affect it.
    return ws.mainTitle;
}

const Resource* ProgramIcon() {
    WindowSystem& ws = platform::Windows();
    const platform::TerminationDeferred deferred;
    HICON classIcon = nullptr;
    {
        const std::lock_guard<std::mutex> lock(ws.mutex);
        // Only the icon handle is read under the window lock; the icon lookups below run after the
        // lock is released.
        classIcon = ws.mainIcon;
    }
    // The main window class's icon when it names an icon group; otherwise the executable's icon.
    if (const Resource* icon = platform::IconGroupOf(classIcon)) {
        return icon;
    }
    return platform::ExecutableIcon();
}

bool MainWindowExists() {
    WindowSystem& ws = platform::Windows();
    const platform::TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(ws.mutex);
    return ws.mainWindowAlive;
}

// Hands out the first request not yet taken and marks it taken, so each request reaches the host
// once. Returns false when none is waiting.
bool TakeMessageBoxRequest(MessageBoxRequest* request) {
    platform::WindowSystem& ws = platform::Windows();
    const platform::TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(ws.mutex);
    for (platform::MessageBoxCall* call : ws.messageBoxes) {
        if (!call->taken) {
            call->taken = true;
            *request = call->request;
            return true;
        }
    }
    return false;
}

void AnswerMessageBox(int result) {
    platform::WindowSystem& ws = platform::Windows();
    const platform::TerminationDeferred deferred;
    const std::lock_guard<std::mutex> lock(ws.mutex);
    auto& boxes = ws.messageBoxes;
    // Requests are taken in list order and removed once answered, so the first taken entry is the
    // box shown longest.
    const auto shown = std::find_if(boxes.begin(), boxes.end(),
                                    [](const platform::MessageBoxCall* c) { return c->taken; });
    // With no box shown, the answer is dropped.
    if (shown == boxes.end()) {
        return;
    }
    platform::MessageBoxCall* call = *shown;
    // Removed before it is deleted or its caller is woken, so the list never holds an answered
    // call.
    boxes.erase(shown);
    if (call->caller == nullptr) {
        delete call;  // its caller was terminated while the box was shown
        return;
    }
    // Answer and flag are set under the lock before the notify, so the waiting caller sees both
    // together.
    call->answered = true;
    call->answer = result;
    call->caller->wake.notify_all();
}

}  // namespace device
