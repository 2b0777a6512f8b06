/*
 * Assembles source lines into code bytes plus the addresses of the requested labels, from which
 * the hook table is then laid out.
 */
#include "tests/board/board_program.h"

#include <gtest/gtest.h>

#include "sim/board_hooks.h"
#include "tests/board/board_peer.h"
#include "tests/codegen/asm_fixture.h"

Program Assemble(CpuKind cpu, const std::vector<std::string>& lines, const std::vector<std::string>& names) {
  AsmSession session(cpu);
  session.Assemble(lines);
  EXPECT_TRUE(session.Messages().empty());
  Program program{session.Bytes(), {}};
  for (const std::string& name : names) {
    ADDR24 value = 0;
    EXPECT_TRUE(session.names.Lookup(name, &value)) << name;
    program.labels[name] = Addr24Logical(value);
  }
  return program;
}

std::vector<u8> HookTable(const Program& p) {
  auto at = [&p](const char* name) { return p.labels.count(name) ? p.labels.at(name) : u16{0}; };
  std::vector<u8> table(kBiosHookSignature, kBiosHookSignature + 3);
  table.push_back(kBiosHookVersionKbhit);
  // The order is the table's layout: eight low-byte-first words after three signature bytes and
  // the version, 20 bytes in all. A label missing from the program becomes 0.
  for (u16 v : {at("putc"), at("getc"), at("xexit"), at("watch"), at("tick"), at("tickPeriod"), u16{0}, at("kbhit")})
    table = Cat(table, U16(v));
  return table;
}
