/*
 * Builds a list of 2D lines and polygons from the colliders in the scene, ready to be painted in
 * order. buildWorldView() copies the main camera into a ViewCamera, and WorldBuilder gives each
 * collider a role, makes its outline or faces in world space, moves them to camera space, clips
 * them and projects them to pixels. Clipping has to come before projection, because dividing by a
 * depth near or below zero gives meaningless points. Hiding relies only on dropping back faces and
 * on the final sort, as there is no depth buffer.
 */
#include "world_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "platform/character_kit/damageable.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/engine/collider.h"
#include "platform/engine/widgets/camera.h"

namespace desktop {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

engine::Vec3 ViewCamera::toCamera(const Vec3& world) const {
  return rotation.inverse() * (world - position);
}

// The scale f makes y / z reach 1 at the top edge of the view. With a 90 degree field of view f is
// 1, so in a 1280 x 720 window the point (0, 1, 2) lands at x = 640, y = 720 - 1.5 * 360 = 180.
// The floor on z only prevents a division by zero; it does not make points behind the camera
// valid.
engine::Vec2 ViewCamera::project(const Vec3& cam) const {
  const float f = 1.0f / std::tan(fovDegrees * 0.5f * 3.14159265f / 180.0f);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float aspect = h > 0 ? w / h : 1.0f;
  const float z = std::max(cam.z, 1e-6f);
  return {(cam.x * f / (aspect * z) + 1) * 0.5f * w, h - (cam.y * f / z + 1) * 0.5f * h};
}

// Each side plane keeps points up to twice the view's half extent, so a 1280 wide window yields x
// from -640 to 1920. The side normals are not unit length, which is fine because the clippers use
// only the sign and ratio of distances. There is no far plane; distant shapes are dropped whole in
// WorldBuilder::add().
std::vector<ClipPlane> ViewCamera::clipPlanes() const {
  const float ty = 2 * std::tan(fovDegrees * 0.5f * 3.14159265f / 180.0f);
  const float tx =
      ty * (height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f);
  return {{{0, 0, 1}, -std::max(nearClip, 0.05f)},
          {{-1, 0, tx}, 0},
          {{1, 0, tx}, 0},
          {{0, -1, ty}, 0},
          {{0, 1, ty}, 0}};
}

std::optional<std::pair<Vec3, Vec3>> clipSegment(Vec3 a, Vec3 b, const ClipPlane& plane) {
  const float da = plane.distance(a), db = plane.distance(b);
  if (da < 0 && db < 0) return std::nullopt;
  // The crossing lies at the share da / (da - db) of the way. With da = -1 and db = 3 that is
  // 0.25. The signs differ here, so the divisor is not zero, and at most one end is moved.
  if (da < 0) a = a + (b - a) * (da / (da - db));
  if (db < 0) b = b + (a - b) * (db / (db - da));
  return std::pair{a, b};
}

// Walks the edges in order, keeping inside corners and adding a point where an edge crosses the
// plane, so the result stays in order around its rim. A square with one corner cut off comes back
// with five points. Corners exactly on the plane count as inside.
std::vector<Vec3> clipPolygon(const std::vector<Vec3>& poly, const ClipPlane& plane) {
  std::vector<Vec3> out;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    const Vec3& cur = poly[i];
    const Vec3& next = poly[(i + 1) % poly.size()];
    const float dc = plane.distance(cur), dn = plane.distance(next);
    if (dc >= 0) out.push_back(cur);
    if ((dc >= 0) != (dn >= 0)) out.push_back(cur + (next - cur) * (dc / (dc - dn)));
  }
  return out.size() >= 3 ? out : std::vector<Vec3>{};
}

Color colorOf(WorldRole role) {
  struct Entry {
    WorldRole role;
    Color color;
  };
  static constexpr Entry kColors[] = {
      {WorldRole::Solid, {0.55f, 0.60f, 0.68f, 1}}, {WorldRole::Trigger, {1.0f, 0.85f, 0.2f, 0.8f}},
      {WorldRole::Pickup, {0.3f, 0.95f, 0.45f, 1}}, {WorldRole::Character, {1.0f, 0.3f, 0.3f, 1}},
      {WorldRole::Target, {1.0f, 0.6f, 0.25f, 1}},  {WorldRole::Moving, {0.75f, 0.55f, 0.95f, 1}},
  };
  for (const Entry& e : kColors)
    if (e.role == role) return e.color;
  return Color::white();
}

namespace {

// Corner i of a box has the sign of x, y, z in bits 0, 1, 2.
struct Face {
  std::array<int, 4> corners;
  Vec3 normal;
};
// Neighbouring corners in each list differ in one bit, so the list follows the box's edges and
// never cuts across the face. The normal must match the side the corners share, since both culling
// and lighting use it.
constexpr Face kFaces[] = {
    {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 4, 6, 2}, {-1, 0, 0}}, {{2, 6, 7, 3}, {0, 1, 0}},
    {{0, 1, 5, 4}, {0, -1, 0}}, {{4, 5, 7, 6}, {0, 0, 1}},  {{0, 2, 3, 1}, {0, 0, -1}},
};
constexpr int kCircleSegments = 24;

Color scaled(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

// Looks on the object and then up through its parents, so a collider on a child part counts when
// the component sits higher up.
bool answers(const engine::Object& o, std::string_view op) {
  for (const engine::Object* p = &o; p; p = p->parent())
    for (const auto& c : p->components())
      if (c->type() && c->type()->op(op)) return true;
  return false;
}

// Holds references to the engine and camera, so both must outlive it. The clip planes and object
// sets are worked out once and shared by all colliders of the frame.
class WorldBuilder {
 public:
  WorldBuilder(const engine::Engine& e, const ViewCamera& cam, const engine::Object& viewer)
      : engine_(e), cam_(cam), planes_(cam.clipPlanes()) {
    // The camera's object and its ancestors are left out, or the player's own body would be drawn
    // around the eye.
    for (const engine::Object* p = &viewer; p; p = p->parent()) viewer_.insert(p);
    if (auto* registry = e.findComponent<kit::NPCRegistry>())
      for (const auto& npc : registry->npcs)
        if (npc) characters_.insert(npc.get());
  }

  void addAll(WorldFrame& out) {
    for (engine::Object* root : engine_.roots())
      for (engine::Collider* c : root->getComponentsInChildren<engine::Collider>())
        if (c->enabled() && !viewer_.count(&c->object())) add(*c, out);
  }

 private:
  // The first match wins, so the order matters: a registered character that is also damageable
  // stays a Character, and a trigger that can be picked up is a Pickup. The rigidbody is looked
  // for on the collider's own object only, and a kinematic one counts as Solid.
  WorldRole roleOf(const engine::Collider& c) const {
    const engine::Object& o = c.object();
    for (const engine::Object* p = &o; p; p = p->parent())
      if (characters_.count(p)) return WorldRole::Character;
    if (dynamic_cast<const engine::CharacterBody*>(&c)) return WorldRole::Character;
    if (answers(o, "PickUpItem")) return WorldRole::Pickup;
    if (o.getComponentInParent<kit::Damageable>()) return WorldRole::Target;
    if (c.isTrigger) return WorldRole::Trigger;
    if (auto* rb = o.getComponent<engine::Rigidbody>(); rb && !rb->isKinematic)
      return WorldRole::Moving;
    return WorldRole::Solid;
  }

  void add(const engine::Collider& c, WorldFrame& out) {
    const WorldRole role = roleOf(c);
    const engine::ShapeDesc s = c.shape();
    const engine::Transform& t = c.transform();
    const Vec3 centre = t.position() + t.rotation() * s.center;
    // Skips a shape only when even its nearest point is past the far distance. With farClip 1000
    // and a centre 1010 ahead, radius 5 is skipped and radius 20 is kept and drawn whole.
    if (cam_.toCamera(centre).z - boundingRadius(s) > cam_.farClip) return;
    switch (s.kind) {
      case engine::ShapeKind::Box:
        addBox(centre, t.rotation(), s.halfExtents, role, c.isTrigger, out);
        break;
      case engine::ShapeKind::Sphere:
        addSphere(centre, s.radius, colorOf(role), out);
        break;
      case engine::ShapeKind::Capsule:
        addCapsule(centre, t.rotation(), s.radius, s.height, colorOf(role), out);
        break;
    }
  }

  static float boundingRadius(const engine::ShapeDesc& s) {
    switch (s.kind) {
      case engine::ShapeKind::Box:
        return s.halfExtents.length();
      case engine::ShapeKind::Sphere:
        return s.radius;
      case engine::ShapeKind::Capsule:
        // A capsule lower than its own width acts as a sphere, so the radius takes over from half
        // the height.
        return std::max(s.radius, s.height / 2);
    }
    return 0;
  }

  void addBox(const Vec3& centre, const engine::Quat& rot, const Vec3& half, WorldRole role,
              bool trigger, WorldFrame& out) {
    std::array<Vec3, 8> corners;
    for (int i = 0; i < 8; ++i)
      corners[static_cast<std::size_t>(i)] =
          centre +
          rot * Vec3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
    const Color base = colorOf(role);
    if (trigger || role == WorldRole::Character) {
      // Joins corners that differ in one bit, starting from the one where that bit is clear, so
      // each of the 12 edges is drawn once.
      for (int i = 0; i < 8; ++i)
        for (int bit : {1, 2, 4})
          if (!(i & bit))
            addLine(corners[static_cast<std::size_t>(i)],
                    corners[static_cast<std::size_t>(i | bit)], base, out);
      return;
    }
    // Fixed in world space, so shading does not change as the camera turns.
    static const Vec3 kLight = Vec3{0.35f, 0.85f, -0.4f}.normalized();
    for (const Face& f : kFaces) {
      const Vec3 n = rot * f.normal;
      Vec3 mid;
      std::vector<Vec3> poly;
      for (int k : f.corners) {
        mid += corners[static_cast<std::size_t>(k)] * 0.25f;
        poly.push_back(cam_.toCamera(corners[static_cast<std::size_t>(k)]));
      }
      // The test uses the direction from the eye to this face, not the camera's forward direction,
      // because perspective can reveal faces that point slightly away from the view axis. Faces
      // seen edge-on are dropped too.
      if (n.dot(mid - cam_.position) >= 0) continue;  // faces away
      // Brightness runs from 0.35 for faces turned from the light to 1 for those facing it, so the
      // 0.3 outline is darker than any face.
      const float light = 0.35f + 0.65f * std::max(0.0f, n.dot(kLight));
      addPolygon(poly, scaled(base, light), scaled(base, 0.3f), out);
    }
  }

  void addSphere(const Vec3& centre, float r, Color color, WorldFrame& out) {
    const Vec3 axes[3][2] = {
        {{1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}}};
    for (const auto& a : axes) addCircle(centre, a[0] * r, a[1] * r, color, out);
  }

  void addCapsule(const Vec3& centre, const engine::Quat& rot, float r, float height, Color color,
                  WorldFrame& out) {
    // Half the length of the straight part: height 2 and radius 0.5 give 0.5. A height under twice
    // the radius gives 0, which leaves a sphere's outline.
    const float reach = std::max(0.0f, height / 2 - r);
    const Vec3 up = rot * Vec3{0, 1, 0}, x = rot * Vec3{r, 0, 0}, z = rot * Vec3{0, 0, r};
    const Vec3 top = centre + up * reach, bottom = centre - up * reach;
    addCircle(top, x, z, color, out);
    addCircle(bottom, x, z, color, out);
    // These two upright loops are ellipses reaching the capsule's tips, which stand in for its
    // rounded ends.
    addCircle(centre, x, up * (reach + r), color, out);
    addCircle(centre, z, up * (reach + r), color, out);
    for (const Vec3& side : {x, -x, z, -z}) addLine(top + side, bottom + side, color, out);
  }

  // The vectors u and v are half axes, so unequal lengths give an ellipse. Each of the 24 chords
  // spans 15 degrees.
  void addCircle(const Vec3& centre, const Vec3& u, const Vec3& v, Color color, WorldFrame& out) {
    constexpr float kStep = 2 * 3.14159265f / kCircleSegments;
    for (int i = 0; i < kCircleSegments; ++i) {
      const float a0 = kStep * static_cast<float>(i), a1 = a0 + kStep;
      addLine(centre + u * std::cos(a0) + v * std::sin(a0),
              centre + u * std::cos(a1) + v * std::sin(a1), color, out);
    }
  }

  void addLine(const Vec3& a, const Vec3& b, Color color, WorldFrame& out) {
    std::optional<std::pair<Vec3, Vec3>> clipped{{cam_.toCamera(a), cam_.toCamera(b)}};
    for (const ClipPlane& plane : planes_)
      if (!(clipped = clipSegment(clipped->first, clipped->second, plane))) return;
    WorldPrim p;
    p.points = {cam_.project(clipped->first), cam_.project(clipped->second)};
    p.color = color;
    // Measured after clipping, so a long line that runs behind the camera is sorted by its visible
    // part.
    p.depth = std::max(clipped->first.length(), clipped->second.length());
    out.prims.push_back(std::move(p));
  }

  void addPolygon(const std::vector<Vec3>& camPoly, Color fill, Color outline, WorldFrame& out) {
    std::vector<Vec3> poly = camPoly;
    for (const ClipPlane& plane : planes_)
      if ((poly = clipPolygon(poly, plane)).empty()) return;
    WorldPrim p;
    p.filled = true;
    p.color = fill;
    p.outline = outline;
    for (const Vec3& v : poly) {
      p.points.push_back(cam_.project(v));
      p.depth = std::max(p.depth, v.length());
    }
    out.prims.push_back(std::move(p));
  }

  const engine::Engine& engine_;
  const ViewCamera& cam_;
  std::vector<ClipPlane> planes_;
  std::unordered_set<const engine::Object*> viewer_;
  std::unordered_set<const engine::Object*> characters_;
};

// Projects a level direction straight ahead, which lands where the distant ground meets the sky.
// With a 60 degree view, pitching down 30 degrees puts it on row 0.
float horizonRow(const ViewCamera& cam) {
  const Vec3 forward = cam.rotation * Vec3{0, 0, 1};
  const float h = static_cast<float>(cam.height);
  const Vec3 level = Vec3{forward.x, 0, forward.z}.normalized();
  if (level.length() > 0) {
    const Vec3 local = cam.rotation.inverse() * level;
    if (local.z > 1e-4f) return std::clamp(cam.project(local).y, 0.0f, h);
  }
  // Looking straight down or up leaves no usable level direction: down gives row 0, so all is
  // ground, and up gives the bottom row, so all is sky.
  return forward.y < 0 ? 0 : h;
}

}  // namespace

// Without an active main camera the frame comes back empty with hasCamera false, which callers can
// check before using horizonY.
WorldFrame buildWorldView(const engine::Engine& engine, int width, int height) {
  WorldFrame frame;
  const engine::Camera* camera = engine::Camera::main(engine);
  if (!camera || !camera->object().activeInHierarchy()) return frame;
  const engine::Transform& t = camera->transform();
  const ViewCamera cam{
      t.position(), t.rotation(), camera->fieldOfView, camera->nearClip, camera->farClip,
      width,        height};
  frame.hasCamera = true;
  frame.horizonY = horizonRow(cam);
  WorldBuilder(engine, cam, camera->object()).addAll(frame);
  // Nearer shapes must come later to cover farther ones. The stable sort keeps shapes of equal
  // depth in the order they were added.
  std::stable_sort(frame.prims.begin(), frame.prims.end(),
                   [](const WorldPrim& a, const WorldPrim& b) { return a.depth > b.depth; });
  return frame;
}

}  // namespace desktop
