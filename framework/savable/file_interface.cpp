/*
 * Reads whole files and replaces them by way of a temporary file, so the target path holds either
 * the old content or the complete new one. The two directions share unreadable_, guarded by
 * mutex_: a file that exists but failed to load is recorded there, and WriteBytes then refuses to
 * overwrite it with data that never included its content.
 */
#include "framework/savable/file_interface.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/platform/log.h"

namespace Template::Scripts::Savable {
namespace {

std::string Errno(const char* what, const std::string& path) {
  return fmt::format("{} {}: {}", what, path, std::strerror(errno));
}

}  // namespace

WriteResult DotNetReadFileInterface::WriteBytes(const std::string& filePath,
                                                std::span<const uint8_t> bytes) {
  {
    std::lock_guard lock(mutex_);
    if (unreadable_.count(filePath))
      return {false, "refusing to replace " + filePath + ", which could not be read"};
  }
  const std::string temp = TempPathFor(filePath);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return {false, Errno("cannot create", temp)};
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The message is built before close and unlink, since either may change errno.
      WriteResult r{false, Errno("cannot write", temp)};
      ::close(fd);
      ::unlink(temp.c_str());
      return r;
    }
    // write may accept fewer bytes than asked, so the loop goes on from the first unwritten one.
    done += static_cast<size_t>(n);
  }
  // The data must be on disk before the rename makes it the file, or a power
  // cut could leave the new name pointing at nothing.
  if (::fsync(fd) != 0) {
    WriteResult r{false, Errno("cannot flush", temp)};
    ::close(fd);
    ::unlink(temp.c_str());
    return r;
  }
  if (::close(fd) != 0) {
    WriteResult r{false, Errno("cannot close", temp)};
    ::unlink(temp.c_str());
    return r;
  }
  if (::rename(temp.c_str(), filePath.c_str()) != 0) {
    WriteResult r{false, Errno("cannot replace", filePath)};
    ::unlink(temp.c_str());
    return r;
  }
  return {};
}

std::vector<uint8_t> DotNetReadFileInterface::ReadBytes(const std::string& filePath) {
  std::vector<uint8_t> bytes;
  int fd = ::open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A file that does not exist yet is no error: the result is empty and the path stays writable.
    if (errno != ENOENT) {
      engine::LogError("SAVABLE: " + Errno("cannot open", filePath));
      std::lock_guard lock(mutex_);
      unreadable_.insert(filePath);
    }
    return bytes;
  }
  struct stat st {};
  // The size only saves reallocations; the loop below reads until end of file whatever fstat
  // reported.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      engine::LogError("SAVABLE: " + Errno("cannot read", filePath));
      // Drops the part already read, so the caller gets an empty result and not a truncated file.
      bytes.clear();
      std::lock_guard lock(mutex_);
      unreadable_.insert(filePath);
      break;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return bytes;
}

}  // namespace Template::Scripts::Savable
