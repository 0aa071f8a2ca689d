// A small world for tests: the real engine with the real SQLite store in a fresh temporary folder,
// real Bullet physics and OpenAL loopback sound when asked, and helpers to build objects in code.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>  // getpid, to keep parallel test runs apart

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/headless_host.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace testing_support {

inline std::filesystem::path freshTempDir(const std::string& label) {
  static std::atomic<int> counter{0};
  const auto dir = std::filesystem::temp_directory_path() /
                   ("korvalen-" + label + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Writes `text` to `file`, creating its folders: how tests lay out assets of their own.
inline void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

struct WorldOptions {
  bool physics = true;
  bool audio = false;
  std::filesystem::path assetsDir = KORVALEN_ASSETS_DIR;
};

class TestWorld {
 public:
  explicit TestWorld(WorldOptions o = {}) : dir_(freshTempDir("world")) {
    engine::Log::setEcho(false);
    engine::Log::clear();
    app::HeadlessOptions options;
    options.dataDir = dir_;
    options.assetsDir = o.assetsDir;
    options.physics = o.physics;
    options.audio = o.audio;
    host_ = std::make_unique<app::HeadlessHost>(options);
  }
  ~TestWorld() {
    host_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  engine::Engine& engine() { return host_->engine(); }
  engine::ProgressStore& store() { return host_->engine().store(); }
  app::HeadlessHost& host() { return *host_; }
  const std::filesystem::path& dir() const { return dir_; }

  // Runs frames of 1/60 s.
  void frames(int n = 1, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) engine().frame(dt);
  }

  engine::SceneObject& object(const std::string& name, engine::SceneObject* parent = nullptr) {
    return engine().createObject(name, parent);
  }

  // Adds a registered behaviour class to an object; set fields before the next frame starts it.
  template <class T>
  T& add(engine::SceneObject& o, bool enabled = true) {
    auto b = std::make_unique<T>();
    T& ref = *b;
    ref.setEnabled(enabled);
    o.addBehaviour(std::move(b));
    return ref;
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<app::HeadlessHost> host_;
};

}  // namespace testing_support
