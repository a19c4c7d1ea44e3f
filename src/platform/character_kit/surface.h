#pragma once
// What a thing is made of, as far as a bullet or a boot can tell: it picks the sound and the
// mark of a shot striking it and the footsteps of someone walking on it. A Surface component
// says so outright; otherwise people are flesh and the look's material decides (a barrel is
// metal, a crate wood, dirt sand), and anything else is stone.
#include <string>
#include <string_view>

#include "platform/engine/component.h"

namespace engine {
class Object;
}

namespace kit {

enum class SurfaceKind { Stone, Metal, Wood, Sand, Grass, Flesh };

class Surface : public engine::Component {
 public:
  std::string material = "stone";  // stone, metal, wood, sand, grass or flesh

  void awake() override;  // tells of a material it does not know
  SurfaceKind kind() const;
};

// The kind of `o` (or of the nearest parent that says); stone for nothing at all.
SurfaceKind surfaceOf(const engine::Object* o);
std::string_view surfaceName(SurfaceKind k);
// The kind a name stands for, a Surface's material or a look's; false if it names none.
bool surfaceFromName(std::string_view name, SurfaceKind& out);

}  // namespace kit
