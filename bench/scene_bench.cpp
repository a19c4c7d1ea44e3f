// Scene loading and the headless runner: a 2,000-object scene built from JSON beside the
// library's raw parse of the same bytes; each shipped level's load beside the parse of its file
// and the templates it uses; and frames per second of the runner on a small menu.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"
#include "runner/runner.h"

namespace {

namespace fs = std::filesystem;

// 200 panels of ten children each: labels, images and buttons bound to a controller object
// that comes last, so every binding is a forward reference.
std::string bigScene() {
  using nlohmann::json;
  const json label =
      json::array({{{"type", "Text"}, {"fields", {{"text", "label"}, {"fontSize", 18}}}}});
  const json icon = json::array(
      {{{"type", "Image"}, {"fields", {{"sprite", "ui/icon"}, {"color", {1, 1, 1, 0.5}}}}}});
  const json binding = {
      {"target", "Controller"}, {"component", "Animation"}, {"operation", "Play"}};
  const json button =
      json::array({{{"type", "Image"}}, {{"type", "Button"}, {"onClick", json::array({binding})}}});
  json objects = json::array();
  for (int p = 0; p < 200; ++p) {
    json children = json::array();
    for (int c = 0; c < 9; ++c) {
      json child = {{"name", "Item" + std::to_string(c)},
                    {"transform", {{"position", {c * 10.0, p * 2.0, 0}}}}};
      child["components"] = c % 3 == 0 ? label : c % 3 == 1 ? icon : button;
      children.push_back(child);
    }
    objects.push_back(
        {{"name", "Panel" + std::to_string(p)}, {"active", p % 2 == 0}, {"children", children}});
  }
  objects.push_back(
      {{"name", "Controller"}, {"components", json::array({{{"type", "Animation"}}})}});
  return json{{"objects", objects}}.dump();
}

void BM_RawParse(benchmark::State& state) {
  const std::string text = bigScene();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RawParse)->Unit(benchmark::kMillisecond);

// Parse, build, fill, resolve and activate: the whole scene replaces the previous one each time.
void BM_LoadScene2000(benchmark::State& state) {
  const std::string text = bigScene();
  engine::Engine e;
  e.trace().setKeeping(false);
  e.addScene("big", [&text](engine::Engine& en) {
    engine::buildSceneFromText(en, text, "big.json", "content");
  });
  std::size_t objects = 0;
  for (auto _ : state) {
    if (!e.loadSceneNow("big")) state.SkipWithError("the scene did not load");
    objects = e.roots().size();
  }
  state.counters["roots"] = static_cast<double>(objects);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond);

std::string fileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every string in the document that names a shared template: instances and template fields.
void templatesNamed(const nlohmann::json& j, const fs::path& dir, std::set<std::string>& out) {
  if (j.is_string()) {
    const std::string name = j.get<std::string>();
    if (!name.empty() && name.find('/') == std::string::npos && !out.contains(name) &&
        fs::exists(dir / (name + ".json"))) {
      out.insert(name);
      templatesNamed(nlohmann::json::parse(fileText(dir / (name + ".json"))), dir, out);
    }
  } else if (j.is_structured()) {
    for (const auto& v : j) templatesNamed(v, dir, out);
  }
}

// Loading level N as the game does once it runs (the scene list read, the shared templates it
// uses already met once): build, fill, resolve, activate and the navmesh. `load_over_parse` is a
// load's time over the time the JSON library takes to parse the level's file and its templates:
// the level loaded again over itself, as a retry does (its navmesh kept); `entry_over_parse` the
// same for the level entered from the main menu, as the level select does (its navmesh read).
void BM_LoadLevel(benchmark::State& state) {
  const std::string content = std::string(CAMPAIGN_SOURCE_DIR) + "/content";
  const std::string scene = "level" + std::to_string(state.range(0));
  std::vector<std::string> texts{fileText(fs::path(content) / "scenes" / (scene + ".json"))};
  std::set<std::string> templates;
  templatesNamed(nlohmann::json::parse(texts[0]), fs::path(content) / "templates", templates);
  for (const auto& t : templates)
    texts.push_back(fileText(fs::path(content) / "templates" / (t + ".json")));
  using Clock = std::chrono::steady_clock;
  constexpr int kParses = 20;
  const auto parseStart = Clock::now();
  for (int i = 0; i < kParses; ++i)
    for (const auto& t : texts) benchmark::DoNotOptimize(nlohmann::json::parse(t));
  const double parseSeconds =
      std::chrono::duration<double>(Clock::now() - parseStart).count() / kParses;

  engine::Engine e(engine::EngineSettings{.contentRoot = content});  // where its files are
  e.trace().setKeeping(false);
  engine::installSceneList(e, content);
  if (!e.loadSceneNow(scene)) {
    state.SkipWithError("the level did not load");
    return;
  }
  double loadSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!e.loadSceneNow(scene)) state.SkipWithError("the level did not load");
    loadSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  constexpr int kEntries = 20;
  double entrySeconds = 0;
  for (int i = 0; i < kEntries; ++i) {
    if (!e.loadSceneNow("start")) state.SkipWithError("the main menu did not load");
    const auto start = Clock::now();
    if (!e.loadSceneNow(scene)) state.SkipWithError("the level did not load");
    entrySeconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["entry_over_parse"] = entrySeconds / kEntries / parseSeconds;
  state.counters["parse_ms"] = parseSeconds * 1e3;
  state.counters["load_over_parse"] =
      loadSeconds / static_cast<double>(state.iterations()) / parseSeconds;
  state.counters["templates"] = static_cast<double>(templates.size());
}
BENCHMARK(BM_LoadLevel)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

// A small menu: a controller-less canvas of panels, labels, images and buttons.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Music", "components": [{"type": "AudioSource", "fields": {"clip": "audio/menu", "loop": true}}]},
  {"name": "Canvas", "children": [
    {"name": "Title", "components": [{"type": "Text", "fields": {"text": "Campaign", "fontSize": 32}}]},
    {"name": "Play", "components": [{"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": "Play"}}]}]},
    {"name": "Settings", "components": [{"type": "Image"}, {"type": "Button"}],
     "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": "Settings"}}]}]},
    {"name": "Levels", "components": [{"type": "ScrollRect", "fields": {"content": "Canvas/Levels/Row"}}],
     "children": [{"name": "Row", "components": [{"type": "HorizontalLayoutGroup", "fields": {"spacing": 20}}]}]},
    {"name": "Loading", "active": false,
     "children": [{"name": "Bar", "components": [{"type": "Image", "fields": {"fillAmount": 0}}]}]}]}
]})";

fs::path menuContent() {
  fs::path root = fs::temp_directory_path() / "campaign_scene_bench";
  fs::create_directories(root / "scenes");
  std::ofstream(root / "scenes.json") << R"({"scenes": ["menu"]})";
  std::ofstream(root / "scenes" / "menu.json") << kMenu;
  return root;
}

void runFrames(benchmark::State& state, const std::string& content, const std::string& scene) {
  const long frames = state.range(0);
  for (auto _ : state) {
    runner::Options o;
    o.content = content;
    o.scene = scene;
    o.frames = frames;
    runner::Runner r(o);
    runner::Result result = r.run();
    if (result.exitCode != 0) state.SkipWithError(result.message.c_str());
  }
  state.counters["frames_per_second"] = benchmark::Counter(
      static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_RunnerMenuFrames(benchmark::State& state) {
  runFrames(state, menuContent().string(), "menu");
}
BENCHMARK(BM_RunnerMenuFrames)->Arg(20000)->Unit(benchmark::kMillisecond);

// The shipped main menu, with the game's own components running every frame.
void BM_RunnerShippedStartFrames(benchmark::State& state) {
  const std::string content = std::string(CAMPAIGN_SOURCE_DIR) + "/content";
  if (!fs::exists(content + "/scenes/start.json")) {
    state.SkipWithError("no shipped start scene");
    return;
  }
  runFrames(state, content, "start");
}
BENCHMARK(BM_RunnerShippedStartFrames)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
