// Indexing one library: a full scan against loading its two cache files,
// which is what an unchanged library costs at every reading of the library
// directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "compcore/libraries/index_cache.h"
#include "compcore/libraries/lib_directory.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_host.h"
#include "support/kx_string.h"

namespace {

namespace fs = std::filesystem;

// A library of 400 modules with a description each, beside a directory file.
class BenchLibrary {
 public:
  // Both files are on disk before the host is set, and the host is set before the masters are
  // created; the destructor undoes the setup in reverse.
  BenchLibrary() {
    root_ = fs::temp_directory_path() / ("vek_bench_library_" + std::to_string(getpid()));
    fs::create_directories(root_);
    std::string text;
    // Module 7, for example, declares fn7 and var7 in its header block, then defines them with fn7
    // returning x + 7, and ends with a description of fn7.
    for (int i = 0; i < 400; ++i) {
      std::string n = std::to_string(i);
      text += "/*** beginheader fn" + n + ", var" + n + " */\nint fn" + n + "(int x);\nextern int var" + n +
              ";\n/*** endheader */\nint var" + n + ";\nint fn" + n + "(int x) {\n  return x + " + n +
              ";\n}\n\n/* START FUNCTION DESCRIPTION ****\nfn" + n + "   <BENCH.LIB>\nSYNTAX: int fn" + n +
              "(int x);\nEND DESCRIPTION **/\n\n";
    }
    std::FILE* file = std::fopen((root_ / "bench.lib").c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    file = std::fopen((root_ / "lib.dir").c_str(), "wb");
    std::fputs("bench.lib\n", file);
    std::fclose(file);
    host_.programDir = root_.string();
    host_.libDirFile = (root_ / "lib.dir").string();
    // The host is passed by address, so host_ has to outlive its use; the destructor clears the
    // pointer before the member goes away.
    SetLibraryHost(&host_);
    KxStringInit();
    CreateLibraryMasters();
  }
  ~BenchLibrary() {
    DestroyLibraryMasters();
    KxStringTerm();
    SetLibraryHost(nullptr);
    fs::remove_all(root_);
  }
  // Zeroes the remembered directory time first, so that a reading does not depend on the time left
  // by the one before.
  void Index() {
    gLibDirTime = 0;
    ReadLibraryDirectory(root_.string());
  }
  // A file that is not there is no error for fs::remove, so the first iteration may call this
  // before any cache exists.
  void DropCaches() {
    fs::remove(root_ / "bench.MD1");
    fs::remove(root_ / "bench.HX1");
  }

 private:
  fs::path root_;
  DefaultLibraryHost host_;
};

// The caches are dropped inside the timed loop, so the two file removals count towards the scan's
// time.
void BM_IndexByScan(benchmark::State& state) {
  BenchLibrary library;
  for (auto _ : state) {
    library.DropCaches();
    library.Index();
  }
}
BENCHMARK(BM_IndexByScan)->Unit(benchmark::kMillisecond);

void BM_IndexFromCaches(benchmark::State& state) {
  BenchLibrary library;
  // This untimed pass leaves the cache files behind; without it the first timed iteration would
  // have none to load.
  library.Index();
  for (auto _ : state) library.Index();
}
BENCHMARK(BM_IndexFromCaches)->Unit(benchmark::kMillisecond);

}  // namespace
