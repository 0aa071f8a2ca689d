// The game's settings file (settings.json in the assets folder, which --assets may point anywhere):
// each input is the file. Whatever it holds, the good values are kept and every other one is logged.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "engine/log.h"
#include "engine/settings.h"
#include "fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file = fuzzing::privateFolder("settings") / "settings.json";
  static const bool quiet = (engine::Log::setEcho(false), true);
  (void)quiet;
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::Settings settings;
  settings.load(file.string());
  (void)settings.text("storePageUrl");
  engine::Log::clear();
  return 0;
}
