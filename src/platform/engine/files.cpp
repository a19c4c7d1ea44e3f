/*
 * Reads and writes whole files through POSIX descriptors, and tests by path text whether a file
 * lies under a folder. Both transfers loop, since one read or write may move fewer bytes than
 * asked, and retry when a signal interrupts. Failures come back as a status or false with a
 * message naming the file.
 */
#include "platform/engine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Closes the descriptor on every return path; a negative value means there is nothing to close.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

FileRead readWholeFile(const std::filesystem::path& file, std::uintmax_t mostBytes) {
  FileRead r;
  const auto fail = [&](ReadStatus status, const std::string& why) {
    r.status = status;
    r.error = file.string() + ": " + why;
    return std::move(r);
  };
  // Non-blocking, so opening a FIFO with no writer returns at once; it is refused below.
  Fd f{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (f.fd < 0) {
    // Saved first, because building the message could change errno.
    const int e = errno;
    if (e == ENOENT || e == ENOTDIR) return fail(ReadStatus::Missing, "no such file");
    return fail(ReadStatus::Unreadable, std::string("cannot be read: ") + std::strerror(e));
  }
  struct stat st {};
  // Asks the open descriptor, not the path, so the file checked is the one read even if the path
  // is replaced meanwhile.
  if (::fstat(f.fd, &st) != 0)
    return fail(ReadStatus::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail(ReadStatus::NotRegular, "is a folder, not a file");
  if (!S_ISREG(st.st_mode)) return fail(ReadStatus::NotRegular, "is not a regular file");
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > mostBytes)
    return fail(ReadStatus::TooLarge, "is " + std::to_string(size) + " bytes, more than the " +
                                          std::to_string(mostBytes) + " allowed");
  // The size measured above also caps the read: bytes appended later are left out.
  r.bytes.resize(static_cast<std::size_t>(size));
  std::size_t at = 0;
  while (at < r.bytes.size()) {
    const ssize_t got = ::read(f.fd, r.bytes.data() + at, r.bytes.size() - at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0)
      return fail(ReadStatus::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
    if (got == 0) break;  // shrank while being read: keep what is there
    at += static_cast<std::size_t>(got);
  }
  r.bytes.resize(at);
  r.status = ReadStatus::Read;
  return r;
}

bool writeWholeFile(const std::filesystem::path& file, std::string_view bytes, std::string& error) {
  const auto fail = [&](const char* doing) {
    error = file.string() + ": cannot be written (" + doing + "): " + std::strerror(errno);
    return false;
  };
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open");
  Fd f{fd};
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A zero return sets no errno, so one is supplied for the message.
      if (n == 0) errno = EIO;
      return fail("write");
    }
    done += static_cast<std::size_t>(n);
  }
  // Given up before closing by hand, so the destructor does not close it again; close can report a
  // late write error.
  f.fd = -1;
  if (::close(fd) != 0) return fail("close");
  return true;
}

bool isInsideFolder(const std::filesystem::path& file, const std::filesystem::path& root) {
  std::error_code ec;
  const std::filesystem::path f = std::filesystem::absolute(file, ec).lexically_normal();
  if (ec) return false;
  const std::filesystem::path r = std::filesystem::absolute(root, ec).lexically_normal();
  if (ec) return false;
  auto fi = f.begin();
  // Compares whole components, so with root /a/b the file /a/b/c passes, while /a/bc and /a/b/../c
  // fail.
  for (auto ri = r.begin(); ri != r.end(); ++ri, ++fi) {
    if (ri->empty()) continue;  // a trailing separator
    if (fi == f.end() || *fi != *ri) return false;
  }
  return true;
}

}  // namespace engine
