// Message numbers reach the code only by the names the message compiler
// generates from the message files (resources/message_names.h), so a number
// without a text does not compile. The check finds what would slip past the
// names: a bare number given to a report call, and a name defined by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char *const kSourceFolders[] = {"platform", "resources", "support", "isa",
                                      "image",    "compcore",  "codegen", "link",
                                      "debug",    "sim",       "session", "gui",
                                      "tools"};

// The code of a source text: comments and the insides of string and
// character literals blanked out, line breaks kept.
std::string CodeOnly(const std::string &text) {
  std::string out = text;
  size_t i = 0;
  auto blankLiteral = [&](char quote) {
    for (++i; i < out.size() && out[i] != quote && out[i] != '\n'; ++i) {
      if (out[i] == '\\' && i + 1 < out.size() && out[i + 1] != '\n')
        out[i++] = ' ';
      out[i] = ' ';
    }
  };
  while (i < out.size()) {
    if (out[i] == '"' || out[i] == '\'') {
      blankLiteral(out[i]);
      ++i;
    } else if (out.compare(i, 2, "//") == 0) {
      for (; i < out.size() && out[i] != '\n'; ++i)
        out[i] = ' ';
    } else if (out.compare(i, 2, "/*") == 0) {
      size_t end = out.find("*/", i + 2);
      end = end == std::string::npos ? out.size() : end + 2;
      for (; i < end; ++i)
        if (out[i] != '\n')
          out[i] = ' ';
    } else {
      ++i;
    }
  }
  return out;
}

std::string Trim(const std::string &s) {
  size_t b = s.find_first_not_of(" \t\n");
  size_t e = s.find_last_not_of(" \t\n");
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// The arguments of the call whose '(' stands at `open`, trimmed.
std::vector<std::string> CallArguments(const std::string &code, size_t open) {
  std::vector<std::string> args;
  std::string current;
  int depth = 0;
  for (size_t i = open + 1; i < code.size(); ++i) {
    char c = code[i];
    if (c == '"' || c == '\'') {
      size_t close = code.find(c, i + 1);
      close = close == std::string::npos ? code.size() - 1 : close;
      current += code.substr(i, close - i + 1);
      i = close;
      continue;
    }
    if (depth == 0 && (c == ',' || c == ')')) {
      args.push_back(Trim(current));
      current.clear();
      if (c == ')')
        break;
      continue;
    }
    if (c == '(' || c == '[' || c == '{')
      ++depth;
    if (c == ')' || c == ']' || c == '}')
      --depth;
    current += c;
  }
  return args;
}

bool IsBareNumber(const std::string &arg) {
  static const std::regex kNumber(R"([0-9]{2,}[uUlL]*)");
  return std::regex_match(arg, kNumber);
}

int LineAt(const std::string &text, size_t offset) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

// Each bare message number given to a report call, and each message name
// defined by hand, as "LINE: what". A report call is one of the functions
// that take message numbers (any of their arguments), or an exception of the
// xErr family (its first argument; the last ones are a source place).
std::vector<std::string> Findings(const std::string &text) {
  static const std::regex kReportCall(
      R"(\b(Report\w*|Show\w*Box|LoadResString\w*|Expect|Warn\w*|Fatal\w*|NamedText)\s*\()");
  static const std::regex kExceptionCall(R"(\bx[A-Z]\w*\s*\()");
  static const std::regex kNameDefinition(R"(\bkMsg[A-Z]\w*\s*=\s*[0-9]+|#\s*define\s+kMsg[A-Z]\w*\s+[0-9]+)");
  std::string code = CodeOnly(text);
  std::vector<std::string> found;
  auto scan = [&](const std::regex &call, bool firstOnly) {
    for (auto it = std::sregex_iterator(code.begin(), code.end(), call); it != std::sregex_iterator(); ++it) {
      size_t open = static_cast<size_t>(it->position() + it->length() - 1);
      std::vector<std::string> args = CallArguments(code, open);
      for (size_t k = 0; k < args.size() && (!firstOnly || k == 0); ++k)
        if (IsBareNumber(args[k]))
          found.push_back(std::to_string(LineAt(code, open)) + ": " + Trim(it->str()) + " " + args[k]);
    }
  };
  scan(kReportCall, false);
  scan(kExceptionCall, true);
  for (auto it = std::sregex_iterator(code.begin(), code.end(), kNameDefinition); it != std::sregex_iterator(); ++it)
    found.push_back(std::to_string(LineAt(code, static_cast<size_t>(it->position()))) + ": " + it->str());
  return found;
}

std::string ReadFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

} // namespace

TEST(MessageNumbers, TheCheckFindsBareNumbersAndHandMadeNames) {
  const std::string text = R"src(
    ReportNumbered(AsmSeverity::Error, 765, column);
    if (x) Expect(',', 756);
    ReportAsmError( 761 );
    host.ReportErrorAt(kMsgUnresolvedLocal, 1, 1, NamedText(784, name).c_str());
    throw xErr(5017, __FILE__, __LINE__);
    constexpr int kMsgHandMade = 2120;
    enum : int { kMsgInEnum = 16 };
    ReportLiteral(AsmSeverity::Error, 0, AsmTokenColumn(), "Bad input, 12");
    ReportNumbered(AsmSeverity::Serious, kMsgOriginOverlap, 1, Name(a, 10), "(x, 99)");
    throw xWatch(gUnresolvedText, "compcore\\cc_reloc", 418);
    Expect(')', kMsgCloseParenExpected);
    // ReportAsmError(761) in a comment
    /* Expect(',', 756) in a block comment */
    Text("ReportAsmError(761)");
  )src";
  std::vector<std::string> expected = {
      "2: ReportNumbered( 765",  "3: Expect( 756",        "4: ReportAsmError( 761",
      "5: NamedText( 784",       "6: xErr( 5017",         "7: kMsgHandMade = 2120",
      "8: kMsgInEnum = 16",
  };
  std::vector<std::string> found = Findings(text);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);
}

TEST(MessageNumbers, TheSourcesNameEveryMessageNumber) {
  const fs::path root = VEK_SOURCE_DIR;
  int files = 0;
  for (const char *folder : kSourceFolders) {
    if (!fs::exists(root / folder))
      continue;
    for (const auto &entry : fs::recursive_directory_iterator(root / folder)) {
      std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".g"))
        continue;
      ++files;
      std::string file = fs::relative(entry.path(), root).generic_string();
      for (const std::string &finding : Findings(ReadFile(entry.path())))
        ADD_FAILURE() << file << ":" << finding;
    }
  }
  EXPECT_GT(files, 100);
}
