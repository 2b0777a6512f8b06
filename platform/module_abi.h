// The interface a language resource module exports. A module is a shared object
// holding the numbered texts; the program loads it by name at start-up.
#pragma once

#include <cstddef>

extern "C" {

struct VekResourceText {
  int id;
  const char* text;
};

// Entry point of every module: its texts sorted by ascending id.
using VekResourceTableFn = const VekResourceText* (*)(std::size_t* count);
#define VEK_RESOURCE_TABLE_SYMBOL "vek_resource_table"
}
