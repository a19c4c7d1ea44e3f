/*
 * Turns a 16-bit PGM image into a grid of ground heights in metres and answers questions about the
 * ground between its samples. Parsing checks the header and byte count before filling the grid, so
 * a rejected image yields no partial field. The queries clamp a position to the grid, pick its
 * cell, then work on one of the cell's two triangles. Height, normal and slope must keep the same
 * diagonal, or they would describe different surfaces.
 */
#include "platform/engine/heightfield.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {
namespace {

constexpr float kDegrees = 57.29578f;
// The largest grid read: a terrain bigger than this is a mistake, not a level.
constexpr long kMostSamples = 4096L * 4096L;

// One header number of a PGM: skips blanks and # comments before it.
bool headerNumber(std::string_view bytes, std::size_t& at, long& out) {
  while (at < bytes.size()) {
    const auto ch = static_cast<unsigned char>(bytes[at]);
    if (std::isspace(ch)) {
      ++at;
    } else if (ch == '#') {
      while (at < bytes.size() && bytes[at] != '\n') ++at;
    } else {
      break;
    }
  }
  // Running out of bytes and meeting a non-digit, such as a minus sign, both fail here.
  if (at >= bytes.size() || !std::isdigit(static_cast<unsigned char>(bytes[at]))) return false;
  out = 0;
  while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at]))) {
    out = out * 10 + (bytes[at++] - '0');
    // Checked after every digit, so a long run of digits stops before `out` can overflow.
    if (out > kMostSamples) return false;
  }
  return true;
}

}  // namespace

std::optional<Heightfield> Heightfield::fromPgm(std::string_view bytes, float width, float height,
                                                float depth, std::string& error) {
  // The comparisons are negated so that NaN fails them too; the sum catches infinities. A height
  // of 0 is allowed and gives flat ground.
  if (!(width > 0) || !(depth > 0) || !(height >= 0) || !std::isfinite(width + height + depth)) {
    error = "a terrain needs a positive width and depth and a height of 0 or more";
    return std::nullopt;
  }
  if (!bytes.starts_with("P5")) {
    error = "not a binary greyscale PGM (it must start with P5)";
    return std::nullopt;
  }
  std::size_t at = 2;
  long columns = 0, rows = 0, maxValue = 0;
  // The three numbers must be read in this order, since each call moves `at` on to the byte after
  // its number.
  if (!headerNumber(bytes, at, columns) || !headerNumber(bytes, at, rows) ||
      !headerNumber(bytes, at, maxValue) || at >= bytes.size() ||
      !std::isspace(static_cast<unsigned char>(bytes[at]))) {
    error = "the PGM header is broken";
    return std::nullopt;
  }
  // Only one byte is skipped, because a sample byte may itself have the value of a blank.
  ++at;  // the one blank before the samples
  if (maxValue != 65535) {
    error =
        "the PGM must have 16-bit samples (largest value 65535), not " + std::to_string(maxValue);
    return std::nullopt;
  }
  // Two samples each way are the least that form a cell; with one, the spacing would divide by
  // zero.
  if (columns < 2 || rows < 2 || columns * rows > kMostSamples) {
    error = "a terrain needs 2 to 4096 samples each way, not " + std::to_string(columns) + " x " +
            std::to_string(rows);
    return std::nullopt;
  }
  const auto count = static_cast<std::size_t>(columns * rows);
  // Checked before the grid is allocated, so a short file cannot claim a huge one. Extra bytes
  // after the samples are ignored.
  if (bytes.size() - at < count * 2) {
    error = "the PGM is cut short: " + std::to_string(count) + " samples expected, " +
            std::to_string((bytes.size() - at) / 2) + " found";
    return std::nullopt;
  }
  Heightfield f;
  f.columns = static_cast<int>(columns);
  f.rows = static_cast<int>(rows);
  f.width = width;
  f.depth = depth;
  f.heights.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Big-endian, as the format has it.
    const auto hi = static_cast<unsigned char>(bytes[at + 2 * i]);
    const auto lo = static_cast<unsigned char>(bytes[at + 2 * i + 1]);
    // With `height` 10, bytes 0x80 0x00 make 32768, which is about 5.0 metres.
    f.heights[i] = static_cast<float>((hi << 8) | lo) / 65535.0f * height;
  }
  return f;
}

Vec3 Heightfield::point(int column, int row) const {
  return {-width * 0.5f + static_cast<float>(column) * spacingX(), at(column, row),
          -depth * 0.5f + static_cast<float>(row) * spacingZ()};
}

float Heightfield::lowest() const {
  return heights.empty() ? 0 : *std::min_element(heights.begin(), heights.end());
}
float Heightfield::highest() const {
  return heights.empty() ? 0 : *std::max_element(heights.begin(), heights.end());
}

float Heightfield::heightAt(float x, float z) const {
  // Position in units of samples: with width 8 and 5 columns the spacing is 2, so x = 1 gives 2.5,
  // halfway between columns 2 and 3.
  const float gx = std::clamp((x + width * 0.5f) / spacingX(), 0.0f, float(columns - 1));
  const float gz = std::clamp((z + depth * 0.5f) / spacingZ(), 0.0f, float(rows - 1));
  // On the far edge `gx` equals columns - 1; holding the cell at columns - 2 keeps c + 1 inside
  // the grid, and `u` becomes 1.
  const int c = std::min(static_cast<int>(gx), columns - 2);
  const int r = std::min(static_cast<int>(gz), rows - 2);
  const float u = gx - static_cast<float>(c), v = gz - static_cast<float>(r);
  const float h00 = at(c, r), h10 = at(c + 1, r), h01 = at(c, r + 1), h11 = at(c + 1, r + 1);
  // The cell's diagonal runs from (c+1, r) to (c, r+1): below it u + v <= 1.
  if (u + v <= 1) return h00 + (h10 - h00) * u + (h01 - h00) * v;
  // Measured back from the far corner. With h10 = 1, h01 = 2, h11 = 5 and u = v = 0.75 this gives
  // 5 - 0.75 - 1 = 3.25. On the diagonal both formulas agree, so the ground has no step there.
  return h11 + (h01 - h11) * (1 - u) + (h10 - h11) * (1 - v);
}

Vec3 Heightfield::normalAt(float x, float z) const {
  // The normal of the triangle under the point, as heightAt cuts the cell.
  const float gx = std::clamp((x + width * 0.5f) / spacingX(), 0.0f, float(columns - 1));
  const float gz = std::clamp((z + depth * 0.5f) / spacingZ(), 0.0f, float(rows - 1));
  const int c = std::min(static_cast<int>(gx), columns - 2);
  const int r = std::min(static_cast<int>(gz), rows - 2);
  const bool lower = (gx - static_cast<float>(c)) + (gz - static_cast<float>(r)) <= 1;
  int tri[3][2];
  cellTriangle(c, r, lower ? 0 : 1, tri);
  const Vec3 a = point(tri[0][0], tri[0][1]), b = point(tri[1][0], tri[1][1]),
             d = point(tri[2][0], tri[2][1]);
  // The normal is constant across a triangle, so it can jump from one triangle to the next.
  return (b - a).cross(d - a).normalized();
}

float Heightfield::slopeAt(float x, float z) const {
  // A unit normal's y is the cosine of the tilt; rounding can push it just past 1, where acos
  // would return NaN.
  return std::acos(std::clamp(normalAt(x, z).y, -1.0f, 1.0f)) * kDegrees;
}

void Heightfield::cellTriangle(int column, int row, int k, int out[3][2]) const {
  // Both orders make (b - a) × (c - a) point up, as the navigation library wants of floors.
  const int c = column, r = row;
  if (k == 0) {
    const int t[3][2] = {{c, r}, {c, r + 1}, {c + 1, r}};
    std::copy(&t[0][0], &t[0][0] + 6, &out[0][0]);
  } else {
    const int t[3][2] = {{c + 1, r}, {c, r + 1}, {c + 1, r + 1}};
    std::copy(&t[0][0], &t[0][0] + 6, &out[0][0]);
  }
}

}  // namespace engine
