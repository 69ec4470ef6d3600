// A path and its floor, timed in turn in every iteration of one benchmark
// (A B A B ...), so that both see the same machine at the same moment. The
// benchmark's time is the path's; the floor's time and the ratio of the two
// are its counters. Register with ->UseManualTime().
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench_support {

struct NoSetup {
    void operator()() const {}
};

// setup runs untimed before each pair (a cold start, a released key).
template <class Path, class Floor, class Setup = NoSetup>
void RunPaired(benchmark::State& state, Path&& path, Floor&& floor, Setup&& setup = Setup{}) {
    using Clock = std::chrono::steady_clock;
    double pathSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        setup();
        const auto t0 = Clock::now();
        path();
        const auto t1 = Clock::now();
        setup();
        const auto t2 = Clock::now();
        floor();
        const auto t3 = Clock::now();
        const double p = std::chrono::duration<double>(t1 - t0).count();
        pathSeconds += p;
        floorSeconds += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(p);
    }
    const double n = static_cast<double>(state.iterations());
    if (n == 0 || floorSeconds <= 0) return;
    state.counters["floor_us"] = benchmark::Counter(floorSeconds / n * 1e6);
    state.counters["path_us"] = benchmark::Counter(pathSeconds / n * 1e6);
    state.counters["ratio"] = benchmark::Counter(pathSeconds / floorSeconds);
}

}  // namespace bench_support
