/*
 * Turns a run's trace into a short text. story() walks the records once, in order: a
 * "scene.loaded" record that names its scene opens a new Screen, and the records after it go to
 * the newest Screen, which counts the fight and keeps the outcome and the unlocks. Records before
 * the first scene are dropped. The lines are joined at the end, one for each visit, so a level
 * loaded twice is told twice, each time with its own counts.
 */
#include "runner/story.h"

#include <cstdio>
#include <string_view>

#include "platform/character_kit/combat_trace.h"

namespace runner {
namespace {

// get_if gives null for a null pointer as well as for another type, so one test by the caller
// covers both a missing key and a value that is not a string.
const std::string* text(const engine::TraceRecord& r, std::string_view key) {
  return std::get_if<std::string>(r.find(key));
}

// Drops the fraction and never rolls over into hours: 125.9 becomes "2:05", 3600 becomes "60:00".
std::string clock(double seconds) {
  const long s = static_cast<long>(seconds);
  char out[48];
  std::snprintf(out, sizeof out, "%ld:%02ld", s / 60, s % 60);
  return out;
}

// "level7" is a level; the menus are named for what a player sees.
std::string screenName(const std::string& scene) {
  if (scene.starts_with("level") && scene.size() > 5 && scene != "levelselect")
    return "level " + scene.substr(5);
  if (scene == "health") return "the launch notice";
  if (scene == "start") return "the main menu";
  if (scene == "levelselect") return "the level select";
  if (scene == "endscene") return "the closing credits";
  return "the scene \"" + scene + "\"";
}

std::string plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What happened while one scene was up.
struct Screen {
  double start = 0;
  std::string scene;
  long enemiesDown = 0, shotsAtPlayer = 0, hitsOnPlayer = 0;
  std::string outcome;  // "completed", "failed" or ""
  double outcomeAt = 0;
  std::vector<std::string> unlocked;

  void take(const engine::TraceRecord& r) {
    namespace ct = kit::combat_trace;
    if (r.kind == ct::kDeath) {
      const auto* byPlayer = std::get_if<bool>(r.find("byPlayer"));
      // A death without the flag counts as the player's; only an explicit false is left out.
      if (!byPlayer || *byPlayer) ++enemiesDown;
    } else if (r.kind == ct::kShot) {
      const std::string* target = text(r, "target");
      const std::string* hit = text(r, "hit");
      if (target && *target == "Player") {
        ++shotsAtPlayer;
        if (hit && !hit->empty()) ++hitsOnPlayer;
      }
    } else if (r.kind == "analytics" && outcome.empty()) {
      // Reached only while no outcome is set, so the first result stands and later ones cannot
      // move its time.
      const std::string* event = text(r, "event");
      const std::string* param = text(r, "param");
      if (event && *event == "LevelProgression" && param &&
          (*param == "Completed" || *param == "Failed")) {
        outcome = *param == "Completed" ? "completed" : "failed";
        outcomeAt = r.gameTime;
      }
    } else if (r.kind == "pref.write") {
      const std::string* key = text(r, "key");
      // One or two characters after "level": "level10" passes, "levelselect" does not.
      if (key && key->starts_with("level") && key->size() > 5 && key->size() <= 7)
        unlocked.push_back(screenName(*key));
    }
  }

  std::string line() const {
    std::string out = "  " + clock(start) + "  " + screenName(scene);
    if (scene.starts_with("level") && scene != "levelselect") {
      out += ": " + plural(enemiesDown, "enemy", "enemies") + " down";
      if (shotsAtPlayer > 0)
        out += ", " + plural(hitsOnPlayer, "hit", "hits") + " on the player from " +
               plural(shotsAtPlayer, "shot", "shots");
      // Time since this screen loaded, not since the run began: loaded at 65 and completed at
      // 130.5 reads "1:05".
      if (!outcome.empty()) out += "; " + outcome + " after " + clock(outcomeAt - start);
    }
    out += "\n";
    for (const std::string& level : unlocked) out += "        " + level + " unlocked\n";
    return out;
  }
};

}  // namespace

std::string story(const std::vector<engine::TraceRecord>& records) {
  std::vector<Screen> screens;
  for (const engine::TraceRecord& r : records) {
    if (r.kind == "scene.loaded") {
      if (const std::string* scene = text(r, "scene")) screens.push_back({r.gameTime, *scene});
    } else if (!screens.empty()) {
      screens.back().take(r);
    }
  }
  std::string out;
  for (const Screen& s : screens) out += s.line();
  return out.empty() ? out : "what happened:\n" + out;
}

}  // namespace runner
