#include "windows/gx/display_refresh.h"

#include <windows.h>

#include <dwmapi.h>

#include "windows/gx/gx_state.h"

namespace {
constexpr int64_t kNsPerSecond = 1000000000;
constexpr int64_t kFallbackHz = 60;

int64_t PeriodNs(uint64_t numerator, uint64_t denominator) {
    return static_cast<int64_t>((kNsPerSecond * denominator + numerator / 2) / numerator);
}
}  // namespace

DisplayRefresh DesktopDisplayRefresh(int64_t nowNs) {
    // The whole display's timing: a window is not asked for (Windows 8.1 on
    // refuses one).
    DWM_TIMING_INFO timing{};
    timing.cbSize = sizeof timing;
    if (SUCCEEDED(DwmGetCompositionTimingInfo(nullptr, &timing)) &&
        timing.rateRefresh.uiNumerator > 0 && timing.rateRefresh.uiDenominator > 0) {
        return {PeriodNs(timing.rateRefresh.uiNumerator, timing.rateRefresh.uiDenominator),
                timing.qpcVBlank > 0
                    ? DesktopGxHost::CounterNs(static_cast<int64_t>(timing.qpcVBlank))
                    : nowNs};
    }
    // 0 and 1 stand for the hardware's default rate, which they do not say.
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) &&
        mode.dmDisplayFrequency > 1) {
        return {PeriodNs(mode.dmDisplayFrequency, 1), nowNs};
    }
    return {PeriodNs(kFallbackHz, 1), nowNs};
}
