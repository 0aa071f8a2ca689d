// The ad networks' settings file (assets/ads.json or --ads FILE) as anyone might write it: each input
// is read as the file's text. What is accepted must hold the ranges the settings promise, and what is
// refused must say which file it was; nothing is taken from a text that gives a key twice.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "duplicate_keys.h"
#include "platform/ads/ad_settings.h"

namespace {

bool inRange(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

bool sound(const engine::NetworkSettings& n) {
  return inRange(n.fillRate, 0, 1) && inRange(n.loadLatency, 0, 600) && inRange(n.videoLength, 0.1, 600);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto settings = engine::parseAdSettings(text, "fuzz.json", error);
  if (settings) {
    if (!sound(settings->nimbo) || !sound(settings->quill) || !inRange(settings->interstitialLength, 0, 600))
      std::abort();
    // A text that says a setting twice, or hides more after a NUL byte, is never believed.
    if (text.find('\0') != std::string::npos || fuzzing::givesAKeyTwice(text)) std::abort();
  } else if (error.find("fuzz.json") == std::string::npos) {
    std::abort();
  }
  return 0;
}
