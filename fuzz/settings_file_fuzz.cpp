// The game's settings files as found on a disk: settings.json, the ad settings (assets/ads.json or
// --ads FILE) and the build list (scenes/index.json). Each input is one byte saying what stands where
// the file belongs ('r' a regular file, 'd' a folder, 'f' a FIFO nobody writes to, 'z' the endless
// /dev/zero, 'b' a file larger than a settings file may be), one byte naming the reader ('s' settings,
// 'a' ad settings, 'l' build list), then the file's text. Whatever stands there, no reader may block,
// throw or take what is not a regular file within its size; a refusal names the file; and nothing is
// taken from a text that gives a key twice or holds a NUL byte.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "duplicate_keys.h"
#include "engine/file_read.h"
#include "engine/log.h"
#include "engine/scene_files.h"
#include "engine/settings.h"
#include "fuzz_world.h"
#include "platform/ads/ad_settings.h"

namespace {

namespace fs = std::filesystem;

// Puts what the layout byte asks for at `file`; false when the file is a regular one holding `text`.
bool place(char layout, const fs::path& file, const std::string& text) {
  std::error_code ec;
  fs::remove_all(file, ec);
  fs::create_directories(file.parent_path(), ec);
  switch (layout) {
    case 'd':
      fs::create_directories(file, ec);
      return true;
    case 'f':
      ::mkfifo(file.c_str(), 0600);
      return true;
    case 'z':
      fs::create_symlink("/dev/zero", file, ec);
      return true;
    case 'b':
      std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
      if (::truncate(file.c_str(), static_cast<off_t>(engine::kSettingsFileLimit.bytes + 1 + text.size())) !=
          0)
        std::abort();
      return true;
    default:
      std::ofstream(file, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
      return false;
  }
}

// Whether the text may be believed at all: what a reader took from it must come from such a text.
bool believable(const std::string& text) {
  return text.find('\0') == std::string::npos && !fuzzing::givesAKeyTwice(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = fuzzing::privateFolder("settings");
  static const bool quiet = (engine::Log::setEcho(false), true);
  (void)quiet;
  if (size < 2) return 0;
  const char layout = static_cast<char>(data[0]), reader = static_cast<char>(data[1]);
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  engine::Log::clear();
  switch (reader) {
    case 'a': {
      const fs::path file = dir / "ads.json";
      const bool special = place(layout, file, text);
      std::string error;
      const auto settings = engine::loadAdSettings(file, error);
      if (settings && (special || !believable(text))) std::abort();
      if (!settings && error.find(file.string()) == std::string::npos) std::abort();
      break;
    }
    case 'l': {
      const fs::path file = dir / "assets" / "scenes" / "index.json";
      const bool special = place(layout, file, text);
      engine::SceneLibrary library;
      const bool opened = library.open(dir / "assets");
      if ((special || !believable(text)) && (opened || !library.buildList().empty())) std::abort();
      if (!opened && !engine::Log::contains("index.json")) std::abort();
      break;
    }
    default: {
      const fs::path file = dir / "settings.json";
      const bool special = place(layout, file, text);
      engine::Settings settings;
      settings.load(file.string());
      const bool refused = settings.text("storePageUrl").empty() && engine::Log::contains(file.string());
      if ((special || !believable(text)) && !refused) std::abort();
      break;
    }
  }
  engine::Log::clear();
  return 0;
}
