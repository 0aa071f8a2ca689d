// Per-frame timings of a benchmark run, kept in a buffer sized before the run so that recording them
// allocates nothing, and reported as mean, p50, p99, p99.9 and max beside Google Benchmark's figures.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace bench_support {

class FrameStats {
 public:
  explicit FrameStats(std::size_t capacity) { ns_.reserve(capacity); }

  void add(double ns) {
    if (ns_.size() < ns_.capacity()) ns_.push_back(ns);
  }

  // Writes the figures, in microseconds, as counters named PREFIX_mean_us and so on.
  void report(benchmark::State& state, const std::string& prefix = "frame") {
    if (ns_.empty()) return;
    std::vector<double> sorted = ns_;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double v : sorted) sum += v;
    auto at = [&](double q) {
      const auto i = static_cast<std::size_t>(q * double(sorted.size() - 1));
      return sorted[i] / 1000.0;
    };
    state.counters[prefix + "_mean_us"] = sum / double(sorted.size()) / 1000.0;
    state.counters[prefix + "_p50_us"] = at(0.5);
    state.counters[prefix + "_p99_us"] = at(0.99);
    state.counters[prefix + "_p999_us"] = at(0.999);
    state.counters[prefix + "_max_us"] = sorted.back() / 1000.0;
  }

 private:
  std::vector<double> ns_;
};

inline double nanosSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench_support
