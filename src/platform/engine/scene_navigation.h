#pragma once
// The engine's navigation service: when a scene loads it gathers the scene's static colliders
// (no Rigidbody, not carried by a character or a moving body, not triggers, on the layers of
// the scene's NavMeshSettings) into triangles and builds a navmesh from them, or reads the
// level's baked file when that was made from the same colliders and settings: the one its
// NavMeshSettings names, or else `scenes/NAME.navmesh` beside the scene's file, which
// `./scripts/bake_navmeshes.sh` writes for every level. A stale or broken file is rebuilt, with
// a log line; it is never trusted.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/engine/nav_mesh.h"
#include "platform/engine/navigation.h"

namespace engine {

class Engine;

class SceneNavigation : public Navigation {
 public:
  enum class Source { None, Built, Baked };

  explicit SceneNavigation(Engine& engine) : engine_(engine) {}

  bool ready() const override { return mesh_.ready(); }
  PathStatus findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) override {
    return mesh_.findPath(from, to, corners);
  }
  std::optional<Vec3> nearestPoint(const Vec3& p) override { return mesh_.nearestPoint(p); }
  bool walkableLine(const Vec3& from, const Vec3& to) override {
    return mesh_.walkableLine(from, to);
  }
  // Builds from the colliders as they stand now; a scene's NavMeshSettings.bakedFile is still
  // tried, the file beside the scene is not (what stands now is not what the level loads with).
  void rebuild() override;
  void refresh(const Object& changed) override;
  bool refreshing() const override { return !pending_.empty(); }
  // The frame's share of a refresh: the next few tiles waiting (Engine::step, after the late
  // steps).
  void frame();
  // The scene has loaded: its baked file if that matches, otherwise a build.
  void sceneLoaded();
  // Where the running scene's baked file beside its scene file goes.
  std::string besideFile() const;

  // The scene's walkable surface in the state it is saved to a baked file.
  std::string bake() const { return mesh_.save(); }
  Source source() const { return source_; }
  const NavMesh& mesh() const { return mesh_; }
  int colliderCount() const { return colliders_; }

  // The triangles of the static colliders on `layerMask` in the running scene.
  static TriangleSoup gather(Engine& engine, int layerMask, int* colliders = nullptr);
  // Tiles a refresh builds in one frame: a tile of the default size takes about a millisecond.
  static constexpr int kTilesPerFrame = 1;
  // A fingerprint of what gather would make and of the settings, without making it: what a
  // baked file is checked against, and what a built mesh keeps.
  static std::uint64_t fingerprint(Engine& engine, int layerMask, const NavMeshConfig& config,
                                   int* colliders = nullptr);

 private:
  void build(bool atLoad);

  // The baked file beside the scene that the mesh standing was read from, while the mesh is
  // still just that: a level loaded again (a retry) with the file and its colliders unchanged
  // keeps it rather than reading it again.
  struct Kept {
    std::string file;
    std::uint64_t fingerprint = 0;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written{};
    friend bool operator==(const Kept&, const Kept&) = default;
  };
  std::optional<Kept> kept_;

  // The triangles of the colliders standing now that reach the tiles waiting.
  void gatherPending();
  void reserveRefresh();

  Engine& engine_;
  NavMesh mesh_;
  NavMeshConfig config_;  // of the mesh standing
  int mask_ = 0;
  std::vector<NavTile> pending_;  // tiles a refresh has still to build, in order
  TriangleSoup pendingSoup_;      // what they are built from, gathered when they were asked for
  Source source_ = Source::None;
  int colliders_ = 0;
};

}  // namespace engine
