// bake-light: bakes the light of scenes into scenes/NAME.light beside them (baked_light.h), as
// ./scripts/bake_light.sh does for every shipped scene. A scene with nothing fixed to light,
// or no camera to see it with, gets no file (and loses a stale one).
#include <CLI/CLI.hpp>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include "baked_light.h"
#include "game/registration.h"
#include "light_baker.h"
#include "platform/engine/files.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/camera.h"
#include "session.h"

int main(int argc, char** argv) {
  CLI::App app{"Bakes the light of scenes beside their scene files."};
  std::string content = "content";
  std::vector<std::string> scenes;
  desktop::BakeSettings settings;
  app.add_option("--content", content, "the content folder")->check(CLI::ExistingDirectory);
  app.add_option("scenes", scenes, "the scenes to bake")->required();
  app.add_option("--threads", settings.threads, "rays are cast on this many threads")
      ->check(CLI::Range(1, 64));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Asking for help also arrives as a ParseError, with code 0; real argument errors become 2,
    // apart from the 1 that means a scene failed.
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  // Comes before the first session, so the game's types are known when its scene is loaded.
  game::registerGame(engine::TypeRegistry::instance());
  // The process id in the name keeps two bakes running at once from sharing a preferences file,
  // and keeps the bake off the player's own.
  const std::filesystem::path prefs =
      std::filesystem::temp_directory_path() / ("bake-light-" + std::to_string(::getpid()) + ".db");
  int failures = 0;
  for (const std::string& scene : scenes) {
    // A session is made afresh for each scene, and an exception counts as one failure, so the
    // remaining scenes are still baked.
    try {
      desktop::SessionOptions o;
      o.content = content;
      o.scene = scene;
      o.prefsFile = prefs.string();
      o.opensPages = false;
      desktop::Session session(o);
      engine::Engine& e = session.engine();
      e.step(1.0f / 60);  // as the view first sees it: the scene started
      const std::filesystem::path file = desktop::bakedLightFile(content, scene);
      desktop::MaterialLibrary materials(content);
      const desktop::LightScene lit = desktop::gatherLightScene(e, materials);
      // The first step may have moved on to another scene, and what was gathered would then belong
      // to that one rather than to the name on the file.
      if (e.activeSceneName() != scene || !engine::Camera::main(e) ||
          (lit.items.empty() && lit.terrains.empty())) {
        // remove() returns true only when there was a file, so the message appears just for a real
        // deletion. Having nothing to bake is not a failure.
        if (std::filesystem::remove(file)) std::cout << "removed " << file.string() << "\n";
        std::cout << scene << ": nothing fixed in view to bake\n";
        continue;
      }
      const auto start = std::chrono::steady_clock::now();
      desktop::BakeReport report;
      const desktop::BakedLight light = desktop::bakeLight(lit, content, settings, report);
      // Reported as warnings: the bake goes on and the exit code does not change.
      for (const std::string& p : report.problems)
        std::cerr << scene << ": baked as a box: " << p << "\n";
      std::string error;
      if (!engine::writeWholeFile(file, desktop::saveBakedLight(light), error)) {
        std::cerr << "bake-light: " << error << "\n";
        ++failures;
        continue;
      }
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::printf("baked %s: %d x %d x %d cells of %.3g m, %zu triangles, %zu lamps, %.1f s\n",
                  file.string().c_str(), light.size.x, light.size.y, light.size.z, light.cell,
                  report.triangles, lit.lights.lights.size(), seconds);
    } catch (const std::exception& ex) {
      std::cerr << "bake-light: " << scene << ": " << ex.what() << "\n";
      ++failures;
    }
  }
  // After the loop, when the sessions that were given this file are gone.
  std::filesystem::remove(prefs);
  return failures ? 1 : 0;
}
