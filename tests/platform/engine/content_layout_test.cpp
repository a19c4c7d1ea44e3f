// The content formatter moves whitespace only: every shipped scene, written in another layout
// and then formatted, loads to the same objects, transforms and field values as the shipped file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include <unistd.h>

#include "platform/engine/scene_loader.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const fs::path kSource = CAMPAIGN_SOURCE_DIR;

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A scratch copy of the content folder whose scene and template files are rewritten; the rest
// (resources, materials, the scene list) is linked to the shipped files.
class ContentCopy {
 public:
  ContentCopy()
      : root_(fs::temp_directory_path() / ("content-layout-" + std::to_string(::getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_);
    for (const auto& entry : fs::directory_iterator(kSource / "content")) {
      const std::string name = entry.path().filename().string();
      if (name == "scenes" || name == "templates") continue;
      fs::create_symlink(entry.path(), root_ / name);
    }
  }
  ~ContentCopy() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }

 private:
  fs::path root_;
};

TEST(ContentLayout, FormattingChangesNoLoadedValue) {
  ContentCopy copy;
  std::string files;
  for (const char* folder : {"scenes", "templates"}) {
    fs::create_directories(copy.root() / folder);
    for (const auto& entry : fs::directory_iterator(kSource / "content" / folder)) {
      if (entry.path().extension() != ".json") continue;
      // One line with no spaces: as far from the canonical layout as JSON goes.
      const fs::path out = copy.root() / folder / entry.path().filename();
      std::ofstream(out, std::ios::binary) << json::parse(readText(entry.path())).dump();
      files += " '" + out.string() + "'";
    }
  }
  const json list = json::parse(readText(kSource / "content" / "scenes.json"));
  ASSERT_FALSE(list.at("scenes").empty());

  std::map<std::string, json> oneLine;
  for (const auto& name : list.at("scenes"))
    oneLine[name] = engine::describeScene(copy.root().string(), name);

  const std::string command =
      "python3 '" + (kSource / "scripts" / "format_content.py").string() + "'" + files;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  for (const auto& name : list.at("scenes")) {
    const json formatted = engine::describeScene(copy.root().string(), name);
    const json shipped = engine::describeScene((kSource / "content").string(), name);
    EXPECT_FALSE(formatted.empty()) << name;
    EXPECT_EQ(formatted, oneLine[name]) << "scene " << name << " changed when formatted";
    EXPECT_EQ(formatted, shipped) << "scene " << name << " differs from the shipped file";
  }
}

TEST(ContentLayout, DescriptionShowsEveryKindOfChange) {
  // The comparison above is only as strong as the description: an override's field, a click's
  // argument and a transform changed by one edit each must show in it.
  struct Case {
    const char* scene;
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {"level1", R"("key": "level1_name")", R"("key": "level2_name")"},
      {"start", R"("argument": 1)", R"("argument": 2)"},
      {"level1", R"("position": [-7, 1.1, -45])", R"("position": [-7, 1.1, -45.001])"},
  };
  const std::string shipped = (kSource / "content").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + ": " + c.to);
    ContentCopy copy;
    fs::copy(kSource / "content" / "scenes", copy.root() / "scenes");
    fs::create_directory_symlink(kSource / "content" / "templates", copy.root() / "templates");
    const fs::path file = copy.root() / "scenes" / (std::string(c.scene) + ".json");
    std::string text = readText(file);
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, std::string_view(c.from).size(), c.to);
    std::ofstream(file, std::ios::binary) << text;
    EXPECT_NE(engine::describeScene(copy.root().string(), c.scene),
              engine::describeScene(shipped, c.scene));
  }
}

}  // namespace
