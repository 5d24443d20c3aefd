/*
 * Starts an Xvfb server as a child process, learns its display number through a pipe, makes that
 * number the DISPLAY of this process and opens an Xlib connection to it. Freeze halts the server
 * with SIGSTOP, and Stop resumes it before closing the connection and ending the child, so it can
 * be called in any state and again. The free functions query any connection: the viewable
 * top-level windows, a window's UTF-8 name, transient owner, size and CARDINAL properties. They
 * can also ask a window to close, or copy its pixels as 0xRRGGBB. The error handler installed by
 * Start is process-wide and turns every X error into a failed call instead of an exit.
 */
#include "tests/frontends/x_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "tests/frontends/programs.h"

#include "tests/support/child_process.h"

namespace {
// Bounds each wait for one byte of the display number; when poll times out it returns 0 and the
// read loop ends with whatever arrived.
constexpr int kStartTimeoutMs = 10000;

// Windows vanish while they are looked at (a message box closing); such
// requests fail quietly instead of ending the test.
int IgnoreXError(Display*, XErrorEvent*) {
    // Returning 0 lets Xlib carry on, so a request on a vanished window just reports failure, as
    // XGetWindowAttributes returning 0 does in ShownWindows.
    return 0;
}

Atom Intern(Display* x, const char* name) {
    // With only_if_exists False the atom is created when missing, so these lookups do not come
    // back as None.
    return XInternAtom(x, name, False);
}
}  // namespace

bool VirtualDisplay::StartIfInstalled() {
    const std::string xvfb = FindProgram("Xvfb");
    // Nothing is started in this case, so server_ stays -1 and the later Stop has nothing to end.
    if (xvfb.empty()) {
        return false;
    }
    Start(xvfb);
    return true;
}

void VirtualDisplay::Start(const std::string& xvfb) {
    int fds[2];
    if (pipe(fds) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Only the write end, passed by number through -displayfd, is meant for Xvfb; the read end is
    // kept from every child.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    // The server inherits the pipe's write end and reports on it.
    server_ = StartChild({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                          "1280x1024x24", "-nolisten", "tcp", "-noreset"});
    // With our copy of the write end closed, a server that dies makes read return 0 at once
    // instead of the loop waiting out the timeout.
    close(fds[1]);
    if (server_ < 0) {
        close(fds[0]);
        throw std::runtime_error("cannot start " + xvfb);
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    // Stops at the newline, on timeout, end of file or error; a server writing "93\n" gives number
    // "93" and the display ":93".
    while (poll(&wait, 1, kStartTimeoutMs) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    // server_ is already set here, so the destructor's Stop still ends a server that started but
    // never reported.
    if (number.empty()) {
        throw std::runtime_error(xvfb + " did not report a display number");
    }
    const std::string name = ":" + number;
    // Overwriting is needed so that XOpenDisplay(nullptr) and every program started later reach
    // this server and not one inherited from the environment.
    setenv("DISPLAY", name.c_str(), 1);
    // Set before the connection opens, so errors on it are ignored from the first request.
    XSetErrorHandler(IgnoreXError);
    display_ = XOpenDisplay(name.c_str());
    if (display_ == nullptr) {
        throw std::runtime_error("cannot connect to " + name);
    }
}

void VirtualDisplay::Freeze() {
    // frozen_ records only a delivered SIGSTOP, so Stop sends SIGCONT just when one is owed.
    if (server_ > 0 && kill(server_, SIGSTOP) == 0) {
        frozen_ = true;
    }
}

void VirtualDisplay::Stop() {
    // A frozen server would hold the closing of our connection, and its end.
    if (frozen_) {
        kill(server_, SIGCONT);
        frozen_ = false;
    }
    if (display_ != nullptr) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
    if (server_ > 0) {
        // Comes after XCloseDisplay so the server is running while our connection closes.
        StopChild(server_);
        server_ = -1;
    }
}

std::vector<Window> ShownWindows(Display* x) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    std::vector<Window> shown;
    // On failure children is not filled in and an empty list is returned.
    if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count) == 0) {
        return shown;
    }
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        // A child that vanishes between the tree query and this call fails quietly and is skipped;
        // only mapped, viewable InputOutput windows count.
        if (XGetWindowAttributes(x, children[i], &attributes) != 0 &&
            attributes.map_state == IsViewable && attributes.c_class == InputOutput) {
            shown.push_back(children[i]);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return shown;
}

std::string WindowName(Display* x, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::string name;
    // The length is in 32-bit units, so at most 4096 bytes are read; UTF8_STRING items are 8-bit,
    // so items is the byte count of the name.
    if (XGetWindowProperty(x, window, Intern(x, "_NET_WM_NAME"), 0, 1024, False,
                           Intern(x, "UTF8_STRING"), &type, &format, &items, &left,
                           &data) == Success &&
        data != nullptr) {
        name.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return name;
}

Window TransientFor(Display* x, Window window) {
    Window owner = None;
    // The hint call returns 0 when the window has no WM_TRANSIENT_FOR.
    return XGetTransientForHint(x, window, &owner) != 0 ? owner : None;
}

bool WindowSize(Display* x, Window window, int* width, int* height) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(x, window, &attributes) == 0) {
        return false;
    }
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

std::vector<uint32_t> Cardinals(Display* x, Window window, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    std::vector<uint32_t> values;
    // Asks for up to 1<<20 32-bit items; anything of another format is ignored and yields an empty
    // vector.
    if (XGetWindowProperty(x, window, Intern(x, property), 0, 1 << 20, False, XA_CARDINAL, &type,
                           &format, &items, &left, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib hands 32-bit items over as longs.
        const long* longs = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < items; ++i) {
            // Only the low 32 bits of each long carry the item.
            values.push_back(static_cast<uint32_t>(longs[i]));
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return values;
}

void SendDeleteWindow(Display* x, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = Intern(x, "WM_PROTOCOLS");
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(Intern(x, "WM_DELETE_WINDOW"));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window, the one
    // expected to handle WM_DELETE_WINDOW.
    XSendEvent(x, window, False, NoEventMask, &event);
    // Flushes the event now, so the caller can wait for its effect right after.
    XSync(x, False);
}

bool CapturePicture(Display* x, Window window, Picture* picture) {
    int width = 0, height = 0;
    if (!WindowSize(x, window, &width, &height)) {
        return false;
    }
    XImage* image = XGetImage(x, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    // Only 8 bits per channel at the RGB positions can be masked straight to 0xRRGGBB; any other
    // visual returns false.
    if (image->red_mask != 0xFF0000 || image->green_mask != 0xFF00 || image->blue_mask != 0xFF) {
        XDestroyImage(image);
        return false;
    }
    picture->width = width;
    picture->height = height;
    // One entry per pixel, row-major: a 240x320 window gives 76800 entries, pixel (x, y) at
    // y*240+x.
    picture->rgb.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            picture->rgb[static_cast<size_t>(row) * width + column] =
                static_cast<uint32_t>(XGetPixel(image, column, row) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return true;
}
