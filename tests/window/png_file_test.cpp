// UI pictures read from the assets folder, which --assets may point anywhere: what the game wrote
// reads back, and a file that is not a sound PNG of a bounded size is refused, naming the file.
#include "platform/sdl/png_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/test_world.h"

namespace {

TEST(PngFile, ReadsBackWhatItWroteAndRefusesWhatIsNotAPicture) {
  const auto dir = testing_support::freshTempDir("png-file");
  const sdl::RgbaImage written{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
  std::string error;
  ASSERT_TRUE(sdl::writePng(dir / "two.png", written, error)) << error;
  sdl::RgbaImage read;
  ASSERT_TRUE(sdl::readPng(dir / "two.png", read, error)) << error;
  EXPECT_EQ(read.width, 2);
  EXPECT_EQ(read.pixels, written.pixels);

  // A picture of 20000 x 20000 pixels (1.6 GB unpacked) written small, and a BMP named .png.
  const sdl::RgbaImage wide{20000, 1, std::vector<std::uint8_t>(20000 * 4, 7)};
  ASSERT_TRUE(sdl::writePng(dir / "wide.png", wide, error)) << error;
  std::vector<char> bytes;
  {
    std::ifstream in(dir / "wide.png", std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bytes[20] = bytes[16];  // the height becomes the width
  bytes[21] = bytes[17];
  bytes[22] = bytes[18];
  bytes[23] = bytes[19];
  std::ofstream(dir / "huge.png", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0, 0,   0, 1, 0,
                               0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0, 0,   0, 0, 0,
                               0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0,  0, 255, 0};
  std::ofstream(dir / "bitmap.png", std::ios::binary).write(reinterpret_cast<const char*>(bmp), sizeof bmp);
  for (const char* name : {"huge.png", "bitmap.png", "missing.png"}) {
    sdl::RgbaImage refused;
    error.clear();
    EXPECT_FALSE(sdl::readPng(dir / name, refused, error)) << name;
    EXPECT_NE(error.find(name), std::string::npos) << error;
    EXPECT_TRUE(refused.pixels.empty()) << name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
