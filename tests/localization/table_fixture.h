#pragma once
// A throw-away content folder holding one "My/lang" table, for engines built on it.
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"

using namespace game;

class TableFixture {
 public:
  // Writes `table` byte for byte (no line feed is added).
  explicit TableFixture(std::string_view table) {
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("campaign-lang-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_ / "resources" / "My");
    rewrite(table);
  }
  ~TableFixture() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TableFixture(const TableFixture&) = delete;
  TableFixture& operator=(const TableFixture&) = delete;

  void rewrite(std::string_view table) const {
    std::ofstream out(root_ / "resources" / "My" / "lang.txt", std::ios::binary | std::ios::trunc);
    out.write(table.data(), static_cast<std::streamsize>(table.size()));
  }
  engine::EngineSettings settings() const {
    engine::EngineSettings s;
    s.contentRoot = root_.string();
    return s;
  }

 private:
  std::filesystem::path root_;
};
