// The game's pictures (PNG files in the assets' textures folder, which --assets may point anywhere):
// each input is decoded as a file's bytes. What decodes must be no larger than the game allows and
// hold exactly its pixels; what does not must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gl/png_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  gl::Picture picture;
  std::string why;
  if (gl::decodePicture(bytes, picture, why)) {
    if (picture.width < 1 || picture.height < 1 || picture.width > gl::kLargestPictureSide ||
        picture.height > gl::kLargestPictureSide ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
      std::abort();
  } else if (why.empty()) {
    std::abort();
  }
  return 0;
}
