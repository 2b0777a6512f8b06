// vekdocgen functions PROGRAM_DIR OUT.md
// vekdocgen instructions quendle|z180 OUT.md
// vekdocgen commands - OUT.md
// Writes a help page made from the program's own data (see help_pages.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/docgen/help_pages.h"

namespace {

// Status 2 means wrong arguments; a page that is empty or cannot be written gives 1.
int Usage() {
  std::fprintf(stderr, "usage: vekdocgen functions PROGRAM_DIR OUT.md | instructions quendle|z180 OUT.md | commands - OUT.md\n");
  return 2;
}

// Empty text stops before the file is opened, so an existing page stays as it was. No message is
// printed here, since FunctionPage's failure has been reported already.
int Write(const std::string& text, const char* path) {
  if (text.empty()) return 1;
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "vekdocgen: %s: cannot write\n", path);
    return 1;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // The file is closed even after a short write, and a failing close counts as an error because
  // buffered bytes may be written only then.
  if (std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "vekdocgen: %s: cannot write\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

// The commands page ignores its second argument, hence the - in the usage. An unknown processor
// name falls through to the usage at the end.
int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  if (std::strcmp(argv[1], "functions") == 0) return Write(FunctionPage(argv[2]), argv[3]);
  if (std::strcmp(argv[1], "commands") == 0) return Write(CommandPage(), argv[3]);
  if (std::strcmp(argv[1], "instructions") == 0) {
    if (std::strcmp(argv[2], "quendle") == 0) return Write(InstructionPage(CpuKind::Quendle), argv[3]);
    if (std::strcmp(argv[2], "z180") == 0) return Write(InstructionPage(CpuKind::Z180), argv[3]);
  }
  return Usage();
}
