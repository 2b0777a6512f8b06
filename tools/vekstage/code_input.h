// Target code for the disasm and run subcommands: a byte file, a file of hex
// bytes (--hex) or hex bytes on the command line (--bytes), and its address.
#pragma once

#include <string>
#include <vector>

#include "support/addr24.h"
#include "tools/vekstage/stage_command.h"

struct StageCode {
  std::vector<u8> bytes;
  ADDR24 address = 0;
  std::string file;  // the byte file read, empty for hex bytes
};

// Parses hex bytes: pairs of digits, blanks and commas between them, '#' to
// the end of a line is a comment. False with a message on bad input.
bool ParseHexBytes(const std::string& text, std::vector<u8>* bytes, std::string* error);
// "LLLL" or "BB:LLLL", hexadecimal.
bool ParseStageAddress(const std::string& text, ADDR24* address);
// Takes --bytes, --hex and --at from args and reads the code. Returns kStageOk,
// or the exit status after printing a message: kStageUsage for the command
// line, kStageNoInput for a file that cannot be read, kStageFailed for a hex
// file that is not hex bytes.
int ReadStageCode(StageArgs& args, const char* command, StageCode* code);
