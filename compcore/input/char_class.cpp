/*
 * Gives every byte value one class bit or none, which the scanners' inline tests then look up. The
 * tests run in a fixed order and the first match wins. The hooks are consulted only during a
 * build, so a changed hook takes effect with the next one.
 */
#include "compcore/input/char_class.h"

#include "support/session_reset.h"

u32 gCharClass[256];
u32 gCharClassBuilds = 0;
int (*gExtraAlphaTest)(int) = nullptr;
int (*gLeadByteTest)(int) = nullptr;

namespace {

// Letters of code page 1252 as the system's letter test accepts them.
bool IsCp1252Letter(int b) {
  if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
  switch (b) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:
      return true;
    default:
      // 0xD7 and 0xF7 are the multiplication and division signs.
      return b >= 0xC0 && b != 0xD7 && b != 0xF7;
  }
}

}  // namespace

void BuildCharClassTable() {
  for (int b = 0; b < 256; ++b) {
    u32 cls = 0;
    // Tested first because a lead byte can also count as a letter: 0x83 does in IsCp1252Letter.
    if (gLeadByteTest != nullptr && gLeadByteTest(b) != 0) {
      cls = kClassLead;
    } else if (IsCp1252Letter(b) || (gExtraAlphaTest != nullptr && gExtraAlphaTest(b) != 0)) {
      cls = kClassLetter;
    } else if (b >= '0' && b <= '9') {
      cls = kClassDigit;
    } else if (b == 9 || b == 12 || b == 26 || b == 32) {
      cls = kClassBlank;
    } else if (b == 10 || b == 13) {
      cls = kClassNewline;
    } else if (b == '_') {
      cls = kClassUnderscore;
    } else if (b == '.') {
      cls = kClassDot;
    } else if (b > 127 || (b >= 1 && b <= 31 && b != 27)) {
      // Byte 0 stays in class 0 unless a hook claims it, so loops over identifier characters stop
      // at a terminator.
      cls = kClassLetter;
    }
    gCharClass[b] = cls;
  }
  ++gCharClassBuilds;
}

namespace {
void ResetCharClasses() {
  // The hooks must be cleared first, since the rebuild calls them.
  gExtraAlphaTest = nullptr;
  gLeadByteTest = nullptr;
  BuildCharClassTable();
}
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kInput, StateLife::kRun, "input/char_class", ResetCharClasses);
}  // namespace
