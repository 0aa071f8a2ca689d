/*
 * Turns a picture name into a GL texture id and remembers the answer in a map until the cache is
 * destroyed. A new name is checked, its PNG read, its rows turned over and uploaded; a later call
 * with the same name ends at the map lookup. The GL context must be current both for loading and
 * for destruction.
 */
#include "platform/sdl/texture_cache.h"

#include <algorithm>
#include <vector>

#include "engine/log.h"
#include "platform/gl/gl_api.h"
#include "platform/sdl/png_file.h"

namespace sdl {

// ".." is refused anywhere, so even "a..b" fails; a slash may separate folders but not come first.
bool isPlainPictureName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name.front() == '/' || name.find("..") != std::string_view::npos)
    return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.' || c == '/' || c == ' ';
    if (!ok) return false;
  }
  return true;
}

TextureCache::~TextureCache() {
  for (auto& [name, id] : textures_)
    if (id) glDeleteTextures(1, &id);
}

unsigned TextureCache::textureId(std::string_view name) {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  unsigned id = 0;
  if (!isPlainPictureName(name)) {
    engine::Log::warning("ui: picture name '" + std::string(name) + "' is not a plain asset name");
  } else {
    RgbaImage image;
    std::string error;
    const auto file = dir_ / (std::string(name) + ".png");
    if (!readPng(file, image, error)) {
      engine::Log::warning("ui: picture '" + std::string(name) + "': " + error);
    } else {
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      // GL's default minifying filter wants mipmaps; none are uploaded, so without this line the
      // texture would be incomplete.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // Rows bottom first, as GL counts them (and as the 3D renderer keeps its textures).
      std::vector<std::uint8_t> flipped(image.pixels.size());
      // With 3 rows, row 0 of the copy comes from row 2 of the picture.
      const std::size_t row = static_cast<std::size_t>(image.width) * 4;
      for (int y = 0; y < image.height; ++y)
        std::copy_n(image.pixels.data() + static_cast<std::size_t>(image.height - 1 - y) * row, row,
                    flipped.data() + static_cast<std::size_t>(y) * row);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   flipped.data());
    }
  }
  // Failures are stored as 0 too, so a bad name is warned about once and not tried again.
  textures_.emplace(std::string(name), id);
  return id;
}

}  // namespace sdl
