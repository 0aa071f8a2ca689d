// The headless game as the frame benchmarks run it: the shipped assets, a fresh data folder of its
// own, physics on, sound on the loopback device or none, and the log kept quiet.
#pragma once

#include <filesystem>
#include <string>

#include "app/headless_host.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "support/test_world.h"

namespace bench_support {

class QuietGame {
 public:
  QuietGame(const std::string& label, bool audio)
      : dataDir_((engine::Log::setEcho(false), testing_support::freshTempDir(label))),
        host_(options(dataDir_, audio)) {}

  engine::Engine& engine() { return host_.engine(); }
  const std::filesystem::path& dataDir() const { return dataDir_; }

 private:
  static app::HeadlessOptions options(const std::filesystem::path& dataDir, bool audio) {
    app::HeadlessOptions o;
    o.dataDir = dataDir;
    o.audio = audio;
    return o;
  }

  std::filesystem::path dataDir_;
  app::HeadlessHost host_;
};

}  // namespace bench_support
