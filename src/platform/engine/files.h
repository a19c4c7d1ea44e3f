#pragma once
// Whole files in and out. Reading takes files that come from outside the program (content,
// stores, saved settings): only a regular file is read, since a FIFO would block the load for
// ever and a device such as /dev/zero never ends, so both are refused before a byte is read, as
// is anything larger than the caller's bound. Writing reports every failure, the last buffered
// bytes' included.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What came of an attempt to read a file.
enum class ReadStatus {
  Read,        // the bytes are in the result
  Missing,     // no such file
  Unreadable,  // it exists but may not be opened or read (permissions, an I/O error)
  NotRegular,  // a directory, FIFO, device or socket
  TooLarge,    // above the caller's bound
};

struct FileRead {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;  // the whole file when `status` is Read
  std::string error;  // "<file>: <why>" otherwise
  explicit operator bool() const { return status == ReadStatus::Read; }
};

// The bound for content files: far beyond any file this game ships.
constexpr std::uintmax_t kMostContentBytes = std::uintmax_t{256} << 20;

FileRead readWholeFile(const std::filesystem::path& file,
                       std::uintmax_t mostBytes = kMostContentBytes);

// Writes `bytes` as the whole of `file` (made or emptied first). False, with `error` naming the
// file and the fault, when any of it cannot be written.
bool writeWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error);

// Whether `file`, with every ".." taken back, lies inside the folder `root`. By the path's own
// words: a name in a file may not climb out or start elsewhere, while links the content's
// maker put inside the folder (a fixture sharing the shipped pictures) are the content's own.
bool isInsideFolder(const std::filesystem::path& file, const std::filesystem::path& root);

}  // namespace engine
