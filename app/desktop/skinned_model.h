#pragma once
// A skinned model file (glTF 2.0): its triangles, each vertex bound to up to four joints of its
// skeleton, and the animation clips that move the joints; clips are sampled and blended into a
// pose, and the pose gives the joint matrices a vertex shader skins with. In metres, feet on
// y = 0, mirrored in x into this game's frame (the front keeps facing +z). Each vertex has a part
// number (the file's `_PART`, 0 where it has none), so one model is tinted into many looks.
// No GL here.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace desktop {

struct SkinVertex {
  glm::vec3 position;
  glm::vec3 normal;
  float part = 0;
  glm::vec4 joints{0};  // joint numbers, as floats for the vertex shader
  glm::vec4 weights{1, 0, 0, 0};
};

struct JointPose {
  glm::vec3 translation{0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1};
};
using Pose = std::vector<JointPose>;  // one per joint

struct Joint {
  std::string name;
  int parent = -1;  // a joint before it, or -1
  JointPose rest;
  glm::mat4 inverseBind{1};
  bool upper = false;  // the spine and all it carries (arms, head): what an upper layer moves
};

struct Track {
  enum class Path { Translation, Rotation, Scale } path = Path::Rotation;
  int joint = 0;
  bool step = false;              // held from key to key rather than eased
  std::vector<float> times;       // rising
  std::vector<glm::vec4> values;  // xyz, or a quaternion's xyzw
};

struct Clip {
  std::string name;
  float duration = 0;
  std::vector<Track> tracks;
};

struct SkinnedModel {
  std::vector<SkinVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, wound as the built-in shapes are
  std::vector<Joint> joints;           // each after its parent
  std::vector<Clip> clips;
  float height = 0;  // of the rest pose, feet to the top

  const Clip* clip(std::string_view name) const;
  Pose restPose() const;
  // `clip` at `time` seconds (wrapped round when it loops, else held at its ends); joints it
  // does not move keep their rest pose.
  void sample(const Clip& clip, float time, bool loop, Pose& out) const;
  // The matrices that move each vertex from the rest pose into `pose`, model space.
  void skinMatrices(const Pose& pose, std::vector<glm::mat4>& out) const;
};

// Moves `pose` `weight` of the way to `other` (0: unchanged, 1: `other`), only the upper body's
// joints when `upperOnly`.
void blendPose(Pose& pose, const Pose& other, float weight, const SkinnedModel& model,
               bool upperOnly = false);

// The model, or nothing with `error` saying what is wrong and where. A file without a skin is
// refused. It and its buffers are read as every model is (readGltf): only from inside `root`.
std::optional<SkinnedModel> loadSkinnedModel(const std::filesystem::path& file,
                                             const std::filesystem::path& root, std::string& error);

// Skinned models by resource path (under content/resources), each read once; one that cannot be
// read is reported once (in `problems`) and gives null.
class SkinnedModels {
 public:
  explicit SkinnedModels(std::filesystem::path contentRoot) : root_(std::move(contentRoot)) {}
  const SkinnedModel* get(const std::string& path);
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::filesystem::path root_;
  std::map<std::string, std::optional<SkinnedModel>, std::less<>> cache_;
  std::vector<std::string> problems_;
};

// At most this many joints are skinned with (the shader's array).
constexpr std::size_t kMostJoints = 32;

}  // namespace desktop
