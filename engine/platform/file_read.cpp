#include "engine/platform/file_read.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string OpenProblem(const std::filesystem::path& path, int err) {
  switch (err) {
    case ENOENT: {
      // open() follows links; a link whose target is gone reads as missing,
      // which would send the player looking for a file that is right there.
      struct stat st {};
      if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return "is a link to a missing file";
      return kNoSuchFile;
    }
    case ENOTDIR:
      return "no such file (a folder on its path is a file)";
    case EACCES:
    case EPERM:
      return "permission denied";
    case ELOOP:
      return "is a link that loops";
    default:
      return std::strerror(err);
  }
}

template <typename Buffer>
bool ReadInto(const std::filesystem::path& path, Buffer& out, std::string& error, size_t maxBytes) {
  out.clear();
  error.clear();
  // Non-blocking so that a pipe left at the path cannot hold the game at the
  // open; it is refused just below anyway.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = OpenProblem(path, errno);
    return false;
  }
  auto fail = [&](std::string why) {
    ::close(fd);
    out.clear();
    error = std::move(why);
    return false;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("is a directory");
  // Devices, pipes and sockets have no end we can count on (/dev/zero never
  // stops), so only plain files are read.
  if (!S_ISREG(st.st_mode)) return fail("is not a regular file");
  const auto tooLarge = [&] { return fmt::format("is larger than {} bytes", maxBytes); };
  if (static_cast<uintmax_t>(st.st_size) > maxBytes) return fail(tooLarge());
  out.reserve(static_cast<size_t>(st.st_size));

  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (out.size() + static_cast<size_t>(n) > maxBytes) return fail(tooLarge());
    out.insert(out.end(), chunk, chunk + n);
  }
  ::close(fd);
  return true;
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string& error,
                   size_t maxBytes) {
  return ReadInto(path, out, error, maxBytes);
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out, std::string& error,
                   size_t maxBytes) {
  return ReadInto(path, out, error, maxBytes);
}

}  // namespace engine
