// Values in the progress store as an old version, a damaged file or a hand-edited one may leave them,
// read back by the game: each input sets stored values, one "key=value" a line (a whole number is
// stored as an int, another number as a float, anything else as text), then the first byte picks a
// scene of the build list, which is loaded and run for a few frames.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>

#include "engine/scene_files.h"
#include "fuzz_world.h"
#include "platform/sqlite/sqlite_progress_store.h"

namespace {

void store(engine::ProgressStore& s, const std::string& key, const std::string& value) {
  const char* end = value.data() + value.size();
  long long whole = 0;
  if (auto [p, ec] = std::from_chars(value.data(), end, whole); ec == std::errc() && p == end) {
    if (whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max())
      s.setInt(key, static_cast<int>(whole));
    return;
  }
  float number = 0;
  if (auto [p, ec] = std::from_chars(value.data(), end, number);
      ec == std::errc() && p == end && p != value.data()) {
    s.setFloat(key, number);
    return;
  }
  s.setString(key, value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<app::HeadlessHost> host =
      fuzzing::headlessGame(app::HeadlessHost::builtInAssets(), fuzzing::privateFolder("values-data"));
  if (size == 0) return 0;
  engine::Engine& game = host->engine();
  const auto list = game.library().buildList();
  if (list.empty()) return 0;
  const std::string scene = list[data[0] % list.size()].name;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  for (std::string line; std::getline(in, line);) {
    const auto eq = line.find('=');
    if (eq != std::string::npos && eq > 0) store(host->store(), line.substr(0, eq), line.substr(eq + 1));
  }
  if (game.loadSceneNow(scene))
    for (int i = 0; i < 5; ++i) game.frame(1.0f / 60.0f);
  fuzzing::clearWorld(game);
  // The next input starts from an empty store.
  for (const engine::StoredValue& v : host->store().entries()) host->store().setString(v.key, "");
  return 0;
}
