#pragma once
// What the file-reading fuzz targets share: a scratch folder of this process's own, where each
// input is written as the file under test, and a stop for any exception the reader under test
// must not let out.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string_view>

#include <unistd.h>

namespace fuzz {

inline const std::filesystem::path& scratchDir() {
  static const std::filesystem::path dir = [] {
    auto d =
        std::filesystem::temp_directory_path() / ("campaign-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline void writeFile(const std::filesystem::path& file, std::string_view data) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

// An exception that is not the reader's own error: libFuzzer reports the abort as a crash.
[[noreturn]] inline void unexpected(const std::exception& e) {
  std::fprintf(stderr, "an exception that is not the reader's own error: %s\n", e.what());
  std::abort();
}

}  // namespace fuzz
