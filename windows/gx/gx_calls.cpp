// The display interface's calls: the device core's, once gx.dll has started.
// GXBeginDraw and GXEndDraw run on the program's drawing thread, which
// TerminateThread may end anywhere: the core takes no lock there and
// allocates nothing.

#include <gx.h>

#include "gx_api/gx_properties.h"
#include "windows/gx/gx_state.h"

namespace {

device::GxDisplay& Display() {
    EnsureStarted();
    return Gx().display;
}

}  // namespace

extern "C" {

int GXOpenDisplay(HWND /*window*/, DWORD /*flags*/) {
    return Display().Open() ? 1 : 0;
}

int GXCloseDisplay() {
    return Display().Close() ? 1 : 0;
}

GXDisplayProperties GXGetDisplayProperties() {
    return device::PropertiesOf(Display().Model().layout);
}

void* GXBeginDraw() {
    uint64_t number = 0;
    return Display().BeginDraw(&number);
}

int GXEndDraw() {
    return Display().EndDraw() ? 1 : 0;
}

int GXIsDisplayDRAMBuffer() {
    return Display().DramBuffer() ? 1 : 0;
}

// Input needs no preparing here: the screen's window hands keys to the
// program's window as they come.
int GXOpenInput() {
    EnsureStarted();
    return 1;
}

int GXCloseInput() {
    EnsureStarted();
    return 1;
}

int GXSuspend() {
    return Display().Suspend() ? 1 : 0;
}

int GXResume() {
    return Display().Resume() ? 1 : 0;
}

}  // extern "C"
