// GL textures of the UI's pictures (assets/textures/NAME.png), loaded on first use and kept. Used
// for panels and the overlay pass while the 3D renderer does not provide them.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace sdl {

class TextureCache {
 public:
  explicit TextureCache(std::filesystem::path assetsDir) : dir_(std::move(assetsDir) / "textures") {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture of the picture, 0 (after one warning) when there is no such picture.
  unsigned textureId(std::string_view name);

 private:
  std::filesystem::path dir_;
  std::map<std::string, unsigned, std::less<>> textures_;
};

// A picture name that stays inside the textures folder: letters, digits, '_', '-', '.', '/', no "..".
bool isPlainPictureName(std::string_view name);

}  // namespace sdl
