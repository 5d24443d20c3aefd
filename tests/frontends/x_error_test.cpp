// What the window front-end's X error handler makes of a request the display
// refuses, on an X server of the test's own. The handler ends the process, so
// each request is made in a child process of its own.
#include <gtest/gtest.h>
// After gtest, whose names Xlib's macros (None) would replace.
#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "frontends/sdl/x_connection_loss.h"
#include "tests/frontends/x_display.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string err;
};

// A window of the child's connection that it has destroyed again.
Window GoneWindow(Display* x) {
    const Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(x, window);
    XSync(x, False);
    return window;
}

void SendWake(Display* x, Window to, long mask) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = to;
    event.xclient.message_type = XInternAtom(x, "PLASMA_TEST_WAKE", False);
    event.xclient.format = 8;
    XSendEvent(x, to, False, mask, &event);
}

// Makes `request` on a connection of a child process that took the front-end's
// handlers, and lets the refusal come back as the connection closes, as SDL's
// own connections are closed at the end of a run.
Outcome RunRequest(void (*request)(Display* x)) {
    int err[2];
    if (pipe(err) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(err[1], STDERR_FILENO);
        close(err[0]);
        close(err[1]);
        EndOnDisplayLoss();
        Display* x = XOpenDisplay(nullptr);
        if (x == nullptr) {
            _exit(2);
        }
        request(x);
        XCloseDisplay(x);
        _exit(0);
    }
    close(err[1]);
    Outcome outcome;
    char buffer[512];
    for (ssize_t n; (n = read(err[0], buffer, sizeof(buffer))) > 0;) {
        outcome.err.append(buffer, static_cast<size_t>(n));
    }
    close(err[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        outcome.exitCode = WEXITSTATUS(status);
    }
    return outcome;
}

struct RefusalCase {
    const char* name;
    void (*request)(Display* x);
    int exitCode;
    const char* said;  // on stderr; empty: nothing
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class XRequestRefused : public ::testing::TestWithParam<RefusalCase> {
protected:
    void SetUp() override {
        if (!display_.StartIfInstalled()) {
            GTEST_SKIP() << kNoXvfb;
        }
    }
    VirtualDisplay display_;
};

TEST_P(XRequestRefused, EndsTheRunUnlessNothingWasLost) {
    const RefusalCase& c = GetParam();
    const Outcome outcome = RunRequest(c.request);
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.err;
    if (*c.said == '\0') {
        EXPECT_EQ(outcome.err, "");
    } else {
        EXPECT_NE(outcome.err.find(c.said), std::string::npos) << outcome.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, XRequestRefused,
    ::testing::Values(
        // SDL's wake for its event loop, sent as the window went at the end.
        RefusalCase{"event_to_a_window_that_has_gone",
                    [](Display* x) { SendWake(x, GoneWindow(x), NoEventMask); }, 0, ""},
        RefusalCase{"nothing_refused", [](Display* x) { SendWake(x, DefaultRootWindow(x), 0); }, 0,
                    ""},
        // The same request refused for another reason, and another request
        // for the same reason, still end the run.
        RefusalCase{"event_with_a_mask_the_server_does_not_know",
                    [](Display* x) { SendWake(x, DefaultRootWindow(x), 1L << 30); }, 1,
                    "refused a request (25.0): BadValue"},
        RefusalCase{"map_of_a_window_that_has_gone",
                    [](Display* x) { XMapWindow(x, GoneWindow(x)); }, 1,
                    "refused a request (8.0): BadWindow"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
