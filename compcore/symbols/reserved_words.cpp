/*
 * Tells whether a name is a reserved word and reports a serious warning through the symbol host
 * when it is. The first check builds a bitmap of the words' 16-bit hashes, so a name whose bit is
 * clear passes after one test. A set bit is only a hint, and a string comparison then decides.
 */
#include "compcore/symbols/reserved_words.h"

#include <bitset>
#include <cstring>

#include "compcore/symbols/symbol_host.h"
#include "resources/message_names.h"
#include "support/bounded_format.h"
#include "support/message_catalogue.h"
#include "support/session_reset.h"

namespace {

constexpr const char* kReservedWords[] = {
    "abort",   "always_on", "anymem",   "auto",     "break",   "case",     "char",      "continue", "costate",
    "debug",   "default",   "do",       "else",     "enum",    "extern",   "float",     "for",      "goto",
    "if",      "init_on",   "int",      "interrupt", "long",   "nodebug",  "norst",     "nouseix",  "protected",
    "ret",     "return",    "root",     "segchain", "shared",  "short",    "sizeof",    "speed",    "static",
    "struct",  "switch",    "typedef",  "union",    "unsigned", "useix",   "waitfor",   "while",    "xdata",
    "xmem",    "xmemok",    "xstring",  "yield",    "asm",     "waitfordone", "size",   "firsttime"};
constexpr int kReservedCount = sizeof kReservedWords / sizeof kReservedWords[0];

struct ReservedTable {
  bool built = false;
  // One bit for each 16-bit hash value, so a hash can index it without a range check.
  std::bitset<65536> bits;
  unsigned short hashes[kReservedCount] = {};
};
ReservedTable gReserved;

void Build() {
  gReserved.bits.reset();
  for (int i = 0; i < kReservedCount; ++i) {
    unsigned short h = ReservedWordHash(kReservedWords[i]);
    // A clash is reported but both words stay in the table, and the string comparison in
    // CheckReservedWord still tells them apart.
    if (gReserved.bits.test(h)) GetSymbolHost().ReportErrorHere(kMsgReservedHashClash, LoadResString(kMsgReservedHashClash));
    gReserved.bits.set(h);
    gReserved.hashes[i] = h;
  }
  gReserved.built = true;
}

}  // namespace

unsigned short ReservedWordHash(const char* name) {
  unsigned short h = 0;
  // Worked example: "do" gives 100, then 17 * 100 + 111 = 1811. Larger sums wrap to 16 bits, and
  // names alike in their first 16 bytes share a hash.
  for (int i = 0; i < 16 && name[i] != '\0'; ++i)
    h = static_cast<unsigned short>(17 * h + static_cast<signed char>(name[i]));
  return h;
}

int CheckReservedWord(const char* name) {
  if (!gReserved.built) Build();
  unsigned short h = ReservedWordHash(name);
  if (!gReserved.bits.test(h)) return 1;
  for (int i = 0; i < kReservedCount; ++i) {
    if (gReserved.hashes[i] == h && std::strcmp(kReservedWords[i], name) == 0) {
      std::string text = FormatString(kResStringSize, LoadResString(kMsgReservedWord), name);
      GetSymbolHost().ReportSeriousWarningHere(kMsgReservedWord, text.c_str());
      return 0;
    }
  }
  // The name merely shares its hash with a reserved word.
  return 1;
}

void ResetReservedWords() { gReserved = ReservedTable{}; }

namespace {
VEK_SESSION_RESET const SessionReset kReset(ResetRank::kSymbols, StateLife::kRun, "symbols/reserved_words",
                                            ResetReservedWords);
}
