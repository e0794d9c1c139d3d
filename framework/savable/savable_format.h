#pragma once
// The savable store's file: eight sections in the order int, unsigned int,
// long, unsigned long, float, double, string, vector. Each section is a u16
// count, then all values, then all identifiers (u16). Little-endian, no
// header or version; an empty store is 16 zero bytes. Bytes after the last
// section are ignored (older files carry zero padding there).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/savable/data_source.h"

namespace Template::Scripts::Savable {

// Where a load ran out of bytes or met a bad string length; empty when the
// file was whole.
struct LoadIssue {
  std::string section;   // "int", "unsigned int", ..., "vector"
  std::string field;     // "count", "values" or "identifiers"
  bool corrupt = false;  // a malformed string length rather than a short file
  bool Any() const { return !section.empty(); }
};

class SavableFormat {
 public:
  static std::vector<uint8_t> Write(const DataSource& data);
  // Appends to `out`, so a caller can reuse its buffer.
  static void WriteTo(const DataSource& data, std::vector<uint8_t>& out);
  // Never fails: whatever lies past the end reads as the kind's default.
  static DataSource Read(std::span<const uint8_t> bytes, LoadIssue* issue = nullptr);
};

}  // namespace Template::Scripts::Savable
