// The target library as the tests use it: target/ of the source tree copied to
// a scratch folder and indexed through its library directory file, and the
// routines of a module assembled for one processor with the modules they need,
// as automatic linking would pull them in.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "isa/cpu_kind.h"
#include "platform/types.h"

// One module of the index: the names its header declares and its body text.
struct TargetModule {
  std::string library;  // file name, e.g. "rt_int.lib"
  std::vector<std::string> names;
  std::string body;
};

// The index of the library directory file, read once per test process.
class TargetLibrary {
 public:
  static const TargetLibrary& Get();

  const std::vector<TargetModule>& modules() const { return modules_; }
  // The module that declares the name, or null.
  const TargetModule* ModuleOf(const std::string& name) const;
  // Base names of the libraries the directory file lists, in its order.
  const std::vector<std::string>& libraries() const { return libraries_; }

 private:
  TargetLibrary();
  std::vector<TargetModule> modules_;
  std::vector<std::string> libraries_;
};

// Code of one or more routines assembled at kRtCodeAt for a processor, with
// every module they need; __xexit__ is a stop (rst 28h) and prog_param an
// equate in RAM so that tests can fill its fields.
struct RtImage {
  std::vector<u8> code;
  std::map<std::string, u16> labels;  // every global label
  std::vector<std::string> modules;   // names of the modules linked, first name of each
  std::vector<std::string> problems;  // assembler messages and unresolved names
  u16 Address(const std::string& name) const;
};

inline constexpr u16 kRtCodeAt = 0x1000;
inline constexpr u16 kRtProgParam = 0xB000;

// Assembled once per processor, set of names and program, then kept. The
// program's lines (a test's own code) come first; the routines it calls are
// linked as well.
const RtImage& LinkRoutines(CpuKind cpu, const std::vector<std::string>& names,
                            const std::vector<std::string>& program = {});
