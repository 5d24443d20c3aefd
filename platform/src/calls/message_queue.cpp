/*
 * Takes messages out of a thread's queue in GetMessageW's order and keeps stylus moves from piling
 * up in the input queue. TakeNextMessage scans the posted messages and then the device input, each
 * front to back, and removes the first one the filter accepts. Only when neither queue yields one
 * does a pending quit request become a WM_QUIT.
 */
#include "platform/src/calls/message_queue.h"

#include <algorithm>

namespace platform {
namespace {

bool Matches(const MessageFilter& filter, const MSG& message) {
    if (filter.window != nullptr && message.hwnd != filter.window) {
        return false;
    }
    // A (0, 0) range means any message number, so only the window test applies; otherwise both
    // ends are inclusive.
    if (filter.first == 0 && filter.last == 0) {
        return true;
    }
    return message.message >= filter.first && message.message <= filter.last;
}

bool TakeFrom(std::deque<MSG>& messages, const MessageFilter& filter, MSG* out) {
    const auto found = std::find_if(messages.begin(), messages.end(),
                                    [&](const MSG& m) { return Matches(filter, m); });
    if (found == messages.end()) {
        return false;
    }
    *out = *found;
    messages.erase(found);
    return true;
}

}  // namespace

Taken TakeNextMessage(MessageQueue& queue, const MessageFilter& filter, MSG* out) {
    if (TakeFrom(queue.posted, filter, out) || TakeFrom(queue.input, filter, out)) {
        return Taken::kMessage;
    }
    // The quit request is not checked against the filter. It is cleared as it is reported, so a
    // second call with both queues empty returns kNothing.
    if (queue.quitRequested) {
        queue.quitRequested = false;
        out->hwnd = nullptr;
        out->message = WM_QUIT;
        out->wParam = static_cast<WPARAM>(queue.quitCode);
        out->lParam = 0;
        return Taken::kQuit;
    }
    return Taken::kNothing;
}

void QueueStylusMove(MessageQueue& queue, const MSG& move) {
    auto& input = queue.input;
    // Drops every WM_MOUSEMOVE waiting in the input queue, whoever queued it, before appending the
    // new move at the end.
    input.erase(std::remove_if(input.begin(), input.end(),
                               [](const MSG& m) { return m.message == WM_MOUSEMOVE; }),
                input.end());
    input.push_back(move);
}

}  // namespace platform
