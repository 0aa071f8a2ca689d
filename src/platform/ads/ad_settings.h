// Settings of the two simulated ad networks (assets/ads.json, or the file given with --ads): how
// often each fills a request, how long a load takes, how long its videos run, and whether it can be
// reached at all. Read defensively: a wrong value names the file and the field.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

struct NetworkSettings {
  double fillRate = 1.0;      // chance, 0 to 1, that a load brings an advert
  double loadLatency = 1.0;   // seconds from a load to its answer
  double videoLength = 15.0;  // seconds a video runs before it may be closed
  bool reachable = true;      // false: every load fails and nothing is ever ready
};

struct AdSettings {
  NetworkSettings nimbo;
  NetworkSettings quill{0.8, 2.0, 20.0, true};
  double interstitialLength = 5.0;  // seconds before the first network's interstitial may be closed
};

// Reads the settings from JSON text; on a fault returns nothing and says why in `error`, naming
// `source` (the file) and the field.
std::optional<AdSettings> parseAdSettings(const std::string& text, const std::string& source,
                                          std::string& error);
std::optional<AdSettings> loadAdSettings(const std::filesystem::path& file, std::string& error);

}  // namespace engine
