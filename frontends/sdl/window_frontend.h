#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "device_core/clock/present_stats.h"
#include "device_core/screen_layout.h"
#include "frontends/common/device_input.h"
#include "frontends/frontend.h"
#include "frontends/sdl/window_decorations.h"

// What CreateSdlFrontend made; the front-end owns it from then on and ends
// SDL's video with it.
// Without a renderer the screen is widened and scaled straight into the
// window's own surface (on X, shared memory where the server offers it).
struct SdlWindowParts {
    SDL_Window* window;
    SDL_Renderer* renderer;  // null: the window's surface
    SDL_Texture* texture;    // the device's screen, RGB888, streaming; with a renderer
    Uint32 wakeEvent;
    Frontend::Clock::duration refreshPeriod;
    bool printStats;
};

class SdlWindowFrontend final : public Frontend {
public:
    explicit SdlWindowFrontend(const SdlWindowParts& parts);
    ~SdlWindowFrontend() override;

    void PumpInput(Clock::time_point deadline) override;
    void Wake() override;
    void Present() override;
    int ShowMessageBox(const device::MessageBoxRequest& request) override;
    Clock::duration FrameInterval() const override { return parts_.refreshPeriod; }

private:
    void Handle(const SDL_Event& event, bool* closeRequested);
    void RequestClose(bool* closeRequested);
    bool ToScreen(int32_t windowX, int32_t windowY, int32_t* x, int32_t* y) const;
    void ReleaseHeldInput();
    bool WaitAndHandle(Clock::time_point deadline);
    void ShowLateFrame();
    void Draw();
    void DrawByRenderer();
    void DrawInSurface();
    void DrawConverted(SDL_Surface* surface, const ScreenPlacement& place);
    void FollowedBy(Clock::time_point refresh);

    const SdlWindowParts parts_;
    const int32_t width_, height_;
    std::vector<uint16_t> pixels_;
    std::atomic<bool> wakePending_{false};
    WindowDecorations decorations_;
    DeviceInput device_;
    device::HeldInput held_{device_};
    uint8_t stylusButton_ = 0;  // the mouse button holding the stylus down, 0 for none
    device::PresentStats stats_;
    bool redraw_ = true;              // the window lost what it showed (exposed, resized)
    SDL_Surface* surface_ = nullptr;  // the window surface last drawn in, and its size
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
    SDL_Surface* converted_ = nullptr;  // for a window surface of another format
    bool told_ = false;                 // the device was told of the refreshes
    bool following_ = false;            // and follows them
    static constexpr std::chrono::milliseconds kLateFrameLook{1};
    Clock::time_point lateFrameUntil_{};  // a frame late for its refresh is shown until then
    Clock::time_point refreshGrid_{};
};
