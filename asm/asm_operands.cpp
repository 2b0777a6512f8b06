/*
 * Reads registers, memory operands, conditions, numbers and displacements from the scanner for the
 * encoders. All routines share gAsmScan: a parse routine starts on the operand's first token and
 * moves past what it accepts, while the TokenIs tests leave the scanner where it was. Prefix bytes
 * go into the record's buffer as soon as a register calls for them, so they stand before an opcode
 * put later. Errors are reported on the spot.
 */
#include "asm/asm_operands.h"

#include <string>

#include "asm/asm_expr.h"
#include "asm/asm_scanner.h"
#include "image/image_report.h"
#include "asm/asm_tables.h"
#include "resources/message_names.h"

bool TokenIsRegister() { return gAsmScan.token == kTokIdent && LookupRegisterName(gAsmScan.text.c_str()) >= 0; }

bool TokenIsCondition() {
  if (gAsmScan.token != kTokIdent || gAsmScan.text.size() > 2) return false;
  // ConditionValue may rewrite the name in place, so it gets a writable copy. The zero fill
  // supplies the terminator that copy does not add.
  char name[4] = {0, 0, 0, 0};
  gAsmScan.text.copy(name, 2);
  return IsConditionName(name);
}

bool TokenIsConditionBeforeComma() {
  if (!TokenIsCondition()) return false;
  AsmScannerState saved = gAsmScan;
  NextAsmToken();
  bool comma = gAsmScan.token == ',';
  gAsmScan = saved;
  return comma;
}

bool Expect(i16 token, int number) {
  if (gAsmScan.token != token) {
    ReportAsmError(number);
    return false;
  }
  NextAsmToken();
  return true;
}

// Starting behind the opening parenthesis, the text a+(b)) stops at its last ')', because the
// inner pair raises and lowers depth first.
void SkipToClosingParenthesis() {
  int depth = 0;
  while (gAsmScan.token != kTokEnd && gAsmScan.token != '$') {
    if (gAsmScan.token == '(') ++depth;
    if (gAsmScan.token == ')') {
      if (depth == 0) return;
      --depth;
    }
    NextAsmToken();
  }
}

ScannerMark MarkScanner(const AssembleRecord& r) { return ScannerMark{gAsmScan, r.buffer->bytes.size()}; }

void RestoreScanner(AssembleRecord& r, const ScannerMark& mark) {
  gAsmScan = mark.scan;
  // Only the size was saved, so bytes put before the mark must not have been removed or changed in
  // between.
  r.buffer->bytes.resize(mark.size);
}

int PeekRegister(AssembleRecord& r, bool destination) {
  int code = gAsmScan.token == kTokIdent ? LookupRegisterName(gAsmScan.text.c_str()) : -1;
  if (destination) gAsmFlags.destinationSeen = true;
  if (code < 0 || !destination) return code;
  // The token behind the name must be read to see an alternate mark. With a mark the scanner stays
  // on it, without one it returns to the name; either way the single NextAsmToken in ParseRegister
  // ends behind the operand.
  AsmScannerState saved = gAsmScan;
  r.alternate = 0;
  NextAsmToken();
  bool mark = gAsmScan.token == '\'';
  if (mark || gAltdCount > 0) {
    u8 permission = gAsmCurrentRow != nullptr ? gAsmCurrentRow->prefixPermission : 0;
    if (code == kRegI || code == kRegR || code == kRegSP) {
      ReportAsmError(kMsgRegisterNotAllowed);
    } else if ((code == kRegIX || code == kRegIY) && (permission & 2) == 0) {
      ReportAsmError(kMsgRegisterNotAllowed);
    } else {
      r.alternate = 1;
      // A written mark puts the altd prefix byte itself; under an altd prefix alone only
      // r.alternate is set.
      if (mark && IsQuendleSet()) {
        r.Put(0x76);
        if (gAltdCount > 1) ReportAsmError(kMsgTooManyPrefixes);
      }
    }
  }
  if (!mark) gAsmScan = saved;
  return code;
}

int ParseRegister(AssembleRecord& r, bool destination) {
  int code = PeekRegister(r, destination);
  if (code < 0) ReportAsmError(kMsgRegisterExpected);
  NextAsmToken();
  return code;
}

int ParseMemOrReg(AssembleRecord& r, i16* displacement, bool destination, bool* parenthesised) {
  *displacement = 0;
  if (parenthesised != nullptr) *parenthesised = gAsmScan.token == '(';
  if (gAsmScan.token != '(') {
    int code = ParseRegister(r, destination);
    // Codes above 9 are the pairs and xpc. A code of -1 passes here because ParseRegister has
    // already reported it.
    if (code > 9) ReportAsmError(kMsgRegisterNotAllowed);
    return code;
  }
  NextAsmToken();
  int code = ParseRegister(r, false);
  if (code != kRegHL && code != kRegIX && code != kRegIY) ReportAsmError(kMsgRegisterNotAllowed);
  if (code == kRegIX || code == kRegIY) *displacement = EvalDisplacement();
  Expect(')', kMsgCloseParenExpected);
  gAsmFlags.memoryAccess = true;
  return code;
}

i16 ParseNumber() {
  if (gAsmScan.token != kTokNumber) {
    ReportAsmError(kMsgNumberExpected);
    // The operand is passed over as a whole.
    while (gAsmScan.token != kTokEnd && gAsmScan.token != '$' && gAsmScan.token != ',') NextAsmToken();
    return 0;
  }
  i16 value = static_cast<i16>(gAsmScan.value);
  NextAsmToken();
  return value;
}

int ParseCondition() {
  char name[4] = {0, 0, 0, 0};
  int value = -1;
  if (gAsmScan.token == kTokIdent && gAsmScan.text.size() <= 2) {
    gAsmScan.text.copy(name, 2);
    value = ConditionValue(name);
  }
  if (value < 0) {
    ReportAsmError(kMsgNotACondition);
    value = 0;
  }
  NextAsmToken();
  return value;
}

i16 EvalDisplacement(bool stackOffset) {
  // A plain (ix) has no displacement and means 0. The ')' stays for the caller's Expect.
  if (gAsmScan.token == ')') return 0;
  int column = AsmTokenColumn();
  bool undefined = false;
  std::string name;
  // The result is cut to 16 bits and sign-extended: 0xFFFF becomes -1, which is in range for
  // (ix+d) and out of range for (sp+n).
  i32 value = static_cast<i32>(static_cast<i16>(EvalAsmExpressionDefined(&undefined, &name)));
  if (undefined) {
    ReportNumbered(AsmSeverity::Error, kMsgDisplacementUndefined, column, name.c_str());
    return 0;
  }
  bool inRange = stackOffset ? (value >= 0 && value <= 255) : (value >= -128 && value <= 127);
  if (!inRange) ReportNumbered(AsmSeverity::Error, kMsgValueOutOfRange, column);
  return static_cast<i16>(value);
}

bool IndexPrefix(AssembleRecord& r, int code) {
  if (code == kRegIX) {
    r.Put(0xDD);
    return true;
  }
  if (code == kRegIY) {
    r.Put(0xFD);
    return true;
  }
  return false;
}

// Puts the prefix and turns the code into hl, so that the caller can encode ix and iy with the
// opcode of hl.
bool IndexPrefixAsHl(AssembleRecord& r, int* code) {
  if (!IndexPrefix(r, *code)) return false;
  *code = kRegHL;
  return true;
}

void RequireHlFamily(AssembleRecord& r, int* code) {
  IndexPrefixAsHl(r, code);
  if (*code != kRegHL) ReportAsmError(kMsgRegisterNotAllowed);
}

// Reverses the use of 0xDD: an ix prefix just put is taken away, a missing prefix becomes 0xDD,
// and the 0xFD of iy stays.
void SwapPrefixForHlIndexed(AssembleRecord& r, bool prefixPut) {
  if (prefixPut) {
    if (r.Last() == 0xDD) r.Unput();
  } else {
    r.Put(0xDD);
  }
}
