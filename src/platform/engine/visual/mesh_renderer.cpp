/*
 * Registers the mesh renderer's seven fields by name, so its shape, placement and look can be
 * reached through the type registry. Nothing is loaded or checked here: mesh and material are
 * bound as plain strings.
 */
#include "platform/engine/visual/mesh_renderer.h"

#include "platform/engine/type_registry.h"

namespace engine {
void registerMeshRenderer(engine::TypeRegistry& registry) {
  registry.add<MeshRenderer>("MeshRenderer", [](auto& t) {
    t.field("mesh", &MeshRenderer::mesh,
            "box, plane, cylinder, sphere, capsule, ramp, car, or a .gltf/.glb path");
    t.field("size", &MeshRenderer::size, "extent in local units");
    t.field("center", &MeshRenderer::center, "offset of the shape from the object");
    t.field("rotation", &MeshRenderer::rotation, "extra rotation of the shape, degrees");
    t.field("material", &MeshRenderer::material, "name under content/materials");
    t.field("color", &MeshRenderer::color, "tint on the material's colour");
    t.field("castShadow", &MeshRenderer::castShadow);
  });
}
}  // namespace engine
