// The runner's `navmesh ...` commands:
//   navmesh save FILE    writes the running scene's navmesh to FILE (relative to the scenario):
//                        a baked file for the scene's NavMeshSettings.bakedFile
//   navmesh rebuild      builds it again from the colliders as they stand now
//   navmesh bake         writes it beside the scene's file (scenes/NAME.navmesh), the file the
//                        scene loads with, or removes that file when the scene has no ground
#include <filesystem>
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
  const bool beside = a[0].text == "bake";
  const std::string file = beside ? nav.besideFile() : ctx.scenarioRelative(a[1].text);
  if (beside && !nav.ready()) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return;
  }
  std::ofstream out(file, std::ios::binary);
  const std::string bytes = nav.bake();
  if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    fail("navmesh " + a[0].text + ": cannot write " + file);
}

void check(const Args& a) {
  if (a.empty() || (a[0].text != "save" && a[0].text != "rebuild" && a[0].text != "bake"))
    fail("navmesh: expected save FILE, rebuild or bake");
  const bool save = a[0].text == "save";
  expectArgs(a, save ? 2 : 1, save ? 2 : 1, save ? "navmesh save FILE" : "navmesh " + a[0].text);
}

}  // namespace

void registerNavigationCommands() {
  registerCommand("navmesh", navmesh, Setup::No, check);
}

}  // namespace runner
