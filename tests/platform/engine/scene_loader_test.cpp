// Scene files: every field kind, forward references, templates and their "./" paths, click
// bindings, the all-or-nothing load, the error messages, and the shipped content.
#include "platform/engine/scene_loader.h"
#include "platform/engine/field_value.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include <sys/stat.h>
#include <unistd.h>
#include <array>
#include <filesystem>
#include <fstream>

#include "platform/engine/engine.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/widgets/button.h"
#include "platform/engine/widgets/text.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test writes a small content folder to the temporary directory, installs its scene list into
// a new Engine, loads a scene by name and compares either the resulting object tree or the exact
// error text. A probe component, registered during static initialization, gives the JSON something
// to fill and something for click bindings to call. Load failures are read back from the engine's
// trace, while a bad scene list is caught as an exception. Tables of broken inputs drive the error
// tests, one test per row. The last tests run the validator over a whole content folder, including
// the campaign's own. Files have to be on disk before the list is installed, because installing
// checks that each listed scene has one.
enum class ProbeMode : int { Off = 0, Slow = 1, Fast = 2 };

// Carries one field of every kind the loader fills, and operations for click bindings.
class LoaderProbe : public Component {
 public:
  bool flag = false;
  // Tests rely on this default: a probe that still reads 7 was touched neither by its scene or
  // template nor by an override meant for another probe.
  int count = 7;
  float speed = 1.5f;
  std::string label = "default";
  Vec2 size;
  Vec3 offset;
  Quat turn;
  Color tint;
  Rect area;
  // Scene files give the mode as a plain number, so 2 arrives as Fast.
  ProbeMode mode = ProbeMode::Off;
  Ref<Object> target;
  // A typed reference is still written as an object path; the loader resolves it to the Text on
  // that object and reports an error when the object has none.
  Ref<Text> caption;
  TemplateRef spawn;
  Picture picture;
  AudioClip sound;
  std::vector<Ref<Object>> targets;
  std::vector<std::string> names;
  // The length is part of the type, so a list of 2 is refused with "exactly 3 values", whereas the
  // vectors above take a list of whatever length is written.
  std::array<int, 3> slots{};

  // Log of the operations that ran, in call order and with their arguments. It is not registered
  // as a field, so a scene file cannot fill it.
  std::vector<std::string> calls;
  void Ping() { calls.push_back("Ping"); }
  void Hit(int n) { calls.push_back("Hit " + std::to_string(n)); }
  void Say(const std::string& s) { calls.push_back("Say " + s); }
};

// The comma expression drops the result of add and yields true, which lets the registration run as
// the initializer of a constant, before a test body loads a scene. Nothing reads the constant,
// hence maybe_unused.
[[maybe_unused]] const bool reg =
    (engine::TypeRegistry::instance().add<LoaderProbe>("LoaderProbe",
                                                       [](auto& t) {
                                                         // The string is the key a scene file uses under
                                                         // "fields", and it also appears in messages as
                                                         // "LoaderProbe.speed". Renaming one breaks the JSON
                                                         // and the expected texts below.
                                                         t.field("flag", &LoaderProbe::flag);
                                                         t.field("count", &LoaderProbe::count);
                                                         t.field("speed", &LoaderProbe::speed);
                                                         t.field("label", &LoaderProbe::label);
                                                         t.field("size", &LoaderProbe::size);
                                                         t.field("offset", &LoaderProbe::offset);
                                                         t.field("turn", &LoaderProbe::turn);
                                                         t.field("tint", &LoaderProbe::tint);
                                                         t.field("area", &LoaderProbe::area);
                                                         t.field("mode", &LoaderProbe::mode);
                                                         t.field("target", &LoaderProbe::target);
                                                         t.field("caption", &LoaderProbe::caption);
                                                         t.field("spawn", &LoaderProbe::spawn);
                                                         t.field("picture", &LoaderProbe::picture);
                                                         t.field("sound", &LoaderProbe::sound);
                                                         t.field("targets", &LoaderProbe::targets);
                                                         t.field("names", &LoaderProbe::names);
                                                         t.field("slots", &LoaderProbe::slots);
                                                         // The three operations cover the argument forms a
                                                         // binding can meet here: none, an integer and a
                                                         // string. Hit's int parameter is what makes "three"
                                                         // fail with "takes an integer".
                                                         t.op("Ping", &LoaderProbe::Ping);
                                                         t.op("Hit", &LoaderProbe::Hit);
                                                         t.op("Say", &LoaderProbe::Say);
                                                       }),
     true);

// A content folder on disk, removed afterwards.
class ContentDir {
 public:
  ContentDir() {
    // ctest runs cases as parallel processes: the folder is unique to this one.
    root_ = fs::temp_directory_path() /
            ("scene_loader_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
    // A process that died before its destructor ran may have left a folder under the same id, and
    // its stale files would leak into this test.
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes");
  }
  ~ContentDir() { fs::remove_all(root_); }
  void write(const std::string& rel, const std::string& text) const {
    // Parent folders are made on demand, so a test can write "templates/T.json" without preparing
    // the folder first.
    fs::create_directories((root_ / rel).parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // loader can read the complete file straight afterwards.
    std::ofstream(root_ / rel) << text;
  }
  // Writes a scene list of the given scenes, each with its text.
  void scenes(const std::vector<std::pair<std::string, std::string>>& named) const {
    // Builds the inside of the JSON array while writing the files: for "good" and "bad" it ends as
    // "good", "bad" with the quotes included. Names go in unescaped, so they must not contain
    // quotes or backslashes.
    std::string list;
    for (const auto& [name, text] : named) {
      list += (list.empty() ? "\"" : ", \"") + name + "\"";
      write("scenes/" + name + ".json", text);
    }
    write("scenes.json", "{\"scenes\": [" + list + "]}");
  }
  std::string root() const { return root_.string(); }

 private:
  // Counts the folders made by this process, so that two ContentDir objects in one run get
  // different paths even though the process id is the same.
  static inline int counter_ = 0;
  fs::path root_;
};

// Null means either that no object has this path or that the object carries no LoaderProbe;
// callers that need to tell them apart must look up the object themselves.
LoaderProbe* probeAt(Engine& e, const std::string& path) {
  Object* o = e.findByPath(path);
  return o ? o->getComponent<LoaderProbe>() : nullptr;
}

// The message of the last failed scene load, with the content folder written as <content>.
std::string lastSceneError(Engine& e, const std::string& root) {
  // Stays empty when no load has failed, so a comparison with an expected message then fails
  // instead of crashing.
  std::string msg;
  // Later records overwrite earlier ones, which is how the last failure wins. Every "scene.error"
  // record must carry a string under "error": the result of find is dereferenced unchecked, and
  // std::get throws on another type.
  for (const auto& r : e.trace().records())
    if (r.kind == "scene.error") msg = std::get<std::string>(*r.find("error"));
  // A message can hold the folder more than once, as the missing template texts do, so the search
  // repeats until none is left. It ends because the replacement text does not itself contain the
  // folder path.
  for (auto at = msg.find(root); at != std::string::npos; at = msg.find(root))
    msg.replace(at, root.size(), "<content>");
  return msg;
}

TEST(SceneLoader, FillsEveryFieldKindAndForwardReferences) {
  ContentDir dir;
  // Holder comes first and points at Later and Later/Deep, which the loader has not reached yet
  // when it reads Holder's fields. References therefore have to be resolved after the objects
  // exist.
  dir.scenes({{"main", R"({"objects": [
    {"name": "Holder", "tag": "Player", "layer": 9, "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
     "components": [{"type": "LoaderProbe", "fields": {
       "flag": true, "count": -4, "speed": 3, "label": "hi", "size": [1, 2], "offset": [4, 5, 6],
       "turn": [0, 0, 90], "tint": [0.5, 0.25, 1], "area": [1, 2, 30, 40], "mode": 2,
       "target": "Later/Deep", "caption": "Later", "picture": "ui/face", "sound": null,
       "targets": ["Later", "Later/Deep", null], "names": ["a", "b"], "slots": [1, 2, 3]}}]},
    {"name": "Later", "active": false, "components": [{"type": "Text", "fields": {"text": "cap"}}],
     "children": [{"name": "Deep"}]}
  ]})"}});
  Engine e;
  installSceneList(e, dir.root());
  // loadSceneNow returns only success or failure, so the recorded error is streamed in to show the
  // reason when the assertion fails.
  ASSERT_TRUE(e.loadSceneNow("main")) << lastSceneError(e, dir.root());
  Object* holder = e.findByPath("Holder");
  LoaderProbe* p = probeAt(e, "Holder");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(holder->tag(), "Player");
  EXPECT_EQ(holder->layer(), 9);
  EXPECT_EQ(holder->transform().localPosition(), (Vec3{1, 2, 3}));
  // The angle is written in degrees but passes through a quaternion and back, so it is compared
  // within a tolerance instead of exactly. The same holds for turn below.
  EXPECT_NEAR(holder->transform().localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(holder->transform().localScale(), (Vec3{2, 2, 2}));
  EXPECT_TRUE(p->flag);
  EXPECT_EQ(p->count, -4);
  EXPECT_FLOAT_EQ(p->speed, 3);
  EXPECT_EQ(p->label, "hi");
  EXPECT_EQ(p->size, (Vec2{1, 2}));
  EXPECT_EQ(p->offset, (Vec3{4, 5, 6}));
  EXPECT_NEAR(p->turn.eulerAngles().z, 90, 1e-3);
  // The file gives three numbers for the tint; the missing alpha becomes 1.
  EXPECT_EQ(p->tint, (Color{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(p->area, (Rect{1, 2, 30, 40}));
  EXPECT_EQ(p->mode, ProbeMode::Fast);
  EXPECT_EQ(p->target.get(), e.findByPath("Later/Deep"));
  // The path names the object, but the reference holds its Text component.
  EXPECT_EQ(p->caption.get(), e.findByPath("Later")->getComponent<Text>());
  EXPECT_EQ(p->picture.path, "ui/face");
  EXPECT_TRUE(p->sound.empty());
  ASSERT_EQ(p->targets.size(), 3u);
  EXPECT_EQ(p->targets[1].get(), e.findByPath("Later/Deep"));
  // A null inside a list keeps its place as an empty reference, which is why the size above is 3
  // and not 2.
  EXPECT_EQ(p->targets[2].get(), nullptr);
  EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(p->slots, (std::array<int, 3>{1, 2, 3}));
  // Inactive objects are still found by path and can still be referenced, as the checks on target
  // and caption have already shown.
  EXPECT_FALSE(e.findByPath("Later")->activeSelf());
}

TEST(SceneLoader, LeavesUnwrittenFieldsAtTheirDefaults) {
  ContentDir dir;
  // Only count is written, so every other value seen below must come from the member initializers
  // of LoaderProbe or from the engine's own object defaults.
  dir.scenes(
      {{"main",
        R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "fields": {"count": 1}}]}]})"}});
  Engine e;
  installSceneList(e, dir.root());
  ASSERT_TRUE(e.loadSceneNow("main"));
  LoaderProbe* p = probeAt(e, "A");
  EXPECT_EQ(p->count, 1);
  EXPECT_FLOAT_EQ(p->speed, 1.5f);
  EXPECT_EQ(p->label, "default");
  EXPECT_EQ(e.findByPath("A")->tag(), "Untagged");
}

TEST(SceneLoader, ClickBindingsCallTheirOperationsInOrder) {
  ContentDir dir;
  // Go is listed before its target, so bindings need the same late resolution as references. The
  // second binding leaves out "component", and the loader has to find Say from the target object
  // alone.
  dir.scenes({{"main", R"({"objects": [
    {"name": "Go", "components": [{"type": "Button", "onClick": [
      {"target": "Target", "component": "LoaderProbe", "operation": "Hit", "argument": 3},
      {"target": "Target", "operation": "Say", "argument": "yes"},
      {"target": "Target", "component": "LoaderProbe", "operation": "Ping"}]}]},
    {"name": "Target", "components": [{"type": "LoaderProbe"}]}
  ]})"}});
  Engine e;
  installSceneList(e, dir.root());
  ASSERT_TRUE(e.loadSceneNow("main")) << lastSceneError(e, dir.root());
  ASSERT_TRUE(e.findByPath("Go")->getComponent<Button>()->click());
  // One list records all three calls, so this checks the order as well as the converted arguments:
  // the number 3 reaches Hit as an int and "yes" reaches Say as a string.
  EXPECT_EQ(probeAt(e, "Target")->calls, (std::vector<std::string>{"Hit 3", "Say yes", "Ping"}));
}

TEST(SceneLoader, TemplateInstancesKeepTheirOwnRelativeReferences) {
  ContentDir dir;
  // "./Gun" is looked up from the root of each instance, while "Hud" is an ordinary scene path
  // shared by all of them. The template itself contains no Hud, so that name can only be resolved
  // in the scene that places it.
  dir.write("templates/Soldier.json", R"({"name": "Soldier", "components": [{"type": "LoaderProbe",
      "fields": {"target": "./Gun", "caption": "Hud"}}], "children": [{"name": "Gun"}]})");
  // An override may mix both kinds of path: in Blue's list "./Gun" means Blue/Gun, and "Red" means
  // the other root object.
  dir.scenes({{"main", R"({"objects": [
    {"instance": "Soldier", "name": "Red", "transform": {"position": [5, 0, 0]}},
    {"instance": "Soldier", "name": "Blue", "active": false,
     "overrides": [{"object": ".", "type": "LoaderProbe", "fields": {"count": 42, "targets": ["./Gun", "Red"]}}]},
    {"name": "Hud", "components": [{"type": "Text"}]}
  ]})"}});
  Engine e;
  installSceneList(e, dir.root());
  ASSERT_TRUE(e.loadSceneNow("main")) << lastSceneError(e, dir.root());
  LoaderProbe* red = probeAt(e, "Red");
  LoaderProbe* blue = probeAt(e, "Blue");
  ASSERT_TRUE(red && blue);
  EXPECT_EQ(red->target.get(), e.findByPath("Red/Gun"));
  EXPECT_EQ(blue->target.get(), e.findByPath("Blue/Gun"));
  EXPECT_EQ(red->caption.get(), e.findByPath("Hud")->getComponent<Text>());
  EXPECT_EQ(e.findByPath("Red")->transform().localPosition().x, 5);
  // Blue's override must change only Blue's instance. If it were written into the shared template,
  // Red could show 42 here.
  EXPECT_EQ(red->count, 7);
  EXPECT_EQ(blue->count, 42);
  EXPECT_EQ(blue->targets[0].get(), e.findByPath("Blue/Gun"));
  EXPECT_EQ(blue->targets[1].get(), e.findByPath("Red"));
  EXPECT_FALSE(e.findByPath("Blue")->activeSelf());
}

TEST(SceneLoader, NestedTemplatesExtendTheirBaseAndTakeTheInstanceTransform) {
  // Post <- Gate (a Post with a Bar child and a probe added) <- the scene's instance of Gate,
  // which moves it, adds a Text, and overrides a field on the nested Post's probe.
  ContentDir dir;
  dir.write("templates/Post.json", R"({"name": "Post", "transform": {"position": [0, 1, 0],
      "scale": [2, 2, 2]}, "components": [{"type": "LoaderProbe", "fields": {"label": "post"}}]})");
  // Gate's probe is added beside the one inherited from Post and does not merge with it, so an
  // instance of Gate ends up with two probes.
  dir.write("templates/Gate.json", R"({"instance": "Post", "name": "Gate",
      "components": [{"type": "LoaderProbe", "fields": {"target": "./Bar"}}],
      "children": [{"name": "Bar"}]})");
  dir.scenes({{"main", R"({"objects": [
    {"instance": "Gate", "name": "North", "transform": {"position": [0, 0, 30]},
     "components": [{"type": "Text"}],
     "overrides": [{"object": ".", "type": "LoaderProbe", "fields": {"count": 3}}]}
  ]})"}});
  Engine e;
  installSceneList(e, dir.root());
  ASSERT_TRUE(e.loadSceneNow("main")) << lastSceneError(e, dir.root());
  Object* north = e.findByPath("North");
  ASSERT_NE(north, nullptr);
  // Components come base first: index 0 is Post's probe with the label "post", index 1 the one
  // Gate adds.
  auto probes = north->getComponents<LoaderProbe>();
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]->label, "post");
  EXPECT_EQ(probes[0]->count, 3) << "an override changes the first component of its type";
  EXPECT_EQ(probes[1]->count, 7);
  // The reference was written in a template named Gate, yet it resolves under North, because "./"
  // follows the instance and not the template's name.
  EXPECT_EQ(probes[1]->target.get(), e.findByPath("North/Bar"));
  EXPECT_NE(north->getComponent<Text>(), nullptr);
  // The instance's position replaces the base's; its scale is kept.
  const Transform& t = north->transform();
  // Post puts y at 1 and the instance writes [0, 0, 30]. A y of 0 shows that the position is
  // replaced as a whole; adding the two would give 1.
  EXPECT_EQ(t.localPosition().y, 0);
  EXPECT_EQ(t.localPosition().z, 30);
  EXPECT_EQ(t.localScale().x, 2);
}

TEST(SceneLoader, TemplateReferencesCreateFreshTreesAtRunTime) {
  ContentDir dir;
  // Bullet is defined inside the scene file and never placed, so it exists only as something to
  // instantiate. Its "Hud" path has to be resolved in the running scene.
  dir.scenes({{"main", R"({"templates": {"Bullet": {"name": "Bullet",
      "components": [{"type": "LoaderProbe", "fields": {"target": "./Trail", "caption": "Hud"}}],
      "children": [{"name": "Trail"}]}},
    "objects": [{"name": "Gun", "components": [{"type": "LoaderProbe", "fields": {"spawn": "Bullet"}}]},
                {"name": "Hud", "components": [{"type": "Text"}]}]})"}});
  Engine e;
  installSceneList(e, dir.root());
  ASSERT_TRUE(e.loadSceneNow("main")) << lastSceneError(e, dir.root());
  // This is a reference to the field inside Gun's probe, so it is valid only as long as Gun and
  // its component live.
  const TemplateRef& spawn = probeAt(e, "Gun")->spawn;
  ASSERT_TRUE(spawn);
  EXPECT_EQ(spawn->name, "Bullet");
  Object* a = e.instantiate(*spawn, {1, 0, 0}, {});
  Object* b = e.instantiate(*spawn, {2, 0, 0}, {});
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  // Each copy must point at its own Trail. Comparing with findChild on the copy avoids a path
  // lookup, which could not tell apart two root objects that are both named Bullet.
  EXPECT_EQ(a->getComponent<LoaderProbe>()->target.get(), a->findChild("Trail"));
  EXPECT_EQ(b->getComponent<LoaderProbe>()->target.get(), b->findChild("Trail"));
  EXPECT_EQ(a->getComponent<LoaderProbe>()->caption.get(),
            e.findByPath("Hud")->getComponent<Text>());
  EXPECT_TRUE(a->activeInHierarchy());
}

TEST(SceneLoader, AFailedSceneLeavesThePreviousOneUp) {
  ContentDir dir;
  // In the bad scene the first object is valid and the error comes with the second. A loader that
  // added objects as it read them would leave Half behind.
  dir.scenes(
      {{"good", R"({"objects": [{"name": "Keep", "components": [{"type": "LoaderProbe"}]}]})"},
       {"bad", R"({"objects": [{"name": "Half", "components": [{"type": "LoaderProbe"}]},
                                       {"name": "Broken", "components": [{"type": "Nope"}]}]})"}});
  Engine e;
  installSceneList(e, dir.root());
  ASSERT_TRUE(e.loadSceneNow("good"));
  // This goes through loadScene and a frame step instead of loadSceneNow, so the failure happens
  // in the course of a running frame and shows up only in the trace.
  e.loadScene("bad");
  e.step(1.0f / 60);
  EXPECT_EQ(e.activeSceneName(), "good");
  EXPECT_NE(e.findByPath("Keep"), nullptr);
  EXPECT_EQ(e.findByPath("Half"), nullptr);
  // Exactly one root proves both halves: Keep was not torn down and nothing of the bad scene was
  // added.
  EXPECT_EQ(e.roots().size(), 1u);
  EXPECT_EQ(e.trace().count("scene.error"), 1u);
}

TEST(SceneLoader, SceneNamesMayBeNumbers) {
  ContentDir dir;
  // The files are written directly because ContentDir::scenes puts quotes around every name, and
  // this test needs a bare number in the list.
  dir.write("scenes/1.json", R"({"objects": [{"name": "One"}]})");
  dir.write("scenes/2.json", R"({"objects": [{"name": "Two"}]})");
  dir.write("scenes.json", R"({"scenes": ["1", 2]})");
  Engine e;
  installSceneList(e, dir.root());
  ASSERT_EQ(e.sceneCount(), 2);
  // Indices start at 0, so index 1 is the second entry; the number 2 has become the string "2",
  // which also selects scenes/2.json.
  EXPECT_EQ(e.sceneName(1), "2");
  ASSERT_TRUE(e.loadSceneNow("2"));
  EXPECT_NE(e.findByPath("Two"), nullptr);
}

// ---- errors ----

std::string caseName(std::string n) {
  // GoogleTest accepts only letters, digits and underscores in parameter names, so "not json"
  // becomes "not_json". Two rows must still differ after this replacement. The cast is needed
  // because isalnum is undefined for negative char values.
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
}

struct ErrorCase {
  const char* name;
  const char* scene;         // content of scenes/s.json
  // A null pointer means that no template file is written at all, which differs from writing an
  // empty one.
  const char* templateFile;  // content of templates/T.json, if any
  const char* message;       // the whole message, content folder written as <content>
};

const ErrorCase kErrorCases[] = {
    {"not json", R"({"objects": [})", nullptr,
     "<content>/scenes/s.json: parse error at line 1, column 14: syntax error while parsing value "
     "- "
     "unexpected '}'; expected '[', '{', or a literal"},
    {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/type (object A): unknown component type "
     "\"Nope\""},
    {"unknown field",
     R"({"objects": [{"name": "A", "components": [{"type": "Text", "fields": {"txt": "x"}}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/fields/txt (object A): Text has no field "
     "\"txt\" "
     "(its fields: text, color, fontSize, screenAnchor, pixelOffset)"},
    {"string for a number",
     R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "LoaderProbe", "fields": {"speed": "fast"}}]}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/children/0/components/0/fields/speed (object A/B, "
     "LoaderProbe.speed): "
     "expected a number, found string \"fast\""},
    {"fraction for an integer",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "fields": {"count": 1.5}}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/fields/count (object A, LoaderProbe.count): "
     "expected an integer, found number 1.5"},
    {"bad list element",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "fields": {"names": ["a", 2]}}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/fields/names/1 (object A, "
     "LoaderProbe.names): "
     "expected a string, found number 2"},
    {"fixed array of the wrong length",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "fields": {"slots": [1, 2]}}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/fields/slots (object A, LoaderProbe.slots): "
     "expected a list of exactly 3 values, found a list of 2"},
    {"vector of the wrong size",
     R"({"objects": [{"name": "A", "transform": {"position": [1, 2]}}]})", nullptr,
     "<content>/scenes/s.json: /objects/0/transform/position (object A): expected a list of 3 "
     "numbers, found a list of 2"},
    {"missing object",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "fields": {"target": "A/Missing"}}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/fields/target (object A, "
     "LoaderProbe.target): "
     "no object at path \"A/Missing\""},
    {"object without the referenced component",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "fields": {"caption": "B"}}]}, {"name": "B"}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/fields/caption (object A, "
     "LoaderProbe.caption): "
     "expected a path to an object with a Text, or null; \"B\" has none"},
    {"missing template instance", R"({"objects": [{"instance": "Ghost"}]})", nullptr,
     "<content>/scenes/s.json: /objects/0/instance: no template named \"Ghost\" (looked in this "
     "scene's templates "
     "and in <content>/templates/Ghost.json)"},
    {"missing template reference",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "fields": {"spawn": "Ghost"}}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/fields/spawn (object A): no template named "
     "\"Ghost\" "
     "(looked in this scene's templates and in <content>/templates/Ghost.json)"},
    {"relative path outside a template",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "fields": {"target": "./B"}}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/fields/target (object A, "
     "LoaderProbe.target): "
     "\"./B\": paths starting with \"./\" work only inside templates"},
    {"error inside a shared template", R"({"objects": [{"instance": "T"}]})",
     R"({"name": "T", "components": [{"type": "LoaderProbe", "fields": {"flag": 1}}]})",
     "<content>/templates/T.json: /components/0/fields/flag (object T, LoaderProbe.flag): "
     "expected true or false, found number 1"},
    {"template that contains itself", R"({"objects": [{"instance": "T"}]})",
     R"({"name": "T", "children": [{"instance": "T"}]})",
     "<content>/templates/T.json: /children/0/instance (object T): template \"T\" contains itself"},
    {"component an instance adds",
     R"({"objects": [{"instance": "T", "components": [{"type": "Nope"}]}]})",
     R"({"name": "T", "children": [{"name": "C"}]})",
     "<content>/scenes/s.json: /objects/0/components/0/type (object T): unknown component type "
     "\"Nope\""},
    {"template extending one that contains it", R"({"objects": [{"instance": "T"}]})",
     R"({"instance": "T", "name": "U"})",
     "<content>/templates/T.json: /instance: template \"T\" contains itself"},
    {"misspelt object key", R"({"objects": [{"name": "A", "chidren": []}]})", nullptr,
     "<content>/scenes/s.json: /objects/0/chidren (object A): unknown key \"chidren\" (expected "
     "one of: name, tag, "
     "layer, active, persistent, transform, components, children)"},
    {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})", nullptr,
     "<content>/scenes/s.json: /objects/0/layer (object A): expected a layer 0..31, found 32"},
    {"persistent child",
     R"({"objects": [{"name": "A", "children": [{"name": "B", "persistent": true}]}]})", nullptr,
     "<content>/scenes/s.json: /objects/0/children/0/persistent (object A/B): only root objects "
     "can be persistent"},
    {"binding to an unknown operation",
     R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "LoaderProbe", "operation": "Jump"}]}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/onClick/0/operation (object A): LoaderProbe "
     "has no "
     "operation \"Jump\""},
    {"binding to an object without the component",
     R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "LoaderProbe", "operation": "Ping"}]}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/onClick/0/target (object A, "
     "Button.onClick): \"A\" has no "
     "LoaderProbe component"},
    {"binding argument of the wrong type",
     R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "LoaderProbe", "operation": "Hit", "argument": "three"}]}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/onClick/0/argument (object A): "
     "LoaderProbe.Hit takes an "
     "integer, found string \"three\""},
    {"bindings on something that is not a button",
     R"({"objects": [{"name": "A", "components": [{"type": "Text", "onClick": []}]}]})", nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/onClick (object A): only a Button has "
     "onClick bindings, not Text"},
    {"objects not a list", R"({"objects": {"name": "A"}})", nullptr,
     "<content>/scenes/s.json: /objects: expected a list, found an object"},
    {"number beyond double",
     "{\"objects\": [{\"name\": \"A\",\n  \"components\": [{\"type\": \"LoaderProbe\", "
     "\"fields\": {\"speed\": 1e400}}]}]}",
     nullptr,
     "<content>/scenes/s.json: number 1e400 at line 2, column 62 is outside the range of a double"},
    {"number beyond float",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "fields": {"speed": 1e39}}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/fields/speed (object A, LoaderProbe.speed): "
     "number 1e+39 is outside the float range"},
    {"vector element beyond float",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "fields": {"size": [1, -1e39]}}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/fields/size (object A, LoaderProbe.size): "
     "number -1e+39 is outside the float range"},
    {"integer beyond int",
     R"({"objects": [{"name": "A", "components": [{"type": "LoaderProbe", "fields": {"count": 18446744073709551615}}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/fields/count (object A, LoaderProbe.count): "
     "number 18446744073709551615 is outside the int range"},
    {"layer beyond int", R"({"objects": [{"name": "A", "layer": 4294967296}]})", nullptr,
     "<content>/scenes/s.json: /objects/0/layer (object A): number 4294967296 is outside the int "
     "range"},
    {"binding argument beyond int",
     R"({"objects": [{"name": "A", "components": [{"type": "Button", "onClick": [{"target": "A", "component": "LoaderProbe", "operation": "Hit", "argument": 3000000000}]}]}]})",
     nullptr,
     "<content>/scenes/s.json: /objects/0/components/0/onClick/0/argument (object A): number "
     "3000000000 is outside the int range"},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in place
// of the raw bytes of the struct.
void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class SceneErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SceneErrors, FailWithOneMessageAndLeaveNothing) {
  const ErrorCase& c = GetParam();
  ContentDir dir;
  dir.scenes({{"s", c.scene}});
  // Has to precede the load, and the file name is fixed: rows that use a template refer to it as
  // "T".
  if (c.templateFile) dir.write("templates/T.json", c.templateFile);
  Engine e;
  installSceneList(e, dir.root());
  EXPECT_FALSE(e.loadSceneNow("s"));
  EXPECT_EQ(lastSceneError(e, dir.root()), c.message);
  // No scene was up before, so an object found here could only be left over from the failed load.
  EXPECT_TRUE(e.roots().empty());
}

// Makes one separately reported test from each row; a new row needs no other code.
INSTANTIATE_TEST_SUITE_P(Table, SceneErrors, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& p) {
                           return caseName(p.param.name);
                         });

// A scene or template file that is a FIFO, a link to an endless device or a folder is refused
// at once, naming the file; reading it would block or never end.
TEST(SceneLoader, AFileThatIsNotARegularFileIsRefusedWithoutBlocking) {
  // Puts something other than a regular file at the path: kind 0 is a FIFO, 1 a link to a device,
  // 2 a folder. The old entry is removed first because mkfifo and create_symlink fail when the
  // path already exists.
  const auto place = [](const fs::path& at, int kind) {
    fs::remove_all(at);
    if (kind == 0) {
      ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
    } else if (kind == 1) {
      fs::create_symlink("/dev/zero", at);
    } else {
      fs::create_directories(at);
    }
  };
  for (int kind = 0; kind < 3; ++kind) {
    // Adds the kind to each failure message, since the same checks run three times.
    SCOPED_TRACE(kind);
    ContentDir dir;
    // Both scenes start as ordinary files so that the list installs. Scene s will itself be
    // replaced, while t stays readable and fails through its template.
    dir.scenes({{"s", "{}"}, {"t", R"({"objects": [{"name": "A", "instance": "T"}]})"}});
    const fs::path root = dir.root();
    Engine e;
    installSceneList(e, dir.root());
    // Replaced once the list has seen a file there, as an edit while the game runs would.
    place(root / "scenes/s.json", kind);
    fs::create_directories(root / "templates");
    place(root / "templates/T.json", kind);
    // Folders get their own wording; the FIFO and the device link share the other one.
    const char* says = kind == 2 ? ": is a folder, not a file" : ": is not a regular file";
    EXPECT_FALSE(e.loadSceneNow("s"));
    EXPECT_EQ(lastSceneError(e, dir.root()), std::string("<content>/scenes/s.json") + says);
    EXPECT_FALSE(e.loadSceneNow("t"));
    EXPECT_EQ(lastSceneError(e, dir.root()), std::string("<content>/templates/T.json") + says);
  }
}

// Numbers in `expect field`/`expect fill` compare within a tolerance; infinities and NaN exactly.
TEST(NearlyEqual, NonFiniteValuesCompareExactly) {
  // These checks call nearlyEqual directly, with no engine or content folder involved.
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a, b;
    bool equal;
  };
  // Finite values may differ a little: 1000 and 1000.05 match, while 1 and 1.1 do not. Infinity
  // needs its own handling because a tolerance scaled by an infinite operand is infinite too, and
  // would let 5 equal infinity. NaN does not match even itself.
  const Case cases[] = {{1, 1.00001, true}, {1000, 1000.05, true}, {1, 1.1, false},
                        {inf, 5, false},    {5, inf, false},       {inf, inf, true},
                        {-inf, inf, false}, {-inf, -1e308, false}, {nan, nan, false},
                        {nan, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
    EXPECT_EQ(nearlyEqual(Json(c.a), Json(c.b)), c.equal);
  }
}

struct ListCase {
  const char* name;
  // The full text of scenes.json, not just the array, so a row can also give "scenes" the wrong
  // type.
  const char* list;
  const char* message;
};

// The faulty entry is named by its index from 0, so the second "s" is /scenes/1. The -1e400 row
// has no such path because the number is rejected during parsing; column 18 is its minus sign.
const ListCase kListCases[] = {
    {"missing scene file", R"({"scenes": ["s", "ghost"]})",
     "<content>/scenes.json: /scenes/1: scene \"ghost\" has no file <content>/scenes/ghost.json"},
    {"scene listed twice", R"({"scenes": ["s", "s"]})",
     "<content>/scenes.json: /scenes/1: scene \"s\" is listed twice"},
    {"not a list", R"({"scenes": "s"})",
     "<content>/scenes.json: /scenes: expected a list of scene names, found string \"s\""},
    {"empty name", R"({"scenes": [""]})",
     "<content>/scenes.json: /scenes/0: expected a scene name, found string \"\""},
    {"number beyond double", R"({"scenes": ["s", -1e400]})",
     "<content>/scenes.json: number -1e400 at line 1, column 18 is outside the range of a double"},
};

void PrintTo(const ListCase& c, std::ostream* os) {
  *os << c.name;
}

class SceneListErrors : public ::testing::TestWithParam<ListCase> {};

TEST_P(SceneListErrors, FailToInstall) {
  ContentDir dir;
  // Most rows list "s" as a good entry. Its file must exist, or the missing file would be reported
  // before the intended error.
  dir.write("scenes/s.json", "{}");
  dir.write("scenes.json", GetParam().list);
  Engine e;
  try {
    installSceneList(e, dir.root());
    // Reached only when nothing was thrown. FAIL records the failure and returns from the test, so
    // the handler below does not see it.
    FAIL() << "installed";
  } catch (const SceneError& err) {
    std::string msg = err.what();
    // Same substitution as in lastSceneError, repeated here because the text comes from the
    // exception and not from the trace.
    for (auto at = msg.find(dir.root()); at != std::string::npos; at = msg.find(dir.root()))
      msg.replace(at, dir.root().size(), "<content>");
    EXPECT_EQ(msg, GetParam().message);
  }
  // Rows whose first entry is valid must not leave that one scene installed.
  EXPECT_EQ(e.sceneCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SceneListErrors, ::testing::ValuesIn(kListCases),
                         [](const ::testing::TestParamInfo<ListCase>& p) {
                           return caseName(p.param.name);
                         });

TEST(SceneValidation, ReportsBrokenTemplatesNobodyPlaces) {
  ContentDir dir;
  // The only fault sits in a template that no object uses, and the scene around it is valid, so an
  // error can come only from checking the templates themselves.
  dir.scenes({{"ok", R"({"templates": {"Unused": {"name": "U", "components": [{"type": "Nope"}]}},
                         "objects": [{"name": "A", "components": [{"type": "LoaderProbe"}]}]})"}});
  auto errors = validateAllScenes(dir.root());
  ASSERT_EQ(errors.size(), 1u);
  // Only the place is searched for, because the full text also contains the temporary folder's
  // path.
  EXPECT_NE(errors[0].find("/templates/Unused/components/0/type"), std::string::npos) << errors[0];
}

TEST(ShippedContent, EverySceneAndTemplateLoads) {
  // CAMPAIGN_SOURCE_DIR has to be defined as a string literal by the build; the content is read
  // from the source tree, not from a copy.
  auto errors = validateAllScenes(std::string(CAMPAIGN_SOURCE_DIR) + "/content");
  std::string all;
  // The messages are joined so that one failing run lists every broken file, not just the first.
  for (const auto& e : errors) all += e + "\n";
  EXPECT_TRUE(errors.empty()) << all;
}

}  // namespace
