/*
 * Describes the NavMeshSettings component to the type registry, tying a text name and a help text
 * to each member.
 */
#include "platform/engine/nav_mesh_settings.h"

#include "platform/engine/type_registry.h"

namespace engine {
void registerNavMeshSettings(engine::TypeRegistry& registry) {
  registry.add<NavMeshSettings>("NavMeshSettings", [](auto& t) {
    // Members are not picked up by themselves: a new setting needs its own line here.
    t.field("agentRadius", &NavMeshSettings::agentRadius,
            "walkable ground keeps this far from walls");
    t.field("agentHeight", &NavMeshSettings::agentHeight, "headroom a character needs");
    t.field("agentClimb", &NavMeshSettings::agentClimb, "the highest step a character walks up");
    t.field("maxSlope", &NavMeshSettings::maxSlope, "steepest walkable slope, degrees");
    t.field("cellSize", &NavMeshSettings::cellSize, "metres across a cell of the ground grid");
    t.field("cellHeight", &NavMeshSettings::cellHeight, "metres of a height step");
    t.field("tileSize", &NavMeshSettings::tileSize, "cells along a tile's side");
    // A bit mask in which bit n stands for layer n; the default clears bits 5, 8, 11 and 13.
    t.field("layerMask", &NavMeshSettings::layerMask, "layers whose static colliders count");
    t.field("bakedFile", &NavMeshSettings::bakedFile, "resource path of a baked navmesh");
  });
}
}  // namespace engine
