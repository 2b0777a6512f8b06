/*
 * Assembles source lines into code bytes. AssembleLine sets up the scanner and a buffer and calls
 * AssembleInstruction, which defines a leading label, finds the instruction's row and runs its
 * encoder; AssembleLine then emits the buffered bytes unless the encoder has emitted its own. A
 * prefix is an instruction of its own, and CheckPrefixes calls AssembleInstruction again for the
 * one behind it. Both levels share the scanner, gAsmFlags and the prefix counts, so the nesting of
 * records decides when the flags are reset.
 */
#include "asm/asm_line.h"

#include <deque>
#include <optional>
#include <string>

#include "asm/asm_expr.h"
#include "asm/asm_other_cpu.h"
#include "asm/asm_scanner.h"
#include "asm/code_bytes.h"
#include "image/debug_points.h"
#include "image/emit_cache.h"
#include "image/image_report.h"
#include "asm/asm_tables.h"
#include "resources/message_names.h"
#include "support/session_reset.h"

AsmInstructionFlags gAsmFlags;
i16 gAltdCount = 0;
i16 gIoPrefixCount = 0;
bool gAsmLineDebug = false;
void (*gAsmCStatementHook)(const char*) = nullptr;
int gAsmRecordDepth = 0;
const char* gAsmContinuation = nullptr;
int gAsmInstructionColumn = 1;

namespace {

// Raises a prefix count for one instruction and lowers it on every way out.
class CountRaise {
 public:
  explicit CountRaise(i16* count) : count_(count) { ++*count_; }
  ~CountRaise() { --*count_; }
  CountRaise(const CountRaise&) = delete;
  CountRaise& operator=(const CountRaise&) = delete;

 private:
  i16* count_;
};

bool AtInstructionEnd() { return gAsmScan.token == kTokEnd || gAsmScan.token == '$'; }

bool PermitsAltd(const InstructionRow* row) { return row != nullptr && (row->prefixPermission & 3) != 0; }

// A lone 0x76, 0xD3 or 0xDB is a prefix: the instruction behind it is assembled into the same
// buffer one byte further on, with the matching count raised meanwhile. The checks that follow
// read the flags which that nested instruction has set.
void CheckPrefixes(AssembleRecord& record, InstructionBuffer* buffer, size_t base, bool backquote) {
  size_t count = record.Count();
  u8 first = count > 0 ? buffer->bytes[base] : 0;
  if (count == 1 && first == 0x76) {
    {
      CountRaise raise(&gAltdCount);
      AssembleInstruction(Addr24Step(record.address, 1), buffer, base + 1);
    }
    if (gAltdCount == 0 && !gAsmFlags.destinationSeen && !PermitsAltd(gAsmCurrentRow))
      ReportAsmError(kMsgAltdNotAllowed);
    return;
  }
  if (count == 1 && (first == 0xD3 || first == 0xDB)) {
    {
      CountRaise raise(&gIoPrefixCount);
      AssembleInstruction(Addr24Step(record.address, 1), buffer, base + 1);
      gIoPrefixPendingMark = 1;
    }
    if (gIoPrefixCount == 0 && !gAsmFlags.memoryAccess) ReportAsmError(kMsgIoPrefixWithoutMemory);
    return;
  }
  if (count > 1) {
    int n = 0;
    while (base + static_cast<size_t>(n) < buffer->bytes.size() && buffer->bytes[base + static_cast<size_t>(n)] == 0x76)
      ++n;
    if (n > 0 && !PermitsAltd(gAsmCurrentRow)) ReportAsmError(kMsgAltdNotAllowed);
    if (gIoPrefixCount > 0 && !gAsmFlags.memoryAccess) ReportAsmError(kMsgIoPrefixWithoutMemory);
    // A backquote counts in gAltdCount and, through its 0x76 in the buffer, in n as well, so one
    // is taken off. Alone it gives 0 + 1 = 1; behind an altd prefix it gives 1 + 1 = 2, which is
    // reported.
    int altd = gAltdCount - (backquote ? 1 : 0);
    if (altd + n + gIoPrefixCount > 1) ReportAsmError(kMsgTooManyPrefixes);
  }
}

// Encodes the instruction; one that the encoder refuses (an error, text left
// over, a register taken for a name) but that the other processor's set
// assembles gets the one error that says so instead of the encoder's reports,
// and no bytes (a jump or call has emitted its own already: the compile fails
// all the same).
bool EncodeOrReportOtherProcessor(AssembleRecord& record, const InstructionRow* row, const AsmScannerState& mnemonic) {
  if (record.base != 0) {
    EmitWithDebugHook(record, row->encoder);
    return false;
  }
  std::optional<AsmReportHold> hold(std::in_place);
  EmitWithDebugHook(record, row->encoder);
  // A prefix looks refused too, since its instruction is still unread. Unless the other set
  // assembles the text, the reports are released and CheckPrefixes carries on.
  bool refused = hold->Errors() > 0 || !AtInstructionEnd() || gAsmFlags.registerAsName;
  if (!refused || !OtherProcessorAssembles(mnemonic)) {
    hold->Release();
    return false;
  }
  // The hold must end before the replacing error is reported, or that error would be held as well.
  hold->Drop();
  hold.reset();
  record.buffer->bytes.resize(record.base);
  ReportOtherProcessorInstruction(mnemonic);
  return true;
}

// The buffers of the lines being assembled, one for each depth of lines
// within lines (a C statement on an assembly line assembles lines of its
// own), kept from line to line so that a line's bytes need no allocation.
std::deque<InstructionBuffer> gLineBuffers;
std::size_t gLineDepth = 0;

// Lends the buffer of the next depth while it lives.
class LineBufferLoan {
 public:
  LineBufferLoan() : depth_(gLineDepth++) {
    // Adding at the end of a deque leaves references to its elements valid; outer lines hold
    // references to their buffers while an inner line adds one.
    if (depth_ == gLineBuffers.size()) gLineBuffers.emplace_back();
  }
  ~LineBufferLoan() { --gLineDepth; }
  LineBufferLoan(const LineBufferLoan&) = delete;
  LineBufferLoan& operator=(const LineBufferLoan&) = delete;

  InstructionBuffer& buffer() const { return gLineBuffers[depth_]; }

 private:
  std::size_t depth_;
};

// The word "c" in either case, which starts a C statement.
bool IsCStatementWord(const std::string& word) { return word.size() == 1 && (word[0] == 'c' || word[0] == 'C'); }

}  // namespace

AssembleRecord::AssembleRecord(ADDR24 a, i16 c, u16 op, InstructionBuffer* b, size_t start)
    : address(a), cls(c), opcode(op), buffer(b), base(start) {
  // The record of a prefixed instruction is made while its prefix's record lives, so it does not
  // reset the flags, and what it sets is still there when the prefix is checked.
  if (gAsmRecordDepth == 0) gAsmFlags = AsmInstructionFlags{};
  ++gAsmRecordDepth;
}

AssembleRecord::~AssembleRecord() { --gAsmRecordDepth; }

void RegisterAsmDebugPoint() {
  if (!IsDebugAssembledUserLine()) return;
  RegisterDebugPoint(gAsmSource.file, static_cast<u16>(gAsmSource.line), static_cast<u16>(gAsmInstructionColumn),
                     CurrentCodeAddress());
}

// The hook byte is emitted at once while the instruction goes to the buffer, so the address moves
// up by one: at 0x1000 the hook takes 0x1000 and the instruction starts at 0x1001. An instruction
// behind a prefix gets no hook, since one already went out ahead of the prefix.
void EmitWithDebugHook(AssembleRecord& record, void (*encoder)(AssembleRecord&)) {
  const InstructionRow* row = gAsmCurrentRow;
  bool data =
      row != nullptr && (row->cls == kClsDb || row->cls == kClsDw) && row->reserved[0] == 0 && row->reserved[1] == 0;
  // An equate emits no code, so it gets no hook either.
  bool equate = row != nullptr && row->cls == kClsEqu;
  if (IsDebugAssembledUserLine() && !data && !equate && gAltdCount + gIoPrefixCount == 0) {
    EmitCodeByte(0xEF);
    record.address = Addr24Step(record.address, 1);
  }
  encoder(record);
}

// Assembles an optional label (name: or global name::) and one instruction into the buffer from
// base on. base is 0 for the line's own instruction and higher behind a prefix, whose byte must
// survive the resize. A label alone gives false, as it adds no bytes.
bool AssembleInstruction(ADDR24 address, InstructionBuffer* buffer, size_t base) {
  buffer->bytes.resize(base);
  if (base == 0) buffer->emitted = false;
  if (gAltdCount > 1 || gIoPrefixCount > 1 || (gAltdCount != 0 && gIoPrefixCount != 0))
    ReportAsmError(kMsgTooManyPrefixes);
  if (gAsmScan.token == kTokIdent) {
    const InstructionRow* row = LookupMnemonic(gAsmScan.text.c_str());
    if (row != nullptr) {
      gAsmScan.token = row->cls;
    } else {
      std::string label = gAsmScan.text;
      // Kept so that the word can still be tried as the other processor's mnemonic after the
      // scanner has moved on.
      AsmScannerState name = gAsmScan;
      NextAsmToken();
      if (gAsmScan.token != ':') {
        if (base == 0 && OtherProcessorAssembles(name)) {
          ReportOtherProcessorInstruction(name);
        } else {
          ReportAsmError(kMsgColonExpected);
        }
      } else {
        NextAsmToken();
        bool global = false;
        if (gAsmScan.token == ':') {
          global = true;
          NextAsmToken();
        }
        // The word behind the label must be turned into its class first, or an equ would not be
        // recognised below.
        if (gAsmScan.token == kTokIdent) {
          const InstructionRow* next = LookupMnemonic(gAsmScan.text.c_str());
          if (next != nullptr) gAsmScan.token = next->cls;
        }
        if (gAsmScan.token == kClsEqu) {
          EquateLabel(label, global);
        } else {
          DefineLabel(label, address, global);
        }
      }
    }
  }
  if (!AtInstructionEnd()) {
    if (gAsmScan.token == kTokIdent) {
      const InstructionRow* row = LookupMnemonic(gAsmScan.text.c_str());
      if (row != nullptr) gAsmScan.token = row->cls;
    }
    AsmScannerState mnemonic = gAsmScan;
    if (gAsmScan.token < 192) {
      if (base == 0 && OtherProcessorAssembles(mnemonic)) {
        ReportOtherProcessorInstruction(mnemonic);
      } else {
        ReportAsmError(kMsgInstructionExpected);
      }
    } else {
      if (base == 0) gAsmInstructionColumn = AsmTokenColumn();
      const InstructionRow* row = gAsmCurrentRow;
      // Undoes the switch to a class token, so the saved state describes the word as an identifier
      // again.
      mnemonic.token = kTokIdent;
      NextAsmToken();
      bool backquote = false;
      // Lives to the end of this block, so the count is still raised when CheckPrefixes runs.
      std::optional<CountRaise> backquoteRaise;
      if (IsQuendleSet() && gAsmScan.token == '`') {
        buffer->bytes.push_back(0x76);
        if (gAltdCount > 1) ReportAsmError(kMsgTooManyPrefixes);
        backquoteRaise.emplace(&gAltdCount);
        backquote = true;
        NextAsmToken();
      }
      AssembleRecord record(address, static_cast<i16>(row->cls), row->OpcodeWord(), buffer, base);
      int errorsBefore = AsmErrorCount();
      bool otherProcessor = EncodeOrReportOtherProcessor(record, row, mnemonic);
      // Text left behind by a refused operand is not reported again.
      if (AsmErrorCount() != errorsBefore) {
        while (!AtInstructionEnd()) NextAsmToken();
      }
      if (IsQuendleSet() && gAsmFlags.prefixRules && !otherProcessor) CheckPrefixes(record, buffer, base, backquote);
      if (!AtInstructionEnd()) {
        // A second instruction without a '$' between, or stray text.
        bool mnemonic = gAsmScan.token >= 192 ||
                        (gAsmScan.token == kTokIdent && LookupMnemonic(gAsmScan.text.c_str()) != nullptr);
        if (!mnemonic && base == 0) ReportAsmError(kMsgInstructionExpected);
      }
    }
  }
  if (base == 0 && !AtInstructionEnd()) ReportAsmError(kMsgTextAfterInstruction);
  if (buffer->emitted) return true;
  return buffer->bytes.size() > base;
}

bool AssembleLine(const char** line, bool debug) {
  LineBufferLoan loan;
  InstructionBuffer& buffer = loan.buffer();
  // Compares pointers, not text: a caller that hands back the position behind a '$' goes on within
  // the same line, without BeginAsmLine.
  if (*line != nullptr && *line == gAsmContinuation) {
    gAsmScan.cursor = *line;
  } else {
    BeginAsmLine(*line);
  }
  gAsmContinuation = nullptr;
  NextAsmToken();
  gAsmLineDebug = debug;
  // Tested before labels, so a line cannot begin with a label named c.
  if (gAsmScan.token == kTokIdent && IsCStatementWord(gAsmScan.text)) {
    const char* rest = gAsmScan.cursor;
    if (gAsmCStatementHook == nullptr) {
      ReportAsmError(kMsgInstructionExpected);
      return false;
    }
    gAsmMode = 2;
    // Puts the mode back on every way out, an exception included.
    struct ModeBack {
      ~ModeBack() { gAsmMode = 0; }
    } back;
    gAsmCStatementHook(rest);
    return false;
  }
  bool produced = AssembleInstruction(CurrentCodeAddress(), &buffer, 0);
  if (produced && !buffer.emitted && !buffer.bytes.empty()) {
    // Must come before the bytes go out: the point then marks the first of them, behind a hook
    // already emitted.
    RegisterAsmDebugPoint();
    for (u8 b : buffer.bytes) EmitCodeByte(b);
  }
  // The mark is armed only now, after the prefixed instruction's own bytes.
  if (gIoPrefixPendingMark) {
    gIoPrefixPendingMark = 0;
    gIoPrefixArmedMark = 1;
  }
  if (gAsmScan.token == '$') {
    *line = gAsmContinuation = gAsmScan.cursor;
    return *line != nullptr;
  }
  return false;
}

void ResetAssemblerState() {
  gAsmFlags = AsmInstructionFlags{};
  gAltdCount = 0;
  gIoPrefixCount = 0;
  gAsmLineDebug = false;
  gDataWaitsUsed = false;
  gAsmRecordDepth = 0;
  gAsmContinuation = nullptr;
  gIoPrefixPendingMark = 0;
  gIoPrefixArmedMark = 0;
}

namespace {
// Also drops the C statement hook, which ResetAssemblerState leaves installed.
void ResetAssemblerSession() {
  ResetAssemblerState();
  gAsmCStatementHook = nullptr;
  gAsmInstructionColumn = 1;
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kAsm, StateLife::kRun, "asm/asm_line", ResetAssemblerSession);
}  // namespace
