#pragma once
// Picture files (PNG) decoded to tight 8-bit RGBA rows (top row first), checked before anything
// is allocated for them. No GL here.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
};

// Far beyond any picture this game ships, and small enough that width × height × 4 fits
// every size type on the way to the GPU.
inline constexpr int kMostPictureSide = 8192;

// Nothing, with `error` naming the file and the fault, when it cannot be used.
std::optional<Picture> decodePicture(const std::filesystem::path& file, std::string& error);
std::optional<Picture> decodePicture(const std::string& bytes, const std::string& name,
                                     std::string& error);

// The stand-in for a picture that cannot be used: a magenta and black checker nobody takes for
// the real thing.
Picture checkerPicture();

}  // namespace desktop
