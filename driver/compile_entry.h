// The entry through which the environment asks for a compile, the compiler's
// set-up, the tests that decide whether the program or the board's BIOS must
// be compiled again, and the option copies of the compiler parameters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frontend/seam_compile_entry.h"
#include "compcore/input/used_libraries.h"
#include "platform/types.h"

// The build driver: compiles one main file (prepares the compiler, runs the
// unit compile loop, writes the image). Its result word has bit value 2 when
// the compile failed.
class BuildDriver {
 public:
  virtual ~BuildDriver() = default;
  virtual i16 CompileAndLoad(const std::string& mainFile, i16 mode) = 0;
};
void SetBuildDriver(BuildDriver* driver);

inline constexpr i16 kCompileFailed = 2;

extern u8 gRebuildNeeded;
extern u8 gCompileBiosFirst;
extern i16 gCompileMemoryKind;
extern u8 gCompilerInitState;
extern std::string gCompilerConfigPath;
extern std::string gBiosSourcePath;  // the BIOS source file the main window holds

struct BiosSignature {
  u16 optionBits = 0;
  i16 inRam = 0;
  u8 useBiosFile = 0;
  std::string biosFile;
};
extern BiosSignature gBiosSignature;

i16 CompileCurrentFile(i16 mode);
// Whether the library directory file in force can be opened; when not, a box
// names it with the folders it was looked for in (the compile's diagnostics
// are cleared and the progress box closed, as before a compile).
bool CheckLibraryDirectoryFile();
// The library directory file as the compile finds it; empty when it is missing.
std::string FoundLibraryDirectoryFile();
i16 PrepareCompiler();
i16 InitCompiler();
// Reads the compiler parameter file unless it was read in this run: the first
// compile does it, and so does the first option reader or writer, so that
// options set before the first compile (a project's) are not reset by it.
void ReadCompilerConfigOnce();
i16 InitCompilerOnce();
void WriteCompilerConfigFile();

// The rebuild flag of the program.
void SetRebuildNeeded(u8 flag);
u8 IsRebuildNeeded();
void InvalidateProgram();
u8 CheckLibrariesChanged();
u8 CheckBiosSignature();
const char* StoreBiosSignature();

// Option copies for the option dialogs and the project; each reads the
// parameter file first when no compile has read it yet.
struct TypeCheckOptions {
  i16 tcprot;
  i16 tcptr;
  i16 tcdmtn;
};
void GetCompilerOptions(i16* warn, i16* index, i16* ptr, i16* stack, i16* size, i16* lit, i16* mac, i16* sym,
                        i16* cchexf, TypeCheckOptions* typeChecks, i16* romc);
void SetCompilerOptions(i16 warn, i16 index, i16 ptr, i16 stack, i16 size, i16 lit, i16 mac, i16 sym,
                        const i16* cchexf, const TypeCheckOptions* typeChecks);
void GetRootMapOptions(u16* ustk, u16* astk, u16* heap, u16* free);
void SetRootMapOptions(u16 ustk, u16 astk, u16 heap, u16 free);
void GetReserveOptions(u16* logrs, u16* logxs);
void SetReserveOptions(u16 logrs, u16 logxs);

// Back to the start-up state (tests).
void ResetCompileEntry();

// The compile entry's answers to the directive handlers: its rebuild flag and
// the parameter file's RAM segment.
class CompilerEntryHost final : public CompileEntryHost {
 public:
  void SetRebuildNeeded(u8 flag) override;
  void SetConfiguredRamSegment(u8 segment) override;
};

CompilerEntryHost& CompilerEntry();
