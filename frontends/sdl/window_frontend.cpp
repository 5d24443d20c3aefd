#include "frontends/sdl/window_frontend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <pixels/pixel565.h>

#include "device_core/screen_layout.h"
#include "frontends/common/scaled_screen.h"
#include "frontends/sdl/message_box.h"
#include "frontends/sdl/virtual_keys.h"

SdlWindowFrontend::SdlWindowFrontend(const SdlWindowParts& parts)
    : parts_(parts),
      width_(device::ScreenWidth()),
      height_(device::ScreenHeight()),
      pixels_(static_cast<size_t>(width_) * height_),
      decorations_(parts.window) {}

SdlWindowFrontend::~SdlWindowFrontend() {
    if (parts_.printStats) {
        std::fprintf(stderr, "%s\n", stats_.Line("plasma-demo").c_str());
    }
    SDL_FreeSurface(converted_);
    if (parts_.renderer != nullptr) {
        SDL_DestroyTexture(parts_.texture);
        SDL_DestroyRenderer(parts_.renderer);
    }
    SDL_DestroyWindow(parts_.window);
    SDL_Quit();
}

void SdlWindowFrontend::PumpInput(Clock::time_point deadline) {
    // A frame late for its refresh is looked for every millisecond while
    // waiting, until it comes or half a refresh has passed.
    while (lateFrameUntil_ > Clock::now() && Clock::now() < deadline) {
        const bool handled = WaitAndHandle(std::min(deadline, Clock::now() + kLateFrameLook));
        ShowLateFrame();
        if (handled) {
            return;
        }
    }
    WaitAndHandle(deadline);
}

// Waits until `deadline` for input and handles what came; false when none did.
bool SdlWindowFrontend::WaitAndHandle(Clock::time_point deadline) {
    // SDL waits in whole milliseconds: round up, so that the wait never ends
    // short of the deadline and a 0 ms wait never spins.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<int64_t>(0, left.count()))) == 0) {
        return false;
    }
    bool closeRequested = false;
    do {
        Handle(event, &closeRequested);
    } while (SDL_PollEvent(&event));
    return true;
}

void SdlWindowFrontend::ShowLateFrame() {
    if (lateFrameUntil_ <= Clock::now()) {
        return;
    }
    if (stats_.LateFrame(device::FramesDrawn())) {
        lateFrameUntil_ = Clock::time_point{};
        Draw();
    }
}

void SdlWindowFrontend::Wake() {
    // One wake event in the queue is enough, however many wakes come.
    if (!wakePending_.exchange(true)) {
        SDL_Event event{};
        event.type = parts_.wakeEvent;
        SDL_PushEvent(&event);
    }
}

void SdlWindowFrontend::Present() {
    const Clock::time_point now = Clock::now();
    FollowedBy(now);
    decorations_.Update();
    // Only a new frame is drawn; the window keeps showing the last.
    const bool fresh = stats_.Refresh(
        device::FramesDrawn(),
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count());
    // A device that follows the refreshes owes this one a frame: one held up
    // on a busy machine is shown when it comes, within half a refresh, so
    // that the next refresh does not find two and drop one.
    lateFrameUntil_ = !fresh && following_ && stats_.Drawing() ? now + parts_.refreshPeriod / 2
                                                               : Clock::time_point{};
    if (fresh || redraw_) {
        Draw();
    }
}

void SdlWindowFrontend::Draw() {
    redraw_ = false;
    device::CopyScreen(pixels_.data());
    if (parts_.renderer != nullptr) {
        DrawByRenderer();
    } else {
        DrawInSurface();
    }
}

// The device's frames follow the refreshes from the first present on, and
// again from wherever they move to (the host fell behind, a message box).
void SdlWindowFrontend::FollowedBy(Clock::time_point refresh) {
    const Clock::duration period = parts_.refreshPeriod;
    if (told_) {
        const Clock::duration phase = (refresh - refreshGrid_) % period;
        const Clock::duration off = std::min(phase, period - phase);
        if (off < period / 4) {
            return;
        }
    }
    told_ = true;
    refreshGrid_ = refresh;
    following_ = device::FollowRefresh(period, refresh);
}

void SdlWindowFrontend::DrawInSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(parts_.window);
    if (surface == nullptr) {
        return;
    }
    // A new surface (the window was resized) starts black: the bars.
    if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_) {
        surface_ = surface;
        surfaceWidth_ = surface->w;
        surfaceHeight_ = surface->h;
        SDL_FillRect(surface, nullptr, 0);
    }
    const ScreenPlacement place = PlaceScreen(surface->w, surface->h, width_, height_);
    if (surface->format->format != SDL_PIXELFORMAT_RGB888) {
        DrawConverted(surface, place);
        return;
    }
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) {
        return;
    }
    auto* corner = static_cast<uint8_t*>(surface->pixels) +
                   static_cast<size_t>(place.top) * static_cast<size_t>(surface->pitch) +
                   static_cast<size_t>(place.left) * 4;
    WidenScaled(pixels_.data(), width_, height_, place.scale, corner,
                static_cast<size_t>(surface->pitch));
    if (SDL_MUSTLOCK(surface)) {
        SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(parts_.window);
}

// A window whose pixels are not 0x00RRGGBB words (a 16-bit visual, say):
// widened into a surface of our own, which SDL converts and enlarges.
void SdlWindowFrontend::DrawConverted(SDL_Surface* surface, const ScreenPlacement& place) {
    if (converted_ == nullptr) {
        converted_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGB888);
        if (converted_ == nullptr) {
            return;
        }
    }
    WidenToXrgb(pixels_.data(), width_, height_, converted_->pixels,
                static_cast<size_t>(converted_->pitch));
    SDL_Rect target{place.left, place.top, width_ * place.scale, height_ * place.scale};
    SDL_BlitScaled(converted_, nullptr, surface, &target);
    SDL_UpdateWindowSurface(parts_.window);
}

void SdlWindowFrontend::DrawByRenderer() {
    // Renderers widen 565 texels by shifting; the widening is done here.
    void* texels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(parts_.texture, nullptr, &texels, &pitch) == 0) {
        WidenToXrgb(pixels_.data(), width_, height_, texels, static_cast<size_t>(pitch));
        SDL_UnlockTexture(parts_.texture);
    }
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(parts_.renderer, &outputWidth, &outputHeight);
    const ScreenPlacement place = PlaceScreen(outputWidth, outputHeight, width_, height_);
    const SDL_Rect target{place.left, place.top, width_ * place.scale, height_ * place.scale};
    SDL_SetRenderDrawColor(parts_.renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(parts_.renderer);
    SDL_RenderCopy(parts_.renderer, parts_.texture, nullptr, &target);
    SDL_RenderPresent(parts_.renderer);
}

int SdlWindowFrontend::ShowMessageBox(const device::MessageBoxRequest& request) {
    // The box takes the input from here on; let go of what is held.
    ReleaseHeldInput();
    return ShowSdlMessageBox(parts_.window, request);
}

void SdlWindowFrontend::Handle(const SDL_Event& event, bool* closeRequested) {
    int32_t x = 0, y = 0;
    switch (event.type) {
        case SDL_QUIT:
            RequestClose(closeRequested);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                RequestClose(closeRequested);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ReleaseHeldInput();
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                redraw_ = true;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (stylusButton_ == 0 && ToScreen(event.button.x, event.button.y, &x, &y)) {
                stylusButton_ = event.button.button;
                held_.StylusDown(x, y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (stylusButton_ != 0) {
                ToScreen(event.motion.x, event.motion.y, &x, &y);
                held_.StylusMove(x, y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (stylusButton_ != 0 && event.button.button == stylusButton_) {
                ToScreen(event.button.x, event.button.y, &x, &y);
                stylusButton_ = 0;
                held_.StylusUp(x, y);
            }
            break;
        case SDL_KEYDOWN:
            if (const UINT key = VirtualKeyFor(event.key.keysym.sym, event.key.keysym.scancode)) {
                held_.KeyDown(key);
            }
            break;
        case SDL_KEYUP:
            held_.KeyUp(VirtualKeyFor(event.key.keysym.sym, event.key.keysym.scancode));
            break;
        default:
            if (event.type == parts_.wakeEvent) {
                wakePending_.store(false);
                decorations_.Update();
            }
            break;
    }
}

// One close request however many ways the window manager says it.
void SdlWindowFrontend::RequestClose(bool* closeRequested) {
    if (!*closeRequested) {
        *closeRequested = true;
        device::CloseRequest();
    }
}

// The device pixel under a window position, pulled onto the screen's edge
// from the bars around it; false when it was in the bars.
bool SdlWindowFrontend::ToScreen(int32_t windowX, int32_t windowY, int32_t* x, int32_t* y) const {
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(parts_.window, &windowWidth, &windowHeight);
    const ScreenPlacement place = PlaceScreen(windowWidth, windowHeight, width_, height_);
    const bool inside = WindowToScreen(place, width_, height_, windowX, windowY, x, y);
    WindowToScreenClamped(place, width_, height_, windowX, windowY, x, y);
    return inside;
}

void SdlWindowFrontend::ReleaseHeldInput() {
    stylusButton_ = 0;
    held_.ReleaseAll();
}
