// Pictures from files that may be broken: refused with a reason, never decoded past their checks.
#include "platform/gl/png_decode.h"

#include <gtest/gtest.h>

#include <fstream>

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

TEST(PictureDecoding, TextureNamesStayInTheTexturesFolder) {
  for (const char* ok : {"skin07", "logo", "ui/button", "skin_19-b"})
    EXPECT_TRUE(gl::isPlainTextureName(ok)) << ok;
  for (const char* bad : {"", "../secret", "/etc/passwd", "a/../../b", "sk in", "a//b", "x/", "name\n"})
    EXPECT_FALSE(gl::isPlainTextureName(bad)) << bad;
}

}  // namespace
