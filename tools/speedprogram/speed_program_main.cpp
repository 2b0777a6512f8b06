// vekspeedprogram quendle|z180|portable LINES: prints the generated program
// of the compile speed measurements (tools/speedprogram/speed_program.h).
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/speedprogram/speed_program.h"

// Checks both arguments before generating anything: a wrong argument count, an unknown form or a
// bad line count prints the usage text to standard error and returns 2, so standard output gets
// the program or nothing.
int main(int argc, char** argv) {
  int lines = 0;
  const char* count = argc == 3 ? argv[2] : "";
  auto [end, ec] = std::from_chars(count, count + std::strlen(count), lines);
  SpeedProgramForm form = SpeedProgramForm::Portable;
  bool known = argc == 3;
  if (known && std::strcmp(argv[1], "quendle") == 0) {
    form = SpeedProgramForm::Quendle;
  } else if (known && std::strcmp(argv[1], "z180") == 0) {
    form = SpeedProgramForm::Z180;
  } else if (!known || std::strcmp(argv[1], "portable") != 0) {
    known = false;
  }
  // The test of *end refuses trailing text: "500x" parses as 500 but stops at the x.
  if (!known || ec != std::errc() || *end != '\0' || lines < 50) {
    std::fprintf(stderr, "usage: vekspeedprogram quendle|z180|portable LINES (at least 50)\n");
    return 2;
  }
  std::fputs(SpeedProgram(form, lines).c_str(), stdout);
  return 0;
}
