// The system around the game: screen size, opening an address, sharing, quitting.
#pragma once

#include <functional>
#include <string>

namespace engine {

struct SystemServices {
  int screenWidth = 1280;
  int screenHeight = 720;
  // Set by the windowed host; the headless host only logs what would have happened.
  std::function<void(const std::string& url)> openUrl;
  std::function<void(const std::string& title, const std::string& link)> share;
};

}  // namespace engine
