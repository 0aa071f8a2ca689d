// The per-dragon keys of the progress store, made once: the menus read them every frame.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "state/keys.h"

namespace menu {

// "levels" followed by the dragon's number: the highest level completed with it.
inline std::string_view levelKey(int dragon) {
  static const auto table = [] {
    std::array<std::string, keys::kDragonCount> t;
    for (int d = 0; d < keys::kDragonCount; ++d) t[d] = keys::levelsOf(d);
    return t;
  }();
  return table[dragon];
}

// "unlock" followed by the dragon's number: holds that number once the dragon is bought.
inline std::string_view unlockKey(int dragon) {
  static const auto table = [] {
    std::array<std::string, keys::kDragonCount> t;
    for (int d = 0; d < keys::kDragonCount; ++d) t[d] = keys::unlockOf(d);
    return t;
  }();
  return table[dragon];
}

}  // namespace menu
