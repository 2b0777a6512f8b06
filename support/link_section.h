// Constant registries: objects that the files defining them place in a named
// link section, read back as one array between the linker's bounds of that
// section. Placing an object runs no code at start-up and needs no list that
// names every file. The section name must be a C identifier.
#pragma once

#include <span>

// Places the object declared after it in section `name`, constant-initialised:
//   VEK_IN_LINK_SECTION(vek_things) const Thing kThing{...};
#define VEK_IN_LINK_SECTION(name) [[gnu::used, gnu::section(#name)]] constinit

// Declares the linker's bounds of section `name`, holding objects of type T
// (weak: a program may have no object in it). At namespace scope.
#define VEK_LINK_SECTION_BOUNDS(T, name)                                    \
  extern "C" {                                                              \
  extern T __start_##name[] __attribute__((weak, visibility("hidden")));   \
  extern T __stop_##name[] __attribute__((weak, visibility("hidden")));    \
  }

// The objects of section `name` (after VEK_LINK_SECTION_BOUNDS). Every
// object's size must be a multiple of its alignment, so that the section is
// an array; padding between files' parts is zero and readers skip it.
#define VEK_LINK_SECTION_ENTRIES(name) LinkSectionEntries(__start_##name, __stop_##name)

template <class T>
std::span<T> LinkSectionEntries(T* start, T* stop) {
  if (start == nullptr || stop == nullptr || stop < start) return {};
  return std::span<T>(start, stop);
}
