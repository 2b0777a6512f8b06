#include "compcore/libraries/library_host.h"

#include "compcore/library_compiler_hooks.h"

namespace {
LibraryHost* gLibraryHost = nullptr;
}  // namespace

LibraryHost& LibHost() { return gLibraryHost != nullptr ? *gLibraryHost : AppLibHost(); }
void SetLibraryHost(LibraryHost* host) { gLibraryHost = host; }
