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

namespace desktop {

// The mesh, or nothing with `error` saying what is wrong and where. The files its buffers name
// are read only from inside `root` (the content folder).
std::optional<MeshData> loadModel(const std::filesystem::path& file,
                                  const std::filesystem::path& root, std::string& error);

}  // namespace desktop
