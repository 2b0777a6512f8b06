/*
 * Answers the watch lists' questions about expressions, functions and frames from the compiler,
 * and passes code writes and watch requests to the target link. Compile and Result repack what
 * they get into the ports' own types, so the lists need not know either side's.
 */
#include "debug/link_watch_ports.h"

#include <algorithm>

#include "driver/watch_compile.h"
#include "image/slice_bodies.h"
#include "link/target_comm.h"

CompiledWatchCode LinkWatchPorts::Compile(const std::string& expression, ADDR24 pc, ADDR24 codeStart) {
  WatchCode compiled = CompileWatchExpression(expression.c_str(), pc, codeStart);
  CompiledWatchCode out;
  out.code = std::move(compiled.code);
  // Only results above 1 mean that the code uses the frame.
  out.usesFrame = compiled.result > 1;
  out.scope = compiled.scope;
  out.inMain = compiled.inMain;
  return out;
}

i64 LinkWatchPorts::FunctionAt(ADDR24 pc) { return WatchFunctionAt(pc); }

bool LinkWatchPorts::FrameKnownAt(ADDR24 pc) { return WatchFrameKnownAt(pc); }

bool LinkWatchPorts::OtherStackAt(ADDR24 pc) { return InSliceBody(pc); }

void LinkWatchPorts::WriteCode(ADDR24 start, const std::vector<u8>& code) { comm_.WriteTargetMemoryAt(start, code); }

void LinkWatchPorts::AddWatch(ADDR24 start, u8 length) {
  comm_.SendAddWatch(Addr24Bank(start), Addr24Logical(start), length);
}

void LinkWatchPorts::DeleteWatch(u16 slot) { comm_.SendDeleteWatch(slot); }

void LinkWatchPorts::DeleteAllWatches() { comm_.SendDeleteAllWatches(); }

void LinkWatchPorts::RunWatches() { comm_.SendRunWatches(); }

WatchResult LinkWatchPorts::Result(int slot) {
  const auto row = comm_.GetWatchResult(slot);
  WatchResult result{};
  // The copy does not check sizes: the row must fit in WatchResult, and slots it leaves unfilled
  // stay zero.
  std::copy(row.begin(), row.end(), result.begin());
  return result;
}
