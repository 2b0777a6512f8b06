#include "driver/watch_compile.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "driver/compiler_config.h"
#include "driver/run_compile.h"
#include "driver/watch_text_check.h"
#include "frontend/front_end_state.h"
#include "frontend/function_compiler.h"
#include "frontend/unit_loop.h"
#include "compcore/input/bracket_match.h"
#include "compcore/input/compile_job.h"
#include "compcore/input/input_stack.h"
#include "compcore/input/logical_line.h"
#include "compcore/input/macro_history.h"
#include "compcore/input/report_counts.h"
#include "compcore/libraries/lib_master.h"
#include "compcore/libraries/library_text.h"
#include "codegen/operand.h"
#include "codegen/runtime_routines.h"
#include "codegen/value_move.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/function_records.h"
#include "image/build_flags.h"
#include "image/debug_points.h"
#include "image/emit_cache.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/xerr.h"

namespace {

struct WatchScope {
  i16 line = 0;
  u8 column = 0;
  i32 rootStart = 0;
  i32 start = 0;
  i32 staticData = 0;
  u8 flags[3] = {};
  u8 storageClass = 0;
  bool inMain = false;
  u32 stopLine = 0;  // the line of the stop (the function's own when no statement starts there)
  std::string libraryFile;  // the library file that holds the function; empty for the program's
};

WatchScope FindWatchScope(ADDR24 pc) {
  WatchScope s;
  FindFunctionKindAt(pc, &s.line, &s.column);
  ADDR24 at = pc;
  if (s.line == 0 && s.column == 0) {
    at = FindFunctionAddress("main");
    s.inMain = true;
    if (at != gNoAddress) FindFunctionKindAt(at, &s.line, &s.column);
    if (s.line == 0 && s.column == 0) VEK_THROW(xWatch, kMsgWatchNoFunction);
  }
  FindFunctionAt(at, &s.rootStart, &s.start, &s.staticData, s.flags, &s.storageClass);
  if (const FunctionRecord* record = FindFunctionRecordAt(at); record != nullptr) s.libraryFile = record->libraryFile;
  u16 line = 0;
  u8 column = 0;
  DebugPointFile file;
  s.stopLine = !s.inMain && AddressToSource(pc, &line, &column, &file) && line != 0 ? line : static_cast<u32>(s.line);
  return s;
}

// The text of the library file that holds the function, as the build read it;
// an xWatch naming the file when it cannot be read now.
std::shared_ptr<const LibraryText> ScopeLibraryText(const std::string& file) {
  std::shared_ptr<const LibraryText> text = SharedLibraryText(file);
  if (text == nullptr) {
    const std::string why = FormatString(xWatch::kTextSize, LoadResString(kMsgWatchLibraryUnreadable), file.c_str());
    VEK_THROW(xWatch, why.c_str());
  }
  return text;
}

// The compile flags of the function's checks and the warning level.
u8 WatchCompileFlags(const u8* flags) {
  u8 word = kCompileFlagWatch;
  if ((flags[0] & 0x08) != 0) word |= kCompileFlagPointerChecks;
  if ((flags[0] & 0x04) != 0) word |= kCompileFlagIndexChecks;
  if ((flags[0] & 0x02) != 0) word |= kCompileFlagStackChecks;
  if ((flags[1] & 0x10) != 0) word |= kCompileFlagOptimiseSize;
  if (gCfgWarn >= 1) word |= kCompileFlagSeriousWarnings;
  if (gCfgWarn >= 2) word |= kCompileFlagTrivialWarnings;
  return word;
}

// A module of the libraries defines the name.
bool IsLibraryFunction(const std::string& name) {
  return gModuleMaster != nullptr && gModuleMaster->FindModule(ModName{KxString(name.c_str())}) != nullptr;
}

// What the watch compile sets only for itself.
class WatchCompileGuard {
 public:
  explicit WatchCompileGuard(WatchCodeCapture* capture)
      : stackDepth_(gStackDepth), ipSaveDepth_(gIpSaveDepth), exprFailed_(gExprFailed) {
    DriverCaches().watch.SetCapture(capture);
    gWatchCompileActive = 1;
    DiscardBlockStack();
  }
  ~WatchCompileGuard() {
    DiscardBlockStack();  // a failed compile leaves the function's block open
    // A compile that failed inside an expression leaves its operands named
    // as held in registers (they lived on the compile's own stack) and its
    // stack counts: the next compile starts as this one did.
    gPendingPrimary = nullptr;
    gFlushedOperand = nullptr;
    gStackDepth = stackDepth_;
    gIpSaveDepth = ipSaveDepth_;
    gExprFailed = exprFailed_;
    DriverCaches().watch.SetCapture(nullptr);
    gWatchSourceText = nullptr;
    gWatchCompileActive = 0;
    gCompileKind = CompileKind::kFullBuild;
    gFunction.watchExpression = false;
    for (auto& line : gInputState.internalLines) line = nullptr;
    // A compile that failed inside the line leaves the reader on its text.
    ResetLogicalLineReader();
  }
  WatchCompileGuard(const WatchCompileGuard&) = delete;
  WatchCompileGuard& operator=(const WatchCompileGuard&) = delete;

 private:
  i16 stackDepth_;
  i16 ipSaveDepth_;
  u8 exprFailed_;
};

}  // namespace

i64 WatchFunctionAt(ADDR24 pc) {
  i32 rootStart = 0, start = -1, staticData = 0;
  FindFunctionAt(pc, &rootStart, &start, &staticData, nullptr, nullptr);
  return start < 0 ? -1 : static_cast<i64>(start);
}

bool WatchFrameKnownAt(ADDR24 pc) {
  u16 line = 0;
  u8 column = 0;
  DebugPointFile file;
  return AddressToSource(pc, &line, &column, &file) && line != 0;
}

WatchCode CompileWatchExpression(const char* expression, ADDR24 pc, ADDR24 codeStart) {
  if (std::strlen(expression) > static_cast<size_t>(kMaxWatchTextLength)) {
    const std::string why = FormatString(xWatch::kTextSize, LoadResString(kMsgWatchTooLong), kMaxWatchTextLength);
    VEK_THROW(xWatch, why.c_str());
  }
  CheckWatchText(expression);
  const WatchScope scope = FindWatchScope(pc);
  // A library function's header and declarations are read from its library.
  std::shared_ptr<const LibraryText> library;
  if (!scope.libraryFile.empty()) library = ScopeLibraryText(scope.libraryFile);
  WatchCodeCapture capture;
  capture.start = codeStart;
  WatchCompileGuard guard(&capture);
  if (library != nullptr) gWatchSourceText = &library->plain;
  const std::string text = FormatString(static_cast<int>(std::strlen(expression)) + 64, "dkDoWatchExpression(%s);",
                                        expression);
  std::fill(std::begin(gInputState.internalLines), std::end(gInputState.internalLines), nullptr);
  gInputState.internalLines[0] = text.c_str();
  SetDefaultStorageClass(scope.storageClass);
  gDecl.watchStorageClass = scope.storageClass;
  std::copy(scope.flags, scope.flags + 3, gWatchFunctionFlags);
  DriverCaches().watch.RestartAt(codeStart);
  BeginProgramInput(scope.line, scope.column);
  gUnresolvedWatchName.clear();
  // The macros as the stopped code saw them (as the program's end left them
  // when the stop lies in no debug function).
  std::optional<MacrosAsAtLine> macros;
  if (!scope.inMain) macros.emplace(scope.libraryFile, scope.stopLine);
  i16 result = 0;
  try {
    result = RunCompile(static_cast<ADDR24>(scope.rootStart), static_cast<ADDR24>(scope.staticData), codeStart,
                        gVariableCache2Ptr->current, WatchCompileFlags(scope.flags));
  } catch (const xWatch& refused) {
    // A library routine the operator calls: the program's own code did not
    // call it, so the build left it out of the board's code.
    if (!gUnresolvedWatchName.empty() && FindRuntimeRoutine(gUnresolvedWatchName) != nullptr) {
      const std::string why = FormatString(xWatch::kTextSize, LoadResString(kMsgWatchRoutineMissing),
                                           gUnresolvedWatchName.c_str());
      VEK_THROW(xWatch, why.c_str());
    }
    // A library function alike.
    if (!gUnresolvedWatchName.empty() && IsLibraryFunction(gUnresolvedWatchName)) {
      const std::string why = FormatString(xWatch::kTextSize, LoadResString(kMsgWatchFunctionMissing),
                                           gUnresolvedWatchName.c_str());
      VEK_THROW(xWatch, why.c_str());
    }
    // Compiled in main's scope for want of another: the refusal says so (a
    // name of the stopped code is not main's).
    if (scope.inMain) {
      char text[xWatch::kTextSize];
      refused.FormatText(text, sizeof text);
      const std::string why = FormatString(xWatch::kTextSize, LoadResString(kMsgWatchRefusedOutsideFunction), text);
      VEK_THROW(xWatch, why.c_str());
    }
    throw;
  }
  DriverCaches().watch.Flush();
  if (result == 0 || capture.bytes.empty()) VEK_THROW(xWatch, kMsgWatchNoCode);
  WatchCode out;
  out.code = std::move(capture.bytes);
  out.result = result;
  out.scope = static_cast<ADDR24>(scope.start);
  out.inMain = scope.inMain;
  return out;
}
