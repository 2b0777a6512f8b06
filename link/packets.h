// The packet catalogue: the type and subtype of every packet that passes
// between the IDE and the target monitor, the handler entry the IDE registers
// for each, and the fixed sizes and values of their data.
#pragma once

#include <cstddef>

#include "link/frame.h"
#include "platform/types.h"

// Packet types.
constexpr u8 kSystemPacket = 0;
constexpr u8 kDebugPacket = 1;

// System packets (type 0).
constexpr u8 kSysNak = 0;             // target reports a refused or broken system packet
constexpr u8 kSysPoll = 1;            // system poll
constexpr u8 kSysReadMemory = 2;      // read memory
constexpr u8 kSysWriteMemory = 3;     // write memory; the acknowledgement counter during a download
constexpr u8 kSysBoardInfo = 4;       // board information and ID block
constexpr u8 kSysStartMode = 5;       // start mode byte
constexpr u8 kSysSetBaudRate = 6;     // set baud rate
constexpr u8 kSysEraseFlash = 9;      // erase flash
constexpr u8 kSysTargetText = 63;     // text from the target to show the user

// Debug packets (type 1).
constexpr u8 kDbgSingleStep = 1;           // single step
constexpr u8 kDbgToggleBreakpoint = 2;     // set or remove a breakpoint
constexpr u8 kDbgRemoveAllBreakpoints = 3; // remove all breakpoints
constexpr u8 kDbgStopped = 5;              // the program stopped (breakpoint, step, stop)
constexpr u8 kDbgStart = 6;                // start the program; its answer reports the stop at the start
constexpr u8 kDbgRun = 7;                  // run
constexpr u8 kDbgStop = 8;                 // stop
constexpr u8 kDbgAddWatch = 9;             // add a watch
constexpr u8 kDbgDeleteWatch = 10;         // delete a watch
constexpr u8 kDbgDeleteAllWatches = 11;    // delete all watches
constexpr u8 kDbgWord12 = 12;              // registered; its sender carries a u16 and has no caller
constexpr u8 kDbgEvaluateWatches = 13;     // evaluate the watches
constexpr u8 kDbgStdin = 14;               // target asks for a stdin character (numbered); the IDE's packet carries it and the number
constexpr u8 kDbgResetProgram = 15;        // reset the program on the target
constexpr u8 kDbgSendFlags = 16;           // send-flags byte
constexpr u8 kDbgReadRegisters = 17;       // read the registers
constexpr u8 kDbgWatchResults = 18;        // watch results
constexpr u8 kDbgCode = 19;                // code bytes at the PC after a stop
constexpr u8 kDbgStack = 20;               // stack words after a stop
constexpr u8 kDbgStdio = 21;               // stdio output
constexpr u8 kDbgWriteRegisters = 22;      // write the registers
constexpr u8 kDbgStdinCount = 23;          // number of queued stdin characters
constexpr u8 kDbgPoll = 24;                // debug poll
constexpr u8 kDbgOptions = 25;             // read the enabled debug options

// A watch whose code did not come back to the board: its result row holds
// kWatchUnfinished in the size byte, type code 0, the reason in the value's
// first byte and, after a run-time error, the error's number in its second.
constexpr u8 kWatchUnfinished = 0xFF;
enum class WatchFailure : u8 {
  kCutOff = 1,        // ran longer than a watch may, or spins
  kRunTimeError = 2,  // reached the exit routine
  kFault = 3,         // a trap or a halt
  kWaitsForInput = 4, // asked for a key
  kNullCall = 5,      // jumped to address 0 (a call through a null pointer): stopped before it ran
};
constexpr u8 kDbgReserved26 = 26;          // registered; no request sends it
constexpr u8 kDbgReserved27 = 27;          // registered; no request sends it
constexpr u8 kDbgNetBaud = 53;             // baud value for the network loader
constexpr u8 kDbgNetPilotHeader = 54;      // pilot BIOS header (network)
constexpr u8 kDbgResetCommand = 55;        // one-byte reset command
constexpr u8 kDbgChallengeCommand = 56;    // one-byte command after the challenge
constexpr u8 kDbgLoaderDropped = 57;       // the loader dropped the connection
constexpr u8 kDbgNetBiosFile = 58;         // BIOS file (network)
constexpr u8 kDbgReserved59 = 59;          // registered; no request sends it
constexpr u8 kDbgNetPilotData = 60;        // pilot BIOS data (network)
constexpr u8 kDbgNetColdLoader = 61;       // cold loader file (network), sent without waiting
constexpr u8 kDbgChallengeAnswer = 62;     // challenge answer, sent without waiting
constexpr u8 kDbgChallenge = 63;           // challenge (network)
// The acknowledgement of a stdio packet: subtype 21 with the acknowledgement bit.
constexpr u8 kDbgStdioAck = 0x95;

// One handler entry: whether a request waits for its answer, whether an
// arriving packet is copied to the waiting requester (else it goes to a
// callback), and whether the front end gives the entry a callback.
struct PacketEntry {
  u8 type;
  u8 subtype;
  bool wait;
  bool awaited;
  bool callback;
};

inline constexpr PacketEntry kPacketCatalogue[] = {
    {kSystemPacket, kSysNak, true, false, true},
    {kSystemPacket, kSysPoll, true, true, false},
    {kSystemPacket, kSysReadMemory, true, true, false},
    {kSystemPacket, kSysWriteMemory, true, true, false},
    {kSystemPacket, kSysBoardInfo, true, true, false},
    {kSystemPacket, kSysStartMode, false, true, false},
    {kSystemPacket, kSysSetBaudRate, true, true, false},
    {kSystemPacket, kSysEraseFlash, true, true, false},
    {kSystemPacket, kSysTargetText, true, false, true},
    {kDebugPacket, kDbgSingleStep, true, true, false},
    {kDebugPacket, kDbgToggleBreakpoint, true, true, false},
    {kDebugPacket, kDbgRemoveAllBreakpoints, true, true, false},
    {kDebugPacket, kDbgStopped, false, false, true},
    {kDebugPacket, kDbgStart, true, false, true},
    {kDebugPacket, kDbgRun, true, true, false},
    {kDebugPacket, kDbgStop, true, true, false},
    {kDebugPacket, kDbgAddWatch, true, true, false},
    {kDebugPacket, kDbgDeleteWatch, true, true, false},
    {kDebugPacket, kDbgDeleteAllWatches, true, true, false},
    {kDebugPacket, kDbgWord12, true, true, false},
    {kDebugPacket, kDbgEvaluateWatches, true, true, false},
    {kDebugPacket, kDbgStdin, false, false, true},
    {kDebugPacket, kDbgResetProgram, true, true, false},
    {kDebugPacket, kDbgSendFlags, true, true, false},
    {kDebugPacket, kDbgReadRegisters, true, false, true},
    {kDebugPacket, kDbgWatchResults, false, false, true},
    {kDebugPacket, kDbgCode, false, false, true},
    {kDebugPacket, kDbgStack, false, false, true},
    {kDebugPacket, kDbgStdio, false, false, true},
    {kDebugPacket, kDbgWriteRegisters, true, true, false},
    {kDebugPacket, kDbgStdinCount, true, true, false},
    {kDebugPacket, kDbgPoll, true, true, false},
    {kDebugPacket, kDbgOptions, true, true, false},
    {kDebugPacket, kDbgReserved26, true, true, false},
    {kDebugPacket, kDbgReserved27, true, true, false},
    {kDebugPacket, kDbgNetBaud, true, true, false},
    {kDebugPacket, kDbgNetPilotHeader, true, true, false},
    {kDebugPacket, kDbgResetCommand, true, true, false},
    {kDebugPacket, kDbgChallengeCommand, true, true, false},
    {kDebugPacket, kDbgLoaderDropped, false, false, true},
    {kDebugPacket, kDbgNetBiosFile, true, true, false},
    {kDebugPacket, kDbgReserved59, true, true, false},
    {kDebugPacket, kDbgNetPilotData, true, true, false},
    {kDebugPacket, kDbgNetColdLoader, false, true, false},
    {kDebugPacket, kDbgChallengeAnswer, false, true, false},
    {kDebugPacket, kDbgChallenge, true, false, true},
};

// The catalogue's entry for (type, subtype AND 0x3F), or null when there is none.
constexpr const PacketEntry* FindPacketEntry(u8 type, u8 subtype) {
  for (const PacketEntry& entry : kPacketCatalogue) {
    if (entry.type == type && entry.subtype == (subtype & kSubtypeNumberMask)) return &entry;
  }
  return nullptr;
}

// Data layouts.
// Read and write memory: the request header, its address kinds, and the most a
// read may ask for; the read answer puts 6 bytes before the memory.
constexpr std::size_t kMemoryRequestSize = 7;
constexpr std::size_t kMaxMemoryReadCount = 128;
constexpr std::size_t kMemoryReadAnswerSkip = 6;
constexpr u8 kAddressPhysical = 0;
constexpr u8 kAddressLogicalXpc = 1;
constexpr u8 kAddressLogicalRoot = 3;
// Board information answer, and the ID block inside it.
constexpr std::size_t kBoardInfoAnswerSize = 140;
constexpr std::size_t kBoardInfoIdBlockOffset = 8;
constexpr std::size_t kIdBlockSize = 132;
// Start mode values.
constexpr u8 kStartModeOne = 1;
constexpr u8 kStartModeTwo = 2;
// Breakpoint request and its operations.
constexpr std::size_t kBreakpointRequestSize = 7;
constexpr u8 kBreakpointSet = 2;
constexpr u8 kBreakpointSetSecondKind = 18;
constexpr u8 kBreakpointRemove = 4;
// Add watch request; one row of the watch results, and their count.
constexpr std::size_t kAddWatchRequestSize = 5;
constexpr std::size_t kWatchResultRowSize = 15;
constexpr std::size_t kWatchResultRows = 256;
constexpr std::size_t kWatchResultSize = 10;
// Register answer and register write.
constexpr std::size_t kRegisterBlockSize = 27;
// Code at the PC after a stop.
constexpr std::size_t kMaxCodeAnswerSize = 260;
// Debug options: request and answer, and the option bits.
constexpr std::size_t kOptionsSize = 3;
constexpr u8 kOptionBreakpoints = 0x01;
constexpr u8 kOptionInstructionStep = 0x02;
constexpr u8 kOptionWatches = 0x04;
// The board sends output not acknowledged again, and never sends two equal
// output packets in a row otherwise: the IDE drops such a packet as a repeat.
constexpr u8 kOptionRepeatsOutput = 0x08;
// The answer of this system's board to a debug poll while its BIOS runs:
// [0] u8 1 when the program is stopped and its stop reported, 2 when it is
// stopped and the stop's report is held back behind output, 0 otherwise
// (running); [1] u16 the stops it has made so far (wrapping; a stop held
// back counts when it is made). Another board's empty answer tells nothing.
constexpr std::size_t kPollStateSize = 3;
constexpr u8 kPollStateStopped = 1;
constexpr u8 kPollStateHeld = 2;
// To a board that tells its stops so, a run or single-step request carries
// after its own data the u16 stop count the poll told: the board takes it
// only while stopped at that count, so a copy of it (sent again, doubled, or
// come late behind the next frame) runs nothing. A request without the
// count is taken at its word.
constexpr std::size_t kGoStopCountSize = 2;
// One-byte commands.
constexpr u8 kResetCommandStandalone = 4;
constexpr u8 kChallengeCommandValue = 3;
// Challenge answer.
constexpr std::size_t kChallengeAnswerSize = 16;
// Target text: the size field and where the text starts.
constexpr std::size_t kTargetTextSizeOffset = 2;
constexpr std::size_t kTargetTextOffset = 4;
