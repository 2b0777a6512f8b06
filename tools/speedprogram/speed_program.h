// The generated program of the compile speed measurements: a given number of
// lines with ints, longs, arrays, structures, loops and switch. The Quendle
// form puts its functions in extended memory through a chain of
// extended-memory origins from 40000h, past the BIOS's in the first 256 KB of
// flash, up to the RAM at 80000h; the Z180 form declares no origins (its code
// runs to the end of a 256 KB flash). The portable form is plain C (no
// origins, no xmem) for other compilers.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

enum class SpeedProgramForm { Quendle, Z180, Portable };

inline std::string SpeedProgram(SpeedProgramForm form, int totalLines) {
  std::ostringstream text;
  int lines = 0;
  auto line = [&](const std::string& s) {
    text << s << '\n';
    ++lines;
  };
  const std::string xmem = form == SpeedProgramForm::Portable ? "" : "xmem ";
  line("int dkPutc();");
  line("struct rec { int a; long b; char tag[4]; };");
  if (form == SpeedProgramForm::Quendle) {
    for (int k = 1; k <= 32; ++k) {
      char directive[96];
      std::snprintf(directive, sizeof directive, "#xcodorg more%d 0x%02X 0xE000 0x2000 follows %s%s", k,
                    0x30 + 2 * k, k == 1 ? "xmemcode" : "more", k == 1 ? "" : std::to_string(k - 1).c_str());
      line(directive);
    }
  }
  int functions = 0;
  while (lines < totalLines - 40) {
    std::string f = std::to_string(functions);
    line("");
    line("/* function " + f + " */");
    line(xmem + "long work" + f + "(int n, long seed) {");
    line("  int i;");
    line("  int table[8];");
    line("  long acc;");
    line("  struct rec r;");
    line("  acc = seed;");
    line("  for (i = 0; i < 8; i++) {");
    line("    table[i] = n * i + " + std::to_string(functions % 97) + ";");
    line("    acc += (long)table[i] * 3L;");
    line("  }");
    line("  switch (n & 3) {");
    line("    case 0: acc += 1; break;");
    line("    case 1: acc -= 2; break;");
    line("    case 2: acc ^= 5L; break;");
    line("    default: acc = acc >> 1; break;");
    line("  }");
    line("  r.a = n;");
    line("  r.b = acc;");
    line("  r.tag[0] = 'w';");
    line("  while (n > 0) {");
    line("    n = n - 3;");
    line("    r.a += n;");
    line("  }");
    line("  return r.b + r.a;");
    line("}");
    ++functions;
  }
  line("");
  line("int main() {");
  line("  long total;");
  line("  total = 0L;");
  for (int g = 0; lines < totalLines - 4; g += functions / 16 + 1) {
    line("  total += work" + std::to_string(g % functions) + "(" + std::to_string(g % 7) + ", total);");
  }
  line("  dkPutc('0' + (int)(total & 7));");
  line("  return 0;");
  line("}");
  return text.str();
}
