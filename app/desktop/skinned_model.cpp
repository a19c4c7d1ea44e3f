/*
 * Loads a skinned glTF model into the engine's mirrored coordinates and computes the joint
 * matrices that pose it. SkinnedModels::get loads a path once through loadSkinnedModel, where
 * Reader checks and converts the joints, then the triangles, then the clips. At run time a pose
 * comes from restPose or sample, may be mixed with another by blendPose, and becomes matrices in
 * skinMatrices. All of this relies on parents standing before their children in the joint list,
 * which the loader enforces. Poses and tracks refer to joints by their index in that list.
 */
#include "skinned_model.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "model_file.h"

namespace desktop {
namespace {

// Counts the vertices of all the model's primitives together.
constexpr std::size_t kMostVertices = 1 << 20;

// The format is right-handed; ours is its mirror in x. A point or direction mirrors its x, a
// rotation keeps its turn about x and reverses those about y and z.
glm::vec3 mirror(glm::vec3 v) {
  return {-v.x, v.y, v.z};
}
glm::quat mirror(glm::quat q) {
  return {q.w, q.x, -q.y, -q.z};
}
// The mirror is its own inverse, so applying it on both sides gives the matrix that does to
// mirrored points what `m` does to the original ones. With it on one side only, the result would
// itself turn the model inside out.
glm::mat4 mirror(const glm::mat4& m) {
  const glm::mat4 s = glm::scale(glm::mat4(1), {-1, 1, 1});
  return s * m * s;
}

// Read from the right: a point is scaled first, then turned, then moved, the order glTF gives a
// node's parts.
glm::mat4 matrixOf(const JointPose& p) {
  return glm::scale(glm::translate(glm::mat4(1), p.translation) * glm::mat4_cast(p.rotation),
                    p.scale);
}

// Each step returns false at the first problem, with the reason in the caller's string. `out` may
// be half filled by then and is to be thrown away.
class Reader {
 public:
  Reader(const tinygltf::Model& m, std::string& error) : m_(m), error_(error) {}

  // The joints have to be read first: vertices are checked against their number and clips refer to
  // them by index. Only the first skin is used.
  bool read(SkinnedModel& out) {
    if (m_.skins.empty()) return fail("has no skin (a model for people needs a skeleton)");
    const tinygltf::Skin& skin = m_.skins[0];
    if (skin.joints.empty()) return fail("skin 0 has no joints");
    if (skin.joints.size() > kMostJoints)
      return fail("skin 0 has " + std::to_string(skin.joints.size()) + " joints, more than " +
                  std::to_string(kMostJoints));
    if (!readJoints(skin, out)) return false;
    int meshNode = -1;
    // If several nodes draw a mesh with this skin, the last one is taken. Only its mesh is used
    // and not its own transform, since glTF places a skinned mesh by its joints alone.
    for (std::size_t i = 0; i < m_.nodes.size(); ++i)
      if (m_.nodes[i].mesh >= 0 && m_.nodes[i].skin == 0) meshNode = static_cast<int>(i);
    if (meshNode < 0) return fail("no node draws a mesh with skin 0");
    const int mesh = m_.nodes[static_cast<std::size_t>(meshNode)].mesh;
    if (static_cast<std::size_t>(mesh) >= m_.meshes.size())
      return fail("node " + std::to_string(meshNode) + " names a mesh that does not exist");
    for (const tinygltf::Primitive& p : m_.meshes[static_cast<std::size_t>(mesh)].primitives)
      if (!readPrimitive(p, out)) return false;
    if (out.indices.empty()) return fail("holds no triangles");
    for (const tinygltf::Animation& a : m_.animations)
      if (!readClip(a, out)) return false;
    return true;
  }

 private:
  bool fail(const std::string& what) {
    error_ = what;
    return false;
  }

  using Elements = AccessorElements;

  bool elements(int index, Elements& e, const std::string& what) {
    std::string why;
    const auto found =
        accessorElements(m_, index, what + " (accessor " + std::to_string(index) + ")", why);
    if (!found) return fail(why);
    e = *found;
    return true;
  }

  // Element i's components as floats (integers as they are, normalized ones scaled to 0..1).
  static glm::vec4 at(const Elements& e, std::size_t i, bool normalized = false) {
    const int n = tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(e.type));
    // Elements may be interleaved with other data, so the step between them is the stride and not
    // the element's size. The values are copied with memcpy because such an address need not be
    // aligned for their type.
    const unsigned char* p = e.data + i * e.stride;
    glm::vec4 out(0);
    // A vec4 has room for four components, which is why readJoints copies its matrices directly
    // instead of calling this.
    for (int c = 0; c < n && c < 4; ++c) {
      switch (e.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
          float f;
          std::memcpy(&f, p + c * 4, 4);
          out[c] = f;
          break;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
          // Normalized, a byte of 255 becomes 1 and one of 51 becomes 0.2. Joint numbers are read
          // without it, so 51 stays 51.
          out[c] = normalized ? p[c] / 255.0f : p[c];
          break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
          std::uint16_t s;
          std::memcpy(&s, p + c * 2, 2);
          out[c] = normalized ? s / 65535.0f : s;
          break;
        }
        default:
          break;
      }
    }
    return out;
  }

  bool typed(int index, Elements& e, const std::string& what, int type,
             std::initializer_list<int> components, std::size_t count = 0) {
    // Checks an accessor before anything reads its bytes, so that `at` and the direct copies meet
    // only the layouts they handle. A `count` of 0 means that any number of elements will do.
    if (!elements(index, e, what)) return false;
    if (e.type != type) return fail(what + " has the wrong element type");
    if (std::find(components.begin(), components.end(), e.componentType) == components.end())
      return fail(what + " has numbers of a kind it cannot have");
    if (count && e.count != count) return fail(what + " has not one per position");
    return true;
  }

  bool readJoints(const tinygltf::Skin& skin, SkinnedModel& out) {
    // Maps a node to its joint, or -1. It is filled in a pass of its own because a joint's
    // children are given as nodes and may belong to joints further on in the list.
    std::vector<int> jointOf(m_.nodes.size(), -1);
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
      const int node = skin.joints[j];
      if (node < 0 || static_cast<std::size_t>(node) >= m_.nodes.size())
        return fail("joint " + std::to_string(j) + " names node " + std::to_string(node) +
                    ", which does not exist");
      jointOf[static_cast<std::size_t>(node)] = static_cast<int>(j);
    }
    Elements ibm;
    const bool hasIbm = skin.inverseBindMatrices >= 0;
    // The matrices are optional; without them each joint keeps the inverse bind matrix it was
    // created with.
    if (hasIbm && !typed(skin.inverseBindMatrices, ibm, "the inverse bind matrices",
                         TINYGLTF_TYPE_MAT4, {TINYGLTF_COMPONENT_TYPE_FLOAT}, skin.joints.size()))
      return false;
    out.joints.resize(skin.joints.size());
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
      const tinygltf::Node& n = m_.nodes[static_cast<std::size_t>(skin.joints[j])];
      Joint& joint = out.joints[j];
      joint.name = n.name;
      if (n.translation.size() == 3)
        joint.rest.translation =
            mirror(glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
      // glTF stores a quaternion as x, y, z, w, while glm's constructor takes w first.
      if (n.rotation.size() == 4)
        joint.rest.rotation = mirror(glm::normalize(
            glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]))));
      // Scale is not mirrored: a stretch along x is the same stretch seen in the mirror.
      if (n.scale.size() == 3) joint.rest.scale = glm::vec3(n.scale[0], n.scale[1], n.scale[2]);
      if (hasIbm) {
        glm::mat4 m;
        // Both glTF and glm store matrices column by column, so the 16 floats can be copied as
        // they are.
        std::memcpy(&m[0][0], ibm.data + j * ibm.stride, sizeof m);
        joint.inverseBind = mirror(m);
      }
      for (int child : n.children)
        if (child >= 0 && static_cast<std::size_t>(child) < jointOf.size() &&
            jointOf[static_cast<std::size_t>(child)] >= 0) {
          const int c = jointOf[static_cast<std::size_t>(child)];
          // skinMatrices and the loop below go through the joints once and need the parent's
          // result first. A joint 2 listed as a child of joint 5 is therefore refused, and so is a
          // joint that is its own child.
          if (c <= static_cast<int>(j))
            return fail("joint " + std::to_string(c) + " (" +
                        m_.nodes[static_cast<std::size_t>(child)].name +
                        ") comes before its parent");
          out.joints[static_cast<std::size_t>(c)].parent = static_cast<int>(j);
        }
    }
    // Marks the joint named "spine" and everything below it, for blends that leave the rest of the
    // body alone. One pass is enough because a parent's mark is settled before its children are
    // reached.
    for (Joint& j : out.joints)
      j.upper = j.name == "spine" ||
                (j.parent >= 0 && out.joints[static_cast<std::size_t>(j.parent)].upper);
    return true;
  }

  bool readPrimitive(const tinygltf::Primitive& p, SkinnedModel& out) {
    // A mode of -1 means that the file gave none, for which glTF's default is triangles. Lines and
    // points are passed over without an error.
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) return true;
    const auto attribute = [&p](const char* name) {
      // Gives -1 for an attribute the primitive lacks, which is how the optional _PART is
      // recognised.
      const auto it = p.attributes.find(name);
      return it == p.attributes.end() ? -1 : it->second;
    };
    constexpr int F = TINYGLTF_COMPONENT_TYPE_FLOAT;
    constexpr int UB = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    constexpr int US = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    Elements pos, nor, part, joints, weights;
    if (!typed(attribute("POSITION"), pos, "POSITION", TINYGLTF_TYPE_VEC3, {F})) return false;
    const std::size_t n = pos.count;
    if (out.vertices.size() + n > kMostVertices) return fail("the model is too large");
    if (!typed(attribute("NORMAL"), nor, "NORMAL", TINYGLTF_TYPE_VEC3, {F}, n)) return false;
    if (!typed(attribute("JOINTS_0"), joints, "JOINTS_0", TINYGLTF_TYPE_VEC4, {UB, US}, n))
      return false;
    if (!typed(attribute("WEIGHTS_0"), weights, "WEIGHTS_0", TINYGLTF_TYPE_VEC4, {F, UB, US}, n))
      return false;
    const bool hasPart = attribute("_PART") >= 0;
    if (hasPart && !typed(attribute("_PART"), part, "_PART", TINYGLTF_TYPE_SCALAR, {F, UB}, n))
      return false;
    // Primitives share one vertex list, but each one's indices start from 0. With 100 vertices
    // already there, its index 2 becomes 102.
    const std::size_t base = out.vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
      SkinVertex v;
      v.position = mirror(glm::vec3(at(pos, i)));
      v.normal = mirror(glm::vec3(at(nor, i)));
      const float length = glm::length(v.normal);
      // A normal too short to have a direction becomes straight up, as dividing by its length
      // would give infinities or NaN.
      v.normal = length > 1e-12f ? v.normal / length : glm::vec3(0, 1, 0);
      v.part = hasPart ? at(part, i).x : 0;
      v.joints = at(joints, i);
      v.weights = at(weights, i, true);
      // Only slots that carry weight are checked; files often leave arbitrary joint numbers in the
      // unused ones.
      for (int c = 0; c < 4; ++c)
        if (v.weights[c] > 0 && v.joints[c] >= static_cast<float>(out.joints.size()))
          return fail("a vertex is bound to joint " + std::to_string(int(v.joints[c])) +
                      ", which the skin does not have");
      const float sum = v.weights.x + v.weights.y + v.weights.z + v.weights.w;
      // Written as a negated comparison so that a sum that is NaN is refused as well.
      if (!(sum > 1e-6f)) return fail("vertex " + std::to_string(i) + " has no weight");
      // Makes the weights add up to 1, so the blended matrix does not shrink or stretch the
      // vertex: 0.5 and 0.25 become about 0.67 and 0.33.
      v.weights /= sum;
      // The height is the highest y of any vertex as stored in the file, before a pose is applied.
      out.height = std::max(out.height, v.position.y);
      out.vertices.push_back(v);
    }
    // Without indices the vertices are used in order, each three in a row forming a triangle.
    if (p.indices < 0) {
      for (std::size_t i = 0; i < n; ++i)
        out.indices.push_back(static_cast<std::uint32_t>(base + i));
    } else {
      Elements idx;
      if (!typed(p.indices, idx, "the indices", TINYGLTF_TYPE_SCALAR,
                 {UB, US, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT}))
        return false;
      for (std::size_t i = 0; i < idx.count; ++i) {
        std::uint32_t v = 0;
        const unsigned char* q = idx.data + i * idx.stride;
        if (idx.componentType == UB) {
          v = *q;
        } else if (idx.componentType == US) {
          std::uint16_t s;
          std::memcpy(&s, q, 2);
          v = s;
        } else {
          std::memcpy(&v, q, 4);
        }
        // Tested against this primitive's own count, before the base is added; afterwards a bad
        // index could land on another primitive's vertex unnoticed.
        if (v >= n) return fail("an index points past the primitive's positions");
        out.indices.push_back(static_cast<std::uint32_t>(base) + v);
      }
    }
    // The total is tested after each primitive. As the earlier ones were whole, a remainder can
    // only come from this one, and it would shift every later triangle.
    if (out.indices.size() % 3 != 0) return fail("a primitive's triangles are not whole");
    return true;
  }

  // Turns each channel that moves a joint into one track. A clip left without tracks is still
  // added under its name, and sampling it gives the rest pose.
  bool readClip(const tinygltf::Animation& a, SkinnedModel& out) {
    Clip clip;
    clip.name = a.name;
    const std::string where = "clip \"" + a.name + "\"";
    for (const tinygltf::AnimationChannel& ch : a.channels) {
      if (ch.sampler < 0 || static_cast<std::size_t>(ch.sampler) >= a.samplers.size())
        return fail(where + " has a channel without a sampler");
      int joint = -1;
      for (std::size_t j = 0; j < m_.skins[0].joints.size(); ++j)
        if (m_.skins[0].joints[j] == ch.target_node) joint = static_cast<int>(j);
      if (joint < 0) continue;  // moves something other than the skeleton
      Track t;
      t.joint = joint;
      if (ch.target_path == "rotation")
        t.path = Track::Path::Rotation;
      else if (ch.target_path == "translation")
        t.path = Track::Path::Translation;
      else if (ch.target_path == "scale")
        t.path = Track::Path::Scale;
      else
        continue;  // morph weights
      const tinygltf::AnimationSampler& s = a.samplers[static_cast<std::size_t>(ch.sampler)];
      // Refused before the values are counted, because cubic keys store three values for each time
      // and the check below expects one.
      if (s.interpolation == "CUBICSPLINE")
        return fail(where + " has cubic spline keys, which are not read");
      t.step = s.interpolation == "STEP";
      Elements in, outKeys;
      if (!typed(s.input, in, where + "'s key times", TINYGLTF_TYPE_SCALAR,
                 {TINYGLTF_COMPONENT_TYPE_FLOAT}))
        return false;
      const bool rotation = t.path == Track::Path::Rotation;
      if (!typed(s.output, outKeys, where + "'s key values",
                 rotation ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                 {TINYGLTF_COMPONENT_TYPE_FLOAT}, in.count))
        return false;
      // sample takes the last key of a track without asking whether there is one, so an empty
      // track must not get in.
      if (in.count == 0) return fail(where + " has a channel without keys");
      for (std::size_t i = 0; i < in.count; ++i) {
        const float time = at(in, i).x;
        // Equal times are let through, as they make a sudden jump; sample guards against the zero
        // span between them. Falling times would break its binary search.
        if (!t.times.empty() && time < t.times.back())
          return fail(where + "'s key times do not rise");
        t.times.push_back(time);
        glm::vec4 v = at(outKeys, i);
        // Converted once here so that sampling need not mirror anything. The four numbers stay in
        // x, y, z, w order in the track, and sample puts w first again.
        if (rotation) {
          const glm::quat q = mirror(glm::normalize(glm::quat(v.w, v.x, v.y, v.z)));
          v = {q.x, q.y, q.z, q.w};
        } else if (t.path == Track::Path::Translation) {
          v.x = -v.x;
        }
        t.values.push_back(v);
      }
      // The clip lasts as long as its longest track; shorter ones hold their last key until then.
      clip.duration = std::max(clip.duration, t.times.back());
      clip.tracks.push_back(std::move(t));
    }
    out.clips.push_back(std::move(clip));
    return true;
  }

  // Both are references, so the model and the error string must outlive the reader.
  const tinygltf::Model& m_;
  std::string& error_;
};

}  // namespace

// The first clip of that name wins. The pointer leads into `clips` and holds only while that list
// is unchanged.
const Clip* SkinnedModel::clip(std::string_view name) const {
  for (const Clip& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

Pose SkinnedModel::restPose() const {
  Pose p(joints.size());
  for (std::size_t j = 0; j < joints.size(); ++j) p[j] = joints[j].rest;
  return p;
}

// Every joint is put back to its rest pose first. Otherwise a joint this clip does not move would
// keep what an earlier clip left in the reused `out`.
void SkinnedModel::sample(const Clip& c, float time, bool loop, Pose& out) const {
  out.resize(joints.size());
  for (std::size_t j = 0; j < joints.size(); ++j) out[j] = joints[j].rest;
  if (c.duration > 0) {
    if (loop) {
      // fmod keeps the sign of the time, hence the correction: in a clip of 2 s, 5 becomes 1 and
      // -0.5 becomes 1.5.
      time = std::fmod(time, c.duration);
      if (time < 0) time += c.duration;
    }
    time = std::clamp(time, 0.0f, c.duration);
  } else {
    time = 0;
  }
  for (const Track& t : c.tracks) {
    // The keys either side of the time; before the first or after the last, that key alone.
    const std::size_t n = t.times.size();
    // `hi` is the first key later than the time. With keys at 0, 1 and 2, a time of 1.25 gives hi
    // = 2 and k = 0.25 between the second key and the third; a time before the first key gives 0.
    const auto hi = static_cast<std::size_t>(
        std::upper_bound(t.times.begin(), t.times.end(), time) - t.times.begin());
    glm::vec4 a = t.values[std::min(hi, n - 1)], b = a;
    float k = 0;
    if (hi > 0 && hi < n) {
      a = t.values[hi - 1];
      const float span = t.times[hi] - t.times[hi - 1];
      // A stepped track keeps the earlier key until the next one is reached.
      k = t.step || span <= 0 ? 0 : (time - t.times[hi - 1]) / span;
    } else if (hi >= n) {
      a = b = t.values[n - 1];
    }
    JointPose& p = out[static_cast<std::size_t>(t.joint)];
    if (t.path == Track::Path::Rotation)
      p.rotation = glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), k);
    else if (t.path == Track::Path::Translation)
      p.translation = glm::mix(glm::vec3(a), glm::vec3(b), k);
    else
      p.scale = glm::mix(glm::vec3(a), glm::vec3(b), k);
  }
}

// The pose needs an entry for each joint of the model.
void SkinnedModel::skinMatrices(const Pose& pose, std::vector<glm::mat4>& out) const {
  out.resize(joints.size());
  // Joints come after their parents, so each parent's matrix is ready when its children need it:
  // first every joint's place in the model, then the move from its rest place.
  for (std::size_t j = 0; j < joints.size(); ++j) {
    const glm::mat4 local = matrixOf(pose[j]);
    out[j] = joints[j].parent < 0 ? local : out[static_cast<std::size_t>(joints[j].parent)] * local;
  }
  // This must be a separate loop. The inverse bind matrix takes a vertex into its joint's own
  // space, and had a parent's matrix been multiplied by it already, the children would have
  // inherited it.
  for (std::size_t j = 0; j < joints.size(); ++j) out[j] = out[j] * joints[j].inverseBind;
}

// Moves `pose` towards `other` in place: weight 0 leaves it alone and 1 replaces it. Rotations use
// slerp, which keeps them at unit length, where mixing the four numbers would not. Both poses must
// belong to `model`, whose joints say which ones are in the upper body.
void blendPose(Pose& pose, const Pose& other, float weight, const SkinnedModel& model,
               bool upperOnly) {
  weight = std::clamp(weight, 0.0f, 1.0f);
  if (weight <= 0) return;
  for (std::size_t j = 0; j < pose.size() && j < other.size(); ++j) {
    if (upperOnly && !model.joints[j].upper) continue;
    pose[j].translation = glm::mix(pose[j].translation, other[j].translation, weight);
    pose[j].rotation = glm::slerp(pose[j].rotation, other[j].rotation, weight);
    pose[j].scale = glm::mix(pose[j].scale, other[j].scale, weight);
  }
}

// A failed readGltf passes its own message on; Reader's messages lack the file's name, so it is
// added in front here.
std::optional<SkinnedModel> loadSkinnedModel(const std::filesystem::path& file,
                                             const std::filesystem::path& root,
                                             std::string& error) {
  tinygltf::Model model;
  if (!readGltf(file, root, model, error)) return std::nullopt;
  const auto failed = [&](const std::string& what) {
    error = file.string() + ": " + what;
    return std::nullopt;
  };
  SkinnedModel out;
  std::string what;
  if (!Reader(model, what).read(out)) return failed(what);
  // Mirrored, each triangle turns the other way round: put them back.
  for (std::size_t i = 0; i + 2 < out.indices.size(); i += 3)
    std::swap(out.indices[i + 1], out.indices[i + 2]);
  return out;
}

// A failure is cached as well, as an empty entry: later calls return null at once, without reading
// the file again or adding its problem a second time.
const SkinnedModel* SkinnedModels::get(const std::string& path) {
  auto it = cache_.find(path);
  if (it == cache_.end()) {
    std::string error;
    std::optional<SkinnedModel> m = loadSkinnedModel(root_ / "resources" / path, root_, error);
    if (!m) problems_.push_back(error);
    it = cache_.emplace(path, std::move(m)).first;
  }
  return it->second ? &*it->second : nullptr;
}

}  // namespace desktop
