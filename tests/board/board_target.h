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

inline std::string Name(const ::testing::TestParamInfo<Target>& info) {
  return std::string(info.param.line == Line::kPty ? "Pty" : "Tcp") +
         (info.param.cpu == CpuKind::Quendle ? "Quendle" : "Z180");
}
