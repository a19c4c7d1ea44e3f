// screenshot-check FILE [MIN_COLOURS [PROBE...]]: passes when FILE is a PNG or BMP that shows
// something: at least MIN_COLOURS (default 16) distinct colours, and at least 1% of its pixels
// differ from its most common colour. Anti-aliased text alone brings dozens of colours; a
// blank, cleared or single-rectangle window does not. Each PROBE checks what a person would
// look for at a place of the picture (pixels, origin top left; colours are the mean of the
// 5 x 5 pixels around the point):
//   hue:X,Y,NAME         the colour there is mostly red, green or blue, or grey (no hue)
//   brighter:X,Y,X2,Y2   the first place is clearly brighter than the second
//   dimmer:X,Y,X2,Y2     the second place is at most four fifths as bright as the first (a
//                        corner's occlusion: less than a shadow, more than noise)
//   textured:X,Y,W,H     the box shows a picture: many colours and light that varies
//   detailed:X,Y,W,H     the box has fine detail (a picture or relief on a surface): next
//                        pixels differ, where a plainly shaded surface, a fog or a sky's
//                        gradient changes smoothly
//   differs:FILE,X,Y,W,H the box has changed from FILE's (something moved between the frames)
//   alike:FILE,X,Y,W,H   the box is as in FILE (what stands still is drawn the same)
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

struct Rgb {
  double r = 0, g = 0, b = 0;
  double light() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

Uint32 pixel(const SDL_Surface* s, int x, int y) {
  x = std::clamp(x, 0, s->w - 1);
  y = std::clamp(y, 0, s->h - 1);
  return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

Rgb at(const SDL_Surface* s, int x, int y) {
  Rgb m;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const Uint32 p = pixel(s, x + dx, y + dy);
      m.r += ((p >> 16) & 0xFF) / 25.0;
      m.g += ((p >> 8) & 0xFF) / 25.0;
      m.b += (p & 0xFF) / 25.0;
    }
  return m;
}

std::vector<std::string> split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, by);) out.push_back(part);
  return out;
}

// Runs one probe; prints what it saw. Returns false when the picture fails it.
bool probe(const SDL_Surface* s, const std::string& probeText) {
  const auto colon = probeText.find(':');
  const std::string kind = probeText.substr(0, colon);
  const std::vector<std::string> a =
      split(colon == std::string::npos ? "" : probeText.substr(colon + 1), ',');
  auto num = [&](std::size_t i) { return i < a.size() ? std::atoi(a[i].c_str()) : 0; };
  if (kind == "hue" && a.size() == 3) {
    const Rgb c = at(s, num(0), num(1));
    const double hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    bool ok = false;
    if (a[2] == "red") ok = c.r > 1.4 * std::max(c.g, c.b) + 10;
    if (a[2] == "green") ok = c.g > 1.1 * std::max(c.r, c.b) + 4;
    if (a[2] == "blue") ok = c.b > 1.4 * std::max(c.r, c.g) + 10;
    if (a[2] == "grey") ok = hi - lo < 0.25 * hi + 8;
    std::cout << probeText << ": rgb(" << c.r << ", " << c.g << ", " << c.b << ")"
              << (ok ? "" : "  FAILED") << "\n";
    return ok;
  }
  if (kind == "brighter" && a.size() == 4) {
    const double l1 = at(s, num(0), num(1)).light(), l2 = at(s, num(2), num(3)).light();
    const bool ok = l1 > l2 * 1.3 + 15;
    std::cout << probeText << ": " << l1 << " against " << l2 << (ok ? "" : "  FAILED") << "\n";
    return ok;
  }
  if (kind == "dimmer" && a.size() == 4) {
    const double l1 = at(s, num(0), num(1)).light(), l2 = at(s, num(2), num(3)).light();
    const bool ok = l2 <= l1 * 0.8;
    std::cout << probeText << ": " << l2 << " against " << l1 << (ok ? "" : "  FAILED") << "\n";
    return ok;
  }
  if (kind == "textured" && a.size() == 4) {
    std::unordered_set<Uint32> colours;
    double sum = 0, sum2 = 0;
    int n = 0;
    for (int y = num(1); y < num(1) + num(3); ++y)
      for (int x = num(0); x < num(0) + num(2); ++x) {
        const Uint32 p = pixel(s, x, y) | 0xFF000000u;
        colours.insert(p);
        const double l =
            Rgb{double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF)}.light();
        sum += l;
        sum2 += l * l;
        ++n;
      }
    const double mean = n ? sum / n : 0,
                 sd = n ? std::sqrt(std::max(0.0, sum2 / n - mean * mean)) : 0;
    const bool ok = colours.size() >= 40 && sd >= 6;
    std::cout << probeText << ": " << colours.size() << " colours, light " << mean << " +- " << sd
              << (ok ? "" : "  FAILED") << "\n";
    return ok;
  }
  if (kind == "detailed" && a.size() == 4) {
    // The mean difference in light between each pixel and the ones right of and below it.
    double sum = 0;
    long n = 0;
    for (int y = num(1); y + 1 < num(1) + num(3); ++y)
      for (int x = num(0); x + 1 < num(0) + num(2); ++x) {
        const auto light = [&](int px, int py) {
          const Uint32 p = pixel(s, px, py);
          return Rgb{double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF)}.light();
        };
        const double here = light(x, y);
        sum += std::abs(here - light(x + 1, y)) + std::abs(here - light(x, y + 1));
        n += 2;
      }
    const double mean = n ? sum / static_cast<double>(n) : 0;
    const bool ok = mean >= 0.5;
    std::cout << probeText << ": mean step " << mean << (ok ? "" : "  FAILED") << "\n";
    return ok;
  }
  if ((kind == "differs" || kind == "alike") && a.size() == 5) {
    SDL_Surface* loaded = IMG_Load(a[0].c_str());
    SDL_Surface* other =
        loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!other || other->w != s->w || other->h != s->h) {
      std::cerr << probeText << ": cannot compare with " << a[0] << "\n";
      if (other) SDL_FreeSurface(other);
      return false;
    }
    // The mean difference of the channels over the box, 0 to 255.
    double sum = 0;
    long n = 0;
    for (int y = num(2); y < num(2) + num(4); ++y)
      for (int x = num(1); x < num(1) + num(3); ++x) {
        const Uint32 p = pixel(s, x, y), q = pixel(other, x, y);
        for (int shift : {0, 8, 16})
          sum += std::abs(static_cast<int>((p >> shift) & 0xFF) -
                          static_cast<int>((q >> shift) & 0xFF));
        n += 3;
      }
    SDL_FreeSurface(other);
    const double mean = n ? sum / static_cast<double>(n) : 0;
    const bool ok = kind == "differs" ? mean >= 2 : mean < 0.5;
    std::cout << probeText << ": mean difference " << mean << (ok ? "" : "  FAILED") << "\n";
    return ok;
  }
  std::cerr << probeText << ": not a probe (hue:X,Y,red|green|blue|grey, brighter:X,Y,X2,Y2, "
            << "dimmer:X,Y,X2,Y2, textured:X,Y,W,H, detailed:X,Y,W,H, differs:FILE,X,Y,W,H, "
            << "alike:FILE,X,Y,W,H)\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: screenshot-check FILE [MIN_COLOURS [PROBE...]]\n";
    return 2;
  }
  const long minColours = argc >= 3 ? std::strtol(argv[2], nullptr, 10) : 16;
  SDL_Surface* loaded = IMG_Load(argv[1]);
  if (!loaded) {
    std::cerr << argv[1] << ": " << SDL_GetError() << "\n";
    return 1;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!s || s->w == 0 || s->h == 0) {
    std::cerr << argv[1] << ": empty picture\n";
    return 1;
  }
  std::unordered_map<Uint32, long> counts;
  for (int y = 0; y < s->h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) ++counts[row[x] | 0xFF000000u];
  }
  const long total = static_cast<long>(s->w) * s->h;
  long dominant = 0;
  for (const auto& [colour, n] : counts) dominant = std::max(dominant, n);
  const double otherShare = 1.0 - static_cast<double>(dominant) / static_cast<double>(total);
  std::cout << argv[1] << ": " << s->w << "x" << s->h << ", " << counts.size() << " colours, "
            << otherShare * 100 << "% off the most common colour\n";
  bool probesPass = true;
  for (int i = 3; i < argc; ++i) probesPass = probe(s, argv[i]) && probesPass;
  SDL_FreeSurface(s);
  if (!probesPass) return 1;
  if (static_cast<long>(counts.size()) < minColours) {
    std::cerr << "too few colours: expected at least " << minColours << "\n";
    return 1;
  }
  if (otherShare < 0.01) {
    std::cerr << "almost a single colour\n";
    return 1;
  }
  return 0;
}
