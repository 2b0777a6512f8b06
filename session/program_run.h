// A loaded and started program run to its end on the board: its standard
// output handed on as it comes, keys handed to it when it asks, the board
// asked where it is after a quiet spell. Prints nothing: the caller shows the
// output and tells the user how the run ended.
#pragma once

#include <deque>
#include <span>

#include "link/link_host.h"
#include "link/target_comm.h"
#include "platform/types.h"
#include "session/program_load.h"

class ProgramRunIo {
 public:
  virtual ~ProgramRunIo() = default;
  // Bytes the program wrote to its standard output.
  virtual void Output(std::span<const u8> bytes) = 0;
  // Appends the keys typed since the last call; false once the input ended.
  virtual bool TakeKeys(std::deque<u8>& keys) = 0;
};

enum class ProgramRunEnd {
  kNormalEnd,     // the program reached its end
  kRunTimeError,  // the run-time error exit: code and address below
  kStopped,       // it stopped elsewhere (a trap or a halt) at stopAddress
};

struct ProgramRunResult {
  ProgramRunEnd end = ProgramRunEnd::kNormalEnd;
  u8 errorCode = 0;
  u8 errorBank = 0;
  u16 errorAddress = 0;
  ADDR24 stopAddress = 0;
};

// Runs the started program until it ends. A board that does not report a stop
// asked for within stopLimitMs is a link failure (xLinkFailure).
ProgramRunResult RunProgramToEnd(TargetComm& comm, LinkHost& host, const LoadedProgram& program, i64 stopLimitMs,
                                 ProgramRunIo& io);
