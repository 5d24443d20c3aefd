// GX.dll over the emulated display: the device core's display interface,
// each call traced.

#include <gx.h>

#include <new>
#include <string>

#include "gx_api/gx_properties.h"
#include "platform/src/gx/display.h"
#include "platform/src/host/memory_shortage.h"
#include "platform/src/threads/termination.h"
#include "platform/src/trace/trace.h"

namespace {

// A display address is traced as "display+" followed by its hex offset from the display memory,
// and null as "0".
std::string DisplayAddress(const void* address) {
    if (address == nullptr) {
        return "0";
    }
    const uint8_t* memory = platform::Gx().DisplayMemory();
    return "display+" +
           platform::Hex(static_cast<uintptr_t>(static_cast<const uint8_t*>(address) - memory));
}

}  // namespace

extern "C" {

int GXOpenDisplay(HWND window, DWORD flags) try {
    const platform::TerminationDeferred deferred;
    // The window and flags are only traced; opening the display does not use them.
    const int result = platform::Gx().Open() ? 1 : 0;
    platform::TraceLine("GXOpenDisplay(hwnd=%s, flags=%s) = %d", platform::Hex(window).c_str(),
                        platform::Hex(flags).c_str(), result);
    return result;
} catch (const std::bad_alloc&) {
    // A std::bad_alloc from tracing is handed to OutOfMemoryIn with the call's name, as in every
    // entry point here.
    platform::OutOfMemoryIn("GXOpenDisplay");
}

GXDisplayProperties GXGetDisplayProperties() try {
    const platform::TerminationDeferred deferred;
    const device::GxDisplay& gx = platform::Gx();
    const GXDisplayProperties p =
        gx.Ready() ? device::PropertiesOf(gx.Model().layout) : GXDisplayProperties{};
    platform::TraceLine(
        "GXGetDisplayProperties() = {cxWidth=%u, cyHeight=%u, cbxPitch=%d, cbyPitch=%d, cBPP=%d, "
        "ffFormat=%s}",
        p.cxWidth, p.cyHeight, p.cbxPitch, p.cbyPitch, p.cBPP, platform::Hex(p.ffFormat).c_str());
    return p;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("GXGetDisplayProperties");
}

// Only the first call and failures are listed; FinishTrace gives the counts.
void* GXBeginDraw() try {
    const platform::TerminationDeferred deferred;
    uint64_t number = 0;
    // number receives the draw's sequence number, and 1 marks the first call.
    void* result = platform::Gx().BeginDraw(&number);
    if (number == 1 || result == nullptr) {
        platform::TraceLine("GXBeginDraw() = %s", DisplayAddress(result).c_str());
    }
    return result;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("GXBeginDraw");
}

// Every GXEndDraw closes a frame's bracket: counted, listed only if it fails.
int GXEndDraw() try {
    const platform::TerminationDeferred deferred;
    const int result = platform::Gx().EndDraw() ? 1 : 0;
    // Successful calls are counted by the display and appear only in DisplayTraceSummary.
    if (result == 0) {
        platform::TraceLine("GXEndDraw() = %d", result);
    }
    return result;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("GXEndDraw");
}

int GXIsDisplayDRAMBuffer() try {
    const platform::TerminationDeferred deferred;
    // The answer comes from the display's own setting and is traced on every call.
    const int result = platform::Gx().DramBuffer() ? 1 : 0;
    platform::TraceLine("GXIsDisplayDRAMBuffer() = %d", result);
    return result;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("GXIsDisplayDRAMBuffer");
}

int GXCloseDisplay() try {
    const platform::TerminationDeferred deferred;
    const int result = platform::Gx().Close() ? 1 : 0;
    platform::TraceLine("GXCloseDisplay() = %d", result);
    return result;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("GXCloseDisplay");
}

// Input reaches the program's window as messages whether or not it asked for
// it.
int GXOpenInput() try {
    const platform::TerminationDeferred deferred;
    // Returns 1 and touches no state.
    platform::TraceLine("GXOpenInput() = 1");
    return 1;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("GXOpenInput");
}

int GXCloseInput() try {
    const platform::TerminationDeferred deferred;
    platform::TraceLine("GXCloseInput() = 1");
    return 1;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("GXCloseInput");
}

int GXSuspend() try {
    const platform::TerminationDeferred deferred;
    // Suspend and resume pass the display's result straight through, and each call is traced.
    const int result = platform::Gx().Suspend() ? 1 : 0;
    platform::TraceLine("GXSuspend() = %d", result);
    return result;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("GXSuspend");
}

int GXResume() try {
    const platform::TerminationDeferred deferred;
    const int result = platform::Gx().Resume() ? 1 : 0;
    platform::TraceLine("GXResume() = %d", result);
    return result;
} catch (const std::bad_alloc&) {
    platform::OutOfMemoryIn("GXResume");
}

}  // extern "C"
