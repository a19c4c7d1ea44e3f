#pragma once
// What the 3D view draws this frame, gathered from the engine: the camera's matrices, the
// environment and lights, every visual (MeshRenderer) as a shape with its material, characters
// as posed humanoids, the weapon in hand, particles, and (in the debug view) every collider as
// wire lines. No GL here, so what lands where can be tested without a display.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "character_pose.h"
#include "materials.h"
#include "meshes.h"
#include "platform/engine/engine.h"

namespace desktop {

struct DrawItem {
  Shape shape = Shape::Box;
  std::string model;  // a model file instead of the shape, when set
  glm::mat4 transform{1};
  Material material;
  bool standIn = false;  // drawn for an undressed collider
};

struct LightSource {
  glm::vec3 position{0};
  glm::vec3 direction{0, 0, 1};  // spot: where it shines
  glm::vec3 color{1};
  float range = 10;
  float cosHalfAngle = -2;  // spot: cosine of half its cone; point lights: below -1
};

struct SceneLights {
  glm::vec3 toSun = glm::normalize(glm::vec3(0.35f, 0.8f, -0.45f));  // unit, towards the sun
  glm::vec3 sun{0.95f, 0.92f, 0.85f};
  glm::vec3 ambient{0.32f, 0.34f, 0.38f};
  std::vector<LightSource> lights;  // point and spot, nearest the camera first
  static constexpr std::size_t kMaxLights = 8;
};

struct Environment {
  glm::vec3 skyTop{0.30f, 0.48f, 0.72f};
  glm::vec3 skyHorizon{0.70f, 0.78f, 0.86f};
  glm::vec3 ground{0.24f, 0.26f, 0.22f};
  glm::vec3 fog{0.70f, 0.78f, 0.86f};
  float fogStart = 40, fogEnd = 220;
  bool standIns = true;
};

struct DebugLine {
  glm::vec3 a{0}, b{0};
  glm::vec4 color{1};
};

struct SceneView {
  bool hasCamera = false;
  glm::vec3 eye{0};
  glm::mat4 view{1}, projection{1};
  Environment environment;
  SceneLights lights;
  std::vector<DrawItem> items;      // world space
  std::vector<DrawItem> viewModel;  // camera space (x right, y up, z ahead), drawn on top
  glm::mat4 viewModelProjection{1};
  std::vector<DebugLine> lines;  // world space
  int characters = 0;            // humanoids drawn
};

// The engine's frames are left-handed (x right, y up, z ahead); the view matrix turns them into
// GL's eye space (z towards the viewer).
glm::mat4 viewMatrix(const engine::Vec3& position, const engine::Quat& rotation);
glm::mat4 projectionMatrix(float fovDegrees, float aspect, float nearClip, float farClip);
// An engine-space transform (position, rotation, scale) as a matrix.
glm::mat4 objectMatrix(const engine::Vec3& position, const engine::Quat& rotation,
                       const engine::Vec3& scale);
// Window pixels (y down) and depth 0..1 of a world point, or z < 0 when behind the camera.
glm::vec3 toWindow(const glm::mat4& viewProjection, const glm::vec3& world, int width, int height);

// The model files the running scene names (mesh renderers and character looks, inactive objects
// too), so they are read when the scene loads rather than when each is first drawn.
std::vector<std::string> sceneModels(const engine::Engine& engine);

struct ViewOptions {
  bool debugColliders = false;
};

// Builds views frame after frame, remembering what it needs to animate (how fast characters
// move, when they were last hurt).
class SceneViewBuilder {
 public:
  SceneView build(const engine::Engine& engine, int width, int height, MaterialLibrary& materials,
                  const ViewOptions& options = {});

 private:
  struct Tracked {
    engine::Ref<engine::Object> object;
    glm::vec3 lastPosition{0};
    float speed = 0;
    float lastHitPoints = 0;
    float hurtAt = -1e9f;
    CharacterState state = CharacterState::Idle;
    float stateSince = 0;
    bool seen = false;
  };
  Tracked& track(engine::Object& o);
  std::vector<Tracked> tracked_;
  struct Burst {
    engine::Ref<engine::Object> object;
  };
  float lastTime_ = 0;
  glm::vec3 lastEye_{0};
  float eyeSpeed_ = 0;
};

}  // namespace desktop
