// Feeds arbitrary bytes to the baked navmesh reader as a file's body: the target appends the
// checksum and passes the geometry hash the body itself holds, since both are there to catch
// accidents, not a hostile file, and a fuzzer would never get past them. A mesh that loads is
// then searched, so a tile that passed the checks but lies would show.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "platform/engine/nav_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string file(reinterpret_cast<const char*>(data), size);
  std::uint64_t hash = 0;
  if (file.size() >= 20) std::memcpy(&hash, file.data() + 12, sizeof hash);
  // A body of the older version differs only in how it is summed: read it as the newer.
  if (file.size() >= 12 && file.compare(8, 4, std::string("\x01\0\0\0", 4)) == 0) file[8] = 2;
  const std::uint64_t sum = engine::NavMesh::fileChecksum(file);
  file.append(reinterpret_cast<const char*>(&sum), sizeof sum);
  static engine::NavMesh* const mesh = new engine::NavMesh();
  std::string error;
  if (mesh->load(file, hash, error)) {
    std::vector<engine::Vec3> corners;
    for (const engine::Vec3& to : {engine::Vec3{3, 0, 0}, engine::Vec3{-8, 0, 7}}) {
      mesh->findPath({-3, 0, 0}, to, corners);
      mesh->walkableLine({-3, 0, 0}, to);
      mesh->nearestPoint(to);
    }
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
