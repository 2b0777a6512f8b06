/*
 * Answers the debug windows by passing their requests on to the debugger's session or link, which
 * is fetched anew at each call and not kept. Without a session, Memory, Sources and RunWatches
 * throw a link error, while the watch queries answer false or 0 and the send calls do nothing
 * without a link. The link's watch ports exist only between Begin and End, and the members that
 * forward to them need begun() to be true.
 */
#include "gui/app/session_data_port.h"

#include "codegen/memory_config.h"
#include "debug/run_control.h"
#include "debug/target_registers.h"
#include "debug/watch_list.h"
#include "driver/compile_summary.h"
#include "driver/run_compile.h"
#include "gui/app/desktop_debugger.h"
#include "support/xerr.h"

namespace {

// A link error while no session runs: the windows' requests find no board.
[[noreturn]] void NoSession() { throw xTCErr(0, __FILE__, __LINE__); }

}  // namespace

SessionDataPort::SessionDataPort(DesktopDebugger& debugger) : debugger_(debugger) {}

SessionDataPort::~SessionDataPort() = default;

void SessionDataPort::Begin(const cDebugInfo& fileLists) {
  // Without a link nothing begins, and the lists stay as they were.
  if (debugger_.comm() == nullptr) return;
  ports_ = std::make_unique<LinkWatchPorts>(*debugger_.comm());
  lists_.Assign(fileLists);
}

// Only the ports go; lists_ is not touched here.
void SessionDataPort::End() { ports_.reset(); }

TargetMemory& SessionDataPort::Memory() {
  if (debugger_.session() == nullptr) NoSession();
  return debugger_.session()->memory();
}

SourcePositionView& SessionDataPort::Sources() {
  if (debugger_.session() == nullptr) NoSession();
  return debugger_.session()->sources();
}

// Read from the global registers, so this needs no session.
ADDR24 SessionDataPort::Pc() { return gTargetRegisters.pc; }

bool SessionDataPort::WatchesEnabled() {
  return ports_ != nullptr && debugger_.session() != nullptr && debugger_.session()->WatchesEnabled();
}

int SessionDataPort::WatchLimit() { return debugger_.session() != nullptr ? debugger_.session()->WatchLimit() : 0; }

u16 SessionDataPort::WatchAreaStart() {
  // 0 means that no address was set. The start and the end fall back to their defaults separately.
  return gCompileInfo.watchCodeStart != 0 ? gCompileInfo.watchCodeStart : kDefaultWatchCodeStart;
}

u16 SessionDataPort::WatchAreaEnd() {
  return gCompileInfo.watchCodeEnd != 0 ? gCompileInfo.watchCodeEnd : kDefaultWatchCodeEnd;
}

void SessionDataPort::SendWatchResultsAtStops(bool on) {
  if (debugger_.comm() != nullptr) debugger_.comm()->SetSendFlag(kSendWatches, on);
}

void SessionDataPort::SendKeyCount(u8 count) {
  if (debugger_.comm() != nullptr) debugger_.comm()->SendStdioCharCount(count);
}

u32 SessionDataPort::FlashSize() {
  const u32 size = GetFlashSize();
  return size != 0 ? size : kDefaultFlashSize;
}

bool SessionDataPort::Request(const std::function<void()>& request) { return debugger_.Guarded(request); }

void SessionDataPort::RunWatches() {
  // Goes through the session, unlike the other board calls, which go straight to ports_.
  if (debugger_.session() == nullptr) NoSession();
  debugger_.session()->RunWatches();
}
