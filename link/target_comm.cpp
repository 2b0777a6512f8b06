/*
 * Turns debugger requests into link packets, and the board's packets into stored state and events.
 * A typical request shows a status text, makes its link call and throws xLinkFailure on a failure,
 * or shows a box when the code is a notice. Handlers placed on each new connection store
 * registers, watch results and stdin asks, which getters and later requests use. Runs and steps
 * first note the board's stop count, by which a new stop is told from a copy of an old report. The
 * registered watches are mirrored in slot order, and result rows must match that mirror before
 * they are stored.
 */
#include "link/target_comm.h"

#include <algorithm>
#include <cstdio>

#include "link/link_codes.h"
#include "link/link_errors.h"
#include "link/link_failure.h"
#include "link/packets.h"
#include "platform/ui_facade.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/scoped_value.h"
#include "support/xerr.h"

namespace {

constexpr char kTcSource[] = "compcore\\tc";
constexpr char kCaptionError[] = "error";
constexpr char kCaptionInfo[] = "info";
// How often the watches are registered again before the board's other
// watches are the link's failure.
constexpr int kWatchRepairs = 3;

u16 Le16(std::span<const u8> d, std::size_t at) { return static_cast<u16>(d[at] | (d[at + 1] << 8)); }

void PutLe16(u8* at, u16 value) {
  at[0] = static_cast<u8>(value & 0xFF);
  at[1] = static_cast<u8>(value >> 8);
}

}  // namespace

// Words are little-endian, and the program counter is split: bank in byte 2, logical address in
// bytes 25 and 26. With d[2] = 0x0E, d[25] = 0x34 and d[26] = 0xE1, pc becomes 0x0EE134. A short
// block leaves r and ip as they were.
bool DecodeRegisters(std::span<const u8> d, RegisterRecord& r, u8& ip) {
  if (d.size() < kRegisterBlockSize) return false;
  r.sp = Le16(d, 0);
  r.afAlt = Le16(d, 4);
  r.bcAlt = Le16(d, 6);
  r.deAlt = Le16(d, 8);
  r.hlAlt = Le16(d, 10);
  r.af = Le16(d, 12);
  r.bc = Le16(d, 14);
  r.de = Le16(d, 16);
  r.hl = Le16(d, 18);
  r.ix = Le16(d, 20);
  r.iy = Le16(d, 22);
  ip = d[24];
  r.pc = MakeAddr24(d[2], Le16(d, 25));
  return true;
}

// The program counter is taken from last, not from r, so a pc changed in r does not reach the
// block. The other registers come from r, at the offsets DecodeRegisters reads.
std::array<u8, kRegisterBlockSize> EncodeRegisters(const RegisterRecord& r, const RegisterRecord& last, u8 ip) {
  std::array<u8, kRegisterBlockSize> d{};
  PutLe16(&d[0], r.sp);
  PutLe16(&d[2], Addr24Bank(last.pc));
  PutLe16(&d[4], r.afAlt);
  PutLe16(&d[6], r.bcAlt);
  PutLe16(&d[8], r.deAlt);
  PutLe16(&d[10], r.hlAlt);
  PutLe16(&d[12], r.af);
  PutLe16(&d[14], r.bc);
  PutLe16(&d[16], r.de);
  PutLe16(&d[18], r.hl);
  PutLe16(&d[20], r.ix);
  PutLe16(&d[22], r.iy);
  d[24] = ip;
  PutLe16(&d[25], Addr24Logical(last.pc));
  return d;
}

TargetComm::TargetComm(TargetLink& link) : link_(link) {
  // Handlers are in place before a new connection receives its first packet.
  link_.SetHandlerSetup([this](Connection& connection) { RegisterPacketHandlers(connection); });
}

// The setup function holds this object's address, so it is taken back before the object goes.
TargetComm::~TargetComm() { link_.SetHandlerSetup({}); }

// Switching on takes effect with the next connection: the trace file is opened in OpenTargetLink,
// and the trace hooks are set when a connection gets its handlers.
void TargetComm::SetLogging(bool on, std::string path) {
  logging_ = on;
  tracePath_ = std::move(path);
  if (!on) trace_.Close();
}

void TargetComm::Status(const char* text) {
  if (events_.statusText) events_.statusText(text);
}

// Returns only for a notice; any other code throws, so callers need code after this call only for
// the notice case.
void TargetComm::ReportLinkError(int code) {
  Status("Communication error");
  // Kept for Stopped, which catches the exception and needs the code to fail the connection with.
  lastFailure_ = code;
  if (LinkCodeIsNotice(code)) {
    Ui().MessageBox(LinkErrorText(code), kCaptionError, kBoxOk | kBoxIconError);
    return;
  }
  if (code == kLinkErrCancelled && brokeOff_) {
    // Not the user's cancel: the board's text ended the wait.
    const std::string where = link_.FailureDetail();
    throw xLinkFailure(kMsgBoardBrokeOff, where + (where.empty() ? "" : ": ") + "the board says \"" + brokeOffText_ + "\"",
                       kTcSource, kTcErrLine);
  }
  throw xLinkFailure(LinkErrorMessage(code), link_.FailureDetail(), kTcSource, kTcErrLine);
}

void TargetComm::Check(int code) {
  if (code != kLinkOk) ReportLinkError(code);
}

void TargetComm::Run(const char* status, const std::function<int()>& call) {
  Status(status);
  // Cleared before each call, so that a board text from an earlier request cannot pass for the
  // cause of a later cancel.
  brokeOff_ = false;
  const int code = call();
  if (code != kLinkOk) ReportLinkError(code);
  Status("");
}

void TargetComm::ShowLinkMessage(const LinkErrorRecord& record) {
  if (!record.valid) return;
  if (record.kind == LinkErrorKind::kLoaderDropped) {
    Ui().MessageBox("Loader dropped connection with Quillon", kCaptionError, kBoxOk | kBoxIconError);
    return;
  }
  const int message = record.kind == LinkErrorKind::kRefused        ? kMsgTargetRefused
                      : record.kind == LinkErrorKind::kUnregistered ? kMsgUnregisteredPacket
                                                                    : kMsgBadFrameReceived;
  char text[kResStringSize];
  FormatInto(text, sizeof text, LoadResString(message), record.type, record.subtype);
  Ui().MessageBox(text, kCaptionError, kBoxOk | kBoxIconError);
}

void TargetComm::OpenTargetLink(const LinkSettings& settings, LinkMode mode, PassPhraseSource passPhrase) {
  Status("Opening Connection");
  brokeOff_ = false;
  // A failure throws here and leaves the state below as it was.
  Check(link_.Open(settings, mode, std::move(passPhrase)));
  sendFlags_ = kSendFlagsAfterOpen;
  watchResults_.fill(0);
  open_ = true;
  startPending_ = false;
  watchRunPending_ = false;
  watchResultsSinceGo_ = false;
  // The mirror starts empty with each opened link, so result rows are compared only with watches
  // added since.
  boardWatches_.clear();
  watchesOutOfStep_ = false;
  watchRepairs_ = 0;
  lastStdio_.reset();
  stdinAsk_.reset();
  stdinSent_.reset();
  if (logging_) trace_.Open(tracePath_);
  Status("");
}

void TargetComm::CloseTargetLink() {
  Status("Closing Connection");
  const int code = link_.Close();
  // A request is still under way: it is cancelled and the link stays open, with open_ still set.
  // Nothing here tries again, so the close has to be asked for once more.
  if (code == kLinkErrBusy) {
    CancelLinkRequest();
    return;
  }
  Check(code);
  open_ = false;
  if (logging_) trace_.Close();
  Status("");
}

LinkErrorRecord TargetComm::CheckTargetLink() {
  Connection* c = link_.Current();
  return c != nullptr ? c->TakeLinkError() : LinkErrorRecord{};
}

// Runs for each new connection. Handlers that answer or mark an error on the link hold c itself,
// so an acknowledgement goes back on the connection that brought the output.
void TargetComm::RegisterPacketHandlers(Connection& c) {
  auto ui = [](const std::string& text, const char* caption) {
    Ui().MessageBox(text, caption, kBoxOk | kBoxIconError);
  };
  // A byte the packet does not carry is shown as 00.
  c.SetHandler(kSystemPacket, kSysNak, [ui](std::span<const u8> d, u8) {
    char text[96];
    std::snprintf(text, sizeof text, "System Nak - reason: %02x type: %02x, subtype: %02x", d.size() > 0 ? d[0] : 0,
                  d.size() > 1 ? d[1] : 0, d.size() > 2 ? d[2] : 0);
    ui(text, kCaptionError);
  }, true, false);
  c.SetHandler(kSystemPacket, kSysTargetText, [this, ui](std::span<const u8> d, u8) {
    // The cancelled request comes back with kLinkErrCancelled, which ReportLinkError, seeing
    // brokeOff_, reports as the board's text and not as the user's cancel.
    CancelLinkRequest();
    brokeOff_ = true;
    // The text ends at its zero, at its declared size, or at the packet's end.
    std::size_t size = d.size() >= kTargetTextOffset ? Le16(d, kTargetTextSizeOffset) : 0;
    const std::span<const u8> text = d.size() > kTargetTextOffset ? d.subspan(kTargetTextOffset) : std::span<const u8>();
    size = std::min(size, text.size());
    const auto end = std::find(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size), 0);
    brokeOffText_.assign(text.begin(), end);
    ui(brokeOffText_, kCaptionError);
  }, true, false);
  c.SetHandler(kDebugPacket, kDbgStopped, [this](std::span<const u8>, u8) { Stopped(); }, false, false);
  c.SetHandler(kDebugPacket, kDbgStart, [this](std::span<const u8>, u8) {
    // Until this answer comes, watch results are stored but neither counted as a stop's nor
    // announced. The answer itself is then handled like a stop.
    startPending_ = false;
    Stopped();
  }, true, false);
  c.SetHandler(kDebugPacket, kDbgStdin, [this](std::span<const u8> d, u8) {
    stdinAsk_.reset();
    if (d.size() >= 2) {
      const u16 ask = static_cast<u16>(d[0] | (d[1] << 8));
      // The same ask again means the board did not get the answer. If ask 7 was answered with 'A'
      // and comes again, 'A' goes out again with 7 and the user is not asked. An ask without a
      // number cannot be matched and goes to the user.
      if (stdinSent_ && stdinSent_->ask == ask) {
        SendStdinAnswer(stdinSent_->character, ask);
        return;
      }
      stdinAsk_ = ask;
    }
    stdinSent_.reset();
    if (events_.stdinRequested) events_.stdinRequested();
  }, false, false);
  c.SetHandler(kDebugPacket, kDbgReadRegisters, [this](std::span<const u8> d, u8) {
    // This is how ReadTargetRegisters gets its result: the request carries no buffer, and the
    // values land in registers_ and ip_.
    DecodeRegisters(d, registers_, ip_);
  }, true, false);
  c.SetHandler(kDebugPacket, kDbgWatchResults, [this](std::span<const u8> d, u8) {
    if (!WatchRowsAreRegistered(d)) {
      // Another table of watches than the one registered: its values are
      // not the watches' (nor are results of an earlier table, late).
      watchesOutOfStep_ = true;
      watchRunPending_ = false;
      return;
    }
    // A matching table ends the run of repairs, so the limit counts only repairs with no good
    // table between them.
    watchRepairs_ = 0;
    // A short answer replaces only the leading rows; the rows after it keep their earlier bytes.
    std::copy_n(d.begin(), std::min(d.size(), watchResults_.size()), watchResults_.begin());
    if (deletingWatch_ || startPending_) return;
    // Unasked, results are the stop's only while the board sends them with
    // its stops (else a late or doubled copy of an earlier table).
    const bool sentWithStop = (sendFlags_ & (1u << kSendWatches)) != 0;
    if (watchRunPending_ || sentWithStop) watchResultsSinceGo_ = true;
    if (watchRunPending_) {
      // Cleared before the event, so that its receiver can ask for another run of the watches at
      // once.
      watchRunPending_ = false;
      if (events_.watchResultsArrived) events_.watchResultsArrived();
    }
  }, false, false);
  c.SetHandler(kDebugPacket, kDbgCode, [this](std::span<const u8> d, u8) {
    if (events_.codeSnapshot) events_.codeSnapshot(d.first(std::min(d.size(), kMaxCodeAnswerSize)));
  }, false, false);
  c.SetHandler(kDebugPacket, kDbgStack, [this](std::span<const u8> d, u8) {
    if (events_.stackData) events_.stackData(d);
  }, false, false);
  c.SetHandler(kDebugPacket, kDbgStdio, [this, &c](std::span<const u8> d, u8) {
    // From a board that repeats what it did not see acknowledged, an output
    // equal to the one before is that repeat: acknowledged again, not shown.
    const bool repeat = boardRepeatsOutput_ && lastStdio_.has_value() && std::ranges::equal(*lastStdio_, d);
    if (!repeat) {
      lastStdio_.emplace(d.begin(), d.end());
      if (events_.stdioOutput) events_.stdioOutput(d);
    }
    c.Request(kDebugPacket, kDbgStdioAck, {});
  }, false, false);
  c.SetHandler(kDebugPacket, kDbgLoaderDropped, [&c](std::span<const u8>, u8) {
    c.SetLinkError(LinkErrorKind::kLoaderDropped, kDebugPacket, kDbgLoaderDropped);
  }, false, false);
  if (logging_) {
    c.SetSentTrace([this](std::span<const u8> frame) { trace_.Sent(frame); });
    c.SetReceivedTrace([this](const DecodedFrame& frame) { trace_.Received(frame); });
  }
}

void TargetComm::ReadTargetMemory(u32 physical, std::span<u8> buffer) {
  Run("Sending Read Packet", [&] { return link_.ReadMemory(physical, buffer); });
}

// The address is split for the link: 0x0EE134 goes as bank 0x0E and logical address 0xE134.
void TargetComm::ReadTargetMemoryAt(ADDR24 address, std::span<u8> buffer) {
  Run("Sending Read Packet", [&] { return link_.ReadMemoryAt(Addr24Bank(address), Addr24Logical(address), buffer); });
}

void TargetComm::WriteTargetMemory(u32 physical, std::span<const u8> data) {
  Run("Sending Write Packet", [&] { return link_.WriteMemory(physical, data); });
}

void TargetComm::WriteTargetMemoryAt(ADDR24 address, std::span<const u8> data) {
  Run("Sending Write Packet", [&] { return link_.WriteMemoryAt(Addr24Bank(address), Addr24Logical(address), data); });
}

void TargetComm::DownloadFileToTarget(const std::string& path, u32 startOffset, u32 baseAddress, u32 count,
                                      const TargetLink::SendPredicate& predicate, u32 fileOffset) {
  // The link's progress texts replace this status while the file goes out.
  Run("Sending Write Packets", [&] {
    return link_.DownloadFile(path, startOffset, baseAddress, count, predicate, fileOffset,
                              [this](const std::string& text) { Status(text.c_str()); });
  });
}

void TargetComm::SendTargetReset() { Run("Reseting target", [&] { return link_.ResetTarget(); }); }
void TargetComm::SendSystemPoll() { Run("Sending Poll", [&] { return link_.SystemPoll(); }); }
void TargetComm::SendDebugPoll() { Run("Sending Poll", [&] { return link_.DebugPoll(); }); }

void TargetComm::StartTargetProgram() {
  // With no count noted, StopIsNew accepts the next stop without asking the board. This and the
  // rest of the state is set before the request, because packets may be handled before it returns.
  stopsAtGo_.reset();
  watchResultsSinceGo_ = false;
  startPending_ = true;
  // Forgotten so that the first output of the new run is shown even when it equals the last one of
  // the run before.
  lastStdio_.reset();
  stdinAsk_.reset();
  stdinSent_.reset();
  Run("Starting program", [&] { return link_.Request(kDebugPacket, kDbgStart, {}); });
}

void TargetComm::StopTargetProgram() {
  Run("Stopping program", [&] { return link_.Request(kDebugPacket, kDbgStop, {}); });
}

void TargetComm::RunTargetProgram() {
  Run("Running program", [&] { return SendGo(kDbgRun, {}); });
}

void TargetComm::Stopped() {
  // The board answers the poll before a run or step only after every frame
  // it sent before: a stop report that comes meanwhile is an earlier stop's
  // (late, or doubled on the line), never the one the request will make.
  if (goPolling_) return;
  if (!events_.stopped) return;
  // Cleared so that after the catch it names only a failure met inside the event. If it is still
  // kLinkOk there, the exception did not come from the link and the connection goes on.
  lastFailure_ = kLinkOk;
  try {
    events_.stopped(ip_);
  } catch (const xTCErr&) {
    // The stop handling asks the board (registers, memory): when it cannot,
    // the session cannot go on, and every wait ends with the failure's code.
    if (Connection* c = link_.Current(); c != nullptr && lastFailure_ != kLinkOk) c->Fail(lastFailure_);
  }
}

// False means that the answer carries no run state, and *state is then untouched; a link failure
// goes to ReportLinkError. The count is 16 bits, low byte first: bytes 0x02 and 0x01 after the
// state give 258.
bool TargetComm::PollRunState(BoardRunState* state) {
  std::array<u8, kPollStateSize> answer{};
  std::size_t length = 0;
  Status("Sending Poll");
  const int code = link_.Request(kDebugPacket, kDbgPoll, {}, answer, &length);
  if (code == kLinkErrAnswerTooLong) return false;  // not this system's answer
  if (code != kLinkOk) ReportLinkError(code);
  Status("");
  if (link_.Current() == nullptr || length < kPollStateSize) return false;
  state->stopped = answer[0] == kPollStateStopped;
  state->held = answer[0] == kPollStateHeld;
  state->stops = static_cast<u16>(answer[1] | (answer[2] << 8));
  return true;
}

// The link has no sequence numbers: a request sent again because its answer
// was lost, or one the line held back past the next frame, would run or step
// the program a second time. So the board's stop count is asked first and
// goes with the request: the board takes a request only at the count it
// carries. When the answer does not come, the board is asked whether it took
// the request (it runs, or reported a stop since) before the request goes
// again.
int TargetComm::SendGo(u8 subtype, std::span<const u8> request) {
  stopsAtGo_.reset();
  watchResultsSinceGo_ = false;
  Connection* c = link_.Current();
  BoardRunState before;
  bool known = false;
  if (c != nullptr) {
    // The inner block ends the polling before the request goes out, since Stopped drops every
    // report that comes while goPolling_ is set.
    ScopedValue polling(goPolling_, true);
    known = PollRunState(&before);
  }
  // A board that gives no count gets the plain request with the link's usual resends, and
  // stopsAtGo_ stays empty.
  if (!known) return link_.Request(kDebugPacket, subtype, request);
  stopsAtGo_ = before.stops;
  std::vector<u8> data(request.begin(), request.end());
  data.push_back(static_cast<u8>(before.stops & 0xFF));
  data.push_back(static_cast<u8>(before.stops >> 8));
  const int retries = c->Retries();
  int code = kLinkOk;
  // The first sending is not a retry: with 2 retries the request goes out up to 3 times.
  for (int attempt = 0; attempt <= retries; ++attempt) {
    // The link must not resend by itself here, or a second copy would go out before the board was
    // asked about the first.
    code = link_.RequestWithoutResends(kDebugPacket, subtype, data);
    if (code != kLinkErrNoAnswer) return code;
    BoardRunState now;
    if (!PollRunState(&now)) return code;
    // With 5 stops before, a board still stopped at 5 did not take the request, so it goes again.
    // One at another count, or in any state but stopped, did take it, and the lost answer no
    // longer matters.
    if (!now.stopped || now.stops != before.stops) return kLinkOk;
  }
  return code;
}

// With 5 stops noted at the request: 5 now is a copy, 6 and held means the true report is still to
// come, 6 and stopped is the new stop, and 6 and running, or 7, is an error. Without a noted or
// readable count the stop is accepted.
bool TargetComm::StopIsNew() {
  if (!stopsAtGo_.has_value()) return true;
  BoardRunState now;
  if (!PollRunState(&now)) return true;
  // Not stopped since the request, or its stop's report still to come: the
  // report is a copy of an earlier one.
  if (now.stops == *stopsAtGo_) return false;
  // The cast makes the count wrap as the board's 16 bits do: after 65535 comes 0.
  const u16 expected = static_cast<u16>(*stopsAtGo_ + 1);
  if (now.held && now.stops == expected) return false;
  // More than one stop since, or the one stop made and the program running
  // again: a second copy of the request ran or stepped it on.
  stopsAtGo_.reset();
  if (now.stops != expected || !now.stopped) ReportLinkError(kLinkErrWentTwice);
  return true;
}

// True when the board has stopped since the request but StopIsNew has accepted no report of it;
// accepting one clears stopsAtGo_. A held board does not count, as its report may still come.
bool TargetComm::StopReportMissed() {
  if (!stopsAtGo_.has_value()) return false;
  BoardRunState now;
  return PollRunState(&now) && now.stopped && now.stops != *stopsAtGo_;
}

void TargetComm::ReadTargetRegisters() {
  Run("Reading registers", [&] { return link_.Request(kDebugPacket, kDbgReadRegisters, {}); });
}

void TargetComm::WriteTargetRegisters(const RegisterRecord& registers) {
  // The program counter and ip go back as last read, so the registers should have been read at
  // this stop before they are written.
  const auto block = EncodeRegisters(registers, registers_, ip_);
  Run("Writing registers", [&] { return link_.Request(kDebugPacket, kDbgWriteRegisters, block); });
}

void TargetComm::SendSingleStep(int a, int b) {
  // Each argument is a bit number: 0 and 3 give 0x09, equal numbers give one bit, and numbers
  // above 7 are lost in the byte.
  const u8 bits = static_cast<u8>((1u << a) | (1u << b));
  Run("Sending Singlestep", [&] { return SendGo(kDbgSingleStep, std::span<const u8>(&bits, 1)); });
}

void TargetComm::RequestTargetOptions(u8& bits, u8& watchLimit, u8& breakpointLimit) {
  Run("Getting enabled options", [&] { return link_.GetOptions(bits, watchLimit, breakpointLimit); });
  // The stdio handler relies on this to drop repeated output.
  boardRepeatsOutput_ = (bits & kOptionRepeatsOutput) != 0;
}

void TargetComm::SendToggleBreakpoint(ADDR24 address, u8 operation, u16 value) {
  // The address goes low byte first in four bytes, so 0x0EE134 becomes 34 E1 0E 00, followed by
  // the operation and the 16-bit value.
  const std::array<u8, kBreakpointRequestSize> data{
      static_cast<u8>(address & 0xFF), static_cast<u8>((address >> 8) & 0xFF), static_cast<u8>((address >> 16) & 0xFF),
      static_cast<u8>(address >> 24),  operation, static_cast<u8>(value & 0xFF), static_cast<u8>(value >> 8)};
  Run("Toggling breakpoint", [&] { return link_.Request(kDebugPacket, kDbgToggleBreakpoint, data); });
}

void TargetComm::SendRemoveAllBreakpoints() {
  Run("Removing all breakpoints", [&] { return link_.Request(kDebugPacket, kDbgRemoveAllBreakpoints, {}); });
}

void TargetComm::SendAddWatch(u8 xpc, u16 address, u8 length) {
  const ADDR24 code = MakeAddr24(xpc, address);
  const std::array<u8, kAddWatchRequestSize> data{static_cast<u8>(code & 0xFF), static_cast<u8>((code >> 8) & 0xFF),
                                                  static_cast<u8>((code >> 16) & 0xFF), 0, length};
  Run("Adding watch", [&] { return link_.Request(kDebugPacket, kDbgAddWatch, data); });
  // Added after the request, so one that throws leaves the mirror unchanged. The position in this
  // list is the watch's slot, and the code is kept to 24 bits for comparison with the rows.
  boardWatches_.push_back({static_cast<u32>(code) & 0xFFFFFF, length});
}

// A board that sends only the rows it holds must hold exactly the watches
// registered; one that sends the whole table, at least those at their slots.
bool TargetComm::WatchRowsAreRegistered(std::span<const u8> d) const {
  // The division drops an incomplete last row. With two watches, a short answer must have exactly
  // two rows, while a whole table needs only its first two to match.
  const std::size_t rows = d.size() / kWatchResultRowSize;
  if (rows < boardWatches_.size()) return false;
  if (d.size() < kWatchTableSize && rows != boardWatches_.size()) return false;
  for (std::size_t i = 0; i < boardWatches_.size(); ++i) {
    const u8* r = &d[i * kWatchResultRowSize + kWatchResultSize];
    // All four address bytes are compared with a 24-bit code, so a row with a non-zero top byte
    // does not match.
    const u32 code = static_cast<u32>(r[0] | (r[1] << 8) | (r[2] << 16) | (static_cast<u32>(r[3]) << 24));
    if (code != boardWatches_[i].code || r[4] != boardWatches_[i].length) return false;
  }
  return true;
}

// The board forgets its watches and takes those registered again, in order.
void TargetComm::RegisterWatchesAgain() {
  // The fourth repair without a good table between is reported as a failure.
  if (++watchRepairs_ > kWatchRepairs) ReportLinkError(kLinkErrWatchesOutOfStep);
  // Cleared before the requests, so that a mismatch found while they run is marked anew.
  watchesOutOfStep_ = false;
  watchRunPending_ = false;
  // A copy is needed: deleting empties boardWatches_, and each SendAddWatch fills it again.
  const std::vector<BoardWatch> registered = boardWatches_;
  SendDeleteAllWatches();
  for (const BoardWatch& w : registered) {
    SendAddWatch(static_cast<u8>(Addr24Bank(w.code)), Addr24Logical(w.code), w.length);
  }
}

void TargetComm::SendDeleteWatch(u16 slot) {
  const std::array<u8, 2> data{static_cast<u8>(slot & 0xFF), static_cast<u8>(slot >> 8)};
  deletingWatch_ = true;
  // Clears the flag even when Run throws; left set, it would keep later watch results from being
  // announced.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{deletingWatch_};
  Run("Deleting watch", [&] { return link_.Request(kDebugPacket, kDbgDeleteWatch, data); });
  // Later watches move down one slot: with 0, 1 and 2 registered, deleting 1 makes the old 2 the
  // new 1. The board's rows have to close the gap in the same way to match.
  if (slot < boardWatches_.size()) boardWatches_.erase(boardWatches_.begin() + slot);
}

void TargetComm::SendRunWatches() {
  // The repair comes before the pending check because it clears watchRunPending_; a run asked for
  // before a mismatch therefore does not block this one.
  if (watchesOutOfStep_) RegisterWatchesAgain();
  if (watchRunPending_) return;
  Status("Running watches");
  // Set before the request, since the results may arrive before it returns. A failure takes it
  // back, or later runs would be skipped.
  watchRunPending_ = true;
  const int code = link_.Request(kDebugPacket, kDbgEvaluateWatches, {});
  if (code != kLinkOk) {
    watchRunPending_ = false;
    ReportLinkError(code);
  }
  Status("");
}

void TargetComm::SendDeleteAllWatches() {
  Run("Deleting watches", [&] { return link_.Request(kDebugPacket, kDbgDeleteAllWatches, {}); });
  boardWatches_.clear();
}

void TargetComm::SendStdinChar(u8 character) {
  const std::optional<u16> ask = stdinAsk_;
  stdinAsk_.reset();
  // Noted before sending, so that the same ask coming again meanwhile finds its answer. A
  // character typed with no ask open goes without a number and is not kept for repeating.
  if (ask) stdinSent_ = StdinAnswer{*ask, character};
  SendStdinAnswer(character, ask);
}

void TargetComm::SendStdinAnswer(u8 character, std::optional<u16> ask) {
  // The ask's number goes back with the character, so the board takes one
  // character an ask: a copy or a late answer of an ask served is dropped.
  std::vector<u8> data = {character};
  if (ask) {
    data.push_back(static_cast<u8>(*ask & 0xFF));
    data.push_back(static_cast<u8>(*ask >> 8));
  }
  Run("Sending stdio char", [&] { return link_.Request(kDebugPacket, kDbgStdin, data); });
}

void TargetComm::SendStdioCharCount(u8 count) {
  Run("Sending stdio char count",
      [&] { return link_.Request(kDebugPacket, kDbgStdinCount, std::span<const u8>(&count, 1)); });
}

// The whole flag byte is sent, not the one bit: 0x03 with bit 2 switched on goes as 0x07. The
// watch results handler reads the same byte to judge results that come unasked.
void TargetComm::SetSendFlag(int bit, bool on) {
  if (on) {
    sendFlags_ = static_cast<u8>(sendFlags_ | (1u << bit));
  } else {
    sendFlags_ = static_cast<u8>(sendFlags_ & ~(1u << bit));
  }
  Run("Setting send flags",
      [&] { return link_.Request(kDebugPacket, kDbgSendFlags, std::span<const u8>(&sendFlags_, 1)); });
}

// A failure is not reported: the tag keeps the caller's value. The link reads into a copy, so a
// failed read cannot change it.
void TargetComm::ReadDebugTag(u16& tag, u32 offset) {
  Status("Getting debug tag");
  u16 read = tag;
  if (link_.ReadDebugTag(read, offset) == kLinkOk) tag = read;
  Status("");
}

void TargetComm::WriteDebugTag(u16 tag, u32 offset) {
  Run("Setting debug tag", [&] { return link_.WriteDebugTag(tag, offset); });
}

void TargetComm::SendStandaloneReset() { Run("Reseting target", [&] { return link_.StandaloneReset(); }); }

void TargetComm::ReadBoardInfo(BoardInfoAnswer& info) {
  Run("Reading board info", [&] { return link_.ReadBoardInfo(info); });
}

// Only a refusal gives false, so the caller can go on without the new rate; other failures go
// through Check. The status is cleared first, so that an error text set by Check stays.
bool TargetComm::SetTargetBaudRate(u32 baud) {
  Status("Setting baud rate");
  const int code = link_.SetBaudRate(baud);
  Status("");
  if (code == kLinkErrRefused) return false;
  Check(code);
  return true;
}

void TargetComm::SendBaudValue(u32 baud) { Check(link_.SendBaudValue(baud)); }
void TargetComm::SendStartMode(u8 value) { Check(link_.SendStartMode(value)); }
// True means that the erase failed, the reverse of SendColdLoaderFile, and nothing is thrown or
// shown here.
bool TargetComm::SendEraseFlash(u32 address) { return link_.EraseFlash(address) != kLinkOk; }

bool TargetComm::SendColdLoaderFile(const std::string& path, u32 baud) {
  Check(link_.SendColdLoader(path, baud));
  return true;
}

void TargetComm::SendPilotBiosFile(const std::string& path, u32 pilotBaud) {
  Run("Sending pilot bios", [&] { return link_.SendPilotBios(path, pilotBaud); });
}

// A missing block and a wrong checksum are ordinary results: the user is told and false comes
// back, in which case the block's contents must not be relied on. Other failures go through Check.
bool TargetComm::ReadIdBlockChecked(IdBlock& block) {
  const int code = link_.ReadIdBlock(block);
  if (code == kLinkErrNoIdBlock) {
    Ui().MessageBox("id block not present on target", kCaptionInfo, kBoxOk | kBoxIconInfo);
    return false;
  }
  if (code == kLinkErrIdBlockCrc) {
    Ui().MessageBox("id block crc failed", kCaptionInfo, kBoxOk | kBoxIconInfo);
    return false;
  }
  Check(code);
  return true;
}

// Slot 0 gives the code address of row 0; a later slot gives the address just past the row before
// it. With row 0 at 0x0E2000 and length 0x20, slot 1 gives 0x0E2020. The slot one past the last
// row is allowed, as the end of the table, and others out of range give 0.
ADDR24 TargetComm::GetWatchCodeAddress(int slot) const {
  auto rowAddress = [this](int row) {
    const u8* r = &watchResults_[static_cast<std::size_t>(row) * kWatchResultRowSize];
    return static_cast<ADDR24>(r[10] | (r[11] << 8) | (r[12] << 16) | (static_cast<u32>(r[13]) << 24));
  };
  if (slot <= 0 || slot > static_cast<int>(kWatchResultRows)) return slot == 0 ? rowAddress(0) : 0;
  const u8 length = watchResults_[static_cast<std::size_t>(slot - 1) * kWatchResultRowSize + 14];
  return rowAddress(slot - 1) + length;
}

// Copies from the last stored table without asking the board. A slot out of range gives zeros,
// which look the same as a row still empty since the link was opened.
std::array<u8, kWatchResultSize> TargetComm::GetWatchResult(int slot) const {
  std::array<u8, kWatchResultSize> result{};
  if (slot < 0 || slot >= static_cast<int>(kWatchResultRows)) return result;
  std::copy_n(watchResults_.begin() + static_cast<std::ptrdiff_t>(slot) * kWatchResultRowSize, kWatchResultSize,
              result.begin());
  return result;
}
