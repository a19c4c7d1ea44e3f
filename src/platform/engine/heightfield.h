#pragma once
// A grid of ground heights: what a terrain is made of, shared by the physics world (its
// heightfield shape), the navigation mesh and the renderer, so all three see the same ground.
// Read from a 16-bit greyscale binary PGM (P5, largest value 65535), black the lowest ground
// and white `height` metres above it; samples run along x within a row, rows along z, the
// first row at -z. Centred on its origin: it spans x in [-width/2, width/2], z likewise.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace engine {

struct Heightfield {
  int columns = 0;             // samples along x
  int rows = 0;                // samples along z
  float width = 0;             // metres along x
  float depth = 0;             // metres along z
  std::vector<float> heights;  // metres, rows * columns, row by row

  // Parses PGM bytes into a field `width` × `depth` metres, white `height` metres high. A file
  // that is not a 16-bit P5 image of at least 2 × 2 samples, or is cut short, gives nothing and
  // says why in `error`.
  static std::optional<Heightfield> fromPgm(std::string_view bytes, float width, float height,
                                            float depth, std::string& error);

  float spacingX() const { return width / static_cast<float>(columns - 1); }
  float spacingZ() const { return depth / static_cast<float>(rows - 1); }
  float at(int column, int row) const {
    return heights[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                   static_cast<std::size_t>(column)];
  }
  // The sample's place in the field's own frame.
  Vec3 point(int column, int row) const;
  float lowest() const;
  float highest() const;
  // The ground height under a point of the field's frame, on the same two triangles a cell is
  // cut into everywhere (corner (c+1, r) to (c, r+1)); clamped to the field's edges.
  float heightAt(float x, float z) const;
  // Unit upward normal of the ground there.
  Vec3 normalAt(float x, float z) const;
  // Degrees between the ground there and level ground.
  float slopeAt(float x, float z) const;
  // Triangle `k` (0 or 1) of cell (column, row), counter-clockwise seen from above.
  void cellTriangle(int column, int row, int k, int out[3][2]) const;
};

}  // namespace engine
