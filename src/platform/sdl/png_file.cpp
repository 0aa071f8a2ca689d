/*
 * Moves RGBA images between memory and PNG files; failure is a false return with the reason in
 * error. Reading decodes into a temporary picture first, so a failed read leaves image as it was.
 */
#include "platform/sdl/png_file.h"

#include <stb_image_write.h>

#include <cstring>
#include <utility>

#include "platform/gl/png_decode.h"

namespace sdl {

bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error) {
  // The encoder reads width * 4 bytes per row, so the buffer must match exactly: 2 x 3 pixels need
  // 24 bytes. The cast makes the product std::size_t, not int.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    error = "no pixels to write";
    return false;
  }
  if (!stbi_write_png(file.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool readPng(const std::filesystem::path& file, RgbaImage& image, std::string& error) {
  // The same checked decoder as the 3D renderer's textures: PNG only, sound chunks, a bounded size.
  gl::Picture picture;
  std::string why;
  if (!gl::loadPicture(file, picture, why)) {
    error = "cannot read " + file.string() + ": " + why;
    return false;
  }
  image.width = picture.width;
  image.height = picture.height;
  image.pixels = std::move(picture.rgba);
  return true;
}

}  // namespace sdl
