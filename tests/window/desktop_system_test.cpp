// Addresses handed to the browser and picture names turned into file paths: only the plain kinds.
#include "platform/sdl/desktop_system.h"

#include <gtest/gtest.h>

#include "platform/sdl/texture_cache.h"

namespace {

TEST(DesktopSystemTest, OnlyPlainHttpsAddressesAreOpened) {
  const std::pair<const char*, bool> cases[] = {
      {"https://play.example.com/store/apps/details?id=com.korvalen.game", true},
      {"HTTPS://example.com", true},
      {"http://example.com", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https:///path", false},
      {"https://example.com/a b", false},
      {"https://example.com/\"; rm -rf ~", false},
      {"https://example.com/$(reboot)'", false},
      {"https://example.com/\nsecond", false},
      {"--help https://example.com", false},
      {" https://example.com", false},
  };
  for (const auto& [address, ok] : cases) EXPECT_EQ(sdl::isSafeWebAddress(address), ok) << address;
  // Every character here is acceptable; the length, 20 + 2000 = 2020, is the reason for refusal.
  EXPECT_FALSE(sdl::isSafeWebAddress("https://example.com/" + std::string(2000, 'a')));
}

TEST(DesktopSystemTest, PictureNamesStayInsideTheTexturesFolder) {
  // A slash may divide folders but not begin the name, and ".." is refused in the middle as well
  // as at the front.
  const std::pair<const char*, bool> cases[] = {
      {"logo", true},          {"skins/dragon_07", true}, {"", false},
      {"../secret", false},    {"/etc/passwd", false},    {"a/../../b", false},
      {"logo\nsecond", false}, {"logo;rm", false},
  };
  for (const auto& [name, ok] : cases) EXPECT_EQ(sdl::isPlainPictureName(name), ok) << name;
}

}  // namespace
