#pragma once
// What the 3D view draws this frame, gathered from the engine: the camera's matrices, the
// environment and lights, every visual (MeshRenderer) as a shape with its material, characters
// as posed skinned people with the alert and search marks over their heads, the weapon in hand,
// particles, and (in the debug view) every collider as wire lines. No GL here, so what lands where
// can be tested without a display.
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "materials.h"
#include "meshes.h"
#include "platform/character_kit/character_animator.h"
#include "platform/character_kit/npc_registry.h"
#include "platform/engine/engine.h"
#include "skinned_model.h"
#include "terrain_mesh.h"
#include "view_model.h"

namespace kit {
class WeaponBehavior;
}
namespace engine {
class Collider;
class Light;
class MeshRenderer;
class Terrain;
}  // namespace engine

namespace desktop {

struct DrawItem {
  Shape shape = Shape::Box;
  std::string model;  // a model file instead of the shape, when set
  glm::mat4 transform{1};
  Material material;
  bool standIn = false;  // drawn for an undressed collider
};

// The people's model tints its parts (skin, shirt, trousers, boots, helmet, hair, gear, the rifle,
// the eyes and mouth) by the character's look; a part of alpha 0 is left out.
enum class FigurePart { Skin, Shirt, Trousers, Boots, Helmet, Hair, Gear, Metal, Dark, Count };
constexpr std::size_t kFigureParts = static_cast<std::size_t>(FigurePart::Count);

// A skinned model posed: drawn by moving each vertex by its joints' matrices.
struct FigureItem {
  std::string model;              // resource path
  glm::mat4 transform{1};         // the model's space (metres, feet at the origin) into the world
  std::vector<glm::mat4> joints;  // each joint's move from the rest pose, model space
  std::array<glm::vec4, kFigureParts> parts{};
  float radius = 1.2f;  // about transform's origin lifted 0.9 m: everything it covers
};

// A particle: a picture facing the camera, tinted, turned `spin` radians in the view's plane.
// Fire and sparks add their light to what is behind them; the rest cover it by their alpha.
struct Sprite {
  glm::vec3 position{0};
  float size = 0.1f;  // metres across
  glm::vec4 color{1};
  std::string_view picture;  // resource path, as a material's texture
  bool additive = false;
  float spin = 0;
  glm::vec3 along{0};  // non-zero: a streak this long and this way (a tracer), `size` wide
  bool flat = false;   // lying on the ground, facing up (a shadow), not facing the camera
};

// The pictures particles are drawn as when their system names none, chosen by its look.
std::string_view spriteFor(glm::vec4 startColor, float startSize, float lifeShare);

// The default look of people: a character without a model of its own is this one.
inline constexpr const char* kPersonModel = "models/person.gltf";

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
  float time = 0;  // the game's clock (the clouds drift by it)
  glm::vec3 eye{0};
  glm::mat4 view{1}, projection{1};
  Environment environment;
  SceneLights lights;
  std::vector<DrawItem> items;          // world space
  std::vector<FigureItem> figures;      // world space, people
  std::vector<Sprite> sprites;          // world space, particles
  std::vector<DrawItem> viewModel;      // camera space (x right, y up, z ahead), drawn on top
  std::vector<FigureItem> viewFigures;  // camera space: the weapon in hand
  std::vector<Sprite> viewSprites;      // camera space: its muzzle flash
  glm::mat4 viewModelProjection{1};
  std::vector<TerrainItem> terrains;
  std::vector<DebugLine> lines;  // world space
  int characters = 0;            // people drawn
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

// Whether `o` stays where the level put it for as long as the level runs: nothing on it or
// above it is a body, a character, a door, an animation, a pickup, something that moves its
// object or can be destroyed. Light is baked only over such things.
bool standsForGood(const engine::Object& o);
// A mesh renderer as the view draws it, in world space.
DrawItem visualItem(const engine::MeshRenderer& r, MaterialLibrary& materials);
TerrainItem terrainItem(const engine::Terrain& t, MaterialLibrary& materials);
// A collider's shape as the view draws its stand-in: the unit shape and its transform.
glm::mat4 colliderMatrix(const engine::Collider& c, Shape& shape);
// No visual on the collider's object or below it: drawn as its stand-in where the scene wants.
bool undressed(const engine::Collider& c);
// A light of the scene into `out`: the sun and ambient light add up, lamps are appended.
void addLight(const engine::Light& l, SceneLights& out, bool& sawSun, bool& sawAmbient);

struct ViewOptions {
  bool debugColliders = false;
};

// Builds views frame after frame: people are posed from what the kit's animator says they do,
// their models read from `contentRoot`.
class SceneViewBuilder {
 public:
  explicit SceneViewBuilder(std::filesystem::path contentRoot = "content")
      : models_(std::move(contentRoot)) {}
  SceneView build(const engine::Engine& engine, int width, int height, MaterialLibrary& materials,
                  const ViewOptions& options = {});
  SkinnedModels& models() { return models_; }

 private:
  void addFigure(const kit::Figure& f, SceneView& out);
  void addViewModel(const ViewModelInputs& in, float now, SceneView& out);
  // A shot from `muzzle` going `ahead` (unit), `since` seconds ago: its flash and tracer.
  void addShot(glm::vec3 muzzle, glm::vec3 ahead, float since, SceneView& out,
               bool withFlash = true);
  kit::CharacterAnimator animator_;
  SkinnedModels models_;
  Pose pose_, layer_;
  engine::Ref<kit::WeaponBehavior> weapon_;  // in hand last frame
  float drawnAt_ = -1e9f, lastShot_ = -1e9f;
  std::array<float, 6> shells_{-1e9f, -1e9f, -1e9f, -1e9f, -1e9f, -1e9f};  // shot times
  std::size_t nextShell_ = 0;
  std::vector<kit::NPCMark> marks_;  // the characters' marks, kept between frames
  float lastTime_ = 0;
  glm::vec3 lastEye_{0};
  float eyeSpeed_ = 0;
};

}  // namespace desktop
