// Scene, template and build-list files as a careless or hostile author might write them: each input
// is read, checked and, when it passes, built and run for a frame. The first byte picks the kind
// ('s' a scene, 't' a template, 'l' the build list; any other byte by its value), the rest is the
// file. Templates and sounds are the shipped ones.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "engine/scene_files.h"
#include "fuzz_world.h"

namespace {

namespace fs = std::filesystem;

const char* kIndex = R"({"scenes": [{"name": "Fuzz", "file": "scenes/fuzz.json"}]})";

void write(const fs::path& p, const std::uint8_t* data, std::size_t size) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

struct World {
  fs::path assets = fuzzing::privateFolder("scene-assets");
  fs::path data = fuzzing::privateFolder("scene-data");
  std::unique_ptr<app::HeadlessHost> host;

  World() {
    const fs::path shipped = app::HeadlessHost::builtInAssets();
    fs::create_directories(assets / "scenes");
    fs::create_directories(assets / "templates");
    for (const auto& e : fs::directory_iterator(shipped / "templates"))
      fs::copy_file(e.path(), assets / "templates" / e.path().filename());
    fs::create_directory_symlink(fs::absolute(shipped / "sounds"), assets / "sounds");
    std::ofstream(assets / "scenes/index.json") << kIndex;
    host = fuzzing::headlessGame(assets, data);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size == 0) return 0;
  engine::Engine& game = world.host->engine();
  const char kind =
      data[0] == 's' || data[0] == 't' || data[0] == 'l' ? static_cast<char>(data[0]) : "stl"[data[0] % 3];
  ++data;
  --size;
  if (kind == 's') {
    write(world.assets / "scenes/fuzz.json", data, size);
    game.library().open(world.assets);
    if (game.loadSceneNow("Fuzz")) game.frame(1.0f / 60.0f);
  } else if (kind == 't') {
    const fs::path file = world.assets / "templates/Fuzz.json";
    write(file, data, size);
    game.library().open(world.assets);
    game.clone("Fuzz", {0, 0, 0}, engine::Quat{1, 0, 0, 0});
    game.frame(1.0f / 60.0f);
    fs::remove(file);
  } else {
    write(world.assets / "scenes/index.json", data, size);
    game.library().open(world.assets);
    // A few of the scenes it lists, which may be any file in the assets folder.
    const auto list = game.library().buildList();
    for (std::size_t i = 0; i < list.size() && i < 3; ++i)
      if (game.loadSceneNow(list[i].name)) game.frame(1.0f / 60.0f);
    std::ofstream(world.assets / "scenes/index.json", std::ios::trunc) << kIndex;
  }
  fuzzing::clearWorld(game);
  return 0;
}
