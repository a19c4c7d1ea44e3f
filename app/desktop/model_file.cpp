/*
 * Reads a glTF model, text or binary, into one MeshData that fits the unit cube in this game's
 * frame. `loadModel` has `readGltf` load the document, `Reader` walk its nodes and append their
 * triangles in model space, and `fitAndMirror` scale and mirror the result. The file's place, size
 * and nesting are checked before the library parses it, and each accessor is checked against its
 * buffer before its bytes are read. A failure sets the error text and ends the load, so a
 * half-built mesh is not returned.
 */
#include "model_file.h"

#include <tiny_gltf.h>

#include "platform/engine/files.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace desktop {
namespace {

constexpr int kMostNodeDepth = 64;              // deeper is a loop in the node tree
constexpr std::size_t kMostVertices = 1 << 22;  // far beyond any model this game draws
constexpr int kMostJsonDepth = 64;              // a real model nests a handful of levels
// 64 MiB, the limit for the model file and for each buffer file it names; it also lets `readGltf`
// pass the length as an unsigned.
constexpr std::uintmax_t kMostModelBytes = std::uintmax_t{64} << 20;

// How deeply the JSON text nests its arrays and objects (strings skipped), stopping early once
// past the limit; no parse.
int jsonDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size() && deepest <= kMostJsonDepth; ++i) {
    const char c = text[i];
    if (inString) {
      // A backslash takes the next character with it, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // {"a": [1]} reaches 2. Past the limit the loop ends, so the result is then 65 whatever
      // follows.
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// Copied because `at` need not be aligned. The caller makes sure four bytes are there; they are
// taken in the machine's own order, which matches the file's on little-endian machines.
std::uint32_t le32(std::string_view b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

// A binary file's JSON chunk, with the container's lengths checked: the library takes them on
// trust.
bool glbJson(std::string_view b, std::string_view& json, std::string& why) {
  // `why` is set ahead of each group of tests so that a plain return carries the right reason;
  // after success its text means nothing.
  why = "not a binary glTF file";
  if (b.size() < 20 || b.substr(0, 4) != "glTF" || le32(b, 4) != 2) return false;
  why = "its lengths do not match the file";
  if (le32(b, 8) != b.size()) return false;
  const std::size_t jsonLength = le32(b, 12);
  if (le32(b, 16) != 0x4E4F534A || jsonLength == 0 || jsonLength > b.size() - 20) return false;
  // This cannot wrap, as jsonLength is at most size - 20. A 100-byte file with 40 bytes of JSON
  // leaves 40, so the next chunk's length, read at byte 60, may be at most 32.
  const std::size_t rest = b.size() - 20 - jsonLength;
  // The test for 8 bytes comes first, which keeps the read of the next length inside the file.
  if (rest != 0 && (rest < 8 || le32(b, 20 + jsonLength) > rest - 8)) return false;
  json = b.substr(20, jsonLength);
  return true;
}

// The files a model's buffers name, read only from inside the content folder, only when they
// are regular files of bounded size.
struct ContentFiles {
  std::filesystem::path root;

  static bool exists(const std::string& file, void* self) {
    // With an error_code a failed lookup answers false instead of throwing through the library.
    std::error_code ec;
    return isInside(file, self) && std::filesystem::is_regular_file(file, ec);
  }
  // No expansion of "~" or variables: a path in a file means only what it says.
  static std::string expand(const std::string& file, void*) { return file; }
  static bool read(std::vector<unsigned char>* out, std::string* err, const std::string& file,
                   void* self) {
    // Checked here too, so that reading does not depend on `exists` having been asked first.
    if (!isInside(file, self)) {
      if (err) *err = "outside the content folder";
      return false;
    }
    const engine::FileRead in = engine::readWholeFile(file, kMostModelBytes);
    if (!in) {
      if (err) *err = in.error;
      return false;
    }
    out->assign(in.bytes.begin(), in.bytes.end());
    return true;
  }
  static bool write(std::string* err, const std::string&, const std::vector<unsigned char>&,
                    void*) {
    if (err) *err = "models are never written";
    return false;
  }
  static bool isInside(const std::string& file, void* self) {
    // `self` must be the ContentFiles that `readGltf` hands over along with these callbacks.
    return engine::isInsideFolder(file, static_cast<ContentFiles*>(self)->root);
  }
};

// The pictures a file names are never used (the object's material gives its picture), so they
// are not even decoded.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
  // true tells the loader the picture is dealt with; false would fail the load.
  return true;
}

using Elements = AccessorElements;

class Reader {
 public:
  // Only references are kept, so the model and the error text must outlive the Reader.
  Reader(const tinygltf::Model& m, std::string& error) : m_(m), error_(error) {}

  // Takes the default scene, or the first if none is named; meshes which that scene does not reach
  // are left out. Without scenes, all meshes are added untransformed. On false, `out` may hold
  // part of the model.
  bool read(MeshData& out) {
    if (m_.scenes.empty()) {
      for (const tinygltf::Mesh& mesh : m_.meshes)
        if (!appendMesh(mesh, glm::mat4(1), out)) return false;
      return true;
    }
    const std::size_t scene = m_.defaultScene >= 0 ? static_cast<std::size_t>(m_.defaultScene) : 0;
    if (scene >= m_.scenes.size()) return fail("the default scene does not exist");
    for (int node : m_.scenes[scene].nodes)
      if (!appendNode(node, glm::mat4(1), 0, out)) return false;
    return true;
  }

 private:
  bool fail(const std::string& what) {
    error_ = what;
    return false;
  }

  static glm::mat4 local(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
      glm::mat4 m;
      // The file lists the matrix column by column and glm indexes columns first, so entries 12 to
      // 14 land in m[3], the translation.
      for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = static_cast<float>(n.matrix[i]);
      return m;
    }
    const auto v3 = [](const std::vector<double>& v) {
      return glm::vec3(static_cast<float>(v[0]), static_cast<float>(v[1]),
                       static_cast<float>(v[2]));
    };
    // Built as translation * rotation * scale, so a point is scaled first and moved last. A part
    // the node lacks is an empty vector and is passed over.
    glm::mat4 t(1);
    if (n.translation.size() == 3) t = glm::translate(t, v3(n.translation));
    // The file orders a quaternion x, y, z, w, while this glm constructor takes w first.
    if (n.rotation.size() == 4)
      t *= glm::mat4_cast(
          glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                    static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3) t = glm::scale(t, v3(n.scale));
    return t;
  }

  // Adds the node's mesh, then its children's, each starting from this node's combined transform.
  // A mesh named by several nodes is added once for each.
  bool appendNode(int index, const glm::mat4& parent, int depth, MeshData& out) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_.nodes.size())
      return fail("node " + std::to_string(index) + " does not exist");
    // Scene nodes start at depth 0. A node that is its own descendant would recurse until the
    // stack ran out without this.
    if (depth > kMostNodeDepth) return fail("the node tree loops or is deeper than 64");
    const tinygltf::Node& n = m_.nodes[static_cast<std::size_t>(index)];
    const glm::mat4 transform = parent * local(n);
    if (n.mesh >= 0) {
      if (static_cast<std::size_t>(n.mesh) >= m_.meshes.size())
        return fail("node " + std::to_string(index) + " names a mesh that does not exist");
      if (!appendMesh(m_.meshes[static_cast<std::size_t>(n.mesh)], transform, out)) return false;
    }
    for (int child : n.children)
      if (!appendNode(child, transform, depth + 1, out)) return false;
    return true;
  }

  bool appendMesh(const tinygltf::Mesh& mesh, const glm::mat4& transform, MeshData& out) {
    for (const tinygltf::Primitive& p : mesh.primitives)
      if (!appendPrimitive(p, transform, out)) return false;
    return true;
  }

  bool elements(int index, Elements& e) {
    std::string why;
    const auto found = accessorElements(m_, index, "accessor " + std::to_string(index), why);
    if (!found) return fail(why);
    e = *found;
    return true;
  }

  // `count` is the number of elements required, 0 for no demand: POSITION passes 0 because it sets
  // the count that the others must match.
  bool floats(int index, int type, std::size_t count, Elements& e, const char* what) {
    if (!elements(index, e)) return false;
    // The values are later copied as raw floats, so integer encodings have to be turned away here.
    if (e.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || e.type != type)
      return fail(std::string(what) + " is not of 32-bit floats");
    if (count && e.count != count) return fail(std::string(what) + " has not one per position");
    return true;
  }

  // Needs an `e` that `floats` accepted as VEC3 and i below e.count; memcpy because the buffer
  // promises no alignment.
  static glm::vec3 vec3At(const Elements& e, std::size_t i) {
    float f[3];
    std::memcpy(f, e.data + i * e.stride, sizeof f);
    return {f[0], f[1], f[2]};
  }

  // Gives indices local to the primitive; without an index accessor the vertices are taken in
  // order, 0, 1, 2 and on.
  bool indices(const tinygltf::Primitive& p, std::size_t vertices,
               std::vector<std::uint32_t>& out) {
    if (p.indices < 0) {
      for (std::size_t i = 0; i < vertices; ++i) out.push_back(static_cast<std::uint32_t>(i));
      return true;
    }
    Elements e;
    if (!elements(p.indices, e)) return false;
    if (e.type != TINYGLTF_TYPE_SCALAR) return fail("the indices are not single numbers");
    for (std::size_t i = 0; i < e.count; ++i) {
      const unsigned char* at = e.data + i * e.stride;
      std::uint32_t v = 0;
      if (e.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
        v = *at;
      } else if (e.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
        std::uint16_t s;
        std::memcpy(&s, at, sizeof s);
        v = s;
      } else if (e.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        std::memcpy(&v, at, sizeof v);
      } else {
        return fail("the indices are not unsigned integers");
      }
      // `faceNormals` looks vertices up by index without a check of its own, so this keeps it in
      // bounds.
      if (v >= vertices) return fail("an index points past the primitive's positions");
      out.push_back(v);
    }
    return true;
  }

  bool appendPrimitive(const tinygltf::Primitive& p, const glm::mat4& transform, MeshData& out) {
    // Every mode but a plain triangle list, strips and fans included, is passed over without an
    // error; a model of nothing else fails in `loadModel` for lack of triangles.
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) return true;  // points and lines
    const auto attribute = [&p](const char* name) {
      const auto it = p.attributes.find(name);
      return it == p.attributes.end() ? -1 : it->second;
    };
    Elements pos, nor, uv;
    if (attribute("POSITION") < 0) return fail("a primitive has no positions");
    if (!floats(attribute("POSITION"), TINYGLTF_TYPE_VEC3, 0, pos, "POSITION")) return false;
    // pos.count is already bounded by the buffer's size, so the sum cannot wrap. The cap also
    // keeps vertex numbers well within 32 bits.
    if (out.vertices.size() + pos.count > kMostVertices) return fail("the model is too large");
    const bool hasNormals = attribute("NORMAL") >= 0;
    if (hasNormals && !floats(attribute("NORMAL"), TINYGLTF_TYPE_VEC3, pos.count, nor, "NORMAL"))
      return false;
    const bool hasUv = attribute("TEXCOORD_0") >= 0;
    if (hasUv && !floats(attribute("TEXCOORD_0"), TINYGLTF_TYPE_VEC2, pos.count, uv, "TEXCOORD_0"))
      return false;
    std::vector<std::uint32_t> index;
    if (!indices(p, pos.count, index)) return false;
    // Primitives share one index list, so a stray corner would shift the triangles of those that
    // follow.
    if (index.size() % 3 != 0) return fail("a primitive's triangles are not whole");
    const std::size_t base = out.vertices.size();
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    for (std::size_t i = 0; i < pos.count; ++i) {
      MeshVertex v;
      v.position = glm::vec3(transform * glm::vec4(vec3At(pos, i), 1));
      // Lengths do not matter yet, as `fitAndMirror` makes normals unit length. Missing ones start
      // at zero because `faceNormals` adds to them.
      v.normal = hasNormals ? normalMatrix * vec3At(nor, i) : glm::vec3(0);
      if (hasUv) std::memcpy(&v.uv, uv.data + i * uv.stride, sizeof v.uv);
      out.vertices.push_back(v);
    }
    for (std::uint32_t i : index) out.indices.push_back(static_cast<std::uint32_t>(base) + i);
    // Starts at the first index this primitive added, so the normals of earlier ones are left
    // alone.
    if (!hasNormals) faceNormals(out, out.indices.size() - index.size());
    return true;
  }

  // A file without normals: each vertex gets the sum of its faces' (counter-clockwise seen from
  // outside, as the format winds them), made unit length once the mesh is fitted.
  static void faceNormals(MeshData& m, std::size_t firstIndex) {
    for (std::size_t i = firstIndex; i + 2 < m.indices.size(); i += 3) {
      MeshVertex& a = m.vertices[m.indices[i]];
      MeshVertex& b = m.vertices[m.indices[i + 1]];
      MeshVertex& c = m.vertices[m.indices[i + 2]];
      // Left unscaled, the product's length is twice the triangle's area, so larger faces weigh
      // more: legs of 2 and 3 at a right angle add length 6. Positions are already transformed, so
      // no normal matrix is needed.
      const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
      a.normal += n;
      b.normal += n;
      c.normal += n;
    }
  }

  const tinygltf::Model& m_;
  std::string& error_;
};

// Into the unit cube about the origin, mirrored in x into this game's frame, which turns each
// triangle's winding round too.
void fitAndMirror(MeshData& m) {
  // The opposite extremes let the first vertex set both bounds; min() would not do for `hi`, being
  // the smallest positive float.
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  for (const MeshVertex& v : m.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  glm::vec3 extent = hi - lo;
  for (int a = 0; a < 3; ++a)
    if (!(extent[a] > 1e-6f)) extent[a] = 1;  // flat along this axis: it stays flat
  // Each axis is fitted on its own, so a 4 by 2 by 1 model becomes 1 by 1 by 1. With x from 2 to
  // 6, centre and extent are both 4, so x = 6 becomes 0.5 and, mirrored, -0.5.
  const glm::vec3 centre = (lo + hi) * 0.5f;
  const glm::vec3 mirror(-1, 1, 1);
  for (MeshVertex& v : m.vertices) {
    v.position = (v.position - centre) / extent * mirror;
    // Positions shrink by 1 / extent, so normals grow by extent (the inverse transpose).
    const glm::vec3 n = v.normal * extent * mirror;
    const float length = glm::length(n);
    // Normals that cancelled out, or whose vertex is in no triangle, have no direction and get
    // straight up instead of a division by zero.
    v.normal = length > 1e-12f ? n / length : glm::vec3(0, 1, 0);
  }
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3)
    std::swap(m.indices[i + 1], m.indices[i + 2]);
}

}  // namespace

// Follows the accessor to its view and buffer, checking each index on the way. The result points
// into the model's own buffer, so it is valid only while `m` lives unchanged.
std::optional<AccessorElements> accessorElements(const tinygltf::Model& m, int index,
                                                 const std::string& name, std::string& error) {
  const auto fail = [&error](std::string why) {
    error = std::move(why);
    return std::nullopt;
  };
  if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
    return fail(name + " does not exist");
  const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
  if (a.sparse.isSparse) return fail(name + " is sparse, which is not read");
  if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size())
    return fail(name + " has no buffer view");
  const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
  if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m.buffers.size())
    return fail(name + "'s buffer view has no buffer");
  const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
  // The library answers -1 for what it does not know, so signs are tested before the casts below,
  // where a negative would become a huge size.
  const int stride = a.ByteStride(v);
  const int size = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType)) *
                   tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type));
  if (stride <= 0 || size <= 0) return fail(name + " has an unknown element type or stride");
  const auto step = static_cast<std::size_t>(stride);
  std::size_t begin = 0;
  if (!elementsFit(data.size(), v.byteOffset, v.byteLength, a.byteOffset, a.count, step,
                   static_cast<std::size_t>(size), begin))
    return fail(name + " reaches past the end of its buffer");
  return AccessorElements{data.data() + begin, step, a.count, a.componentType, a.type};
}

// `begin` may be set even when the answer is false, so use it only on true.
bool elementsFit(std::size_t have, std::size_t viewOffset, std::size_t viewLength,
                 std::size_t accessorOffset, std::size_t count, std::size_t stride,
                 std::size_t size, std::size_t& begin) {
  // Each is checked against what is left before it is added, so no sum can wrap.
  if (viewOffset > have || viewLength > have - viewOffset || accessorOffset > viewLength)
    return false;
  begin = viewOffset + accessorOffset;
  const std::size_t room = viewLength - accessorOffset;
  // The last element needs `size` bytes, not a whole stride. With 36 bytes of room, size 12 and
  // stride 16, (36 - 12) / 16 = 1, so two elements fit and three do not. Dividing avoids count *
  // stride, which could wrap.
  return count == 0 || (stride > 0 && size <= room && count - 1 <= (room - size) / stride);
}

bool readGltf(const std::filesystem::path& file, const std::filesystem::path& root,
              tinygltf::Model& model, std::string& error) {
  const auto failed = [&](const std::string& what) {
    error = file.string() + ": " + what;
    return false;
  };
  if (!engine::isInsideFolder(file, root)) return failed("outside the content folder");
  const engine::FileRead in = engine::readWholeFile(file, kMostModelBytes);
  if (!in) {
    error = in.error;
    return false;
  }
  // The ending alone decides, case included: anything but .glb is parsed as JSON text.
  const bool binary = file.extension() == ".glb";
  std::string_view json = in.bytes;
  if (binary) {
    std::string why;
    if (!glbJson(in.bytes, json, why)) return failed(why);
  }
  // The library's parser recurses once per level of nesting: a file nested deeply enough
  // overflows the stack before any check of ours could run on what it parsed.
  if (jsonDepth(json) > kMostJsonDepth)
    return failed("its JSON is nested deeper than " + std::to_string(kMostJsonDepth));
  // Must live until loading is done, since the callbacks are given its address.
  ContentFiles files{root};
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(skipImage, nullptr);
  loader.SetFsCallbacks({&ContentFiles::exists, &ContentFiles::expand, &ContentFiles::read,
                         &ContentFiles::write, &files});
  std::string err, warn;
  // The library resolves the buffer paths in the file against the model's own folder.
  const std::string base = file.parent_path().string();
  const auto* bytes = reinterpret_cast<const unsigned char*>(in.bytes.data());
  const auto length = static_cast<unsigned>(in.bytes.size());
  const bool loaded =
      binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes, length, base)
             : loader.LoadASCIIFromString(&model, &err, &warn, in.bytes.data(), length, base);
  if (!loaded) return failed(err.empty() ? "not a glTF file" : err);
  return true;
}

std::optional<MeshData> loadModel(const std::filesystem::path& file,
                                  const std::filesystem::path& root, std::string& error) {
  tinygltf::Model model;
  if (!readGltf(file, root, model, error)) return std::nullopt;
  const auto failed = [&](const std::string& what) {
    error = file.string() + ": " + what;
    return std::nullopt;
  };
  MeshData mesh;
  std::string what;
  if (!Reader(model, what).read(mesh)) return failed(what);
  // Checked before fitting, which needs at least one vertex for its bounds to mean anything.
  if (mesh.indices.empty()) return failed("holds no triangles");
  fitAndMirror(mesh);
  return mesh;
}

}  // namespace desktop
