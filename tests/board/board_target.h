// The boards the end-to-end tests run against: a line (pseudo-terminal or
// TCP) and a processor, named for the test's parameter.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "isa/cpu_kind.h"

enum class Line { kPty, kTcp };

struct Target {
  Line line;
  CpuKind cpu;
};

// The answer time the fault tests give the link on a line (a serial line
// resends on it) and how long a delayed frame is held: past one time-out, so
// that its request goes again and its answer comes late.
inline int TimeoutMs(Line line) { return line == Line::kPty ? 100 : 1000; }
inline int DelayMs(Line line) { return TimeoutMs(line) * 3 / 2; }

inline std::string Name(const ::testing::TestParamInfo<Target>& info) {
  return std::string(info.param.line == Line::kPty ? "Pty" : "Tcp") +
         (info.param.cpu == CpuKind::Quendle ? "Quendle" : "Z180");
}
