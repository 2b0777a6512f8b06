// The interface a language resource module exports. A module is a shared object
// holding the numbered texts; the program loads it by name at start-up. Its
// tables hold no pointers (offsets into one block of texts), so loading it
// relocates nothing.
#pragma once

#include <cstddef>

extern "C" {

struct VekResourceText {
  int id;
  unsigned offset;  // of the text's first byte in the block; texts end with a zero byte
};

// Entry point of every module: its texts sorted by ascending id, and the block
// of their bytes.
using VekResourceTableFn = const VekResourceText* (*)(std::size_t* count, const char** block);
#define VEK_RESOURCE_TABLE_SYMBOL "vek_resource_texts"
}
