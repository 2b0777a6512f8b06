// #ximport "FILE" NAME: a binary file as a block of extended memory (its
// length in four bytes, then its bytes), NAME a macro of the block's
// physical address. The file is opened and closed within the directive.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "codegen/code_cache_select.h"
#include "frontend/emission.h"
#include "frontend/initializers.h"
#include "frontend/text_helpers.h"
#include "frontend/unit_loop.h"
#include "frontend/xdata.h"
#include "compcore/input/char_class.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/macro_table.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "image/emit_cache.h"
#include "platform/file_read.h"
#include "platform/path_resolver.h"
#include "platform/resource_module.h"
#include "resources/message_names.h"

namespace {

constexpr size_t kMaxImportName = 511;
constexpr u16 kLastWindowByte = 0xEFFF;

// The most bytes a block may have: more than extended memory holds.
constexpr std::size_t kMaxImportBytes = std::size_t{16} << 20;

// The bytes of a regular file, read to its end within the bound; none for
// anything else (a device or a pipe could be read without end or block) and
// for a file that cannot be read (a read that fails, as /proc/self/mem's).
std::optional<std::vector<u8>> ReadRegularBounded(const std::string& path) {
  std::string text;
  if (ReadRegularFileBounded(path, kMaxImportBytes, &text) != FileReadStatus::kRead) return std::nullopt;
  return std::vector<u8>(text.begin(), text.end());
}

// The file's bytes: the name as given (either separator, any letter case),
// else in the program directory.
std::optional<std::vector<u8>> ReadImportFile(const std::string& name) {
  std::string host = ToHostSeparators(name);
  for (const std::string& spelled : {host, ProgramDirectory() + host}) {
    std::optional<std::string> path = ResolveExistingPath(spelled);
    if (!path) continue;
    if (std::optional<std::vector<u8>> bytes = ReadRegularBounded(*path)) return bytes;
  }
  return std::nullopt;
}

// Reads the quoted name; false after message 2013.
bool ReadImportName(std::string* name) {
  SkipSpacesTabs();
  if (*gSrcCursor != '"') {
    ReportErrorHere(kMsgImportNameOpen);
    return false;
  }
  ConsumeChar();
  while (*gSrcCursor != 0 && *gSrcCursor != '"') {
    if (name->size() < kMaxImportName) name->push_back(*gSrcCursor == '/' ? '\\' : *gSrcCursor);
    ConsumeChar();
  }
  if (*gSrcCursor != '"') {
    ReportErrorHere(kMsgImportNameOpen);
    return false;
  }
  ConsumeChar();
  return true;
}

// The block's bytes into the extended-memory code cache; after a byte at the
// end of the window the data goes on in the next page.
void EmitBlockBytes(const std::vector<u8>& bytes) {
  for (u8 b : bytes) {
    ADDR24 at = gCurrentCodeCache->current;
    EmitDataBytes(&b, 1);
    if (Addr24Logical(at) >= kLastWindowByte) gCurrentCodeCache->RestartAt(Addr24Add(at, 1));
  }
}

}  // namespace

void ImportBinaryFile() {
  std::string name;
  if (!ReadImportName(&name)) return;
  std::optional<std::vector<u8>> file = ReadImportFile(name);
  ++gOutsideInputReads;
  char macro[kMaxIdentifierBytes + 1] = {};
  if (!file) {
    SkipSpacesTabs();
    ReadIdentifier(macro, 0);
    ReportErrorHere(kMsgImportNotFound, name.c_str());
    return;
  }
  auto n = static_cast<u32>(file->size());
  PlaceXdataBlock(n + 4);
  SkipSpacesTabs();
  if (!IsIdentStart(*gSrcCursor) || ReadIdentifier(macro, 0) == 0) {
    ReportErrorHere(kMsgImportNameExpected);
    return;
  }
  char body[32];
  std::snprintf(body, sizeof body, "0x%lxL", static_cast<unsigned long>(Addr24ToPhysical(CurrentXmemAddress())));
  DefineMacro(macro, body);
  SelectCodeCache(CurrentXmemAddress());
  NoteXdataBlock(Addr24ToPhysical(CurrentXmemAddress()), n + 4);
  EmitBlockBytes(ConstantBytes(static_cast<i32>(n), 4));
  EmitBlockBytes(*file);
}
