#include "compcore/libraries/library_host.h"


namespace {
LibraryHost* gLibraryHost = nullptr;
}  // namespace

LibraryHost& LibHost() { return gLibraryHost != nullptr ? *gLibraryHost : StandardLibraryHost(); }
void SetLibraryHost(LibraryHost* host) { gLibraryHost = host; }
