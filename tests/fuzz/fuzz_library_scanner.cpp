// Feeds arbitrary bytes to the library module scanner (as a plain and as an
// encrypted library file), to the index cache decoder, and to the library
// line sources over whatever the scanner found.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "compcore/libraries/index_cache_format.h"
#include "compcore/libraries/kx_cipher.h"
#include "compcore/libraries/kx_encrypt.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/lib_scanner.h"
#include "compcore/libraries/lib_threads.h"
#include "compcore/libraries/library_diagnostics.h"
#include "compcore/libraries/library_text.h"
#include "support/xerr.h"

namespace {

// Records nothing; a fatal error ends the scan as it ends a compile.
class QuietDiagnostics : public LibraryDiagnostics {
 public:
  void StatusLine(unsigned, const std::string&) override {}
  void ReportErrorHere(int, const std::string&) override {}
  void ReportFatalAt(int, int, int, const std::string&) override { VEK_THROW(xCCErrOvflo); }
  void SetDiagnosticFile(const std::string&, bool) override {}
  void SetInputFileName(const std::string&, int) override {}
  bool HasErrors() const override { return false; }
};

// The process id keeps parallel fuzzing processes apart, and the tag separates the plain file from
// the encrypted one. Each run overwrites both files; the path is returned even if the file can't
// be opened.
std::string WriteScratch(const char* tag, const std::string& bytes) {
  std::string path = "/tmp/vek_fuzz_library_" + std::to_string(getpid()) + tag;
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  return path;
}

// Builds the tag, the key block and then the enciphered bytes. The key is fixed, so the same input
// always gives the same file.
std::string Encrypt(const std::string& plain) {
  u8 key[kKxKeyBlockSize] = {3, 1, 4, 1, 5, 9, 2, 6};
  MakeKeyCheckBytes(key, key + 8);
  KxCipherTable table;
  BuildKxCipherTable(key, kKxCipherVersion, &table);
  // The length 5 takes in the terminating zero after "fuzz".
  std::string out("fuzz", 5);
  out.append(reinterpret_cast<const char*>(key), kKxKeyBlockSize);
  u8 chain = table.startChain;
  for (char c : plain) {
    // Each cipher byte is the chain value for the next one. The position is the byte's offset in
    // the file, so the first is 5 + kKxKeyBlockSize, not 0.
    chain = KxEncipher(table, static_cast<u8>(c), chain, static_cast<u32>(out.size()));
    out.push_back(static_cast<char>(chain));
  }
  return out;
}

void ScanAndRead(const std::string& path) {
  // The same two paths come back on every run with new contents, so nothing kept from an earlier
  // file may be reused.
  ResetEncryptionCache();
  ForgetSharedLibraryText();
  auto* modules = new KLibEntry(path);
  auto* descriptions = new KLibEntry(path);
  // A fatal error only ends the scan; modules already entered in the list are still read below.
  try {
    scanLibraryFile(path, modules, descriptions);
  } catch (const xErr&) {
  }
  ModHdrThread header;
  ModBodyThread body;
  std::string line;
  for (auto* node = modules->modules.First(); node != nullptr; node = node->next) {
    for (ModThread* source : {static_cast<ModThread*>(&header), static_cast<ModThread*>(&body)}) {
      source->SetModule(node->element);
      // The cap of 200 lines bounds the time spent on one module by each source.
      for (int i = 0; i < 200 && source->GetLine(&line) != kLineNone; ++i) {
      }
    }
  }
  // The sources were pointed at elements of the modules list, so they are closed before that list
  // is deleted.
  header.Close();
  body.Close();
  delete modules;
  delete descriptions;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size) {
  static bool ready = [] {
    KxStringInit();
    CreateLibraryMasters();
    // Static, because the registered pointer must stay valid for all later runs.
    static QuietDiagnostics quiet;
    SetLibraryDiagnostics(&quiet);
    return true;
  }();
  (void)ready;
  IndexCacheImage image;
  DecodeIndexCache(data, size, 1u << 16, &image);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ScanAndRead(WriteScratch("_plain.lib", bytes));
  ScanAndRead(WriteScratch("_sealed.lib", Encrypt(bytes)));
  return 0;
}
