// Pictures from files that may be broken: refused with a reason, never decoded past their checks.
#include "platform/gl/png_decode.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/hostile_files.h"
#include "support/test_world.h"

namespace {

std::vector<std::uint8_t> fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::filesystem::path kSkin = std::filesystem::path(KORVALEN_ASSETS_DIR) / "textures" / "skin00.png";

TEST(PictureDecoding, TheGamesOwnSkinsDecode) {
  gl::Picture p;
  std::string why;
  ASSERT_TRUE(gl::loadPicture(kSkin, p, why)) << why;
  EXPECT_EQ(p.width, 128);
  EXPECT_EQ(p.rgba.size(), std::size_t(p.width * p.height * 4));
}

TEST(PictureDecoding, BrokenFilesAreRefusedWithAReason) {
  const std::vector<std::uint8_t> good = fileBytes(kSkin);
  ASSERT_GT(good.size(), 100u);
  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 3));
  std::vector<std::uint8_t> garbage(64, 0x5a);
  // A header that claims a picture of 65535 x 65535 pixels, with nothing behind it.
  std::vector<std::uint8_t> huge(good.begin(), good.begin() + 33);
  huge[16] = huge[17] = huge[20] = huge[21] = 0;
  huge[18] = huge[19] = huge[22] = huge[23] = 0xff;
  // A whole 1x1 BMP picture, which the game's textures never are.
  std::vector<std::uint8_t> bmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0, 0,   0, 1, 0,
                                   0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0, 0,   0, 0, 0,
                                   0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0,  0, 255, 0};
  // An empty image-data chunk before the real one, and a chunk claiming more bytes than follow.
  std::vector<std::uint8_t> emptyData(good.begin(), good.begin() + 33);
  const std::vector<std::uint8_t> emptyChunk = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xaf, 0x06, 0x1e};
  emptyData.insert(emptyData.end(), emptyChunk.begin(), emptyChunk.end());
  emptyData.insert(emptyData.end(), good.begin() + 33, good.end());
  std::vector<std::uint8_t> overlong = good;
  overlong[33] = 0x7f;  // the length of the chunk after the header
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {
      {"empty", {}},      {"garbage", garbage},      {"truncated", truncated},    {"huge", huge},
      {"not a PNG", bmp}, {"empty IDAT", emptyData}, {"overlong chunk", overlong}};
  for (const Case& c : cases) {
    gl::Picture p;
    std::string why;
    EXPECT_FALSE(gl::decodePicture(c.bytes, p, why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_TRUE(p.rgba.empty()) << c.what;
  }
  gl::Picture p;
  std::string why;
  EXPECT_FALSE(gl::loadPicture("/nonexistent/skin.png", p, why));
  EXPECT_FALSE(why.empty());
}

std::uint32_t testCrc(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// Every byte after the signature lies in a chunk its CRC covers, so no damaged byte may pass: a flipped
// bit in the pixels' data would otherwise be drawn as whatever it unpacks to.
TEST(PictureDecoding, EveryDamagedByteIsCaughtByTheChecksums) {
  const std::vector<std::uint8_t> good = fileBytes(kSkin);
  gl::Picture p;
  std::string why;
  ASSERT_TRUE(gl::decodePicture(good, p, why)) << why;
  int refused = 0, tried = 0;
  for (std::size_t at = 8; at < good.size(); at += 7) {
    std::vector<std::uint8_t> damaged = good;
    damaged[at] ^= 0x10;
    ++tried;
    refused += gl::decodePicture(damaged, p, why) ? 0 : 1;
  }
  EXPECT_EQ(refused, tried);

  // With the chunk's CRC made to match, the zlib stream's own checksum still catches the damage.
  std::vector<std::uint8_t> resummed = good;
  std::size_t pos = 8;
  while (std::string(resummed.begin() + std::ptrdiff_t(pos) + 4,
                     resummed.begin() + std::ptrdiff_t(pos) + 8) != "IDAT") {
    const std::size_t length = (std::size_t(resummed[pos]) << 24) | (resummed[pos + 1] << 16) |
                               (resummed[pos + 2] << 8) | resummed[pos + 3];
    pos += 12 + length;
  }
  const std::size_t length = (std::size_t(resummed[pos]) << 24) | (resummed[pos + 1] << 16) |
                             (resummed[pos + 2] << 8) | resummed[pos + 3];
  resummed[pos + 8 + length - 1] ^= 0x01;  // the last byte of the Adler-32 at the stream's end
  const std::uint32_t crc = testCrc(resummed.data() + pos + 4, 4 + length);
  for (int i = 0; i < 4; ++i) resummed[pos + 8 + length + std::size_t(i)] = std::uint8_t(crc >> (24 - 8 * i));
  EXPECT_FALSE(gl::decodePicture(resummed, p, why));
  EXPECT_EQ(why, "the image data fails its zlib checksum");
}

TEST(PictureDecoding, SpecialFilesAreRefusedWithoutBeingRead) {
  const auto dir = testing_support::freshTempDir("png-hostile");
  const auto files = testing_support::makeHostileFiles(dir, "logo.png");
  ASSERT_EQ(files.size(), 4u);
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    gl::Picture p;
    std::string why;
    bool read = true;
    EXPECT_TRUE(testing_support::returnsPromptly([&] { read = gl::loadPicture(f.path, p, why); },
                                                 testing_support::fifoIn(files)));
    EXPECT_FALSE(read);
    EXPECT_EQ(why.rfind("it is ", 0), 0u) << why;
  }
  std::filesystem::remove_all(dir);
}

TEST(PictureDecoding, TextureNamesStayInTheTexturesFolder) {
  for (const char* ok : {"skin07", "logo", "ui/button", "skin_19-b"})
    EXPECT_TRUE(gl::isPlainTextureName(ok)) << ok;
  for (const char* bad : {"", "../secret", "/etc/passwd", "a/../../b", "sk in", "a//b", "x/", "name\n"})
    EXPECT_FALSE(gl::isPlainTextureName(bad)) << bad;
}

}  // namespace
