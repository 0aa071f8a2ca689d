#include "platform/gl/png_decode.h"

#include <stb_image.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace gl {

namespace {
constexpr std::uintmax_t kLargestFileBytes = 32u << 20;
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
std::uint32_t bigEndian32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::string chunkName(const std::uint8_t* p) {
  std::string name(reinterpret_cast<const char*>(p), 4);
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return "a chunk";
  return "the " + name + " chunk";
}

// Walks the chunks after the signature up to IEND: each must lie inside the file, and no image-data
// chunk may be empty (the picture library copies an empty first one out of a null buffer).
bool chunksHold(const std::vector<std::uint8_t>& bytes, std::string& why) {
  std::size_t pos = sizeof kPngSignature;
  while (bytes.size() - pos >= 12) {
    const std::uint8_t* chunk = bytes.data() + pos;
    const std::uint32_t length = bigEndian32(chunk);
    if (length > bytes.size() - pos - 12) {
      why = chunkName(chunk + 4) + " at byte " + std::to_string(pos) + " runs past the end of the file";
      return false;
    }
    const std::string_view type(reinterpret_cast<const char*>(chunk + 4), 4);
    if (type == "IDAT" && length == 0) {
      why = "the IDAT chunk at byte " + std::to_string(pos) + " is empty";
      return false;
    }
    if (type == "IEND") return true;
    pos += 12 + std::size_t(length);
  }
  why = "the file ends before its IEND chunk";
  return false;
}

}  // namespace

bool isPlainTextureName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.front() == '/' || name.back() == '/' ||
      name.find("..") != std::string_view::npos || name.find("//") != std::string_view::npos)
    return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '/' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool decodePicture(const std::vector<std::uint8_t>& bytes, Picture& out, std::string& why) {
  if (bytes.empty() || bytes.size() > kLargestFileBytes) {
    why = bytes.empty() ? "the file is empty" : "the file is too large";
    return false;
  }
  // Textures are PNG files: the library's other formats (JPEG, GIF, BMP, PSD, ...) are never tried
  // on them, so a file renamed to .png reaches no decoder the game does not use.
  if (bytes.size() < sizeof kPngSignature ||
      !std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin())) {
    why = "not a PNG file (it does not start with the PNG signature)";
    return false;
  }
  if (!chunksHold(bytes, why)) return false;
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, channels = 0;
  // Look at the size first, so a small file claiming a huge picture is never unpacked.
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
    const char* reason = stbi_failure_reason();
    why = std::string("not a readable picture (") + (reason ? reason : "unknown format") + ")";
    return false;
  }
  if (w <= 0 || h <= 0 || w > kLargestPictureSide || h > kLargestPictureSide) {
    why = "the picture is " + std::to_string(w) + "x" + std::to_string(h) + ", larger than " +
          std::to_string(kLargestPictureSide) + " on a side";
    return false;
  }
  unsigned char* data = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
  if (data == nullptr) {
    const char* reason = stbi_failure_reason();
    why = std::string("the picture is broken (") + (reason ? reason : "unknown error") + ")";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  return true;
}

bool loadPicture(const std::filesystem::path& file, Picture& out, std::string& why) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    why = "cannot read it (" + ec.message() + ")";
    return false;
  }
  if (size > kLargestFileBytes) {
    why = "the file is too large";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    why = "cannot read it";
    return false;
  }
  return decodePicture(bytes, out, why);
}

}  // namespace gl
