// Checks generated code against an instruction table: every instruction is
// disassembled and assembled again alone with the processor's table, and must
// come back as the same bytes without a message.
#pragma once

#include <string>
#include <vector>

#include "isa/cpu_kind.h"
#include "support/addr24.h"

// The instructions that do not come back, as "address: bytes -> text"; empty
// when all do.
std::vector<std::string> RoundTripFailures(CpuKind cpu, ADDR24 address, const std::vector<u8>& bytes);
