/*
 * Turns the state of the running engine into a SceneView, the plain data one frame is drawn from.
 * build() takes the camera first, then the lights, then walks the scene's roots for meshes,
 * colliders, car shadows and particles, and ends with the people, the weapon in hand, shots and
 * marks. The order matters: shadows and marks read out.lights.sun and out.eye, so both must be
 * settled before them. SceneViewBuilder also carries state from frame to frame (last time and eye,
 * smoothed speed, the weapon last held, a ring of shot times), so one builder should see a scene's
 * frames in order. The free functions convert single components and hold no state.
 */
#include "scene_view.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <unordered_set>

#include "hash_unit.h"
#include "platform/character_kit/character_look.h"
#include "platform/character_kit/damageable.h"
#include "platform/character_kit/door.h"
#include "platform/character_kit/iron_sights.h"
#include "platform/character_kit/vehicle.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/engine/collider.h"
#include "platform/engine/terrain.h"
#include "platform/engine/visual/light.h"
#include "platform/engine/visual/mesh_renderer.h"
#include "platform/engine/visual/scene_environment.h"
#include "platform/engine/widgets/animator.h"
#include "platform/engine/widgets/camera.h"
#include "platform/engine/widgets/particle_system.h"
#include "view_model.h"

namespace desktop {

using engine::Object;

namespace {

constexpr float kPi = 3.14159265f;

glm::vec3 v3(const engine::Vec3& v) {
  return {v.x, v.y, v.z};
}
glm::vec3 rgb(const engine::Color& c) {
  return {c.r, c.g, c.b};
}
glm::vec4 rgba(const engine::Color& c) {
  return {c.r, c.g, c.b, c.a};
}
// The w component goes first, as glm's constructor expects it; another order would compile and
// give a wrong rotation.
glm::quat quat(const engine::Quat& q) {
  return {q.w, q.x, q.y, q.z};
}

// Walks from the object up through its parents, so a collider on a child part answers for what a
// component higher up can do. Components without type information are passed over.
bool answers(const Object& o, std::string_view op) {
  for (const Object* p = &o; p; p = p->parent())
    for (const auto& c : p->components())
      if (c->type() && c->type()->op(op)) return true;
  return false;
}

// The stand-in look of an undressed collider, by what it is.
Material standInMaterial(const engine::Collider& c) {
  Material m;
  m.texture = "textures/concrete";
  m.tiling = 0.5f;
  const Object& o = c.object();
  // The first match wins: an item to pick up stays green even if it can be damaged, and a
  // damageable crate with a rigidbody is orange, not violet.
  if (answers(o, "PickUpItem")) {
    m.color = {0.35f, 0.85f, 0.45f, 1};
    m.texture = "textures/crate";
    m.tiling = 1;
    m.emission = {0.05f, 0.15f, 0.05f};
  } else if (o.getComponentInParent<kit::Damageable>()) {
    m.color = {0.95f, 0.62f, 0.3f, 1};
    m.texture = "textures/crate";
    m.tiling = 1;
  } else if (auto* rb = o.getComponent<engine::Rigidbody>(); rb && !rb->isKinematic) {
    m.color = {0.7f, 0.6f, 0.9f, 1};
  } else {
    m.color = {0.78f, 0.8f, 0.84f, 1};
  }
  return m;
}

// A mesh on a child dresses its parent's collider, but a mesh on a parent does not dress the
// collider of a child.
bool hasVisual(const Object& o) {
  return !o.getComponentsInChildren<engine::MeshRenderer>(true).empty();
}

// `m` maps a unit cube centred on the origin. Bits 0, 1 and 2 of a corner's index choose its side
// along x, y and z, so an edge joins two corners that differ in one bit. Emitting it from the
// corner with the bit clear gives 8 * 3 / 2 = 12 lines, none twice.
void addWireBox(std::vector<DebugLine>& out, const glm::mat4& m, glm::vec4 color) {
  glm::vec3 c[8];
  for (int i = 0; i < 8; ++i)
    c[i] = glm::vec3(
        m * glm::vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1));
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) out.push_back({c[i], c[i | bit], color});
}

// `u` and `v` are radius vectors, not unit ones: their lengths set the size, and unequal lengths
// give an ellipse.
void addWireCircle(std::vector<DebugLine>& out, glm::vec3 centre, glm::vec3 u, glm::vec3 v,
                   glm::vec4 color) {
  constexpr int kSegments = 20;
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / kSegments;
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / kSegments;
    out.push_back({centre + u * std::cos(a0) + v * std::sin(a0),
                   centre + u * std::cos(a1) + v * std::sin(a1), color});
  }
}

// A character drawn from its model file, which is not posed: standing `tall` on its feet, or
// lying on its back once dead.
DrawItem modelFigure(const kit::CharacterLook& look, const glm::mat4& feet, bool dead) {
  // The bulk follows the height: someone 1.8 tall is 0.81 wide and 0.54 deep. The shape is centred
  // on its origin, so it is raised by half its height to stand. For the dead it is raised by half
  // its depth (0.27) and turned back a quarter, which points its front upward.
  const glm::vec3 size{look.height * 0.45f, look.height, look.height * 0.3f};
  DrawItem item;
  item.model = look.model;
  item.material.color = rgba(look.shirt);
  const glm::mat4 placed = dead ? glm::rotate(glm::translate(feet, {0, size.z / 2, 0}),
                                              -glm::half_pi<float>(), {1, 0, 0})
                                : glm::translate(feet, {0, size.y / 2, 0});
  item.transform = glm::scale(placed, size);
  return item;
}

// Someone of `people` (the viewer and the objects above its camera) is at a car's wheel.
bool drivingAmong(const engine::Engine& e, const std::unordered_set<const Object*>& people) {
  bool driving = false;
  for (Object* root : e.roots())
    root->forEachComponentInChildren<kit::Vehicle>([&](const kit::Vehicle& v) {
      driving = driving || (v.occupied && people.count(v.driver()));
    });
  return driving;
}

// A car's soft shadow on the road under its body, long and narrow as the car, while the sun is
// up, as people have theirs. The ground is where its wheels stand.
void addCarShadow(SceneView& out, const kit::Vehicle& v) {
  const engine::Transform& t = v.transform();
  glm::vec3 forward = v3(t.forward());
  // Flattened so that the shadow lies level even when the car is pitched on a slope; the length
  // left over is used below to make the direction a unit vector again.
  forward.y = 0;
  const float length = glm::length(forward);
  if (length < 1e-3f) return;  // on its side or nose: no shadow worth the name
  const glm::vec3 centre =
      v3(t.position() + t.rotation() * engine::Vec3{0, 0, (v.frontAxle + v.rearAxle) / 2});
  // An estimate from the suspension at rest, used when the car has no wheel objects. Otherwise the
  // mean height of the wheels' undersides replaces it: wheels at 0.4 with a radius of 0.35 put the
  // ground at 0.05.
  float ground = centre.y + v.axleHeight - v.suspensionRest - v.wheelRadius;
  int wheels = 0;
  float sum = 0;
  for (const engine::Ref<Object>& w : v.wheelVisuals)
    if (const Object* o = w.get()) {
      sum += o->transform().position().y - v.wheelRadius;
      ++wheels;
    }
  if (wheels > 0) ground = sum / static_cast<float>(wheels);
  Sprite shadow;
  // Lifted slightly, because at exactly the ground's height the two surfaces would fight in the
  // depth buffer.
  shadow.position = {centre.x, ground + 0.03f, centre.z};
  shadow.size = v.halfTrack * 2 + 1.6f;  // the blob fades to nothing at its rim
  // The vector carries both direction and length. Axles are signed offsets along the car, so 1.4
  // and -1.4 give a wheelbase of 2.8 and a shadow 5.8 long.
  shadow.along = forward / length * (v.frontAxle - v.rearAxle + 3.0f);
  shadow.color = {1, 1, 1, 0.7f};
  shadow.picture = "sprites/shadow";
  shadow.flat = true;
  out.sprites.push_back(shadow);
}

// A character's mark, turned to the viewer: a yellow "!" as it notices something, a pale blue
// diamond over a dot while it searches. Unlit, so it reads in the dark too.
void addMark(SceneView& out, const kit::NPCMark& m) {
  const glm::vec3 at = v3(m.at) + glm::vec3(0, 0.25f, 0);
  const glm::vec3 to = out.eye - at;
  // Turns the mark's +z side toward the eye about the vertical axis alone, so it stays upright
  // when seen from above or below. An eye straight along +x gives a yaw of 90 degrees.
  const float yaw = std::atan2(to.x, to.z);
  const glm::mat4 base = glm::rotate(glm::translate(glm::mat4(1), at), yaw, {0, 1, 0});
  const bool alert = m.kind == kit::NPCMark::Alert;
  // It pops up (full size a tenth of a second after it appears) and grows with the distance,
  // so that it still reads across a yard.
  const float grow =
      std::clamp(m.age / 0.1f, 0.3f, 1.0f) * std::clamp(glm::length(to) / 10, 1.0f, 3.0f);
  DrawItem top, dot;
  top.material.unlit = dot.material.unlit = true;
  top.material.color = dot.material.color =
      alert ? glm::vec4(1.0f, 0.85f, 0.1f, 1) : glm::vec4(0.55f, 0.8f, 1.0f, 1);
  top.material.emission = dot.material.emission = glm::vec3(top.material.color);
  const glm::vec3 up(0, grow, 0);
  // The "!" is a tall bar, the diamond a flat square turned 45 degrees in the plane facing the
  // viewer. The offsets use `up`, which has `grow` in it, so the gap to the dot keeps its
  // proportion at any size.
  top.transform =
      alert ? glm::scale(glm::translate(base, up * 0.1f), glm::vec3(0.09f, 0.3f, 0.09f) * grow)
            : glm::scale(glm::rotate(glm::translate(base, up * 0.12f), glm::quarter_pi<float>(),
                                     {0, 0, 1}),
                         glm::vec3(0.18f, 0.18f, 0.05f) * grow);
  dot.transform = glm::scale(glm::translate(base, up * -0.13f), glm::vec3(0.09f) * grow);
  out.items.push_back(top);
  out.items.push_back(dot);
}

// The trigger test comes first, so a trigger is yellow whatever its class; then characters are red
// and the rest cyan.
glm::vec4 debugColor(const engine::Collider& c) {
  if (c.isTrigger) return {1.0f, 0.85f, 0.2f, 1};
  if (dynamic_cast<const engine::CharacterBody*>(&c)) return {1.0f, 0.3f, 0.3f, 1};
  return {0.3f, 1.0f, 0.9f, 1};
}

constexpr float kFlashTime = 0.06f;     // a muzzle flash shows this long
constexpr float kTracerTime = 0.06f;    // and a tracer...
constexpr float kTracerSpeed = 250.0f;  // ...racing off at this many metres a second
constexpr float kShellTime = 0.6f;      // a spent case falls this long

constexpr std::string_view kFire = "sprites/fire", kSpark = "sprites/spark",
                           kSmoke = "sprites/smoke", kDust = "sprites/dust",
                           kBlood = "sprites/blood";

}  // namespace

// Guesses a picture from the particle's start colour; the order of the tests decides. Orange (1,
// 0.6, 0.2) at size 0.5 is fire at 30% of its life and smoke at 60%, and below size 0.2 it is a
// spark throughout. White fails the first test through its blue and ends as smoke.
std::string_view spriteFor(glm::vec4 c, float startSize, float lifeShare) {
  if (c.r > 0.8f && c.g > 0.4f && c.b < 0.75f) {
    if (startSize < 0.2f) return kSpark;
    return lifeShare < 0.55f ? kFire : kSmoke;  // a burst of flame goes up in smoke
  }
  if (c.r > 2 * c.g && c.r > 2 * c.b) return kBlood;
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  // Nearly grey colours are smoke. Brown (0.5, 0.4, 0.3) has a spread of 0.2 and becomes dust.
  return hi - lo < 0.12f ? kSmoke : kDust;
}

// Undoes the camera's position, then its rotation, then mirrors z, because the engine looks along
// +z and OpenGL along -z: a point 5 ahead ends at z = -5. The mirror also reverses the winding of
// triangles on screen, which face culling must allow for.
glm::mat4 viewMatrix(const engine::Vec3& position, const engine::Quat& rotation) {
  const glm::mat4 flip = glm::scale(glm::mat4(1), {1, 1, -1});
  const glm::mat4 inverseRotation = glm::mat4_cast(glm::inverse(quat(rotation)));
  return flip * inverseRotation * glm::translate(glm::mat4(1), -v3(position));
}

// Out-of-range camera settings are pulled in before they reach glm: a field of view of 0, whose
// tangent would be divided by, becomes 1 degree, an aspect of 0 or less becomes 1, and the near
// plane is at least 0.01.
glm::mat4 projectionMatrix(float fovDegrees, float aspect, float nearClip, float farClip) {
  return glm::perspective(glm::radians(std::clamp(fovDegrees, 1.0f, 170.0f)),
                          aspect > 0 ? aspect : 1.0f, std::max(nearClip, 0.01f),
                          std::max(farClip, nearClip + 1));
}

// Read from right to left: scale, then rotate, then move. An uneven scale therefore stretches
// along the object's own axes, not the world's.
glm::mat4 objectMatrix(const engine::Vec3& position, const engine::Quat& rotation,
                       const engine::Vec3& scale) {
  return glm::translate(glm::mat4(1), v3(position)) * glm::mat4_cast(quat(rotation)) *
         glm::scale(glm::mat4(1), v3(scale));
}

// Gives pixels with y growing downward and a depth that is 0 at the near plane and 1 at the far
// one. The centre of an 800 by 600 window is (400, 300).
glm::vec3 toWindow(const glm::mat4& viewProjection, const glm::vec3& world, int width, int height) {
  const glm::vec4 clip = viewProjection * glm::vec4(world, 1);
  // Points level with or behind the camera would divide by zero or come out mirrored. Callers must
  // check for z = -1 before using x and y.
  if (clip.w <= 0) return {0, 0, -1};
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return {(ndc.x + 1) * 0.5f * static_cast<float>(width),
          (1 - ndc.y) * 0.5f * static_cast<float>(height), (ndc.z + 1) * 0.5f};
}

TerrainItem terrainItem(const engine::Terrain& t, MaterialLibrary& materials) {
  TerrainItem item;
  item.field = t.field();
  const engine::Transform& at = t.transform();
  // The centre offset turns with the object, but the object's scale is not applied to a terrain.
  item.transform = glm::translate(glm::mat4(1), v3(at.position() + at.rotation() * t.center)) *
                   glm::mat4_cast(quat(at.rotation()));
  item.materials = {materials.get(t.lowMaterial), materials.get(t.highMaterial),
                    materials.get(t.steepMaterial)};
  item.highFrom = t.highFrom;
  item.highTo = t.highTo;
  item.steepFrom = t.steepFrom;
  item.steepTo = t.steepTo;
  return item;
}

// Tells whether nothing on the object or above it suggests that it can be moved, opened, animated,
// broken or picked up. The parents count because a child moves along with them; children are not
// looked at. Any Rigidbody rules it out, a kinematic one too.
bool standsForGood(const Object& o) {
  if (answers(o, "PickUpItem")) return false;
  for (const Object* p = &o; p; p = p->parent()) {
    if (p->getComponent<engine::Rigidbody>() || p->getComponent<engine::CharacterBody>() ||
        p->getComponent<kit::CharacterLook>() || p->getComponent<kit::Door>() ||
        p->getComponent<engine::Animator>())
      return false;
    for (const auto& c : p->components())
      if ((c->hooks() & engine::kMovesObject) || dynamic_cast<const kit::Damageable*>(c.get()))
        return false;
  }
  return true;
}

DrawItem visualItem(const engine::MeshRenderer& r, MaterialLibrary& materials) {
  DrawItem item;
  // A name that is not a built-in shape is taken as the path of a model file.
  if (!shapeByName(r.mesh, item.shape)) item.model = r.mesh;
  const engine::Transform& t = r.transform();
  // From right to left: the mesh is sized, turned by the renderer's own angles and shifted by its
  // centre, all inside the object's space, and then placed with the object.
  item.transform = objectMatrix(t.position(), t.rotation(), t.lossyScale()) *
                   glm::translate(glm::mat4(1), v3(r.center)) *
                   glm::mat4_cast(quat(engine::Quat::euler(r.rotation))) *
                   glm::scale(glm::mat4(1), v3(r.size));
  item.material = materials.get(r.material);
  // Tints this item's copy of the material, alpha included, so others using the same material keep
  // their colour.
  item.material.color *= rgba(r.color);
  return item;
}

// Maps a shape of unit size onto the collider, so the scale is the full extent: half extents and
// radii are doubled, while a capsule's height is used as given. `shape` is overwritten whatever
// the caller put in it. The object's own scale is not multiplied in here; the size comes from
// shape() alone.
glm::mat4 colliderMatrix(const engine::Collider& c, Shape& shape) {
  const engine::ShapeDesc s = c.shape();
  const engine::Transform& t = c.transform();
  const glm::mat4 at = glm::translate(glm::mat4(1), v3(t.position() + t.rotation() * s.center)) *
                       glm::mat4_cast(quat(t.rotation()));
  glm::vec3 size{1};
  shape = Shape::Box;
  switch (s.kind) {
    case engine::ShapeKind::Box:
      size = v3(s.halfExtents) * 2.0f;
      break;
    case engine::ShapeKind::Sphere:
      size = glm::vec3(s.radius * 2);
      shape = Shape::Sphere;
      break;
    case engine::ShapeKind::Capsule:
      size = {s.radius * 2, s.height, s.radius * 2};
      shape = Shape::Capsule;
      break;
    case engine::ShapeKind::Heightfield:  // terrains are drawn as terrains
      break;
  }
  return at * glm::scale(glm::mat4(1), size);
}

bool undressed(const engine::Collider& c) {
  return !hasVisual(c.object());
}

// The first sun or ambient light replaces the default already in `out`, and later ones add to it.
// Two suns of 0.5 and 0.3 give 0.8, shining from the direction of the second. The flags must
// therefore be shared by all calls made for one view. A negative intensity counts as zero.
void addLight(const engine::Light& l, SceneLights& out, bool& sawSun, bool& sawAmbient) {
  const glm::vec3 colour = rgb(l.color) * std::max(l.intensity, 0.0f);
  const glm::vec3 forward = v3(l.transform().forward());
  if (l.kind == "sun") {
    out.toSun = glm::normalize(-forward);
    out.sun = sawSun ? out.sun + colour : colour;
    sawSun = true;
  } else if (l.kind == "ambient") {
    out.ambient = sawAmbient ? out.ambient + colour : colour;
    sawAmbient = true;
  } else {
    LightSource s;
    s.position = v3(l.transform().position());
    s.direction = forward;
    s.color = colour;
    s.range = std::max(l.range, 0.01f);
    // spotAngle is the whole cone, so its half is stored: 90 degrees gives cos 45, about 0.707.
    // Other lamps keep the default cosine.
    if (l.kind == "spot")
      s.cosHalfAngle = std::cos(glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) / 2));
    out.lights.push_back(s);
  }
}

namespace {

// FNV-1a, which depends on nothing but the bytes. The cast to unsigned char keeps names beyond
// ASCII hashing alike where char is signed and where it is not.
std::uint32_t nameHash(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

// A clip of `model` into `pose`, or the rest pose where the model has no such clip.
void sampleInto(const SkinnedModel& model, const kit::ClipPlay& play, Pose& pose) {
  if (const Clip* c = model.clip(play.clip))
    model.sample(*c, play.time, play.loop, pose);
  else
    pose = model.restPose();
}

}  // namespace

// Adds one person: posed figure, part colours and shadow. pose_ and layer_ are scratch buffers
// shared with addViewModel(), so nothing in them outlasts a call.
void SceneViewBuilder::addFigure(const kit::Figure& f, SceneView& out) {
  const kit::CharacterLook* look = f.look;
  // Both branches yield a temporary string, which the const reference keeps alive until the
  // function ends.
  const std::string& path = look && !look->model.empty() ? look->model : std::string(kPersonModel);
  const SkinnedModel* model = models_.get(path);
  const glm::mat4 feet = glm::rotate(glm::translate(glm::mat4(1), v3(f.feet)), f.yaw, {0, 1, 0});
  ++out.characters;
  // Without a skinned model, a look that names its own file becomes a plain item. A figure relying
  // on the default person is counted in `characters` but gets neither body nor shadow.
  if (!model) {
    // A model without a skeleton stands as it is, or lies once dead.
    if (look && !look->model.empty())
      out.items.push_back(modelFigure(*look, feet, f.clip.clip == "die"));
    return;
  }
  // The clip it leaves, faded into the one it plays, then aiming laid over the upper body.
  if (f.fade < 1 && !f.from.clip.empty()) {
    sampleInto(*model, f.from, pose_);
    sampleInto(*model, f.clip, layer_);
    blendPose(pose_, layer_, f.fade, *model);
  } else {
    sampleInto(*model, f.clip, pose_);
  }
  // Comes after the crossfade, so aiming holds steady while the legs change clips. layer_ is
  // overwritten here, which is fine once the blend above has used it.
  if (f.upperWeight > 0 && !f.upper.clip.empty()) {
    sampleInto(*model, f.upper, layer_);
    blendPose(pose_, layer_, f.upperWeight, *model, true);
  }
  FigureItem item;
  item.model = path;
  const float tall = look ? look->height : 1.8f;
  // Scales the model to the character's height: 1.8 on a model 2.0 high gives 0.9. A model with no
  // height keeps its own size.
  item.transform = glm::scale(feet, glm::vec3(model->height > 0 ? tall / model->height : 1.0f));
  item.radius = tall * 0.75f;
  model->skinMatrices(pose_, item.joints);
  // A soft shadow on the ground under it, where the sun is up: the hips' place, whether it
  // stands or lies.
  if (out.lights.sun != glm::vec3(0)) {
    Sprite shadow;
    // Joint 0 is taken as the hips. Its skin matrix carries a point from the rest pose to the
    // current one, so (0, 0.95, 0) follows the body even when a death clip moves it away from the
    // feet. This needs skinMatrices() to have run.
    const glm::vec3 hips = glm::vec3(item.transform * item.joints[0] * glm::vec4(0, 0.95f, 0, 1));
    shadow.position = {hips.x, f.feet.y + 0.02f, hips.z};
    shadow.size = tall * (f.clip.clip == "die" ? 1.3f : 0.75f);
    shadow.color = {1, 1, 1, 0.55f};
    shadow.picture = "sprites/shadow";
    shadow.flat = true;
    out.sprites.push_back(shadow);
  }
  // A figure without a look takes its colours and gear from a default-constructed one.
  kit::CharacterLook plain;
  const kit::CharacterLook& l = look ? *look : plain;
  // Hair of one of a few shades, the same for a character every run.
  static constexpr glm::vec4 kHair[] = {{0.09f, 0.07f, 0.05f, 1},
                                        {0.20f, 0.13f, 0.07f, 1},
                                        {0.05f, 0.05f, 0.05f, 1},
                                        {0.35f, 0.30f, 0.25f, 1}};
  const glm::vec4 hair = kHair[nameHash(f.object ? f.object->name() : "") % 4];
  const auto part = [&item](FigurePart p) -> glm::vec4& {
    return item.parts[static_cast<std::size_t>(p)];
  };
  part(FigurePart::Skin) = rgba(l.skin);
  part(FigurePart::Shirt) = rgba(l.shirt);
  part(FigurePart::Trousers) = rgba(l.trousers);
  part(FigurePart::Boots) = rgba(l.boots);
  // An alpha of zero stands for a part that is not worn, so a character shows either helmet or
  // hair.
  part(FigurePart::Helmet) = l.wearsHelmet ? rgba(l.helmet) : glm::vec4(0);
  part(FigurePart::Hair) = l.wearsHelmet ? glm::vec4(0) : hair;
  // Webbing a darker shade of the shirt, so each side's gear goes with its clothes.
  part(FigurePart::Gear) = glm::vec4(glm::vec3(rgba(l.shirt)) * 0.55f, 1);
  part(FigurePart::Metal) = l.carriesRifle ? glm::vec4(0.13f, 0.13f, 0.14f, 1) : glm::vec4(0);
  part(FigurePart::Dark) = {0.05f, 0.04f, 0.04f, 1};
  // Makes alpha a plain yes or no: a shirt colour with alpha 0.5 becomes fully opaque, and hidden
  // parts stay at zero.
  for (glm::vec4& c : item.parts) c.a = c.a > 0 ? 1.0f : 0.0f;
  out.figures.push_back(std::move(item));
}

// Lists the model files named by meshes and looks, once each and in the order found. Built-in
// shapes are left out, and so is the default person model, since a look with an empty name adds
// nothing.
std::vector<std::string> sceneModels(const engine::Engine& e) {
  std::vector<std::string> out;
  const auto add = [&out](const std::string& name) {
    Shape shape;
    if (!name.empty() && !shapeByName(name, shape) &&
        std::find(out.begin(), out.end(), name) == out.end())
      out.push_back(name);
  };
  for (Object* root : e.roots()) {
    for (const engine::MeshRenderer* r : root->getComponentsInChildren<engine::MeshRenderer>(true))
      add(r->mesh);
    for (const kit::CharacterLook* look : root->getComponentsInChildren<kit::CharacterLook>(true))
      add(look->model);
  }
  return out;
}

SceneView SceneViewBuilder::build(const engine::Engine& e, int width, int height,
                                  MaterialLibrary& materials, const ViewOptions& options) {
  SceneView out;
  const engine::Camera* camera = engine::Camera::main(e);
  // Returning here leaves the remembered time and eye untouched, so the next frame with a camera
  // measures from the last one that had it.
  if (!camera || !camera->object().activeInHierarchy()) return out;
  const engine::Transform& ct = camera->transform();
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1;
  out.hasCamera = true;
  out.eye = v3(ct.position());
  out.view = viewMatrix(ct.position(), ct.rotation());
  out.projection = projectionMatrix(camera->fieldOfView, aspect, camera->nearClip, camera->farClip);
  // The weapon gets its own narrow near range so it never sinks into a wall.
  out.viewModelProjection = projectionMatrix(55, aspect, 0.01f, 5);

  const float now = e.now();
  out.time = now;
  // If the clock runs backward, dt is zero; the speed below is then left alone, which also avoids
  // dividing by zero on a paused frame.
  const float dt = std::max(now - lastTime_, 0.0f);
  lastTime_ = now;
  if (dt > 0) {
    const glm::vec3 d = out.eye - lastEye_;
    // Horizontal speed only, so jumps and falls do not count. It is capped at 20 to limit the
    // effect of a teleport, then smoothed: a 0.016 second frame closes 16% of the gap, and one of
    // 0.1 seconds or more closes it all.
    const float s = glm::length(glm::vec2(d.x, d.z)) / dt;
    eyeSpeed_ += (std::min(s, 20.0f) - eyeSpeed_) * std::min(1.0f, dt * 10);
  }
  lastEye_ = out.eye;

  // The camera's object and its ancestors, the viewer's own body, are skipped below so that they
  // do not block the view. Siblings and other children are not in the set.
  std::unordered_set<const Object*> viewer;
  for (const Object* p = &camera->object(); p; p = p->parent()) viewer.insert(p);
  const std::vector<kit::Figure>& figures = animator_.update(e);
  std::unordered_set<const Object*> characters;
  for (const kit::Figure& f : figures) characters.insert(f.object);

  // Environment: the first active one.
  if (auto* env = e.findComponent<engine::SceneEnvironment>(); env && env->enabled()) {
    out.environment = {rgb(env->skyTop), rgb(env->skyHorizon), rgb(env->ground), rgb(env->fogColor),
                       env->fogStart,    env->fogEnd,          env->standIns};
  }

  bool sawSun = false, sawAmbient = false;
  for (Object* root : e.roots()) {
    if (!root->activeInHierarchy()) continue;
    for (engine::Light* l : root->getComponentsInChildren<engine::Light>()) {
      if (l->enabled()) addLight(*l, out.lights, sawSun, sawAmbient);
    }
  }
  // A scene that places ambient light but no sun is a night: no sun at all.
  if (sawAmbient && !sawSun) out.lights.sun = glm::vec3(0);
  // Orders lamps by the distance to the edge of their reach, not to their centre: one 20 metres
  // off with a range of 15 scores 5 and goes before one at 8 with a range of 2, which scores 6.
  // The cut that follows then drops those least likely to reach the viewer.
  std::sort(out.lights.lights.begin(), out.lights.lights.end(),
            [&](const LightSource& a, const LightSource& b) {
              return glm::length(a.position - out.eye) - a.range <
                     glm::length(b.position - out.eye) - b.range;
            });
  if (out.lights.lights.size() > SceneLights::kMaxLights)
    out.lights.lights.resize(SceneLights::kMaxLights);

  for (Object* root : e.roots()) {
    if (!root->activeInHierarchy()) continue;
    // Visuals.
    for (engine::MeshRenderer* r : root->getComponentsInChildren<engine::MeshRenderer>()) {
      if (!r->enabled() || viewer.count(&r->object())) continue;
      out.items.push_back(visualItem(*r, materials));
    }
    // Colliders: stand-ins for undressed ones, wires in the debug view.
    for (engine::Collider* c : root->getComponentsInChildren<engine::Collider>()) {
      if (!c->enabled() || viewer.count(&c->object())) continue;
      if (const auto* terrain = dynamic_cast<const engine::Terrain*>(c)) {
        out.terrains.push_back(terrainItem(*terrain, materials));
        continue;
      }
      Shape shape = Shape::Box;
      const glm::mat4 m = colliderMatrix(*c, shape);
      if (options.debugColliders) {
        const glm::vec4 col = debugColor(*c);
        if (shape == Shape::Box) {
          addWireBox(out.lines, m, col);
        } else {
          // The matrix's columns hold the centre and the three full-size axes, so half an axis is
          // a radius. A capsule of radius 0.3 and height 1.8 shows as ellipses 0.3 by 0.9.
          const glm::vec3 centre = glm::vec3(m[3]);
          const glm::vec3 x = glm::vec3(m[0]) / 2.0f;
          const glm::vec3 y = glm::vec3(m[1]) / 2.0f;
          const glm::vec3 z = glm::vec3(m[2]) / 2.0f;
          addWireCircle(out.lines, centre, x, z, col);
          addWireCircle(out.lines, centre, x, y, col);
          addWireCircle(out.lines, centre, z, y, col);
        }
      }
      if (!out.environment.standIns || c->isTrigger) continue;
      const Object& o = c->object();
      // Leaves out whatever belongs to a person, found by its body, by an animated figure among
      // its parents or by a look. Otherwise a box would be drawn around the skinned figure.
      bool character = dynamic_cast<const engine::CharacterBody*>(c) != nullptr;
      for (const Object* p = &o; p && !character; p = p->parent())
        character = characters.count(p) > 0;
      if (character || o.getComponentInParent<kit::CharacterLook>() || hasVisual(o)) continue;
      DrawItem item;
      item.shape = shape;
      item.transform = m;
      item.material = standInMaterial(*c);
      item.standIn = true;
      out.items.push_back(std::move(item));
    }
    // Relies on all lights having been gathered in the loop above.
    if (out.lights.sun != glm::vec3(0))
      root->forEachComponentInChildren<kit::Vehicle>(
          [&out](const kit::Vehicle& v) { addCarShadow(out, v); });
    // Particles: sparks and puffs spreading from the system's object over their life.
    for (engine::ParticleSystem* p : root->getComponentsInChildren<engine::ParticleSystem>()) {
      if (!p->enabled() || !p->isAlive(false)) continue;
      // The floor keeps the divisions by `life` below away from zero.
      const float life = std::max(p->lifetime, 0.05f);
      const glm::vec3 origin = v3(p->transform().position());
      const int n = std::clamp(p->count, 0, 256);
      const float age = p->age();
      // Seeded by the component's address, so two systems with the same settings scatter
      // differently, while one keeps its pattern from frame to frame. The pattern can change
      // between runs.
      const auto seed = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p) >> 4);
      for (int i = 0; i < n; ++i) {
        // Each particle is born at its own moment of a looping cycle.
        const float offset = hashUnit(seed + static_cast<std::uint32_t>(i) * 7919u) * life;
        // While the system plays, a particle's age wraps around its life. Once a one-shot system
        // has stopped, ages run from the end of its duration with a small stagger: with life 1,
        // duration 2, age 2.5 and offset 0.5, the particle is 0.6 old. Past its life it is
        // skipped.
        const float a = p->loop || p->isPlaying() ? std::fmod(age + offset, life)
                                                  : age - p->duration + offset * 0.2f;
        if (a < 0 || a > life) continue;
        const float k = a / life;
        const auto h = static_cast<std::uint32_t>(i) * 2654435761u + seed;
        // Subtracting 0.3 rather than 0.5 from y leans the spray upward. The tiny nudge keeps a
        // draw at the exact middle from normalizing a zero vector.
        const glm::vec3 dir = glm::normalize(
            glm::vec3(hashUnit(h) - 0.5f, hashUnit(h + 1) - 0.3f, hashUnit(h + 2) - 0.5f) +
            glm::vec3(0, 1e-3f, 0));
        // Computed straight from the age, so no particle state is stored. At speed 4, gravity 10
        // and age 0.5 it is 2 along its direction and 1.25 down.
        const glm::vec3 pos =
            origin + dir * p->speed * a - glm::vec3(0, 0.5f * p->gravity * a * a, 0);
        const float size = p->startSize + (p->endSize - p->startSize) * k;
        const glm::vec4 colour = glm::mix(rgba(p->startColor), rgba(p->endColor), k);
        if (colour.a <= 0.02f || size <= 0) continue;
        Sprite sprite;
        sprite.position = pos;
        sprite.size = size * 1.6f;  // the pictures fade out toward their edges
        sprite.color = colour;
        // A picture named by the component wins. The guess uses the start colour, not the faded
        // one, so a particle does not change kind as its colour shifts, apart from fire turning to
        // smoke.
        sprite.picture = p->sprite.empty() ? spriteFor(rgba(p->startColor), p->startSize, k)
                                           : std::string_view(p->sprite);
        sprite.additive = sprite.picture == kFire || sprite.picture == kSpark;
        // A random starting angle, then a slow turn of at most one radian a second either way.
        sprite.spin = hashUnit(h + 3) * 2 * kPi + (hashUnit(h + 4) - 0.5f) * 2 * a;
        out.sprites.push_back(sprite);
      }
    }
  }

  // People, as the kit's animator says they move.
  for (const kit::Figure& f : figures)
    if (!viewer.count(f.object)) addFigure(f, out);

  // The weapon in hand: the active weapon below the camera, put away while its holder drives.
  auto* weapon = camera->object().getComponentInChildren<kit::WeaponBehavior>();
  if (weapon && drivingAmong(e, viewer)) weapon = nullptr;
  if (weapon) {
    ViewModelInputs in;
    // The kind is read from the numbers, not the weapon's name: a clip of 30 makes a rifle, one of
    // 20 or fewer a pistol.
    in.kind = weapon->meleeSwingDelay > 0 || weapon->unarmed ? WeaponKind::Knife
              : weapon->bulletsPerClip > 20                  ? WeaponKind::Rifle
                                                             : WeaponKind::Pistol;
    in.time = now;
    in.speed = eyeSpeed_;
    in.sinceShot = now - weapon->shootStartTime;
    if (weapon->isReloading() && weapon->reloadTime > 0)
      in.reloadProgress =
          std::clamp((now - weapon->lastReloadStartTime) / weapon->reloadTime, 0.0f, 1.0f);
    // Aiming is the player's `zoomed` flag, on whichever component of the player carries it.
    for (const Object* p = camera->object().parent(); p; p = p->parent())
      if (p->getComponent<kit::IronSights>()) {
        // The flag is looked up by name because its component's type is not known here. The kind
        // must be checked before the cast, or another field type would be misread as a bool. If
        // several components have the flag, the last one wins.
        for (const auto& c : p->components()) {
          const engine::FieldInfo* f = c->type() ? c->type()->field("zoomed") : nullptr;
          if (f && f->type->kind == engine::FieldKind::Bool)
            in.aiming = *static_cast<const bool*>(f->address(*c));
        }
        break;
      }
    // A change of weapon restarts the time since it was drawn.
    if (weapon != weapon_.get()) {
      weapon_ = weapon;
      drawnAt_ = now;
    }
    in.sinceDrawn = now - drawnAt_;
    // Several frames see the same shot, so a case is thrown only when the start time moves on.
    // shells_ is a ring: a new shot overwrites the oldest entry. Melee swings are remembered but
    // throw no case.
    if (weapon->shootStartTime > lastShot_ + 1e-4f) {
      lastShot_ = weapon->shootStartTime;
      if (in.kind != WeaponKind::Knife) {
        shells_[nextShell_] = lastShot_;
        nextShell_ = (nextShell_ + 1) % shells_.size();
      }
    }
    if (!weapon->unarmed) addViewModel(in, now, out);
  } else {
    // Forgetting the weapon makes even the same one count as newly drawn when it returns, for
    // example after leaving a car.
    weapon_ = nullptr;
  }
  // Shots of the people: a flash at the muzzle and a tracer racing off ahead.
  for (const kit::Figure& f : figures) {
    // A shot shows in the upper-body clip while that has weight, else in the whole-body one; its
    // time counts from the trigger, so this catches the first moments.
    const kit::ClipPlay& shot = f.upperWeight > 0 ? f.upper : f.clip;
    if (shot.clip != "fire" || shot.time > kTracerTime || viewer.count(f.object)) continue;
    // A yaw of 0 faces +z, which makes `right` +x. The muzzle is estimated from body proportions
    // and scaled with height, not read from the skeleton.
    const glm::vec3 ahead{std::sin(f.yaw), 0, std::cos(f.yaw)};
    const glm::vec3 right{ahead.z, 0, -ahead.x};
    const float tall = f.look ? f.look->height / 1.8f : 1.0f;
    const glm::vec3 muzzle =
        v3(f.feet) + glm::vec3(0, 1.42f * tall, 0) + ahead * 0.75f * tall + right * 0.12f * tall;
    addShot(muzzle, ahead, shot.time, out);
  }
  if (auto* registry = e.findComponent<kit::NPCRegistry>()) {
    marks_.clear();
    registry->marks(marks_);
    for (const kit::NPCMark& m : marks_) addMark(out, m);
  }
  return out;
}

// `ahead` must be a unit vector, since it scales both the tracer's travel and its length. The
// tracer has no time limit here; callers decide when a shot is still fresh.
void SceneViewBuilder::addShot(glm::vec3 muzzle, glm::vec3 ahead, float since, SceneView& out,
                               bool withFlash) {
  if (withFlash && since < kFlashTime) {
    Sprite flash;
    flash.position = muzzle;
    flash.size = 0.35f;
    flash.color = {1, 0.9f, 0.7f, 1};
    flash.picture = "sprites/flash";
    flash.additive = true;
    flash.spin = since * 97;
    out.sprites.push_back(flash);
  }
  Sprite tracer;
  // Starts 2.5 metres out and moves with the shot's age: 7.5 metres away after 0.02 seconds.
  tracer.position = muzzle + ahead * (2.5f + kTracerSpeed * since);
  tracer.along = ahead * 3.0f;
  tracer.size = 0.04f;
  tracer.color = {1, 0.85f, 0.55f, 0.9f};
  tracer.picture = "sprites/spark";
  tracer.additive = true;
  out.sprites.push_back(tracer);
}

// Builds the weapon, its cases and its flash in camera space, apart from the light and tracer,
// which go into the world. It needs out.eye, out.view and the sorted lights to be ready. If the
// weapon's model is missing, cases and flash are still added.
void SceneViewBuilder::addViewModel(const ViewModelInputs& in, float now, SceneView& out) {
  const ViewModelPose pose = poseViewModel(in);
  const SkinnedModel* model = models_.get(weaponModel(in.kind));
  if (model) {
    FigureItem item;
    item.model = weaponModel(in.kind);
    item.transform = pose.transform;
    item.radius = 0.8f;
    // Starts from the rest pose each time, so the offsets added to the joints do not pile up.
    // Joints are matched by name, and a model without them just stays still.
    pose_ = model->restPose();
    for (std::size_t j = 0; j < model->joints.size(); ++j) {
      const std::string& name = model->joints[j].name;
      if (name == "slide") pose_[j].translation += pose.pieces.slide;
      if (name == "magazine") {
        pose_[j].translation += pose.pieces.magazine;
        // Scaling to zero shrinks the magazine to a point, which hides it without a separate mesh.
        if (!pose.pieces.magazineShown) pose_[j].scale = glm::vec3(0);
      }
      if (name == "support") pose_[j].translation += pose.pieces.support;
    }
    model->skinMatrices(pose_, item.joints);
    const auto part = [&item](FigurePart p) -> glm::vec4& {
      return item.parts[static_cast<std::size_t>(p)];
    };
    part(FigurePart::Skin) = {0.80f, 0.63f, 0.50f, 1};
    part(FigurePart::Shirt) = {0.28f, 0.33f, 0.22f, 1};  // the sleeve
    part(FigurePart::Boots) = {0.72f, 0.74f, 0.78f, 1};  // bright steel
    part(FigurePart::Gear) = {0.17f, 0.165f, 0.16f, 1};  // the furniture
    part(FigurePart::Metal) = {0.30f, 0.31f, 0.34f, 1};  // gunmetal
    part(FigurePart::Dark) = {0.06f, 0.06f, 0.07f, 1};
    out.viewFigures.push_back(std::move(item));
  }
  // Spent cases, thrown out to the right and falling.
  for (const float at : shells_) {
    const float t = now - at;
    if (t < 0 || t > kShellTime) continue;
    // The path follows from the age alone: after 0.5 seconds a case is 0.55 to the side and 0.875
    // down. Being in camera space, it turns with the view.
    const glm::vec3 p =
        pose.ejection + pose.ejectSide * (1.1f * t) + glm::vec3(0, -3.5f * t * t, 0);
    DrawItem shell;
    shell.shape = Shape::Cylinder;
    shell.transform = glm::scale(glm::rotate(glm::translate(glm::mat4(1), p), 1.5f + 18 * t,
                                             glm::normalize(glm::vec3(0.3f, 0.2f, 1))),
                                 {0.007f, 0.02f, 0.007f});
    shell.material.color = {0.85f, 0.62f, 0.25f, 1};
    out.viewModel.push_back(shell);
  }
  if (pose.flash) {
    Sprite flash;
    flash.position = pose.muzzle + glm::vec3(0, 0, 0.03f);
    flash.size = in.kind == WeaponKind::Rifle ? 0.2f : 0.14f;
    flash.color = {1, 0.92f, 0.75f, 1};
    flash.picture = "sprites/flash";
    flash.additive = true;
    flash.spin = pose.flashSpin;
    out.viewSprites.push_back(flash);
    // The flash lights what is near for a moment.
    LightSource l;
    // One metre ahead of the eye. The zero w makes the matrix rotate the offset without adding the
    // camera's position a second time.
    l.position = out.eye + glm::vec3(glm::inverse(out.view) * glm::vec4(0, 0, -1, 0));
    l.color = {1.6f, 1.2f, 0.6f};
    l.range = 6;
    // Put in front so that it survives the limit; when the list is full, the last lamp in the
    // sorted order gives way for this frame.
    out.lights.lights.insert(out.lights.lights.begin(), l);
    if (out.lights.lights.size() > SceneLights::kMaxLights) out.lights.lights.pop_back();
    // And a tracer goes out from the sights, ahead of the camera.
    const glm::mat4 toWorld = glm::inverse(out.view);
    // The third column is the camera's +z in the world, which points backward, hence the minus.
    const glm::vec3 ahead = -glm::normalize(glm::vec3(toWorld[2]));
    // Starts a little right of and below the eye, near the weapon. The flash is turned off because
    // one was already added in camera space.
    addShot(out.eye + glm::vec3(toWorld * glm::vec4(0.08f, -0.1f, 0, 0)), ahead, in.sinceShot, out,
            false);
  }
}

}  // namespace desktop
