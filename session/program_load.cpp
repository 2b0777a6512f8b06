#include "session/program_load.h"

#include <array>
#include <cstdio>
#include <random>

#include "driver/compile_and_load.h"
#include "driver/compile_entry.h"
#include "frontend/board_macros.h"
#include "compcore/input/compile_job.h"
#include "isa/cpu_kind.h"
#include "compcore/project/project_live_options.h"
#include "compcore/symbols/symbol_table.h"
#include "image/download_listing.h"
#include "link/link_codes.h"
#include "link/link_download_host.h"
#include "link/link_failure.h"
#include "resources/message_names.h"
#include "support/message_catalogue.h"
#include "support/scoped_value.h"

namespace {

constexpr char kLoadSource[] = "session\\program_load";
// How much of main is read back after the start.
constexpr std::size_t kVerifyBytes = 64;

// The debug tag is written while the boot mapping puts RAM in the low half.
constexpr u32 kBootMappingBias = 0x80000;
constexpr u16 kDebugTagLimit = 32768;

TargetComm* gLoadComm = nullptr;

// What the BIOS compile asks of the board.
class LinkBoardQuery final : public BoardQuery {
 public:
  explicit LinkBoardQuery(TargetComm& comm) : comm_(comm) {}
  bool ReadBoardInfo(BoardInfo* board) override {
    BoardInfoAnswer answer;
    comm_.ReadBoardInfo(answer);
    board->type = answer.boardType;
    board->ramUnits = answer.ramSize;
    board->flashId = answer.flashId;
    board->cpuId = answer.cpuId;
    board->divider = answer.crystalSpeed;
    board->idBlock = answer.idBlock;
    return true;
  }
  bool ValidateIdBlock(const BoardInfo& board) override { return CheckIdBlock(board.idBlock); }

 private:
  TargetComm& comm_;
};

bool ReadBoardMemory(ADDR24 address, int count, u8* bytes) {
  if (gLoadComm == nullptr || count < 0) return false;
  gLoadComm->ReadTargetMemoryAt(address, std::span<u8>(bytes, static_cast<std::size_t>(count)));
  return true;
}

void WriteBoardMemory(ADDR24 address, int count, const u8* bytes) {
  if (gLoadComm == nullptr || count <= 0) return;
  gLoadComm->WriteTargetMemoryAt(address, std::span<const u8>(bytes, static_cast<std::size_t>(count)));
}

// The compile's board seams, over the link, for the length of a load.
class BoardSeams {
 public:
  BoardSeams(TargetComm& comm, LinkDownloadHost& download) : query_(comm) {
    gLoadComm = &comm;
    SetBoardQuery(&query_);
    SetDownloadHost(&download);
    gReadTargetMemoryHook = ReadBoardMemory;
    gWriteTargetMemoryHook = WriteBoardMemory;
  }
  ~BoardSeams() {
    gReadTargetMemoryHook = nullptr;
    gWriteTargetMemoryHook = nullptr;
    SetDownloadHost(nullptr);
    SetBoardQuery(nullptr);
    gLoadComm = nullptr;
  }
  BoardSeams(const BoardSeams&) = delete;
  BoardSeams& operator=(const BoardSeams&) = delete;

 private:
  LinkBoardQuery query_;
};

// Into a running BIOS the program's blocks go one write request at a time,
// at the addresses of the BIOS's own mapping, over any link: the network
// loader's file transfer writes where the boot mapping puts flash.
class ProgramOnlyDownload final : public LinkDownloadHost {
 public:
  using LinkDownloadHost::LinkDownloadHost;
  bool UsesTcp() const override { return false; }
};

// Offers the rates from the fastest down; the first one both the port and the
// board take, or the pilot rate.
u32 NegotiateRate(TargetComm& comm, const ProgramLoadSettings& s) {
  LinkSettings pilot = s.link;
  pilot.serial.baud = s.pilotBaud;
  for (u32 rate = s.fastestBaud; rate > s.pilotBaud; rate >>= 1) {
    if (!s.link.useTcp) {
      // A rate the port cannot take is not offered.
      LinkSettings trial = pilot;
      trial.serial.baud = rate;
      if (comm.Link().Open(trial, LinkMode::kFramed) != kLinkOk) continue;
      comm.OpenTargetLink(pilot, LinkMode::kFramed);
    }
    if (comm.SetTargetBaudRate(rate)) return rate;
  }
  return s.pilotBaud;
}

// The board's processor, from its board information, against the program's.
void CheckProcessor(TargetComm& comm, const ProgramLoadSettings& s) {
  if (!s.cpu) return;
  BoardInfoAnswer answer;
  comm.ReadBoardInfo(answer);
  const std::optional<CpuKind> board = ProcessorOfCpuId(answer.cpuId);
  if (!board || *board == *s.cpu) return;
  const std::string detail = std::string("the board has a ") + CpuKindName(*board) + " processor, the program is built for the " +
                             CpuKindName(*s.cpu);
  throw xLinkFailure(kMsgBoardProcessor, detail, kLoadSource, __LINE__);
}

// The first bytes of main as the board holds them, against the image.
void CheckProgramOnBoard(TargetComm& comm) {
  SymbolEntry* main = LookupSymbol("main", 0, &gGlobalSymTable);
  if (main == nullptr) return;
  std::array<u8, kVerifyBytes> image{};
  ReadShadowImage(main->address, static_cast<int>(image.size()), image.data());
  std::array<u8, kVerifyBytes> board{};
  comm.ReadTargetMemoryAt(main->address, board);
  for (std::size_t i = 0; i < image.size(); ++i) {
    ADDR24 at = main->address;
    at = Addr24Add(at, static_cast<i32>(i));
    if (IsShadowByteWritten(at) && image[i] != board[i]) {
      char detail[96];
      std::snprintf(detail, sizeof detail, "main at %02X:%04X differs at byte %zu", Addr24Bank(main->address),
                    Addr24Logical(main->address), i);
      throw xLinkFailure(kMsgProgramNotRunning, detail, kLoadSource, __LINE__);
    }
  }
}

u16 SymbolAddress(const char* name) {
  SymbolEntry* symbol = LookupSymbol(name, 0, &gGlobalSymTable);
  return symbol != nullptr ? Addr24Logical(symbol->address) : u16{0};
}

// The program compiled (the BIOS first for its symbols) and downloaded
// through the seams in force, then started and checked on the board.
i16 BuildProgramAndStart(TargetComm& comm, LinkDownloadHost& download, const ProgramLoadSettings& s,
                         const std::string& source, const LoadStepReport& step, LoadedProgram* loaded) {
  step("Compiling and downloading the program");
  gMainFileName = source;
  gBiosSourcePath = s.biosSource;
  gCompileBiosFirst = 1;
  const i16 built = CompileCurrentFile(kBuildToBoard);
  if (built & kCompileFailed) return built;
  if (loaded != nullptr) {
    loaded->normalEnd = SymbolAddress("__xexit");
    loaded->errorExit = SymbolAddress("__xexit__");
  }

  step("Checking the image on the board");
  download.VerifyWritten();
  if (!s.start) return built;
  step("Starting the program");
  // Whether the board repeats output it sees no acknowledgement for.
  u8 options = 0, watchLimit = 0, breakpointLimit = 0;
  comm.RequestTargetOptions(options, watchLimit, breakpointLimit);
  comm.StartTargetProgram();
  CheckProgramOnBoard(comm);
  return built;
}

LinkSettings AtBiosRate(const ProgramLoadSettings& s) {
  LinkSettings at = s.link;
  at.serial.baud = s.biosBaud;
  return at;
}

}  // namespace

i16 LoadProgramToBoard(TargetComm& comm, const ProgramLoadSettings& s, const std::string& source,
                       const LoadStepReport& step, LoadedProgram* loaded) {
  const bool tcp = s.link.useTcp;
  LinkSettings at = s.link;
  at.serial.baud = s.pilotBaud;
  step(tcp ? "Connecting to the board" : "Opening the serial port");
  comm.OpenTargetLink(at, tcp ? LinkMode::kFramed : LinkMode::kRaw, s.passPhrase);
  step(LoadResString(kMsgSendingColdLoader));
  // The loader being sent: a file of it that cannot be read is named.
  const std::string* sending = &s.coldLoader;
  try {
    comm.SendColdLoaderFile(s.coldLoader, s.coldLoadBaud);
    step("Sending the pilot BIOS");
    sending = &s.pilotBios;
    comm.SendPilotBiosFile(s.pilotBios, s.pilotBaud);
    comm.OpenTargetLink(at, LinkMode::kFramed);
    comm.SendSystemPoll();
  } catch (const xLinkFailure& e) {
    if (e.msgNo() == kMsgDownloadFile || e.msgNo() == kMsgColdLoaderFile || e.msgNo() == kMsgPilotBiosFile)
      throw xLinkFailure(e.msgNo(), *sending, kLoadSource, __LINE__);
    // Silence here is a board that did not take its cold loader; a wrong echo
    // or a damaged packet is its answer come damaged.
    if (e.msgNo() == kMsgNoAnswer) throw xLinkFailure(kMsgColdLoaderNoAnswer, e.detail(), kLoadSource, __LINE__);
    if (e.msgNo() == kMsgPilotBiosEcho || e.msgNo() == kMsgBadFrameWhileWaiting) {
      throw xLinkFailure(kMsgColdLoaderAnswerDamaged, e.detail(), kLoadSource, __LINE__);
    }
    throw;
  }
  CheckProcessor(comm, s);

  step("Negotiating the rate");
  at.serial.baud = NegotiateRate(comm, s);
  comm.OpenTargetLink(at, LinkMode::kFramed);
  if (!tcp || s.tagOverTcp) {
    step("Setting the debug tag");
    std::random_device random;
    const u16 tag = static_cast<u16>(random() % kDebugTagLimit);
    comm.WriteDebugTag(tag, s.debugTagOffset + kBootMappingBias);
    if (loaded != nullptr) loaded->debugTag = tag;
  }

  LinkDownloadHost download(comm, gInRam != 0 ? kStartFromRam : kStartFromFlash, s.biosBaud);
  BoardSeams seams(comm, download);
  ScopedValue targetless(gTargetlessCompile, u8{0});
  step("Compiling the BIOS into the board");
  i16 built = kCompileFailed;
  {
    ScopedValue mainFile(gMainFileName, s.biosSource);
    ScopedValue compilingBios(gCompilingBios, i16{1});
    ScopedValue biosFirst(gCompileBiosFirst, u8{0});
    built = CompileAndLoad(s.biosSource, kBuildToBoard);
  }
  if (built & kCompileFailed) return built;
  // The options the BIOS was built with (the compile has read them), against
  // which the next compile decides whether it can be kept.
  StoreBiosSignature();
  if (s.biosOnly) return built;
  return BuildProgramAndStart(comm, download, s, source, step, loaded);
}

i16 LoadProgramOnly(TargetComm& comm, const ProgramLoadSettings& s, const std::string& source,
                    const LoadStepReport& step, LoadedProgram* loaded) {
  if (!comm.IsTargetLinkOpen()) {
    step("Connecting to the BIOS");
    comm.OpenTargetLink(AtBiosRate(s), LinkMode::kFramed, s.passPhrase);
  }
  step("Resetting the program");
  comm.SendTargetReset();
  CheckProcessor(comm, s);

  ProgramOnlyDownload download(comm, gInRam != 0 ? kStartFromRam : kStartFromFlash, s.biosBaud);
  BoardSeams seams(comm, download);
  ScopedValue targetless(gTargetlessCompile, u8{0});
  return BuildProgramAndStart(comm, download, s, source, step, loaded);
}

bool BoardHoldsDebugTag(TargetComm& comm, const ProgramLoadSettings& s, u16 tag) {
  // A tag not read stays unequal.
  u16 read = static_cast<u16>(tag - 1);
  try {
    comm.OpenTargetLink(AtBiosRate(s), LinkMode::kFramed, s.passPhrase);
    comm.ReadDebugTag(read, s.debugTagOffset);
  } catch (const xTCErr&) {
    comm.CloseTargetLink();
    return false;
  }
  return read == tag;
}
