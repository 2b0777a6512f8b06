/*
 * Connects the project's settings to the globals they act on: compiler options, message limits,
 * link settings and loader timing go straight to and from the compiler's state, while edit windows
 * are only recorded as frames in a list. Each of the three Default functions returns one shared
 * object, built on its first call. The standard shell's list grows with each opened window until
 * it is cleared, which the session reset does.
 */
#include "driver/project_default_seams.h"

#include <cstring>

#include "driver/compile_entry.h"
#include "compcore/input/report_counts.h"
#include "support/session_reset.h"

namespace {

// Placements come from a file: a sum wraps around instead of overflowing.
i32 WrappingAdd(i32 a, i32 b) { return static_cast<i32>(static_cast<u32>(a) + static_cast<u32>(b)); }

}  // namespace

CompileOptionValues CompilerParamOptions::GetCompilerOptions() {
  CompileOptionValues o;
  // The :: below is needed: a plain GetCompilerOptions would find this member instead of the free
  // function.
  TypeCheckOptions checks{};
  ::GetCompilerOptions(&o.warningLevel, &o.indexCheck, &o.pointerCheck, &o.stackCheck, &o.sizeOptimisation,
                       &o.literalLimit, &o.macroLimit, &o.symbolTableSize, &o.hexFile, &checks, &o.romOption);
  o.prototypeCheck = checks.tcprot;
  o.pointerWarning = checks.tcptr;
  o.demotionWarning = checks.tcdmtn;
  return o;
}

// romOption is not passed on, so changing it in the values has no effect here. The braces fill
// TypeCheckOptions by position and rely on its field order.
void CompilerParamOptions::SetCompilerOptions(const CompileOptionValues& o) {
  TypeCheckOptions checks{o.prototypeCheck, o.pointerWarning, o.demotionWarning};
  ::SetCompilerOptions(o.warningLevel, o.indexCheck, o.pointerCheck, o.stackCheck, o.sizeOptimisation,
                       o.literalLimit, o.macroLimit, o.symbolTableSize, &o.hexFile, &checks);
}

i16 CompilerParamOptions::GetMaxErrorsShown() { return gMaxErrorsShown; }
void CompilerParamOptions::SetMaxErrorsShown(i16 count) { gMaxErrorsShown = count; }

void CompilerParamOptions::GetMaxWarningsShown(i16& first, i16& second) {
  first = gMaxWarningsShown[0];
  second = gMaxWarningsShown[1];
}

void CompilerParamOptions::SetMaxWarningsShown(i16 first, i16 second) {
  gMaxWarningsShown[0] = first;
  gMaxWarningsShown[1] = second;
}

// The getters return copies; a change takes effect only when it is passed to the matching setter.
CommSettings LiveLinkSettings::GetCommSettings() { return gCommSettings; }
void LiveLinkSettings::SetCommSettings(const CommSettings& settings) { gCommSettings = settings; }
BaudRates LiveLinkSettings::GetBaudRates() { return gBaudRates; }
void LiveLinkSettings::SetBaudRates(const BaudRates& rates) { gBaudRates = rates; }

void LiveLinkSettings::GetLoaderTimingOptions(bool& usbSerial, i32& pauseMs) {
  usbSerial = gLoaderTiming.usbSerial;
  pauseMs = gLoaderTiming.pauseMs;
}

void LiveLinkSettings::SetLoaderTimingOptions(bool usbSerial, i32 pauseMs) { gLoaderTiming = {usbSerial, pauseMs}; }

void EditorFrameRecord::OpenEditWindowAt(const RecentFileRecord& record) {
  EditorFrameState frame;
  // The name may fill the whole buffer with no terminator, so the scan stops at kPathBufferSize.
  frame.fileName.assign(record.fileName, strnlen(record.fileName, kPathBufferSize));
  frame.left = record.x;
  frame.top = record.y;
  frame.right = WrappingAdd(record.x, record.width);
  frame.bottom = WrappingAdd(record.y, record.height);
  frame.maximised = record.maximised != 0;
  frame.topRow = record.topRow;
  // Row in the high half, column in the low: row 3, column 5 gives 0x00030005. The u16 casts keep
  // a negative column from spreading its sign bits into the row.
  frame.caret = static_cast<u32>(static_cast<u16>(record.caretRow)) << 16 | static_cast<u16>(record.caretColumn);
  frames_.push_back(frame);
}

CompilerParamOptions& DefaultProjectCompiler() {
  static CompilerParamOptions options;
  return options;
}

LiveLinkSettings& DefaultProjectLink() {
  static LiveLinkSettings settings;
  return settings;
}

EditorFrameRecord& DefaultProjectShell() {
  static EditorFrameRecord shell;
  return shell;
}

namespace {
// The editors of the standard shell record close with the project.
void CloseStandardProjectEditors() { DefaultProjectShell().Clear(); }
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kDriver, StateLife::kRun, "driver/project_default_seams",
                                            CloseStandardProjectEditors);
}  // namespace
