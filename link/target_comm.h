// The front end the rest of the program calls to talk to the target: each
// operation shows what it does in the status bar, calls the link, and turns a
// failure into an xTCErr with its numbered message. It registers the packet
// handlers (before a new connection receives anything), keeps the register
// record, the watch results and the send-flags byte, and writes the packet
// trace while logging is on.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/link_trace.h"
#include "link/register_record.h"
#include "link/target_link.h"
#include "support/addr24.h"


// Decodes the 27-byte register block; false when it is shorter. ip gets the
// interrupt priority byte.
bool DecodeRegisters(std::span<const u8> data, RegisterRecord& registers, u8& ip);
// The register block a register write sends: XPC, PC and IP from the last
// answer, the rest from registers.
std::array<u8, kRegisterBlockSize> EncodeRegisters(const RegisterRecord& registers, const RegisterRecord& last,
                                                   u8 ip);

// What the target's packets are handed to: the debugger core and windows fill
// these in; an empty one ignores its packets.
struct TargetEvents {
  std::function<void(const std::string& text)> statusText;
  std::function<void(u8 ip)> stopped;  // a stop, or the stop at the start
  std::function<void()> stdinRequested;
  std::function<void(std::span<const u8> bytes)> stdioOutput;
  std::function<void(std::span<const u8> bytes)> codeSnapshot;
  std::function<void(std::span<const u8> bytes)> stackData;
  std::function<void()> watchResultsArrived;
};

// The send-flag bits: what the board sends with each stop report (the stack,
// the watches' results, the code at the stop) and whether it reports the start.
inline constexpr int kSendStack = 0;
inline constexpr int kSendWatches = 1;
inline constexpr int kSendCode = 2;
inline constexpr int kSendStart = 3;

constexpr std::size_t kWatchTableSize = kWatchResultRowSize * kWatchResultRows;
constexpr u8 kSendFlagsAfterOpen = 8;
constexpr i32 kTcErrLine = 1229;

class TargetComm {
 public:
  explicit TargetComm(TargetLink& link);
  ~TargetComm();
  TargetComm(const TargetComm&) = delete;
  TargetComm& operator=(const TargetComm&) = delete;

  TargetEvents& Events() { return events_; }
  TargetLink& Link() { return link_; }
  // The trace file, while logging is on (created in the current directory at the next open).
  void SetLogging(bool on, std::string path = "tcout.txt");

  void OpenTargetLink(const LinkSettings& settings, LinkMode mode, PassPhraseSource passPhrase = {});
  void CloseTargetLink();
  bool IsTargetLinkOpen() const { return open_; }
  void CancelLinkRequest() { link_.Cancel(); }
  LinkErrorRecord CheckTargetLink();

  void ReadTargetMemory(u32 physical, std::span<u8> buffer);
  void ReadTargetMemoryAt(ADDR24 address, std::span<u8> buffer);
  void WriteTargetMemory(u32 physical, std::span<const u8> data);
  void WriteTargetMemoryAt(ADDR24 address, std::span<const u8> data);
  void DownloadFileToTarget(const std::string& path, u32 startOffset, u32 baseAddress, u32 count,
                            const TargetLink::SendPredicate& predicate, u32 fileOffset);
  void SendTargetReset();
  void SendSystemPoll();
  void SendDebugPoll();
  void StartTargetProgram();
  void StopTargetProgram();
  // Run and step go out once more only when the board shows it did not take
  // them: a board that ran or stepped already must not do it twice.
  void RunTargetProgram();
  void ReadTargetRegisters();
  void WriteTargetRegisters(const RegisterRecord& registers);
  void SendSingleStep(int a, int b);
  void RequestTargetOptions(u8& bits, u8& watchLimit, u8& breakpointLimit);
  void SendToggleBreakpoint(ADDR24 address, u8 operation, u16 value);
  void SendRemoveAllBreakpoints();
  void SendAddWatch(u8 xpc, u16 address, u8 length);
  void SendDeleteWatch(u16 slot);
  // Asks the board to run its watches. When results came that show the
  // board holding other watches than those registered (a request to add or
  // delete one that reached it twice or not at all), the watches are first
  // registered again; when that keeps failing, the link fails (xTCErr).
  void SendRunWatches();
  // The results of the last run of the watches will not come: the next
  // SendRunWatches asks again.
  void ForgetWatchRun() { watchRunPending_ = false; }
  // Results came that are not of the watches registered: they were not taken.
  bool WatchesOutOfStep() const { return watchesOutOfStep_; }
  void SendDeleteAllWatches();
  // The watches registered on the board.
  std::size_t BoardWatchCount() const { return boardWatches_.size(); }
  // Whether results of the registered watches came since the program last
  // went (start, run or step): asked for, or sent with its stop report.
  bool WatchResultsSinceGo() const { return watchResultsSinceGo_; }
  void SendStdinChar(u8 character);
  void SendStdioCharCount(u8 count);
  void SetSendFlag(int bit, bool on);
  // A failure is not reported: tag keeps what the caller put in it.
  void ReadDebugTag(u16& tag, u32 offset);
  void WriteDebugTag(u16 tag, u32 offset);
  void SendStandaloneReset();
  void ReadBoardInfo(BoardInfoAnswer& info);
  // False when the board refuses the rate.
  bool SetTargetBaudRate(u32 baud);
  void SendBaudValue(u32 baud);
  void SendStartMode(u8 value);
  // True when the erase failed (not reported).
  bool SendEraseFlash(u32 address);
  bool SendColdLoaderFile(const std::string& path, u32 baud);
  void SendPilotBiosFile(const std::string& path, u32 pilotBaud);
  bool ReadIdBlockChecked(IdBlock& block);

  // Asks the board where its program is (a debug poll). False when the board
  // does not say (its answer carries no state).
  struct BoardRunState {
    bool stopped = false;  // stopped, and the stop reported
    bool held = false;     // stopped, the stop's report held back behind output
    u16 stops = 0;         // stops made so far (one held back behind output too)
  };
  bool PollRunState(BoardRunState* state);
  // After a run or step: the board stopped and reported a stop since it
  // took the command, which the caller has not seen (the report was lost).
  bool StopReportMissed();
  // At a stop report after a run or step, whether it is the request's stop:
  // false when the board has not stopped since it took the request, or holds
  // the report of its stop back (the report is a late or doubled copy of an
  // earlier one). A board with more than one stop since, or one that stopped
  // once and runs again, took the request twice (the line doubled it) and
  // ran or stepped the program on: a link failure (xTCErr).
  bool StopIsNew();

  const RegisterRecord& Registers() const { return registers_; }
  u8 TargetIp() const { return ip_; }
  u8 SendFlags() const { return sendFlags_; }
  ADDR24 GetWatchCodeAddress(int slot) const;
  std::array<u8, kWatchResultSize> GetWatchResult(int slot) const;

  // Reports code: notices are shown, everything else raises xTCErr after the
  // status bar says "Communication error".
  void ReportLinkError(int code);
  // The poll's message for a link error record.
  void ShowLinkMessage(const LinkErrorRecord& record);
  // Sets the program's handlers on a connection (each new one gets them before
  // it receives).
  void RegisterPacketHandlers(Connection& connection);

 private:
  void Status(const char* text);
  void Check(int code);
  void Run(const char* status, const std::function<int()>& call);
  // Sends a run or step request without blind resends (above).
  int SendGo(u8 subtype, std::span<const u8> data);
  // A stop handler: a link failure in it ends the link with its code.
  void Stopped();
  // The watch code (ADDR24) and length of each row are those registered, in
  // their order (by content: the board's rows name them).
  bool WatchRowsAreRegistered(std::span<const u8> rows) const;
  void RegisterWatchesAgain();

  TargetLink& link_;
  TargetEvents events_;
  LinkTrace trace_;
  bool logging_ = false;
  std::string tracePath_;
  bool open_ = false;
  u8 sendFlags_ = kSendFlagsAfterOpen;
  std::array<u8, kWatchTableSize> watchResults_{};
  RegisterRecord registers_;
  u8 ip_ = 0;
  // The code of the last failure reported.
  int lastFailure_ = 0;
  // The board's stop count when it took the last run or step (when known).
  std::optional<u16> stopsAtGo_;
  // The board is asked for its stop count before a run or step goes.
  bool goPolling_ = false;
  // A text from the board ended the current request.
  bool brokeOff_ = false;
  std::string brokeOffText_;
  // Set by the options answer: output equal to the last is a repeat.
  bool boardRepeatsOutput_ = false;
  std::optional<std::vector<u8>> lastStdio_;
  bool deletingWatch_ = false;
  bool startPending_ = false;
  bool watchRunPending_ = false;
  bool watchResultsSinceGo_ = false;
  // The watches the board holds as far as the requests tell, in slot order.
  struct BoardWatch {
    u32 code;
    u8 length;
  };
  std::vector<BoardWatch> boardWatches_;
  bool watchesOutOfStep_ = false;
  // Registrations again since the last results that were the watches'.
  int watchRepairs_ = 0;
  // A board that numbers its asks for a character: the number of the ask
  // being served, and the character sent for the last numbered ask (sent
  // again as it was when the same ask comes again: it was lost).
  struct StdinAnswer {
    u16 ask;
    u8 character;
  };
  std::optional<u16> stdinAsk_;
  std::optional<StdinAnswer> stdinSent_;
  void SendStdinAnswer(u8 character, std::optional<u16> ask);
};
