// Decoding of the game's pictures (PNG, through stb_image), checked so that a broken or oversized file
// is refused with a reason instead of reaching the GPU.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace gl {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
};

// Pictures larger than this on a side are refused (the game's own are 512 or smaller).
constexpr int kLargestPictureSide = 4096;

bool decodePicture(const std::vector<std::uint8_t>& bytes, Picture& out, std::string& why);
// Reads and decodes a file; `why` names what went wrong.
bool loadPicture(const std::filesystem::path& file, Picture& out, std::string& why);

// A texture name that stays inside the textures folder: letters, digits, '_', '-', '/' between
// names, no "..", not absolute.
bool isPlainTextureName(std::string_view name);

}  // namespace gl
