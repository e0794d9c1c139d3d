#pragma once
// Reading a file whole, for every file the game loads in one piece (settings,
// assets, sounds, pictures, fonts, the device id).
//
// Any of those paths can turn out to be a directory, a link to nothing, a
// pipe, a device or a file we may not read. The stream classes throw from
// deep inside an iterator on some of those, which would end the run; this
// reader never throws and says in plain words what was wrong.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Far above any file of ours (the largest, a font, is under a megabyte); a
// file larger than this is refused rather than read into memory.
inline constexpr size_t kMaxWholeFileBytes = size_t{256} << 20;  ///< [bytes]

// The reason given for a path where nothing is, for callers that keep their
// own wording for a missing file.
inline constexpr const char* kNoSuchFile = "no such file";

// Reads `path` into `out`. On failure `out` is left empty and `error` holds a
// short reason without the path ("is a directory", "no such file", "is a link
// to a missing file", "permission denied", "is not a regular file", "is larger
// than N bytes"), for the caller to put after the file's name.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string& error,
                   size_t maxBytes = kMaxWholeFileBytes);
bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out, std::string& error,
                   size_t maxBytes = kMaxWholeFileBytes);

}  // namespace engine
