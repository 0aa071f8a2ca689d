// PNG files of RGBA8 pixels, top row first: screenshots out, UI pictures in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sdl {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4, top row first
};

// False, with the reason in `error`, when the file cannot be written.
bool writePng(const std::filesystem::path& file, const RgbaImage& image, std::string& error);
// False, with the file and the reason in `error`, when the file is missing, not a PNG, broken, or
// larger than the game's pictures may be (gl::kLargestPictureSide).
bool readPng(const std::filesystem::path& file, RgbaImage& image, std::string& error);

}  // namespace sdl
