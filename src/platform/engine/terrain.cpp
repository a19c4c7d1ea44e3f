/*
 * Turns a heightmap resource into one cached grid and answers height and collision queries from
 * it. Both heightAt and shape go through field(), so whichever runs first triggers the load, and
 * heightmap and size must be set by then: later changes to them don't reach the cached grid.
 */
#include "platform/engine/terrain.h"

#include "platform/engine/engine.h"
#include "platform/engine/field_value.h"
#include "platform/engine/type_registry.h"

namespace engine {

const std::shared_ptr<const Heightfield>& Terrain::field() const {
  if (field_) return field_;
  // Stands as the reason when loadText gives no bytes, since fromPgm is then not run.
  std::string error = "no such resource";
  std::optional<Heightfield> read;
  if (auto bytes = engine().loadText(heightmap.path))
    read = Heightfield::fromPgm(*bytes, size.x, size.y, size.z, error);
  if (!read) {
    engine().logError("terrain " + objectPath(&object()) + ": heightmap '" + heightmap.path +
                      "': " + error + "; the ground is flat");
    Heightfield flat;
    // Two samples a side make a single cell; an extent of zero or less becomes 1 metre, so the
    // cell keeps an area.
    flat.columns = flat.rows = 2;
    flat.width = size.x > 0 ? size.x : 1;
    flat.depth = size.z > 0 ? size.z : 1;
    flat.heights.assign(4, 0.0f);
    read = std::move(flat);
  }
  field_ = std::make_shared<const Heightfield>(std::move(*read));
  return field_;
}

float Terrain::heightAt(const Vec3& world) const {
  const Vec3 origin = transform().position();
  const Vec3 local = transform().rotation().inverse() * (world - origin);
  // Only y is added back, so tilt is not handled. With origin.y 5, a grid height of 2 and center.y
  // 1, the result is 8.
  return origin.y + field()->heightAt(local.x - center.x, local.z - center.z) + center.y;
}

ShapeDesc Terrain::shape() const {
  ShapeDesc d;
  d.kind = ShapeKind::Heightfield;
  d.heightfield = field();
  d.center = center;
  return d;
}

void registerTerrain(engine::TypeRegistry& registry) {
  // The quoted names are the keys scene data uses; renaming one breaks scenes that set it.
  registry.add<Terrain>("Terrain", [](auto& t) {
    t.field("center", &Terrain::center);
    t.field("heightmap", &Terrain::heightmap, "16-bit greyscale PGM under resources/");
    t.field("size", &Terrain::size, "metres: x across, y the height of white, z along");
    t.field("lowMaterial", &Terrain::lowMaterial, "material of the low ground");
    t.field("highMaterial", &Terrain::highMaterial, "material of the high ground");
    t.field("steepMaterial", &Terrain::steepMaterial, "material of the steep slopes");
    t.field("highFrom", &Terrain::highFrom, "metres where the high material begins");
    t.field("highTo", &Terrain::highTo, "metres where it is all there is");
    t.field("steepFrom", &Terrain::steepFrom, "degrees where the steep material begins");
    t.field("steepTo", &Terrain::steepTo, "degrees where it is all there is");
  });
}

}  // namespace engine
