// A program brought onto a board the way a compile-and-run does it: the link
// opened, the board reset and its cold loader and pilot BIOS sent (the network
// loader's packets over TCP), the fastest rate both sides take negotiated, the
// debug tag written (serial), the BIOS compiled into the board, the program
// compiled and downloaded, and the program started (it stops at its first
// statement). A board whose BIOS still runs from an earlier load can take the
// program alone. The compile environment (library host, compiler hosts, build
// driver, processor kind) is the caller's; the board seams the compile needs
// are installed here for the length of the load.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "link/target_comm.h"

struct ProgramLoadSettings {
  // Serial device or TCP address, time-outs; the serial rate is set here.
  LinkSettings link;
  PassPhraseSource passPhrase;
  std::string coldLoader;  // the cold loader's triplets
  std::string pilotBios;   // the pilot BIOS image
  std::string biosSource;  // the BIOS compiled into the board
  u32 coldLoadBaud = 2400;
  u32 pilotBaud = 57600;
  u32 biosBaud = 115200;
  u32 fastestBaud = 460800;  // the first rate offered
  u32 debugTagOffset = 0x1002;
  // The processor the program is built for; a board that reports another is
  // refused before anything is compiled into it.
  std::optional<CpuKind> cpu;
  // The program is started after its download (and checked on the board);
  // off, the load ends with the download.
  bool start = true;
  // The board keeps its memory between links (the simulated board served in
  // this process): the debug tag is written over TCP too.
  bool tagOverTcp = false;
  // The board runs the BIOS of an earlier load, which is kept: only the
  // program goes down (LoadProgramOnly).
  bool programOnly = false;
  // Only the BIOS goes down (Reload BIOS): the load ends once it runs.
  bool biosOnly = false;
};

// Where the loaded program ends, from its symbol table: its normal end and its
// run-time error exit (root logical addresses, 0 when missing).
struct LoadedProgram {
  u16 normalEnd = 0;
  u16 errorExit = 0;
  // The debug tag a full load wrote into the board (none over TCP).
  std::optional<u16> debugTag;
};

// The steps as they begin ("Resetting the board", "Sending the cold loader", ...).
using LoadStepReport = std::function<void(const std::string& step)>;

// Returns the build's result bits (kCompileFailed when the BIOS or the program
// did not compile; nothing is started then). A link failure throws xTCErr with
// its numbered message; the compile's own exceptions pass through. After the
// start the program's code is read back from the board: a board that does not
// hold what was downloaded fails the load (kMsgProgramNotRunning).
i16 LoadProgramToBoard(TargetComm& comm, const ProgramLoadSettings& settings, const std::string& source,
                       const LoadStepReport& step, LoadedProgram* loaded = nullptr);

// Into a board whose BIOS runs from an earlier load: the link opened at the
// BIOS rate, the program there stopped by a reset, the program compiled (the
// BIOS for its symbols only) and downloaded, and started as above. Results
// and failures as LoadProgramToBoard's.
i16 LoadProgramOnly(TargetComm& comm, const ProgramLoadSettings& settings, const std::string& source,
                    const LoadStepReport& step, LoadedProgram* loaded = nullptr);

// Whether the board holds the debug tag of an earlier load: the link opened
// at the BIOS rate and the tag read where the running BIOS keeps it. A board
// that does not answer holds none.
bool BoardHoldsDebugTag(TargetComm& comm, const ProgramLoadSettings& settings, u16 tag);
