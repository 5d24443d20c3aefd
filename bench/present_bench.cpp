// What the window's present costs on the CPU: the 240x320 screen widened to
// 0x00RRGGBB and enlarged into window memory, at scales 1 to 4, as the
// window draws into its own surface; and the widening alone, which is all a
// GPU renderer's texture needs of the CPU.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "frontends/common/scaled_screen.h"

namespace {

constexpr int32_t kWidth = 240, kHeight = 320;

std::vector<Pixel565> Screen() {
    std::vector<Pixel565> screen(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < screen.size(); ++i) {
        screen[i] = static_cast<Pixel565>(i * 40503u);
    }
    return screen;
}

void WidenAndScale(benchmark::State& state) {
    const auto scale = static_cast<int32_t>(state.range(0));
    const std::vector<Pixel565> screen = Screen();
    const size_t pitch = static_cast<size_t>(kWidth) * scale * 4;
    std::vector<uint32_t> window(pitch / 4 * kHeight * scale);
    for (auto _ : state) {
        WidenScaled(screen.data(), kWidth, kHeight, scale, window.data(), pitch);
        benchmark::DoNotOptimize(window.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(window.size() * 4));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(WidenAndScale)->DenseRange(1, 4)->ArgName("scale");

void WidenForTexture(benchmark::State& state) {
    const std::vector<Pixel565> screen = Screen();
    std::vector<uint32_t> texels(screen.size());
    for (auto _ : state) {
        WidenToXrgb(screen.data(), kWidth, kHeight, texels.data(), kWidth * 4);
        benchmark::DoNotOptimize(texels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(texels.size() * 4));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(WidenForTexture);

}  // namespace

BENCHMARK_MAIN();
