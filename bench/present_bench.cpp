// What showing a frame costs on the CPU: display memory scanned out into the
// 240x320 screen, as the panel is held upright and turned; the screen widened
// to 0x00RRGGBB and enlarged into window memory, at scales 1 to 4, as the
// window draws into its own surface; the widening alone, which is all a GPU
// renderer's texture needs of the CPU; and the widening to RGBA bytes that a
// browser's canvas takes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "device_core/display_layout.h"
#include "device_core/scan_out.h"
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

void WidenForCanvas(benchmark::State& state) {
    const std::vector<Pixel565> screen = Screen();
    std::vector<uint8_t> rgba(screen.size() * 4);
    for (auto _ : state) {
        WidenToRgba(screen.data(), screen.size(), rgba.data());
        benchmark::DoNotOptimize(rgba.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rgba.size()));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(WidenForCanvas);

// A 240x320 panel's memory read out as the user holds it: upright, its rows
// as they lie; turned, a column of memory a row of the screen.
void ScanOut(benchmark::State& state) {
    device::Config config;
    config.rotation = static_cast<int>(state.range(0));
    const device::DisplayModel model = device::ModelFor(config);
    std::vector<uint8_t> memory(model.bytes);
    for (size_t i = 0; i < memory.size(); ++i) {
        memory[i] = static_cast<uint8_t>(i * 151u);
    }
    std::vector<Pixel565> screen(static_cast<size_t>(model.screenWidth) * model.screenHeight);
    for (auto _ : state) {
        device::ScanOut(memory.data(), model, screen.data());
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(memory.size()));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ScanOut)->Arg(0)->Arg(90)->ArgName("rotation");

}  // namespace

BENCHMARK_MAIN();
