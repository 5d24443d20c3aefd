#include "windows/gx/gx_state.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "cli/exit_status.h"
#include "device_core/scan_out.h"
#include "windows/gx/screen_dump.h"
#include "windows/gx/screen_window.h"

namespace {
INIT_ONCE gStartOnce = INIT_ONCE_STATIC_INIT;

GxSettings SettingsFromEnvironment() {
    wchar_t* environment = GetEnvironmentStringsW();
    try {
        GxSettings settings = ReadSettings(environment);
        FreeEnvironmentStringsW(environment);
        return settings;
    } catch (...) {
        FreeEnvironmentStringsW(environment);
        throw;
    }
}

void StartNow() {
    GxState& gx = Gx();
    gx.settings = SettingsFromEnvironment();
    gx.display.Start(gx.settings.launch.device);
    gx.programThread = GetCurrentThreadId();
    PrepareScreenDump();
    StartScreenWindow();
    // Only a display that started leaves a screenshot and counts at the end.
    gx.ready.store(true);
}

// Every GX call starts here, so this is where an exception stops: the
// program gets the platform's answers, never an exception, and a gx.dll
// that cannot start ends the process with one line as plasma-demo would.
BOOL CALLBACK Start(PINIT_ONCE, PVOID, PVOID*) {
    try {
        StartNow();
    } catch (const std::exception& error) {
        const cli::Failure failure = cli::FailureOf("gx.dll", error);
        WriteErrorLine(failure.line);
        ExitProcess(static_cast<UINT>(failure.status));
    }
    return TRUE;
}
}  // namespace

// Built as gx.dll loads, before any of its calls can be made.
GxState gState;

GxState& Gx() {
    return gState;
}

void EnsureStarted() {
    InitOnceExecuteOnce(&gStartOnce, Start, nullptr, nullptr);
}

void CopyScreen(uint16_t* pixels, uint64_t* published) {
    device::GxDisplay& display = Gx().display;
    device::ScanOut(display.ScreenMemory(published), display.Model(), pixels);
}

int64_t DesktopGxHost::NowNs() {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return CounterNs(now.QuadPart);
}

int64_t DesktopGxHost::CounterNs(int64_t counter) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<int64_t>(static_cast<double>(counter) * 1e9 /
                                static_cast<double>(frequency.QuadPart));
}

void DesktopGxHost::WaitUntil(int64_t deadlineNs) {
    const int64_t now = NowNs();
    if (deadlineNs > now) {
        // Whole milliseconds, rounded up: the screen's timer runs at 1 ms.
        Sleep(static_cast<DWORD>((deadlineNs - now + 999999) / 1000000));
    }
}

std::string Utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

std::string DescribeError(DWORD code) {
    char text[256];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
    std::string described(text, length);
    while (!described.empty() && (described.back() == '\n' || described.back() == '\r' ||
                                  described.back() == ' ' || described.back() == '.')) {
        described.pop_back();
    }
    if (described.empty()) {
        std::snprintf(text, sizeof text, "error 0x%08lx", static_cast<unsigned long>(code));
        described = text;
    }
    return described;
}

void WriteErrorLine(const std::string& line) {
    const std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text.data(), static_cast<DWORD>(text.size()),
              &written, nullptr);
}
