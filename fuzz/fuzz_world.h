// What the fuzz targets share: a headless game without physics or sound on a private data folder,
// and a way to clear the world between inputs so that one input cannot change how the next runs.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace fuzzing {

inline std::filesystem::path privateFolder(const std::string& label) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("korvalen-fuzz-" + label + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::unique_ptr<app::HeadlessHost> headlessGame(const std::filesystem::path& assets,
                                                       const std::filesystem::path& data) {
  engine::Log::setEcho(false);
  app::HeadlessOptions options;
  options.assetsDir = assets;
  options.dataDir = data;
  options.physics = false;
  options.audio = false;
  return std::make_unique<app::HeadlessHost>(options);
}

// Removes every object, kept ones too, and puts time and the log back as they were.
inline void clearWorld(engine::Engine& engine) {
  std::vector<engine::ObjectRef> roots;
  engine.forEachObject([&](engine::SceneObject& o) {
    if (!o.parent()) roots.push_back(o.ref());
  });
  for (const engine::ObjectRef& r : roots) engine.destroy(r);
  engine.setTimeScale(1);
  engine.frame(1.0f / 60.0f);
  engine::Log::clear();
}

}  // namespace fuzzing
