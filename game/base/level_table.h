#pragma once
// Per-level tables (looks, prices, guns) are designer data, and rewards raise
// levels past what a table holds: every index into one is kept inside it.

#include <cstddef>

// `index` kept within a table of `size` entries; -1 for an empty table.
inline int ClampToTable(int index, size_t size) {
  if (size == 0) return -1;
  if (index < 0) return 0;
  return index >= static_cast<int>(size) ? static_cast<int>(size) - 1 : index;
}
