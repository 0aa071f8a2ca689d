// The game's random integers: a seed gives the same draws in every build (the desktop's and the
// browser's C++ libraries map the generator onto a range differently; the game does it itself).
#include "engine/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace {

struct Draws {
  std::uint32_t seed;
  int min, maxExclusive;
  std::vector<int> first;
};

// The first draws of each seed and range, as the desktop game has always drawn them.
const Draws kDraws[] = {
    {5489u, 0, 2, {1, 0, 1, 1, 0, 1, 1, 0}},
    {1u, 0, 7, {2, 6, 5, 6, 0, 0, 2, 6}},
    {42u, -5, 5, {-2, 2, 4, -4, 2, 2, 0, 0}},
    {7u, 0, 1000, {76, 227, 779, 318, 438, 978, 723, 455}},
    {99u, 10, 11, {10, 10, 10, 10, 10, 10, 10, 10}},
    // Spans past half the generator's: many draws are drawn again.
    {2024u,
     INT_MIN / 2,
     INT_MAX / 2 + 1000000,
     {189597745, 552989853, 513444602, -979619841, 844955857, -993488249, 488721720, 385939080}},
    {3u,
     0,
     INT_MAX,
     {1182829492, 151880523, 1520735867, 1803776832, 624713179, 260551139, 1096993919, 1222586761}},
};

TEST(Random, ASeedGivesTheSameDrawsInEveryBuild) {
  for (const Draws& d : kDraws) {
    engine::Random r(d.seed);
    std::vector<int> got;
    for (std::size_t i = 0; i < d.first.size(); ++i) got.push_back(r.range(d.min, d.maxExclusive));
    EXPECT_EQ(got, d.first) << "seed " << d.seed << ", range " << d.min << " to " << d.maxExclusive;
  }
}

TEST(Random, AnEmptyRangeGivesItsStartAndDrawsNothing) {
  engine::Random r(11), same(11);
  EXPECT_EQ(r.range(4, 4), 4);
  EXPECT_EQ(r.range(9, 3), 9);
  EXPECT_EQ(r.range(0, 100), same.range(0, 100));
}

#if defined(__GLIBCXX__)
// The desktop's own library draws the same, over many seeds and spans (where the table above came from).
TEST(Random, DrawsAsTheDesktopLibraryDoes) {
  const int spans[][2] = {{0, 2}, {0, 3}, {-7, 13}, {0, 6000}, {INT_MIN, INT_MAX}, {-1, INT_MAX}};
  for (std::uint32_t seed = 1; seed <= 20; ++seed)
    for (const auto& s : spans) {
      engine::Random r(seed);
      std::mt19937 e(seed);
      for (int i = 0; i < 500; ++i) {
        std::uniform_int_distribution<int> d(s[0], s[1] - 1);
        ASSERT_EQ(r.range(s[0], s[1]), d(e)) << "seed " << seed << ", draw " << i;
      }
    }
}
#endif

}  // namespace
