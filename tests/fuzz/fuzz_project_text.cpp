// Project file texts, Defines texts and board parameter texts from any bytes:
// nothing may crash, and an ini document must survive being written and read.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "compcore/project/project_defines_text.h"
#include "compcore/project/targetless_board.h"
#include "platform/ini_file.h"

namespace {

// Models what a stored ini value should read back as. The cut at the first line break comes first,
// so blanks just before it are trimmed too: " a b \nc" gives "a b".
std::string_view TrimmedLine(std::string_view v) {
  v = v.substr(0, v.find_first_of("\r\n"));
  while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
  while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  IniFile ini = IniFile::Parse(text);
  std::string once = ini.Serialize();
  // The first output is compared with the second, not with the input, whose layout need not
  // survive parsing.
  if (IniFile::Parse(once).Serialize() != once) std::abort();
  ini.GetText("COMM", "port", "1", 16);
  ini.GetInt("Compiler Options", "Max Errors Shown", 10);
  std::string_view value = text.substr(0, text.size() / 2);
  ini.SetText("Quillon Files", "LIB File", value);
  // The lookup uses other letter case than SetText did, so it also checks that names match
  // regardless of case.
  if (ini.Find("quillon files", "lib file").value_or("\x01") != TrimmedLine(value)) std::abort();

  std::size_t staged = 0;
  DefinesScanResult result = ScanDefinesText(text, [&](std::string_view name, std::string_view) {
    if (name.empty()) std::abort();
    ++staged;
  });
  // An error text and a non-negative offset must come together or not at all.
  if (result.errorText.empty() != (result.errorOffset < 0)) std::abort();
  std::string copy(text);
  removeEscapes(copy, ';');
  removeEscapes(copy, '\\');

  TargetlessBoard board;
  parseTargetlessBoard(text, board);
  return 0;
}
