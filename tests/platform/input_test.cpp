// Input from the device reaches the main window's thread as the platform's
// stylus and key messages.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include <windows.h>

#include "platform/device.h"
#include "tests/platform/test_window.h"
#include "tests/support/eventually.h"

namespace {

// The test window's top-left corner sits here on the screen, so client coordinates are screen
// coordinates less these: a stylus at (5,6) reaches the window as (3,3).
constexpr int kWindowX = 2;
constexpr int kWindowY = 3;

// The order of kind must match the send array built in the test, which indexes it: down, move,
// then up.
struct StylusEvent {
    enum Kind { kDown, kMove, kUp } kind;
    int32_t x, y;  // on the screen
};

struct Expected {
    UINT message;
    int32_t x, y;  // on the screen
};

// Events are fed in order, and expected lists the messages in the order they are taken, without
// the closing WM_QUIT.
struct StylusCase {
    const char* name;
    std::vector<StylusEvent> events;
    std::vector<Expected> expected;
};

// A move with the stylus up gives nothing, and neither does an up with no stroke. Moves still
// pending merge into one at the last point. Only one move stays pending across strokes, so (3,4)
// is lost. A touch at (0,1) is client (-2,-2), packed as two 16-bit words.
const StylusCase kStylusCases[] = {
    {"MovesOnlyWhileDown",
     {{StylusEvent::kMove, 1, 1},
      {StylusEvent::kDown, 5, 6},
      {StylusEvent::kMove, 7, 8},
      {StylusEvent::kUp, 9, 10},
      {StylusEvent::kMove, 11, 12},
      {StylusEvent::kUp, 13, 14}},
     {{WM_LBUTTONDOWN, 5, 6}, {WM_MOUSEMOVE, 7, 8}, {WM_LBUTTONUP, 9, 10}}},
    {"PendingMovesCoalesce",
     {{StylusEvent::kDown, 5, 6},
      {StylusEvent::kMove, 7, 8},
      {StylusEvent::kMove, 9, 10},
      {StylusEvent::kMove, 11, 12},
      {StylusEvent::kUp, 13, 14}},
     {{WM_LBUTTONDOWN, 5, 6}, {WM_MOUSEMOVE, 11, 12}, {WM_LBUTTONUP, 13, 14}}},
    {"AtMostOneMovePendingAcrossStrokes",
     {{StylusEvent::kDown, 1, 2},
      {StylusEvent::kMove, 3, 4},
      {StylusEvent::kUp, 5, 6},
      {StylusEvent::kDown, 7, 8},
      {StylusEvent::kMove, 9, 10}},
     {{WM_LBUTTONDOWN, 1, 2}, {WM_LBUTTONUP, 5, 6}, {WM_LBUTTONDOWN, 7, 8}, {WM_MOUSEMOVE, 9, 10}}},
    {"ClientCoordinatesCanBeNegative",
     {{StylusEvent::kDown, 0, 1}, {StylusEvent::kUp, 0, 0}},
     {{WM_LBUTTONDOWN, 0, 1}, {WM_LBUTTONUP, 0, 0}}},
};

void PrintTo(const StylusCase& c, std::ostream* out) {
    *out << c.name;
}

class Stylus : public testing::TestWithParam<StylusCase> {};

TEST_P(Stylus, ArrivesInClientCoordinatesWithTheButtonState) {
    const StylusCase& c = GetParam();
    // The window is placed at kWindowX, kWindowY so that client and screen coordinates differ and
    // each check below can tell them apart.
    const HWND window = CreateTestWindow(kWindowX, kWindowY, 100, 100);
    ASSERT_NE(window, nullptr);
    for (const StylusEvent& e : c.events) {
        const std::function<void(int32_t, int32_t)> send[] = {device::StylusDown,
                                                              device::StylusMove, device::StylusUp};
        send[e.kind](e.x, e.y);
    }
    // WM_QUIT is taken only once no other message waits, so it marks the end of all input queued
    // above.
    PostQuitMessage(kQuitCode);

    std::vector<MSG> taken = PumpUntilQuit();
    // The last message taken is that WM_QUIT, which only stops the pump.
    taken.pop_back();

    ASSERT_EQ(taken.size(), c.expected.size());
    DWORD previousTime = 0;
    for (size_t i = 0; i < taken.size(); ++i) {
        const Expected& e = c.expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(taken[i].hwnd, window);
        EXPECT_EQ(taken[i].message, e.message);
        // The button flag is held on down and move, and cleared on up because the stylus has just
        // lifted.
        EXPECT_EQ(taken[i].wParam, e.message == WM_LBUTTONUP ? 0u : WPARAM{MK_LBUTTON});
        EXPECT_EQ(taken[i].lParam, MAKELPARAM(e.x - kWindowX, e.y - kWindowY));
        EXPECT_EQ(taken[i].pt.x, e.x);
        EXPECT_EQ(taken[i].pt.y, e.y);
        // Message times may repeat but never run backwards.
        EXPECT_GE(taken[i].time, previousTime);
        previousTime = taken[i].time;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Stylus, testing::ValuesIn(kStylusCases),
                         [](const testing::TestParamInfo<StylusCase>& info) {
                             return std::string(info.param.name);
                         });

// On a panel that shows the program's display scaled up, the stylus lands
// on the display pixel under it: the program never sees panel coordinates.
TEST(Stylus, OnAScaledDisplayArrivesInTheDisplaysCoordinates) {
    device::Config config;
    config.panelWidth = 480;
    config.panelHeight = 640;
    config.panelPixelsPerPixel = 2;
    device::Init(config);
    const HWND window = CreateTestWindow(kWindowX, kWindowY, 100, 100);
    ASSERT_NE(window, nullptr);
    device::StylusDown(479, 639);
    device::StylusUp(9, 7);
    PostQuitMessage(kQuitCode);
    std::vector<MSG> taken = PumpUntilQuit();
    // Down, up and the WM_QUIT: this count keeps the quit message.
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].lParam, MAKELPARAM(239 - kWindowX, 319 - kWindowY));
    EXPECT_EQ(taken[0].pt.x, 239);
    EXPECT_EQ(taken[0].pt.y, 319);
    EXPECT_EQ(taken[1].lParam, MAKELPARAM(4 - kWindowX, 3 - kWindowY));
    EXPECT_EQ(taken[1].pt.x, 4);
    EXPECT_EQ(taken[1].pt.y, 3);
}

// Bits of a key message's lParam.
constexpr LPARAM kRepeatCount = 0xFFFF;
constexpr LPARAM kScanCode = 0xFF << 16;
constexpr LPARAM kExtended = 1 << 24;
constexpr LPARAM kPreviousDown = LPARAM{1} << 30;
constexpr LPARAM kReleased = LPARAM{1} << 31;

TEST(Keys, CarryRepeatCountScanCodeAndTransitionBits) {
    struct KeyEvent {
        UINT key;
        bool down;
        UINT message;
        bool previousDown;
    };
    // The second 'A' down comes while 'A' is held, so it is a repeat with the previous-down bit
    // set. Only VK_LEFT should carry the extended bit.
    const KeyEvent events[] = {
        {'A', true, WM_KEYDOWN, false},     {'A', true, WM_KEYDOWN, true},  // held: a repeat
        {'A', false, WM_KEYUP, true},       {'B', true, WM_KEYDOWN, false},
        {VK_LEFT, true, WM_KEYDOWN, false}, {VK_LEFT, false, WM_KEYUP, true},
        {'B', false, WM_KEYUP, true},
    };
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    for (const KeyEvent& e : events) {
        (e.down ? device::KeyDown : device::KeyUp)(e.key);
    }
    PostQuitMessage(kQuitCode);
    std::vector<MSG> keys;
    // PumpUntilQuit returns every message it took, so only key messages are compared here.
    for (const MSG& m : PumpUntilQuit()) {
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP) {
            keys.push_back(m);
        }
    }

    ASSERT_EQ(keys.size(), std::size(events));
    // This holds the first scan code seen for each key code, indexed 0 to 255. Later messages for
    // that key must repeat it, and 'A' and 'B' must differ.
    LPARAM scanOf[256] = {};
    for (size_t i = 0; i < keys.size(); ++i) {
        const KeyEvent& e = events[i];
        const LPARAM l = keys[i].lParam;
        SCOPED_TRACE(i);
        EXPECT_EQ(keys[i].message, e.message);
        EXPECT_EQ(keys[i].wParam, e.key);
        // Each call yields exactly one message, so even the held repeat counts 1.
        EXPECT_EQ(l & kRepeatCount, 1);
        EXPECT_NE(l & kScanCode, 0);
        EXPECT_EQ((l & kPreviousDown) != 0, e.previousDown);
        EXPECT_EQ((l & kReleased) != 0, !e.down);
        EXPECT_EQ((l & kExtended) != 0, e.key == VK_LEFT);
        if (scanOf[e.key] == 0) {
            scanOf[e.key] = l & kScanCode;
        }
        EXPECT_EQ(l & kScanCode, scanOf[e.key]) << "a key keeps its scan code";
    }
    EXPECT_NE(scanOf['A'], scanOf['B']);
}

// Input sent before any main window exists is dropped, so only WM_QUIT remains to be taken.
TEST(Input, IsIgnoredWhileThereIsNoMainWindow) {
    device::KeyDown('A');
    device::StylusDown(1, 1);
    device::CloseRequest();
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    PostQuitMessage(kQuitCode);
    EXPECT_EQ(PumpUntilQuit().size(), 1u);
}

// The host thread sends its input 50 ms late, while this thread is blocked in GetMessageW. The
// input must wake it.
TEST(Input, FromAnotherThreadWakesTheWaitingWindowThread) {
    const HWND window = CreateTestWindow();
    ASSERT_NE(window, nullptr);
    std::thread host([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        device::StylusDown(10, 20);
    });
    MSG m{};
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), TRUE);
    host.join();
    EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(m.lParam, MAKELPARAM(10, 20));
}

TEST(Input, GoesToTheThreadThatMadeTheMainWindow) {
    // The main window belongs to a thread of its own; this thread's queue
    // must stay empty.
    HWND window = nullptr;
    std::vector<MSG> taken;
    std::atomic<bool> created{false};
    std::thread owner([&] {
        window = CreateTestWindow();
        created = true;
        taken = PumpUntilQuit();
    });
    // If the window is never made, the thread is detached rather than joined, because the pump
    // would block the join forever.
    if (!Eventually([&] { return created.load(); })) {
        owner.detach();
        FAIL() << "the window's thread did not make it";
    }
    // The close request reaches the owner thread as WM_CLOSE, and its window then quits with
    // kQuitCode.
    device::CloseRequest();
    owner.join();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(MessagesOf(taken), (std::vector<Seen>{{WM_CLOSE, 0}, {WM_QUIT, kQuitCode}}));
    // GetMessageW returns FALSE at once only if this thread's queue held nothing ahead of its own
    // WM_QUIT.
    PostQuitMessage(0);
    MSG m{};
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), FALSE);
}

}  // namespace
