#pragma once
// gx.dll's process-wide state: the settings, and the device core's display
// interface on the desktop's clock and sleep.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "device_core/gx/gx_display.h"
#include "windows/gx/settings.h"

// The desktop's clock, and Sleep for the pace: TerminateThread may end the
// drawing thread in the middle, and nothing is held.
class DesktopGxHost : public device::GxHost {
public:
    int64_t NowNs() override;
    // A reading of the performance counter on NowNs's clock.
    static int64_t CounterNs(int64_t counter);
    void WaitUntil(int64_t deadlineNs) override;
};

struct GxState {
    // Written once by the first GX call, before `ready`; read-only afterwards.
    GxSettings settings;
    DWORD programThread = 0;  // the thread that made the first GX call
    ULONGLONG startTick = 0;  // when the process loaded gx.dll
    std::atomic<bool> ready{false};

    DesktopGxHost host;
    device::GxDisplay display{host};
};

GxState& Gx();

// Sets everything up on the first GX call of the process, from whichever
// call comes first. A bad setting ends the process with status 2 after one
// line on stderr.
void EnsureStarted();

// The screen as the user holds it (device::ScanOut): display memory as it
// is, or the latest published frame on a DRAM-buffer display. `published` is that frame's number (0
// for none or no DRAM buffer).
void CopyScreen(uint16_t* pixels, uint64_t* published);

// Text of the platform's wide strings, as UTF-8.
std::string Utf8(const std::wstring& text);

// The system's own words for an error code, else the code.
std::string DescribeError(DWORD code);

// One line on the process's standard error, if it has one.
void WriteErrorLine(const std::string& line);
