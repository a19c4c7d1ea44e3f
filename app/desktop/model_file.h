#pragma once
// A model file (glTF 2.0: .gltf with its buffers, or .glb) as one triangle mesh in the built-in
// shapes' form: fitted to the unit cube centred on the origin, so a MeshRenderer's `size` gives
// its extent on each axis; wound and lit as the shapes are. Every triangle primitive of the
// default scene's nodes (or of every mesh, where the file names no scene), moved by the nodes'
// transforms. The file's right-handed frame (+y up, the front facing +z) is mirrored in x into
// ours, so a model's front faces the object's forward. Normals come from the file or, where it
// has none, from the faces; texture coordinates from its first set, or 0. No GL here.
#include <filesystem>
#include <optional>
#include <string>

#include "meshes.h"

namespace tinygltf {
class Model;
}

namespace desktop {

// The mesh, or nothing with `error` saying what is wrong and where. The files its buffers name
// are read only from inside `root` (the content folder).
std::optional<MeshData> loadModel(const std::filesystem::path& file,
                                  const std::filesystem::path& root, std::string& error);

// What every reader of glTF files shares. The file (inside `root`, a regular file of bounded
// size, its JSON not nested too deep, a binary one's chunk lengths matching) parsed with its
// buffers, which are read only from inside `root`; false with `error` ("<file>: why") else.
bool readGltf(const std::filesystem::path& file, const std::filesystem::path& root,
              tinygltf::Model& model, std::string& error);

// Whether `count` elements of `size` bytes, `stride` apart, at `accessorOffset` into a view of
// `viewLength` bytes at `viewOffset` into a buffer of `have` bytes, lie inside both; `begin` is
// then where the first starts. Every number comes from the file, so none is added unchecked.
bool elementsFit(std::size_t have, std::size_t viewOffset, std::size_t viewLength,
                 std::size_t accessorOffset, std::size_t count, std::size_t stride,
                 std::size_t size, std::size_t& begin);

// Where an accessor's elements lie in memory, checked against its buffer view and buffer.
struct AccessorElements {
  const unsigned char* data = nullptr;
  std::size_t stride = 0;
  std::size_t count = 0;
  int componentType = 0;
  int type = 0;
};

// Accessor `index` of `model`, every index and offset checked (elementsFit); nothing, with
// `error` saying why ("<name> reaches past the end of its buffer"), where it cannot be read.
std::optional<AccessorElements> accessorElements(const tinygltf::Model& model, int index,
                                                 const std::string& name, std::string& error);

}  // namespace desktop
