// screenshot_check: checks a screenshot by what it shows, not against a stored image.
//
//   screenshot_check FILE CHECK...
//
// Regions are fractions of the picture (0 to 1, from the top-left). Checks:
//   not-blank                      the picture is not one flat colour (at least 2% of it differs
//                                  from its most common colour)
//   colour X0 Y0 X1 Y1 R G B [P]   at least P% (default 5) of the region is within 48 per channel of
//                                  the colour R G B (0 to 255)
//   no-colour X0 Y0 X1 Y1 R G B [P]
//                                  at most P% (default 1) of the region is within 48 of R G B: an
//                                  element that must not be there (a locked level drawn as open)
//   varied X0 Y0 X1 Y1 [P]         at least P% (default 2) of the region differs from the region's own
//                                  most common colour: something (text, a bar) is drawn there
//   darker X0 Y0 X1 Y1 X0 Y0 X1 Y1 R
//                                  the first region's mean brightness is at most R (0 to 1) times the
//                                  second's: a shadow on the ground beside the same ground in the sun
// Prints one line per check; exits 0 when all held, 1 when one failed, 2 on a bad command line.
#include <stb_image.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> rgb;
  std::array<int, 3> at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

struct Region {
  int x0, y0, x1, y1;
};

constexpr int kTolerance = 48;

bool number(const char* s, double lo, double hi, double& out) {
  char* end = nullptr;
  out = std::strtod(s, &end);
  return end != s && *end == '\0' && std::isfinite(out) && out >= lo && out <= hi;
}

bool near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tol) {
  return std::abs(a[0] - b[0]) <= tol && std::abs(a[1] - b[1]) <= tol && std::abs(a[2] - b[2]) <= tol;
}

// The most common colour of a region, counted in steps of 8 per channel so gradients still agree.
std::array<int, 3> commonColour(const Picture& p, const Region& r) {
  std::map<int, int> counts;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      const auto c = p.at(x, y);
      ++counts[(c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3)];
    }
  int best = 0, bestCount = -1;
  for (const auto& [k, n] : counts)
    if (n > bestCount) best = k, bestCount = n;
  return {((best >> 10) & 31) * 8 + 4, ((best >> 5) & 31) * 8 + 4, (best & 31) * 8 + 4};
}

double share(const Picture& p, const Region& r, const std::array<int, 3>& colour, bool matching, int tol) {
  long total = 0, hits = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x) {
      ++total;
      if (near(p.at(x, y), colour, tol) == matching) ++hits;
    }
  return total ? 100.0 * hits / total : 0.0;
}

// Mean of the three channels over the region, 0 to 255.
double brightness(const Picture& p, const Region& r) {
  double sum = 0;
  long n = 0;
  for (int y = r.y0; y < r.y1; ++y)
    for (int x = r.x0; x < r.x1; ++x, ++n) {
      const auto c = p.at(x, y);
      sum += (c[0] + c[1] + c[2]) / 3.0;
    }
  return n ? sum / double(n) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: screenshot_check FILE CHECK...\n");
    return 2;
  }
  Picture p;
  int n = 0;
  unsigned char* data = stbi_load(argv[1], &p.w, &p.h, &n, 3);
  if (!data) {
    std::fprintf(stderr, "screenshot_check: cannot read %s: %s\n", argv[1], stbi_failure_reason());
    return 1;
  }
  p.rgb.assign(data, data + static_cast<std::size_t>(p.w) * p.h * 3);
  stbi_image_free(data);

  bool ok = true;
  auto region = [&](int& i, Region& r) {
    double f[4];
    for (double& v : f)
      if (i >= argc || !number(argv[i++], 0, 1, v)) return false;
    if (f[2] <= f[0] || f[3] <= f[1]) return false;
    r = {static_cast<int>(f[0] * p.w), static_cast<int>(f[1] * p.h),
         std::max(1, static_cast<int>(f[2] * p.w)), std::max(1, static_cast<int>(f[3] * p.h))};
    return r.x1 > r.x0 && r.y1 > r.y0;
  };
  auto optionalPercent = [&](int& i, double fallback) {
    double v = 0;
    if (i < argc && number(argv[i], 0, 100, v)) {
      ++i;
      return v;
    }
    return fallback;
  };
  for (int i = 2; i < argc;) {
    const std::string check = argv[i++];
    if (check == "not-blank") {
      const Region all{0, 0, p.w, p.h};
      const double differs = share(p, all, commonColour(p, all), false, 12);
      const bool held = differs >= 2.0;
      std::printf("%s: not-blank: %.1f%% differs from the main colour\n", held ? "ok" : "FAIL", differs);
      ok = ok && held;
    } else if (check == "colour" || check == "no-colour") {
      const bool absent = check == "no-colour";
      Region r{};
      double c[3];
      if (!region(i, r)) return std::fprintf(stderr, "screenshot_check: colour needs X0 Y0 X1 Y1 R G B\n"), 2;
      for (double& v : c)
        if (i >= argc || !number(argv[i++], 0, 255, v))
          return std::fprintf(stderr, "screenshot_check: colour needs R G B from 0 to 255\n"), 2;
      const double want = optionalPercent(i, absent ? 1 : 5);
      const double got = share(p, r, {int(c[0]), int(c[1]), int(c[2])}, true, kTolerance);
      const bool held = absent ? got <= want : got >= want;
      std::printf("%s: %s %g %g %g in [%d,%d)-[%d,%d): %.1f%% (want %s %g%%)\n", held ? "ok" : "FAIL",
                  check.c_str(), c[0], c[1], c[2], r.x0, r.y0, r.x1, r.y1, got,
                  absent ? "at most" : "at least", want);
      ok = ok && held;
    } else if (check == "varied") {
      Region r{};
      if (!region(i, r)) return std::fprintf(stderr, "screenshot_check: varied needs X0 Y0 X1 Y1\n"), 2;
      const double want = optionalPercent(i, 2);
      const double got = share(p, r, commonColour(p, r), false, 24);
      const bool held = got >= want;
      std::printf("%s: varied in [%d,%d)-[%d,%d): %.1f%% differs (want %g%%)\n", held ? "ok" : "FAIL", r.x0,
                  r.y0, r.x1, r.y1, got, want);
      ok = ok && held;
    } else if (check == "darker") {
      Region a{}, b{};
      double ratio = 0;
      if (!region(i, a) || !region(i, b) || i >= argc || !number(argv[i++], 0, 1, ratio))
        return std::fprintf(stderr, "screenshot_check: darker needs two regions and a ratio from 0 to 1\n"),
               2;
      const double da = brightness(p, a), db = brightness(p, b);
      const bool held = db > 0 && da <= ratio * db;
      std::printf("%s: darker [%d,%d)-[%d,%d) %.1f against [%d,%d)-[%d,%d) %.1f (want at most %g times)\n",
                  held ? "ok" : "FAIL", a.x0, a.y0, a.x1, a.y1, da, b.x0, b.y0, b.x1, b.y1, db, ratio);
      ok = ok && held;
    } else {
      std::fprintf(stderr, "screenshot_check: unknown check '%s'\n", check.c_str());
      return 2;
    }
  }
  return ok ? 0 : 1;
}
