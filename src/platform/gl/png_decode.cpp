#include "platform/gl/png_decode.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "engine/file_read.h"

namespace gl {

namespace {
constexpr std::uintmax_t kLargestFileBytes = engine::kPictureFileLimit.bytes;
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

// The CRC-32 that closes each chunk, over its type and data (the polynomial of PNG and zlib).
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t a = 1, b = 0;
  while (n > 0) {
    const std::size_t run = std::min<std::size_t>(n, 5552);  // the most bytes before b can overflow
    for (std::size_t i = 0; i < run; ++i) {
      a += p[i];
      b += a;
    }
    a %= 65521;
    b %= 65521;
    p += run;
    n -= run;
  }
  return (b << 16) | a;
}

// How many bytes the image data unpacks to: each row of each pass with its filter byte. `ihdr` is the
// header chunk's data (already checked by the picture library); 0 for a header it would refuse.
std::size_t unpackedSize(const std::uint8_t* ihdr) {
  const std::size_t w = bigEndian32(ihdr), h = bigEndian32(ihdr + 4);
  const std::size_t depth = ihdr[8];
  static const int channelsOf[7] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
  const std::size_t channels = ihdr[9] < 7 ? channelsOf[ihdr[9]] : 0;
  auto rows = [&](std::size_t pw, std::size_t ph) {
    return pw == 0 || ph == 0 ? 0 : ph * (1 + (pw * channels * depth + 7) / 8);
  };
  if (ihdr[12] == 0) return rows(w, h);
  // Adam7: seven passes over the picture, each a sub-grid of its pixels.
  static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, y0[7] = {0, 0, 4, 0, 2, 0, 1};
  static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
  std::size_t total = 0;
  for (int i = 0; i < 7; ++i) total += rows((w + dx[i] - 1 - x0[i]) / dx[i], (h + dy[i] - 1 - y0[i]) / dy[i]);
  return total;
}

// The picture library checks neither a chunk's CRC nor the zlib stream's Adler-32, so a damaged
// picture would be drawn as whatever its bytes unpack to: unpack the image data once more here, into
// exactly the size the header gives, and compare the checksum at the end of the stream with the one of
// what came out.
bool imageDataChecks(const std::vector<std::uint8_t>& idat, const std::uint8_t* ihdr, std::string& why) {
  const std::size_t expected = unpackedSize(ihdr);
  if (idat.size() < 6 || expected == 0 || expected > (1u << 30)) {
    why = "the image data does not fit the picture's header";
    return false;
  }
  std::vector<char> unpacked(expected);
  const int got =
      stbi_zlib_decode_buffer(unpacked.data(), static_cast<int>(expected),
                              reinterpret_cast<const char*>(idat.data()), static_cast<int>(idat.size()));
  if (got < 0) {
    const char* reason = stbi_failure_reason();
    why = std::string("the image data is broken (") + (reason ? reason : "unknown error") + ")";
    return false;
  }
  if (static_cast<std::size_t>(got) != expected) {
    why = "the image data unpacks to " + std::to_string(got) + " bytes, not the " + std::to_string(expected) +
          " of the picture";
    return false;
  }
  if (adler32(reinterpret_cast<const std::uint8_t*>(unpacked.data()), expected) !=
      bigEndian32(idat.data() + idat.size() - 4)) {
    why = "the image data fails its zlib checksum";
    return false;
  }
  return true;
}

// Walks the chunks after the signature up to IEND: each must lie inside the file and match its CRC,
// and no image-data chunk may be empty (the picture library copies an empty first one out of a null
// buffer). The image data is gathered into `idat`.
bool chunksHold(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& idat, std::string& why) {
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
    if (crc32(chunk + 4, 4 + std::size_t(length)) != bigEndian32(chunk + 8 + length)) {
      why = chunkName(chunk + 4) + " at byte " + std::to_string(pos) + " fails its CRC";
      return false;
    }
    if (type == "IDAT") idat.insert(idat.end(), chunk + 8, chunk + 8 + length);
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
  std::vector<std::uint8_t> idat;
  if (!chunksHold(bytes, idat, why)) return false;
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
  if (!imageDataChecks(idat, bytes.data() + 16, why)) return false;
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
  std::vector<std::uint8_t> bytes;
  if (engine::readWholeFile(file, engine::kPictureFileLimit, bytes, why) != engine::ReadFault::None) {
    why = "it " + why;
    return false;
  }
  return decodePicture(bytes, out, why);
}

}  // namespace gl
