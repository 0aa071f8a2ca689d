#include "platform/sdl/png_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace sdl {

bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error) {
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
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = "cannot read " + file.string() + ": " + (why ? why : "unknown error");
    return false;
  }
  image.width = w;
  image.height = h;
  image.pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace sdl
