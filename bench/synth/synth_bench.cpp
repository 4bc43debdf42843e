// How fast the song renders: the whole song against its playing time, the first row, which
// playback needs before it can start without silence, and the patch plan against the plain
// patch machine (run_vm decoding the streams at every frame) on the same song.
#include "synth/sequencer.h"
#include "synth/sound_buffer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

constexpr double kSongSeconds = static_cast<double>(kSongFrames) / kSampleRate;

struct FreshRender {
    std::unique_ptr<SynthState> state = std::make_unique<SynthState>();
    std::unique_ptr<RenderCursor> cursor = std::make_unique<RenderCursor>();

    void reset(PatchMachine machine) {
        std::memset(state.get(), 0, sizeof(SynthState));
        *cursor = RenderCursor{};
        cursor->machine = machine;
    }
    void render(std::uint32_t rows) {
        render_rows(*state, *cursor, the_song, SoundBuffer, rows, nullptr);
        benchmark::DoNotOptimize(SoundBuffer[0]);
    }
};

void render_fresh(benchmark::State& bench, std::uint32_t rows, PatchMachine machine) {
    FreshRender r;
    for (auto _ : bench) {
        bench.PauseTiming();
        r.reset(machine);
        bench.ResumeTiming();
        r.render(rows);
    }
}

void BM_WholeSong(benchmark::State& bench) {
    render_fresh(bench, kSongRows, PatchMachine::kPlan);
    // Seconds of song per second of rendering, from the mean iteration time.
    bench.counters["x_realtime"] = benchmark::Counter(
        kSongSeconds * static_cast<double>(bench.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeSong)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// The first row includes building the plan, as the render thread does before its first frame.
void BM_FirstRow(benchmark::State& bench) {
    render_fresh(bench, 1, PatchMachine::kPlan);
}
BENCHMARK(BM_FirstRow)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Both machines in turn within each iteration, so that load from other processes touches both
// alike. The ratio is the plain machine's time over the plan's, in processor time (which other
// processes on a shared machine disturb less than the elapsed time), also given per machine.
void BM_PlanAgainstPlain(benchmark::State& bench) {
    FreshRender r;
    double elapsed[2] = {0.0, 0.0};
    double processor[2] = {0.0, 0.0};
    for (auto _ : bench) {
        for (PatchMachine machine : {PatchMachine::kPlan, PatchMachine::kPlain}) {
            r.reset(machine);
            const int m = machine == PatchMachine::kPlan ? 0 : 1;
            const auto start = std::chrono::steady_clock::now();
            const std::clock_t start_clock = std::clock();
            r.render(kSongRows);
            processor[m] += static_cast<double>(std::clock() - start_clock) / CLOCKS_PER_SEC;
            elapsed[m] +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
    }
    const auto n = static_cast<double>(bench.iterations());
    bench.counters["plan_ms"] = 1e3 * elapsed[0] / n;
    bench.counters["plain_ms"] = 1e3 * elapsed[1] / n;
    bench.counters["plan_cpu_ms"] = 1e3 * processor[0] / n;
    bench.counters["plain_cpu_ms"] = 1e3 * processor[1] / n;
    bench.counters["plain_over_plan"] = processor[1] / processor[0];
    bench.counters["plan_x_realtime"] = kSongSeconds * n / processor[0];
}
BENCHMARK(BM_PlanAgainstPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
