#include "level/objective_hud.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "level/level_outcome.h"
#include "localization/localization_manager.h"
#include "platform/character_kit/bot_goal.h"
#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/camera.h"

namespace game {
namespace {

// The reference canvas the HUD is laid out on: 1280 × 720, origin at the centre, y up.
constexpr float kHalfWidth = 640;
constexpr float kHalfHeight = 360;

float flatDistance(const engine::Vec3& a, const engine::Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

void registerObjectiveHud(engine::TypeRegistry& registry) {
  registry.add<ObjectiveHud>("ObjectiveHud", [](auto& t) {
    t.field("label", &ObjectiveHud::label, "text showing the current step");
    t.field("distance", &ObjectiveHud::distance, "text showing the metres to it");
    t.field("marker", &ObjectiveHud::marker, "HUD element put over the step's point");
    t.field("current", &ObjectiveHud::current, "text key of the step shown; empty once done");
    t.field("edgeMargin", &ObjectiveHud::edgeMargin, "reference pixels kept from the edge");
  });
}

void ObjectiveHud::update() {
  // Kept while it stays the active player: the search visits every object.
  engine::Object* player = player_.get();
  if (!player || player->destroyed() || !player->activeInHierarchy() || player->tag() != "Player")
    player_ = player = engine().findWithTag("Player");
  if (!player) return;
  kit::BotGoal* step = kit::advanceObjective(engine(), *player);
  static const std::string kNone;
  const std::string& key = step ? step->label : kNone;
  if (key != current) {
    current = key;
    engine().trace().emit("objective.shown", {{"label", key}});
  }
  if (!step) {
    show("", 0, false);
    return;
  }
  // Built in place every frame: the same text in the same room allocates nothing.
  const std::string* text = LocalizationManager::GetInstance(engine()).GetValue(key);
  shown_.assign(text ? *text : kNone);
  if (step->parsedAction() == kit::BotAction::Clear) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits,
                                   kit::hostilesLeft(engine(), step->clearGroup()))
                         .ptr;
    shown_.append(" (").append(digits, end).append(")");
  }
  const auto point = step->markerPoint(*player);
  show(shown_, point ? flatDistance(*point, player->transform().position()) : 0, point.has_value());
  if (point) placeMarker(*point);
}

void ObjectiveHud::show(const std::string& text, float metres, bool hasPoint) {
  if (engine::Text* l = label.get()) l->text = text;
  if (engine::Text* d = distance.get()) {
    char buf[24];
    char* end = buf;
    if (hasPoint) {
      end = std::to_chars(buf, buf + sizeof buf - 2, static_cast<int>(metres)).ptr;
      *end++ = ' ';
      *end++ = 'm';
    }
    d->text.assign(buf, end);
  }
  level::setActive(marker, hasPoint);
}

// Projected as the main camera sees it; a point behind the camera is mirrored to the edge it is
// nearer to, so the marker still says which way to turn.
void ObjectiveHud::placeMarker(const engine::Vec3& point) {
  engine::Object* m = marker.get();
  engine::Camera* cam = engine::Camera::main(engine());
  if (!m || !cam) return;
  const engine::Vec3 local = cam->transform().inverseTransformPoint(point + engine::Vec3{0, 1, 0});
  const float focal = kHalfHeight / std::tan(cam->fieldOfView * std::numbers::pi_v<float> / 360.0f);
  const float depth = std::max(std::fabs(local.z), 0.01f);
  float x = local.x / depth * focal;
  float y = local.y / depth * focal;
  const bool offScreen = local.z <= 0 || std::fabs(x) > kHalfWidth - edgeMargin ||
                         std::fabs(y) > kHalfHeight - edgeMargin;
  if (offScreen) {
    // Pushed out along its direction to the canvas' edge.
    if (local.z <= 0 && std::fabs(x) < 1) x = 1;
    const float sx = (kHalfWidth - edgeMargin) / std::max(std::fabs(x), 1e-3f);
    const float sy = (kHalfHeight - edgeMargin) / std::max(std::fabs(y), 1e-3f);
    const float s = local.z <= 0 ? sx : std::min(sx, sy);
    x *= s;
    y = std::clamp(y * s, -(kHalfHeight - edgeMargin), kHalfHeight - edgeMargin);
  }
  m->transform().setLocalPosition({x, y, 0});
}

}  // namespace game
