// The runner's `navmesh ...` commands:
//   navmesh save FILE    writes the running scene's navmesh to FILE (relative to the scenario):
//                        a baked file for the scene's NavMeshSettings.bakedFile
//   navmesh rebuild      builds it again from the colliders as they stand now
#include <fstream>

#include "platform/engine/engine.h"
#include "platform/engine/scene_navigation.h"
#include "runner/commands.h"

namespace runner {
namespace {

void navmesh(Context& ctx, const Args& a) {
  engine::SceneNavigation& nav = ctx.engine().sceneNavigation();
  if (a[0].text == "rebuild") {
    nav.rebuild();
    return;
  }
  const std::string file = ctx.scenarioRelative(a[1].text);
  std::ofstream out(file, std::ios::binary);
  const std::string bytes = nav.bake();
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    fail("navmesh save: cannot write " + file);
}

void check(const Args& a) {
  if (a.empty() || (a[0].text != "save" && a[0].text != "rebuild"))
    fail("navmesh: expected save FILE or rebuild");
  expectArgs(a, a[0].text == "save" ? 2 : 1, a[0].text == "save" ? 2 : 1,
             a[0].text == "save" ? "navmesh save FILE" : "navmesh rebuild");
}

}  // namespace

void registerNavigationCommands() {
  registerCommand("navmesh", navmesh, Setup::No, check);
}

}  // namespace runner
