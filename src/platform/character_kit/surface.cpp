/*
 * Decides what kind of surface an object is by trying sources in order: a Surface component, then
 * signs of a person, then the material of its look, with stone as the fallback. Material names are
 * turned into kinds, and back, through one small table.
 */
#include "platform/character_kit/surface.h"

#include <array>
#include <utility>

#include "platform/character_kit/character_motor.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/visual/mesh_renderer.h"

namespace kit {
namespace {

// Read in both directions, so each name and each kind may stand here only once. The array size is
// part of the type and must grow with a new entry.
constexpr std::array<std::pair<std::string_view, SurfaceKind>, 6> kKinds = {{
    {"stone", SurfaceKind::Stone},
    {"metal", SurfaceKind::Metal},
    {"wood", SurfaceKind::Wood},
    {"sand", SurfaceKind::Sand},
    {"grass", SurfaceKind::Grass},
    {"flesh", SurfaceKind::Flesh},
}};

// The shipped looks' materials that are not stone. A new material sounds like stone until it is
// listed here or its object carries a Surface.
constexpr std::array<std::pair<std::string_view, SurfaceKind>, 9> kLooks = {{
    {"metal", SurfaceKind::Metal},
    {"barrel", SurfaceKind::Metal},
    {"car_paint", SurfaceKind::Metal},
    {"lamp", SurfaceKind::Metal},
    {"wood", SurfaceKind::Wood},
    {"crate", SurfaceKind::Wood},
    {"ammo_box", SurfaceKind::Wood},
    {"dirt", SurfaceKind::Sand},
    {"grass", SurfaceKind::Grass},
}};

}  // namespace

// The match is exact, and `out` is left untouched on failure; kind() relies on that to keep its
// stone default.
bool surfaceFromName(std::string_view name, SurfaceKind& out) {
  for (const auto& [n, k] : kKinds)
    if (n == name) {
      out = k;
      return true;
    }
  return false;
}

std::string_view surfaceName(SurfaceKind k) {
  for (const auto& [n, kind] : kKinds)
    if (kind == k) return n;
  return "stone";
}

SurfaceKind Surface::kind() const {
  SurfaceKind k = SurfaceKind::Stone;
  surfaceFromName(material, k);
  return k;
}

// Only reports the bad name; `material` keeps it, and kind() goes on answering stone.
void Surface::awake() {
  SurfaceKind k;
  if (!surfaceFromName(material, k))
    engine().logError("Surface on '" + object().name() + "': unknown material '" + material +
                      "' (stone, metal, wood, sand, grass or flesh); it is taken as stone");
}

SurfaceKind surfaceOf(const engine::Object* o) {
  if (!o) return SurfaceKind::Stone;
  // A Surface settles the matter even when its material is unknown: the answer is then stone, and
  // the look is not asked.
  if (const Surface* s = o->getComponentInParent<Surface>()) return s->kind();
  // People: the characters and the player's own body.
  if (o->getComponentInParent<NPCAI>() || o->getComponentInParent<CharacterMotor>())
    return SurfaceKind::Flesh;
  // Unlike the checks above, this reads only the object itself, not its parents.
  if (const auto* look = o->getComponent<engine::MeshRenderer>())
    for (const auto& [name, kind] : kLooks)
      if (name == look->material) return kind;
  return SurfaceKind::Stone;
}

void registerSurface(engine::TypeRegistry& registry) {
  registry.add<Surface>("Surface", [](auto& t) {
    t.field("material", &Surface::material,
            "stone, metal, wood, sand, grass or flesh: the sound and mark of a hit, the footsteps");
  });
}

}  // namespace kit
