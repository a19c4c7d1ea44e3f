#pragma once
// Ground shaped by a heightmap: one component gives the physics world a heightfield shape, the
// navigation mesh its triangles and the renderer its mesh, all from the same grid. The grid is a
// 16-bit greyscale PGM under resources/ (see heightfield.h), stretched over `size` (x across, y
// the height of white, z along), centred on the object; the object's scale is not applied.
// Static ground only: it takes no Rigidbody.
//
// How it looks is the front-end's business, told by the fields below: `lowMaterial` on the low
// ground, `highMaterial` from `highFrom` metres up, fully from `highTo`; `steepMaterial` on
// slopes from `steepFrom` degrees, fully from `steepTo`.
#include <memory>
#include <string>

#include "platform/engine/asset.h"
#include "platform/engine/collider.h"
#include "platform/engine/heightfield.h"

namespace engine {

class Terrain : public Collider {
 public:
  Resource heightmap;  // e.g. "terrain/level7.pgm"
  Vec3 size{100, 10, 100};
  std::string lowMaterial = "sand";
  std::string highMaterial = "sand";
  std::string steepMaterial = "sandstone";
  float highFrom = 2, highTo = 4;
  float steepFrom = 18, steepTo = 30;

  // The grid, read on first use and kept. A heightmap that cannot be read is logged once, with
  // the object and the file, and the ground is flat instead (so the level still stands).
  const std::shared_ptr<const Heightfield>& field() const;
  // The ground height under a world point (the object's rotation about y is allowed for).
  float heightAt(const Vec3& world) const;
  ShapeDesc shape() const override;

 private:
  mutable std::shared_ptr<const Heightfield> field_;
};

}  // namespace engine
