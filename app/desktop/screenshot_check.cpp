// screenshot-check FILE [MIN_COLOURS]: passes when FILE is a PNG or BMP that shows something: at
// least MIN_COLOURS (default 16) distinct colours, and at least 1% of its pixels differ from
// its most common colour. Anti-aliased text alone brings dozens of colours; a blank, cleared
// or single-rectangle window does not.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <unordered_map>

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: screenshot-check FILE [MIN_COLOURS]\n";
    return 2;
  }
  const long minColours = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 16;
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
  SDL_FreeSurface(s);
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
