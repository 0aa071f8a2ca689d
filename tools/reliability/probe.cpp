// reliability_probe KIND FILE...: reads each FILE with the game's own reader of that kind (picture,
// sound, settings, ads, scene, template) and prints one line for it, "accepted FILE" or
// "refused FILE: why", so that tools/reliability/run.py can count what a reader took without a word.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/scene_files.h"
#include "engine/settings.h"
#include "platform/ads/ad_settings.h"
#include "platform/gl/png_decode.h"
#include "platform/openal/wav_reader.h"

namespace {

// One reader: true when it took the file; `why` says why not.
bool readAs(const std::string& kind, const std::string& file, std::string& why) {
  if (kind == "picture") {
    gl::Picture picture;
    return gl::loadPicture(file, picture, why);
  }
  if (kind == "sound") {
    engine::WavSound sound;
    return engine::readWav(file, sound, why);
  }
  if (kind == "ads") return engine::loadAdSettings(file, why).has_value();
  if (kind == "settings") {
    engine::Log::clear();
    engine::Settings settings;
    settings.load(file);
    for (const auto& line : engine::Log::lines()) why += line;
    return why.empty();
  }
  if (kind == "scene" || kind == "template") {
    engine::SceneLibrary library;
    std::vector<std::string> errors;
    const bool read = library.readFile(file, kind == "template", errors) != nullptr;
    for (const auto& line : errors) why += line;
    return read;
  }
  why = "unknown kind '" + kind + "'";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: reliability_probe picture|sound|settings|ads|scene|template FILE...\n");
    return 2;
  }
  engine::Log::setEcho(false);
  const std::string kind = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string why;
    if (readAs(kind, argv[i], why))
      std::printf("accepted %s\n", argv[i]);
    else
      std::printf("refused %s: %s\n", argv[i], why.substr(0, 300).c_str());
    std::fflush(stdout);
  }
  return 0;
}
