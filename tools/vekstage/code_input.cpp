/*
 * Turns a subcommand's arguments into code bytes and a start address. ReadStageCode takes its
 * options out first, so that what is left in the operands can be checked as one file name, or as
 * none when the bytes are inline. Inline digits and hex files go through the same parser, while a
 * plain file's bytes are copied unchanged. Results are written as they are parsed, so after a
 * failure the output may already hold an address or some bytes.
 */
#include "tools/vekstage/code_input.h"

#include <charconv>
#include <cstdio>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHexNumber(const std::string& text, u32 limit, u32* value) {
  u32 v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
  // The whole text must be digits: "0x10" stops at the x and fails, as does a sign or a leading
  // blank. *value is written only on success.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v > limit) return false;
  *value = v;
  return true;
}

}  // namespace

bool ParseHexBytes(const std::string& text, std::vector<u8>* bytes, std::string* error) {
  int line = 1;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    // Stops on the newline without consuming it, so that the next round counts the line.
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == '\n') ++line;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',') {
      ++i;
      continue;
    }
    int hi = HexDigit(c);
    // The second digit must follow directly: "3E21" is two bytes, but "3 E" fails, as does a lone
    // digit at the end of the text.
    int lo = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
    if (hi < 0 || lo < 0) {
      *error = "line " + std::to_string(line) + ": expected two hex digits";
      return false;
    }
    bytes->push_back(static_cast<u8>(hi << 4 | lo));
    i += 2;
  }
  return true;
}

bool ParseStageAddress(const std::string& text, ADDR24* address) {
  size_t colon = text.find(':');
  u32 bank = 0;
  u32 logical = 0;
  // Without a colon the bank stays 0. "12:8000" gives bank 0x12 and logical 0x8000; a second colon
  // lands in the logical part and fails there.
  if (colon == std::string::npos) {
    if (!ParseHexNumber(text, 0xFFFF, &logical)) return false;
  } else if (!ParseHexNumber(text.substr(0, colon), 0xFF, &bank) ||
             !ParseHexNumber(text.substr(colon + 1), 0xFFFF, &logical)) {
    return false;
  }
  *address = MakeAddr24(bank, logical);
  return true;
}

int ReadStageCode(StageArgs& args, const char* command, StageCode* code) {
  std::optional<std::string> inline_bytes = args.TakeOption("--bytes");
  bool hexFile = args.TakeFlag("--hex");
  if (std::optional<std::string> at = args.TakeOption("--at")) {
    if (!ParseStageAddress(*at, &code->address)) {
      std::fprintf(stderr, "vekstage %s: bad address '%s' (LLLL or BB:LLLL in hex)\n", command, at->c_str());
      return kStageUsage;
    }
  }
  std::string text;
  std::string error;
  if (inline_bytes) {
    if (!args.NoUnknownOptions(command)) return kStageUsage;
    if (!args.operands().empty()) {
      std::fprintf(stderr, "vekstage %s: give either a file or --bytes\n", command);
      return kStageUsage;
    }
    if (!ParseHexBytes(*inline_bytes, &code->bytes, &error)) {
      std::fprintf(stderr, "vekstage %s: --bytes: %s\n", command, error.c_str());
      return kStageUsage;
    }
    return kStageOk;
  }
  if (args.operands().size() != 1 || !args.NoUnknownOptions(command)) {
    std::fprintf(stderr, "vekstage %s: give one file or --bytes\n", command);
    return kStageUsage;
  }
  const std::string& file = args.operands()[0];
  if (int rc = ReadStageFile(file, &text); rc != kStageOk) return rc;
  if (!hexFile) {
    code->bytes.assign(text.begin(), text.end());
    code->file = file;
    return kStageOk;
  }
  if (!ParseHexBytes(text, &code->bytes, &error)) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    return kStageFailed;
  }
  return kStageOk;
}
