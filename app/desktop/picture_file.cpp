/*
 * Decodes a PNG, from memory or from a file, into tightly packed rows of four bytes per pixel, and
 * makes a small checker pattern in the same form. The file overload reads the bytes under a size
 * cap and hands them to the memory overload. There the header is checked before SDL_image decodes,
 * then the result is checked again and converted to one pixel format. Failure gives no picture and
 * a reason in `error`.
 */
#include "picture_file.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

#include "platform/engine/files.h"

namespace desktop {
namespace {

// 64 MiB. This bounds the file overload; bytes passed in directly are not measured against it.
constexpr std::uintmax_t kMostPictureBytes = std::uintmax_t{64} << 20;

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Big-endian, as PNG stores its numbers: 00 00 04 00 gives 1024. The caller must make sure four
// bytes are there. The cast through unsigned char stops a byte of 0x80 or more from being
// sign-extended over the others.
std::uint32_t be32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

// Takes 64-bit values so that a full 32-bit side from the header is compared without wrapping.
bool sideFits(std::uint64_t w, std::uint64_t h) {
  return w > 0 && h > 0 && w <= kMostPictureSide && h <= kMostPictureSide;
}

}  // namespace

std::optional<Picture> decodePicture(const std::string& bytes, const std::string& name,
                                     std::string& error) {
  const auto failed = [&](const std::string& why) {
    error = name + ": " + why;
    return std::nullopt;
  };
  if (bytes.empty()) return failed("the file is empty");
  // Only PNG, whose size is in its first chunk: a huge one is refused before the decoder
  // allocates for it.
  static constexpr char kPng[] = "\x89PNG\r\n\x1a\n";
  // 24 bytes cover the signature (8), the chunk's length (4) and type (4), and the width and
  // height (4 each). The length is tested first, so the reads at 16 and 20 stay inside.
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kPng, 8) != 0 ||
      std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
    return failed("not a PNG picture");
  if (!sideFits(be32(bytes, 16), be32(bytes, 20)))
    return failed(std::to_string(be32(bytes, 16)) + " x " + std::to_string(be32(bytes, 20)) +
                  " pixels, outside 1 to " + std::to_string(kMostPictureSide) + " a side");
  // The stream reads `bytes` in place, and its length is passed as an int. The loader does not
  // close it, so it is closed here on success and failure alike.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return failed(SDL_GetError());
  Surface loaded(IMG_LoadPNG_RW(rw));
  SDL_RWclose(rw);
  if (!loaded) return failed(std::string("not a picture that can be read: ") + IMG_GetError());
  // A negative side becomes 0, which sideFits refuses.
  if (!sideFits(static_cast<std::uint64_t>(std::max(loaded->w, 0)),
                static_cast<std::uint64_t>(std::max(loaded->h, 0))))
    return failed(std::to_string(loaded->w) + " x " + std::to_string(loaded->h) +
                  " pixels, outside 1 to " + std::to_string(kMostPictureSide) + " a side");
  // SDL names this format by its 32-bit value; on a little-endian machine the bytes in memory run
  // red, green, blue, alpha.
  Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
  if (!rgba) return failed(SDL_GetError());
  Picture p;
  p.width = rgba->w;
  p.height = rgba->h;
  const auto row = static_cast<std::size_t>(p.width) * 4;
  p.rgba.resize(row * static_cast<std::size_t>(p.height));
  // SDL asks for the lock before the pixels of some surfaces may be touched, so the copy stays
  // between the two calls.
  SDL_LockSurface(rgba.get());
  // Rows may be padded; copy them tight.
  for (std::size_t y = 0; y < static_cast<std::size_t>(p.height); ++y)
    std::memcpy(
        p.rgba.data() + y * row,
        static_cast<const unsigned char*>(rgba->pixels) + y * static_cast<std::size_t>(rgba->pitch),
        row);
  SDL_UnlockSurface(rgba.get());
  return p;
}

std::optional<Picture> decodePicture(const std::filesystem::path& file, std::string& error) {
  const engine::FileRead in = engine::readWholeFile(file, kMostPictureBytes);
  if (!in) {
    error = in.error;
    return std::nullopt;
  }
  return decodePicture(in.bytes, file.string(), error);
}

Picture checkerPicture() {
  constexpr int kSide = 8;
  Picture p{kSide, kSide, std::vector<std::uint8_t>(kSide * kSide * 4)};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      std::uint8_t* px = &p.rgba[static_cast<std::size_t>((y * kSide + x) * 4)];
      // Squares of 2 by 2 pixels, magenta where the sum is even: x 2, y 0 gives 1 and is black, x
      // 2, y 2 gives 2 and is lit.
      const bool lit = (x / 2 + y / 2) % 2 == 0;
      px[0] = lit ? 255 : 0;
      px[1] = 0;
      px[2] = lit ? 255 : 0;
      px[3] = 255;
    }
  return p;
}

}  // namespace desktop
