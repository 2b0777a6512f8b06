#include "support/word_order.h"

#include <cstring>

namespace {

// Symbols in their sort order; the apostrophe and the hyphen come first.
constexpr const char kSymbolOrder[] = "'- !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>";

// Primary weight: symbols, then digits, then letters (case folded), then the
// remaining bytes.
int Primary(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return 0x300 + (c - 'A');
  if (c >= 'a' && c <= 'z') return 0x300 + (c - 'a');
  if (c >= '0' && c <= '9') return 0x200 + (c - '0');
  if (c != 0) {
    const char* p = std::strchr(kSymbolOrder, c);
    if (p != nullptr) return 0x100 + static_cast<int>(p - kSymbolOrder);
  }
  return 0x400 + c;
}

// Case weight: lower case before upper case.
int CaseWeight(unsigned char c) { return c >= 'A' && c <= 'Z' ? 1 : 0; }

}  // namespace

int CompareWordOrder(const char* a, const char* b) {
  const auto* x = reinterpret_cast<const unsigned char*>(a);
  const auto* y = reinterpret_cast<const unsigned char*>(b);
  std::size_t i = 0;
  for (; x[i] != 0 && y[i] != 0; ++i) {
    int d = Primary(x[i]) - Primary(y[i]);
    if (d != 0) return d;
  }
  if (x[i] != 0 || y[i] != 0) return x[i] != 0 ? 1 : -1;
  for (i = 0; x[i] != 0; ++i) {
    int d = CaseWeight(x[i]) - CaseWeight(y[i]);
    if (d != 0) return d;
  }
  return std::strcmp(a, b);
}
