#include "frontends/sdl/sdl_frontend.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "device_core/screen_layout.h"
#include "frontends/sdl/display_refresh.h"
#include "frontends/sdl/process_limits.h"
#include "frontends/sdl/sdl_process.h"
#include "frontends/sdl/sdl_video.h"
#include "frontends/sdl/window_frontend.h"

namespace {
constexpr uint64_t kMiB = 1024 * 1024;

// How the window is drawn: by one of SDL's renderers (GL on a GPU), or by
// widening and scaling the screen straight into the window's own surface.
// Where GL is drawn by the CPU (Mesa's llvmpipe, as under Xvfb or on a
// machine without a GPU) the surface costs a fraction of it
// (docs/performance.md).
enum class Drawing { kAny, kSurface };

// The address space a window drawn in its surface takes beyond
// what the process has before SDL's video starts, the program's threads
// included; measured under ulimit -v as about 10 MB (12 here, for margin) and 4 bytes a window
// pixel (its surface) and 6 a device pixel (our copy, and a converted one).
uint64_t SurfaceWindowBytes(int32_t width, int32_t height, int32_t scale) {
    constexpr uint64_t kBase = 12 * kMiB;
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    return kBase + pixels * 6 + pixels * static_cast<uint64_t>(scale) * scale * 4;
}

// A GL driver maps an amount that depends on the driver and on the
// machine's cores (llvmpipe: hundreds of MB, a thread a core), and Mesa's
// crashes where one of those allocations fails. Under an address-space limit
// the window is drawn in its surface, whose allocations are checked, and not
// opened at all where even that would not fit.
Drawing ChooseDrawing(int32_t width, int32_t height, const WindowScale& scale) {
    uint64_t left = 0;
    if (!AddressSpaceLeft(&left)) {
        return Drawing::kAny;
    }
    // The scale is not known yet without a desktop to fit: the largest.
    const uint64_t needed =
        SurfaceWindowBytes(width, height, scale.given > 0 ? scale.given : scale.largestChosen);
    if (left < needed) {
        throw std::runtime_error("cannot open a window: " + std::to_string(left / kMiB) +
                                 " MB of address space left under the limit (ulimit -v), "
                                 "a window needs " +
                                 std::to_string((needed + kMiB - 1) / kMiB) + " MB");
    }
    return Drawing::kSurface;
}

// Whether the renderer draws by a GPU: GL whose driver is not one of Mesa's
// CPU rasterisers.
bool DrawsOnGpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr) {
        return false;
    }
    const std::string driver(reinterpret_cast<const char*>(name));
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (driver.find(cpu) != std::string::npos) {
            return false;
        }
    }
    return true;
}

// A renderer where it is worth having: the one the user named in
// SDL_RENDER_DRIVER, or GL on a GPU. Null: draw in the window's surface.
SDL_Renderer* CreateRenderer(SDL_Window* window, Drawing drawing) {
    if (drawing == Drawing::kSurface) {
        return nullptr;
    }
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool userNamed = named != nullptr && *named != '\0';
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer != nullptr && !userNamed && !DrawsOnGpu(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    return renderer;
}

// Why the window could not be had, after SDL's own reason.
std::string WindowFailure(bool opened) {
    const std::string shortage = DescriptorShortage(kWindowDescriptors);
    if (!shortage.empty()) {
        return std::string("cannot open a window: no file descriptor left for it: ") + shortage;
    }
    return SdlError(opened ? "cannot draw in a window" : "cannot open a window");
}

}  // namespace

std::unique_ptr<Frontend> CreateSdlFrontend(const SdlFrontendOptions& options) {
    // The launcher's own SIGINT/SIGTERM handling stays in force.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // SDL drops a click that comes within 10 ms of the window taking the
    // focus, as a click that only activates it. On the device's screen every
    // tap is the program's; and on X without a window manager SDL gives the
    // window the focus itself as it shows it, so the user's first tap could
    // vanish without having activated anything.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    const int32_t width = device::ScreenWidth(), height = device::ScreenHeight();
    const Drawing drawing = ChooseDrawing(width, height, options.scale);
    InitVideo();
    EndChildrenWithTheLauncher();
    SDL_Rect usable{0, 0, width, height};
    if (options.scale.given <= 0) {
        SDL_GetDisplayUsableBounds(0, &usable);
    }
    const int32_t scale = ChooseWindowScale(options.scale, usable.w, usable.h, width, height);
    SDL_Window* window =
        SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                         height * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    bool drawable = false;
    if (window != nullptr) {
        renderer = CreateRenderer(window, drawing);
        if (renderer != nullptr) {
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888,
                                        SDL_TEXTUREACCESS_STREAMING, width, height);
            drawable = texture != nullptr;
        } else {
            // Not through GL after all, which SDL would otherwise use on X.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            drawable = SDL_GetWindowSurface(window) != nullptr;
        }
    }
    const Uint32 wakeEvent = SDL_RegisterEvents(1);
    if (!drawable || wakeEvent == static_cast<Uint32>(-1)) {
        const std::string reason = WindowFailure(window != nullptr);
        if (renderer != nullptr) {
            SDL_DestroyRenderer(renderer);
        }
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        throw std::runtime_error(reason);
    }
    KeepLibrariesLoaded();
    if (texture != nullptr) {
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    }
    // The whole screen stays visible, at least one window pixel a device pixel.
    SDL_SetWindowMinimumSize(window, width, height);
    auto frontend = std::make_unique<SdlWindowFrontend>(SdlWindowParts{
        window, renderer, texture, wakeEvent, DisplayRefreshPeriod(window), options.printStats});
    SDL_ShowWindow(window);
    frontend->Present();
    return frontend;
}
