// GL textures of the UI's pictures (assets/textures/NAME.png), loaded on first use and kept, rows
// bottom first as GL counts them. Panels and the overlay pass (the splash logo) draw with them; they
// are drawn at about their size, so they have no mipmaps (cheap to make at start-up).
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
