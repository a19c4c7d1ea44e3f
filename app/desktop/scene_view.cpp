#include "scene_view.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <unordered_set>

#include "platform/character_kit/character_look.h"
#include "platform/character_kit/damageable.h"
#include "platform/character_kit/iron_sights.h"
#include "platform/character_kit/npc_ai.h"
#include "platform/character_kit/npc_attack.h"
#include "platform/character_kit/npc_behavior.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/character_kit/vehicle.h"
#include "platform/character_kit/weapon_behavior.h"
#include "platform/engine/collider.h"
#include "platform/engine/visual/light.h"
#include "platform/engine/visual/mesh_renderer.h"
#include "platform/engine/visual/scene_environment.h"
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
glm::quat quat(const engine::Quat& q) {
  return {q.w, q.x, q.y, q.z};
}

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

bool hasVisual(const Object& o) {
  return !o.getComponentsInChildren<engine::MeshRenderer>(true).empty();
}

// The state a character's own data names, where its AI exposes one ("state": "walk"...).
bool namedState(const engine::Component& c, CharacterState& out) {
  if (!c.type()) return false;
  const engine::FieldInfo* f = c.type()->field("state");
  if (!f || f->type->kind != engine::FieldKind::String) return false;
  const auto* s = static_cast<const std::string*>(f->address(const_cast<engine::Component&>(c)));
  struct Entry {
    std::string_view name;
    CharacterState state;
  };
  static constexpr Entry kNames[] = {
      {"idle", CharacterState::Idle},    {"walk", CharacterState::Walk},
      {"run", CharacterState::Run},      {"shoot", CharacterState::Shoot},
      {"attack", CharacterState::Shoot}, {"hit", CharacterState::Hit},
      {"hurt", CharacterState::Hit},     {"die", CharacterState::Die},
      {"dead", CharacterState::Die},     {"patrol", CharacterState::Walk},
      {"chase", CharacterState::Run},    {"flee", CharacterState::Run},
  };
  for (const Entry& e : kNames)
    if (*s == e.name) {
      out = e.state;
      return true;
    }
  return false;
}

// The lowest point of a character's body, relative to its object, where its feet go.
float feetOffset(const Object& o) {
  for (engine::Collider* c : o.getComponents<engine::Collider>()) {
    const engine::ShapeDesc s = c->shape();
    if (s.kind == engine::ShapeKind::Capsule) return s.center.y - s.height / 2;
    if (s.kind == engine::ShapeKind::Box) return s.center.y - s.halfExtents.y;
    if (s.kind == engine::ShapeKind::Sphere) return s.center.y - s.radius;
  }
  return 0;
}

float hashUnit(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void addWireBox(std::vector<DebugLine>& out, const glm::mat4& m, glm::vec4 color) {
  glm::vec3 c[8];
  for (int i = 0; i < 8; ++i)
    c[i] = glm::vec3(
        m * glm::vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1));
  for (int i = 0; i < 8; ++i)
    for (int bit : {1, 2, 4})
      if (!(i & bit)) out.push_back({c[i], c[i | bit], color});
}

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

glm::vec4 debugColor(const engine::Collider& c) {
  if (c.isTrigger) return {1.0f, 0.85f, 0.2f, 1};
  if (dynamic_cast<const engine::CharacterBody*>(&c)) return {1.0f, 0.3f, 0.3f, 1};
  return {0.3f, 1.0f, 0.9f, 1};
}

}  // namespace

glm::mat4 viewMatrix(const engine::Vec3& position, const engine::Quat& rotation) {
  const glm::mat4 flip = glm::scale(glm::mat4(1), {1, 1, -1});
  const glm::mat4 inverseRotation = glm::mat4_cast(glm::inverse(quat(rotation)));
  return flip * inverseRotation * glm::translate(glm::mat4(1), -v3(position));
}

glm::mat4 projectionMatrix(float fovDegrees, float aspect, float nearClip, float farClip) {
  return glm::perspective(glm::radians(std::clamp(fovDegrees, 1.0f, 170.0f)),
                          aspect > 0 ? aspect : 1.0f, std::max(nearClip, 0.01f),
                          std::max(farClip, nearClip + 1));
}

glm::mat4 objectMatrix(const engine::Vec3& position, const engine::Quat& rotation,
                       const engine::Vec3& scale) {
  return glm::translate(glm::mat4(1), v3(position)) * glm::mat4_cast(quat(rotation)) *
         glm::scale(glm::mat4(1), v3(scale));
}

glm::vec3 toWindow(const glm::mat4& viewProjection, const glm::vec3& world, int width, int height) {
  const glm::vec4 clip = viewProjection * glm::vec4(world, 1);
  if (clip.w <= 0) return {0, 0, -1};
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return {(ndc.x + 1) * 0.5f * static_cast<float>(width),
          (1 - ndc.y) * 0.5f * static_cast<float>(height), (ndc.z + 1) * 0.5f};
}

SceneViewBuilder::Tracked& SceneViewBuilder::track(Object& o) {
  for (Tracked& t : tracked_)
    if (t.object.get() == &o) return t;
  tracked_.push_back({});
  tracked_.back().object = &o;
  return tracked_.back();
}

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
  const float dt = std::max(now - lastTime_, 0.0f);
  lastTime_ = now;
  if (dt > 0) {
    const glm::vec3 d = out.eye - lastEye_;
    const float s = glm::length(glm::vec2(d.x, d.z)) / dt;
    eyeSpeed_ += (std::min(s, 20.0f) - eyeSpeed_) * std::min(1.0f, dt * 10);
  }
  lastEye_ = out.eye;

  std::unordered_set<const Object*> viewer;
  for (const Object* p = &camera->object(); p; p = p->parent()) viewer.insert(p);
  std::unordered_set<const Object*> characters;
  if (auto* registry = e.findComponent<kit::NPCRegistry>())
    for (const auto& npc : registry->npcs)
      if (npc) characters.insert(npc.get());

  // Environment: the first active one.
  if (auto* env = e.findComponent<engine::SceneEnvironment>(); env && env->enabled()) {
    out.environment = {rgb(env->skyTop), rgb(env->skyHorizon), rgb(env->ground), rgb(env->fogColor),
                       env->fogStart,    env->fogEnd,          env->standIns};
  }

  bool sawSun = false, sawAmbient = false;
  for (Object* root : e.roots()) {
    if (!root->activeInHierarchy()) continue;
    for (engine::Light* l : root->getComponentsInChildren<engine::Light>()) {
      if (!l->enabled()) continue;
      const glm::vec3 colour = rgb(l->color) * std::max(l->intensity, 0.0f);
      const glm::vec3 forward = v3(l->transform().forward());
      if (l->kind == "sun") {
        out.lights.toSun = glm::normalize(-forward);
        out.lights.sun = sawSun ? out.lights.sun + colour : colour;
        sawSun = true;
      } else if (l->kind == "ambient") {
        out.lights.ambient = sawAmbient ? out.lights.ambient + colour : colour;
        sawAmbient = true;
      } else {
        LightSource s;
        s.position = v3(l->transform().position());
        s.direction = forward;
        s.color = colour;
        s.range = std::max(l->range, 0.01f);
        if (l->kind == "spot")
          s.cosHalfAngle = std::cos(glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) / 2));
        out.lights.lights.push_back(s);
      }
    }
  }
  // A scene that places ambient light but no sun is a night: no sun at all.
  if (sawAmbient && !sawSun) out.lights.sun = glm::vec3(0);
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
      DrawItem item;
      if (!shapeByName(r->mesh, item.shape)) item.model = r->mesh;
      const engine::Transform& t = r->transform();
      item.transform = objectMatrix(t.position(), t.rotation(), t.lossyScale()) *
                       glm::translate(glm::mat4(1), v3(r->center)) *
                       glm::mat4_cast(quat(engine::Quat::euler(r->rotation))) *
                       glm::scale(glm::mat4(1), v3(r->size));
      item.material = materials.get(r->material);
      item.material.color *= rgba(r->color);
      out.items.push_back(std::move(item));
    }
    // Colliders: stand-ins for undressed ones, wires in the debug view.
    for (engine::Collider* c : root->getComponentsInChildren<engine::Collider>()) {
      if (!c->enabled() || viewer.count(&c->object())) continue;
      const engine::ShapeDesc s = c->shape();
      const engine::Transform& t = c->transform();
      const glm::mat4 at =
          glm::translate(glm::mat4(1), v3(t.position() + t.rotation() * s.center)) *
          glm::mat4_cast(quat(t.rotation()));
      glm::vec3 size{1};
      Shape shape = Shape::Box;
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
      }
      if (options.debugColliders) {
        const glm::vec4 col = debugColor(*c);
        if (shape == Shape::Box) {
          addWireBox(out.lines, at * glm::scale(glm::mat4(1), size), col);
        } else {
          const glm::vec3 centre = glm::vec3(at[3]);
          const glm::vec3 x = glm::vec3(at[0]) * (size.x / 2);
          const glm::vec3 y = glm::vec3(at[1]) * (size.y / 2);
          const glm::vec3 z = glm::vec3(at[2]) * (size.z / 2);
          addWireCircle(out.lines, centre, x, z, col);
          addWireCircle(out.lines, centre, x, y, col);
          addWireCircle(out.lines, centre, z, y, col);
        }
      }
      if (!out.environment.standIns || c->isTrigger) continue;
      const Object& o = c->object();
      bool character = dynamic_cast<const engine::CharacterBody*>(c) != nullptr;
      for (const Object* p = &o; p && !character; p = p->parent())
        character = characters.count(p) > 0;
      if (character || o.getComponentInParent<kit::CharacterLook>() || hasVisual(o)) continue;
      DrawItem item;
      item.shape = shape;
      item.transform = at * glm::scale(glm::mat4(1), size);
      item.material = standInMaterial(*c);
      item.standIn = true;
      out.items.push_back(std::move(item));
    }
    // Particles: sparks and puffs spreading from the system's object over their life.
    for (engine::ParticleSystem* p : root->getComponentsInChildren<engine::ParticleSystem>()) {
      if (!p->enabled() || !p->isAlive(false)) continue;
      const float life = std::max(p->lifetime, 0.05f);
      const glm::vec3 origin = v3(p->transform().position());
      const int n = std::clamp(p->count, 0, 256);
      const float age = p->age();
      const auto seed = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p) >> 4);
      for (int i = 0; i < n; ++i) {
        // Each particle is born at its own moment of a looping cycle.
        const float offset = hashUnit(seed + static_cast<std::uint32_t>(i) * 7919u) * life;
        const float a = p->loop || p->isPlaying() ? std::fmod(age + offset, life)
                                                  : age - p->duration + offset * 0.2f;
        if (a < 0 || a > life) continue;
        const float k = a / life;
        const auto h = static_cast<std::uint32_t>(i) * 2654435761u + seed;
        const glm::vec3 dir = glm::normalize(
            glm::vec3(hashUnit(h) - 0.5f, hashUnit(h + 1) - 0.3f, hashUnit(h + 2) - 0.5f) +
            glm::vec3(0, 1e-3f, 0));
        const glm::vec3 pos =
            origin + dir * p->speed * a - glm::vec3(0, 0.5f * p->gravity * a * a, 0);
        const float size = p->startSize + (p->endSize - p->startSize) * k;
        const glm::vec4 colour = glm::mix(rgba(p->startColor), rgba(p->endColor), k);
        if (colour.a <= 0.02f || size <= 0) continue;
        DrawItem item;
        item.shape = Shape::Box;
        item.transform = glm::scale(glm::translate(glm::mat4(1), pos), glm::vec3(size));
        item.material.color = colour;
        item.material.emission = glm::vec3(colour) * colour.a;
        item.material.unlit = true;
        out.items.push_back(std::move(item));
      }
    }
  }

  // Characters: NPCs (and anything with a CharacterLook) as humanoids posed by their state.
  std::unordered_set<Object*> people;
  for (const Object* c : characters) people.insert(const_cast<Object*>(c));
  for (Object* root : e.roots())
    for (kit::CharacterLook* l : root->getComponentsInChildren<kit::CharacterLook>())
      people.insert(&l->object());
  for (Object* o : people) {
    if (!o->activeInHierarchy() || viewer.count(o)) continue;
    const kit::CharacterLook* look = o->getComponent<kit::CharacterLook>();
    HumanoidColors colours;
    float tall = 1.8f, runSpeed = 4;
    if (look) {
      colours = {rgba(look->skin),   rgba(look->shirt), rgba(look->trousers), rgba(look->boots),
                 rgba(look->helmet), look->wearsHelmet, look->carriesRifle};
      tall = look->height;
      runSpeed = look->runSpeed;
    }
    Tracked& t = track(*o);
    const glm::vec3 pos = v3(o->transform().position());
    const kit::NPCAI* ai = o->getComponent<kit::NPCAI>();
    const float hp = ai ? ai->hitPoints : 100;
    if (t.seen && dt > 0) {
      const float s =
          glm::length(glm::vec2(pos.x - t.lastPosition.x, pos.z - t.lastPosition.z)) / dt;
      t.speed += (std::min(s, 20.0f) - t.speed) * std::min(1.0f, dt * 8);
      if (hp < t.lastHitPoints) t.hurtAt = now;
    }
    t.seen = true;
    t.lastPosition = pos;
    t.lastHitPoints = hp;
    StateInputs in;
    in.dead = ai && ai->dead();
    in.sinceHurt = now - t.hurtAt;
    in.speed = t.speed;
    in.runSpeed = runSpeed;
    if (const auto* attack = o->getComponent<kit::NPCAttack>())
      in.sinceShot = now - attack->lastAttackTime;
    CharacterState state = stateFrom(in);
    // The behaviour's own state, where the NPC has one, says more than its motion: it is dead,
    // or fighting, even when standing still. Moving states still follow the feet.
    if (const auto* b = o->getComponent<kit::NPCBehavior>();
        b && state != CharacterState::Hit && state != CharacterState::Die) {
      if (b->state == kit::NPCState::Dead) state = CharacterState::Die;
      if (b->state == kit::NPCState::Attack) state = CharacterState::Shoot;
      if (b->state == kit::NPCState::Chase && state == CharacterState::Walk)
        state = CharacterState::Run;
    } else if (ai && state != CharacterState::Hit && state != CharacterState::Die) {
      CharacterState named{};
      if (namedState(*ai, named)) state = named;
    }
    if (state != t.state) {
      t.state = state;
      t.stateSince = now;
    }
    // Faces the way its object faces, upright whatever the body's tilt.
    const glm::vec3 fwd = v3(o->transform().forward());
    const float yaw = std::atan2(fwd.x, fwd.z);
    const glm::mat4 base = glm::rotate(
        glm::translate(glm::mat4(1), pos + glm::vec3(0, feetOffset(*o), 0)), yaw, {0, 1, 0});
    ++out.characters;
    if (look && !look->model.empty()) {
      out.items.push_back(modelFigure(*look, base, state == CharacterState::Die));
      continue;
    }
    for (const BodyPart& part : posedHumanoid(state, now - t.stateSince, tall, colours)) {
      DrawItem item;
      item.transform = base * part.transform;
      item.material.color = part.color;
      out.items.push_back(std::move(item));
    }
  }
  std::erase_if(tracked_, [](const Tracked& t) { return !t.object; });

  // The weapon in hand: the active weapon below the camera, put away while its holder drives.
  auto* weapon = camera->object().getComponentInChildren<kit::WeaponBehavior>();
  if (weapon && drivingAmong(e, viewer)) weapon = nullptr;
  if (weapon) {
    ViewModelInputs in;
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
        for (const auto& c : p->components()) {
          const engine::FieldInfo* f = c->type() ? c->type()->field("zoomed") : nullptr;
          if (f && f->type->kind == engine::FieldKind::Bool)
            in.aiming = *static_cast<const bool*>(f->address(*c));
        }
        break;
      }
    if (!weapon->unarmed) {
      const ViewModelPose pose = poseViewModel(in);
      for (const BodyPart& part : pose.parts) {
        DrawItem item;
        item.transform = part.transform;
        item.material.color = part.color;
        out.viewModel.push_back(std::move(item));
      }
      if (pose.flash) {
        DrawItem flash;
        flash.shape = Shape::Sphere;
        flash.transform = glm::scale(glm::translate(glm::mat4(1), pose.muzzle), glm::vec3(0.07f));
        flash.material.color = {1.0f, 0.85f, 0.4f, 1};
        flash.material.emission = {1.0f, 0.8f, 0.35f};
        flash.material.unlit = true;
        out.viewModel.push_back(flash);
        // The flash lights what is near for a moment.
        LightSource l;
        l.position = out.eye + glm::vec3(glm::inverse(out.view) * glm::vec4(0, 0, -1, 0));
        l.color = {1.6f, 1.2f, 0.6f};
        l.range = 6;
        out.lights.lights.insert(out.lights.lights.begin(), l);
        if (out.lights.lights.size() > SceneLights::kMaxLights) out.lights.lights.pop_back();
      }
    }
  }
  return out;
}

}  // namespace desktop
