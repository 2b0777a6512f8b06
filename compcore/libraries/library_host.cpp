#include "compcore/libraries/library_host.h"

namespace {
DefaultLibraryHost gDefaultHost;
LibraryHost* gLibraryHost = nullptr;
}  // namespace

LibraryHost& LibHost() { return gLibraryHost != nullptr ? *gLibraryHost : gDefaultHost; }
void SetLibraryHost(LibraryHost* host) { gLibraryHost = host; }
