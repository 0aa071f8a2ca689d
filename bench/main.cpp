// The benchmark binary. Started with --cold-load-child it instead loads the shipped "GamePlay" scene
// once in this fresh process and prints how long it took, for the cold-process load benchmark.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "cold_load.h"

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], bench_support::kColdLoadChildFlag) == 0)
    return bench_support::runColdLoadChild();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
