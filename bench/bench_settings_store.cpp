// Opening the keys of a settings file as the desktop program's start does
// (one open and close a key, each reading the file), with a value of 5 MB in
// it, written well before: the file is read and parsed once while it is
// unchanged. Goal: 200 keys under 100 ms, far from the seconds a parse for
// every key took.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <string>

#include "platform/scratch_folder.h"
#include "platform/settings_store.h"

namespace {

constexpr int kKeys = 200;

std::string KeyPath(int k) { return "Software\\Ternwick\\VEK\\Quendle\\7.25P\\Key" + std::to_string(k); }

void BM_OpenKeysBesideAHugeValue(benchmark::State& state) {
  ScratchFolder dir;
  const std::string file = dir.path() + "/vek.reg";
  {
    std::ofstream out(file, std::ios::binary);
    for (int k = 0; k < kKeys; ++k) out << "[" << KeyPath(k) << "]\n\"Tabs\"=dword:00000003\n";
    out << "[" << KeyPath(kKeys) << "]\n\"Huge\"=\"" << std::string(static_cast<std::size_t>(state.range(0)), 'x')
        << "\"\n";
  }
  // Written an hour ago, as a settings file read at a start usually was.
  const timespec written[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ::utimensat(AT_FDCWD, file.c_str(), written, 0);
  SetSettingsFilePath(file);
  for (auto _ : state) {
    for (int k = 0; k < kKeys; ++k) {
      ScopedKey key(KeyPath(k));
      benchmark::DoNotOptimize(ReadDwordValue(key.get(), "Tabs", 0));
    }
  }
  SetSettingsFilePath("");
}
BENCHMARK(BM_OpenKeysBesideAHugeValue)->Arg(5 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
