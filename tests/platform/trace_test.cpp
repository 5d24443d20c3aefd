// The trace of a small program: one line per call, in order, with the
// thread's name, and a summary of the frames at the end.

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gx.h>
#include <windows.h>

#include "device_core/device_config.h"
#include "platform/device.h"
#include "tests/support/eventually.h"

namespace {

// The number of GXBeginDraw/GXEndDraw pairs the render thread makes; the summary line must count
// exactly this many of each.
constexpr int kFrames = 5;
std::atomic<bool> gStylusSeen{false};

// A tap sets gStylusSeen; WM_DESTROY posts quit code 3, which becomes WinMain's result and the
// run's exit code; every other message goes to DefWindowProcW.
LRESULT CALLBACK DemoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) {
        gStylusSeen = true;
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(3);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Draws its frames back to back and ends, so every frame is counted before WinMain returns.
DWORD WINAPI Render(LPVOID) {
    for (int i = 0; i < kFrames; ++i) {
        GXBeginDraw();
        GXEndDraw();
    }
    return 0;
}

// A second thread that ends at once, there only so that the trace has a second created thread to
// name.
DWORD WINAPI Idle(LPVOID) {
    return 0;
}

// The class must be registered before CreateWindowExW names it, and the display opened before the
// render thread draws on it.
int WINAPI Demo(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DemoProcedure;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = u"demo";
    RegisterClassW(&windowClass);
    const HWND window =
        CreateWindowExW(0, u"demo", u"Plasma", WS_CAPTION | WS_SYSMENU, CW_USEDEFAULT,
                        CW_USEDEFAULT, 240, 320, nullptr, nullptr, instance, nullptr);
    ShowWindow(window, show);
    UpdateWindow(window);
    GXOpenDisplay(window, GX_FULLSCREEN);
    const HANDLE render = CreateThread(nullptr, 0, Render, nullptr, 0, nullptr);
    CreateThread(nullptr, 0, Idle, nullptr, 0, nullptr);
    MSG m{};
    // GetMessageW returns 0 on the WM_QUIT from PostQuitMessage(3), leaving 3 in m.wParam.
    while (GetMessageW(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    // Waits for the render thread so that all of its frames are traced before WinMain returns; the
    // loop also stops if the handle is refused.
    DWORD code = STILL_ACTIVE;
    while (GetExitCodeThread(render, &code) && code == STILL_ACTIVE) {
        Sleep(1);
    }
    return static_cast<int>(m.wParam);
}

// Lines come back without their newline; a line longer than 1023 characters would arrive as
// several entries.
std::vector<std::string> ReadLines(FILE* file) {
    std::vector<std::string> lines;
    std::rewind(file);
    char buffer[1024];
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        std::string line = buffer;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// Index of the first line ending in `call` (after the time stamp), or -1.
int Find(const std::vector<std::string>& lines, const std::string& call) {
    // Everything after the first space must equal `call` exactly, thread name and result included:
    // "12.345 main PostQuitMessage(3)" matches "main PostQuitMessage(3)", but not
    // "PostQuitMessage(3)".
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t space = lines[i].find(' ');
        if (space != std::string::npos &&
            lines[i].compare(space + 1, std::string::npos, call) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// "<ms with 3 decimals> <thread> <call>".
bool IsWellFormed(const std::string& line, double* ms) {
    // For "12.345 main X", point is 2 and space is 6, which is point+4, so exactly three decimals;
    // a missing integer part (point 0) or no point at all is refused.
    const size_t point = line.find('.');
    const size_t space = line.find(' ');
    if (point == 0 || point == std::string::npos || space != point + 4) {
        return false;
    }
    for (size_t i = 0; i < space; ++i) {
        if (i != point && !std::isdigit(static_cast<unsigned char>(line[i]))) {
            return false;
        }
    }
    *ms = std::stod(line.substr(0, space));
    // A space must follow the thread name, with at least one character of call after it.
    const size_t call = line.find(' ', space + 1);
    if (call == std::string::npos || call + 1 >= line.size()) {
        return false;
    }
    const std::string thread = line.substr(space + 1, call - space - 1);
    return thread == "device" || thread == "main" || thread == "render" || thread == "thread1" ||
           thread == "thread2";
}

// Counts matching lines, not occurrences: a line holding `part` twice adds 1.
int Count(const std::vector<std::string>& lines, const std::string& part) {
    int count = 0;
    for (const std::string& line : lines) {
        count += line.find(part) != std::string::npos ? 1 : 0;
    }
    return count;
}

// Runs the demo with a tap and a close, its threads named as given, and
// returns its trace.
void RunTracedDemo(std::vector<std::string> threadNames, std::vector<std::string>* lines) {
    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    device::Config config;
    device::Init(config, file);
    // Names go to the program's threads in the order it creates them; with none given they are
    // numbered.
    device::NameProgramThreads(std::move(threadNames));
    device::StartProgram(Demo, u"", SW_SHOW);
    // The tap needs a window to land on.
    ASSERT_TRUE(Eventually([] { return device::MainWindowExists(); }));
    // At (120, 160) the traced lParam is 160<<16 | 120, which is 0xa00078.
    device::StylusDown(120, 160);
    ASSERT_TRUE(Eventually([] { return gStylusSeen.load(); }));
    // WM_CLOSE reaches DefWindowProcW, which destroys the window; WM_DESTROY then posts quit code
    // 3.
    device::CloseRequest();
    ASSERT_TRUE(device::WaitForProgramEnd(10000));
    EXPECT_EQ(device::ExitCode(), 3);
    // Called before reading, so that the summary line has been written to the file.
    device::FinishTrace();
    *lines = ReadLines(file);
}

TEST(Trace, ListsEachCallWithItsThreadArgumentsAndResultInOrder) {
    std::vector<std::string> lines;
    ASSERT_NO_FATAL_FAILURE(RunTracedDemo({"render"}, &lines));

    // Time stamps may repeat but never go back.
    double previous = 0;
    for (const std::string& line : lines) {
        double ms = 0;
        EXPECT_TRUE(IsWellFormed(line, &ms)) << line;
        EXPECT_GE(ms, previous) << line;
        previous = ms;
    }

    // 0xc80000 is WS_CAPTION | WS_SYSMENU, and 0x80000000 is CW_USEDEFAULT as traced.
    const int create =
        Find(lines,
             "main CreateWindowExW(ex=0, class=\"demo\", title=\"Plasma\", style=0xc80000, "
             "x=0x80000000, y=0x80000000, w=240, h=320, parent=0, menu=0, instance=0x10000, "
             "param=0) = 0x1");
    const int created = Find(lines,
                             "main send WM_CREATE(hwnd=0x1, wParam=0, "
                             "lParam=&CREATESTRUCT) = 0");
    const int painted = Find(lines, "main send WM_PAINT(hwnd=0x1, wParam=0, lParam=0) = 0");
    const int posted =
        Find(lines, "device post WM_LBUTTONDOWN(hwnd=0x1, wParam=0x1, lParam=0xa00078)");
    const int dispatched = Find(
        lines, "main DispatchMessageW(WM_LBUTTONDOWN(hwnd=0x1, wParam=0x1, lParam=0xa00078)) = 0");
    const int closed = Find(lines, "device post WM_CLOSE(hwnd=0x1, wParam=0, lParam=0)");
    const int destroyed = Find(lines, "main send WM_DESTROY(hwnd=0x1, wParam=0, lParam=0) = 0");
    EXPECT_NE(created, -1);
    // The CreateWindowExW line carries its result, so it comes after the WM_CREATE sent during the
    // call.
    EXPECT_LT(created, create) << "sent while the window is being created";
    EXPECT_GT(painted, create);
    EXPECT_NE(posted, -1);
    EXPECT_GT(dispatched, posted);
    EXPECT_NE(closed, -1);
    EXPECT_GT(destroyed, closed);
    EXPECT_NE(Find(lines, "main PostQuitMessage(3)"), -1);
    EXPECT_NE(Find(lines, "main WinMain returned 3"), -1);

    // Each created thread's handle is listed once, followed by the name it was given.
    EXPECT_EQ(Count(lines, " = 0x100 (render)"), 1);
    EXPECT_EQ(Count(lines, " = 0x104 (thread2)"), 1);
    // Later frames appear only as counts in the summary.
    EXPECT_EQ(Count(lines, "GXBeginDraw("), 1) << "only the first frame is listed";
    EXPECT_NE(Find(lines, "render GXBeginDraw() = display+0"), -1);
    ASSERT_FALSE(lines.empty());
    const std::string summary = "device summary GXBeginDraw=" + std::to_string(kFrames) +
                                " GXEndDraw=" + std::to_string(kFrames) + " published=0 pace=" +
                                std::to_string(device::kDefaultFramesPerSecond) +
                                "/s frames=0 achieved=0.0/s";
    // Find returns the first match, so equality with the last index also means the summary appears
    // only once.
    EXPECT_EQ(Find(lines, summary), static_cast<int>(lines.size()) - 1) << lines.back();
}

// The stand-in knows nothing of what the program's threads do: unnamed, they
// are numbered in the order the program created them.
TEST(Trace, NamesThreadsTheHostDidNotNameByTheirPlace) {
    // With no names given, the first created thread is "thread1" and the second "thread2".
    std::vector<std::string> lines;
    ASSERT_NO_FATAL_FAILURE(RunTracedDemo({}, &lines));
    EXPECT_EQ(Count(lines, " = 0x100 (thread1)"), 1);
    EXPECT_EQ(Count(lines, " = 0x104 (thread2)"), 1);
    EXPECT_NE(Find(lines, "thread1 GXBeginDraw() = display+0"), -1);
    // No line at all may contain "render" once the host names no thread.
    EXPECT_EQ(Count(lines, "render"), 0);
}

}  // namespace
