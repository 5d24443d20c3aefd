#include "web/page.h"

#include <emscripten.h>

#include <atomic>

namespace {
// Set by the host's worker, read by the page's thread as it draws.
std::atomic<int32_t> gGivenScale{0};
std::atomic<int32_t> gLargestChosenScale{kMaxDefaultScale};
}  // namespace

void PageSetWindowScale(const WindowScale& scale) {
    gGivenScale = scale.given;
    gLargestChosenScale = scale.largestChosen;
}

WindowScale PageWindowScale() {
    return WindowScale{gGivenScale.load(), gLargestChosenScale.load()};
}

void PageEnded(int status, const std::string& message) {
    MAIN_THREAD_EM_ASM({ Module.plasmaPage.ended($0, UTF8ToString($1)); }, status, message.c_str());
}
