// Subcommands of the stage tool. Each subcommand lives in its own source file
// and registers itself with VEK_STAGE_COMMAND.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "isa/cpu_kind.h"
#include "support/link_section.h"

// The command line of one subcommand, with the options every subcommand shares.
class StageArgs {
 public:
  StageArgs(CpuKind cpu, std::vector<std::string> args) : cpu_(cpu), args_(std::move(args)) {}

  CpuKind cpu() const { return cpu_; }
  // Removes "--name" and returns whether it was there.
  bool TakeFlag(const std::string& name);
  // Removes "--name VALUE" or "--name=VALUE" and returns the value.
  std::optional<std::string> TakeOption(const std::string& name);
  // What is left once the options are taken: the files and other operands.
  const std::vector<std::string>& operands() const { return args_; }
  // Reports a leftover "--option" as an error (an option that takes a value
  // but came last, without it, as a missing operand); true when there is none.
  bool NoUnknownOptions(const char* command) const;

 private:
  CpuKind cpu_;
  std::vector<std::string> args_;
  std::vector<std::string> valued_;  // the options asked for with a value
};

// Its size is its alignment: the commands' link section is an array of them.
struct alignas(64) StageCommand {
  const char* name;
  const char* usage;    // operands and options after the name
  const char* summary;  // one line for --help
  int (*run)(StageArgs& args);
  // Run first, while the process has one thread (null: nothing): what must
  // hold in every thread the command starts, such as its blocked signals.
  void (*atStart)() = nullptr;
};

static_assert(sizeof(StageCommand) == alignof(StageCommand), "the commands' section is an array");

// The registered subcommands, in link order (constant data: no code runs to
// register them).
std::span<const StageCommand> StageCommands();
// The subcommand of that name, or null.
const StageCommand* FindStageCommand(const char* name);

// Runs the subcommand; what a layer below throws and the subcommand does not
// catch ends it with "vekstage NAME: error NUMBER: TEXT" (status 1), never
// the process.
int RunStageCommand(const StageCommand& command, StageArgs& args);

#define VEK_STAGE_CONCAT2(a, b) a##b
#define VEK_STAGE_CONCAT(a, b) VEK_STAGE_CONCAT2(a, b)
#define VEK_STAGE_COMMAND(...)           \
  VEK_IN_LINK_SECTION(vek_stage_commands) \
  static const StageCommand VEK_STAGE_CONCAT(kStageCommand, __LINE__) { __VA_ARGS__ }

// Prints one diagnostic as FILE:LINE:COL: error|warning NNN: text
void PrintStageDiagnostic(std::FILE* out, const std::string& file, int line, int column, bool isError,
                          int number, const std::string& text);

// Exit codes of every subcommand: done; the input has errors (diagnostics
// printed); a wrong command line; an input file (or the language module)
// cannot be read; the program stopped with a run-time error; the cycle or
// time limit; a link failure.
enum : int {
  kStageOk = 0,
  kStageFailed = 1,
  kStageUsage = 2,
  kStageNoInput = 3,
  kStageRunError = 4,
  kStageLimit = 5,
  kStageLinkFailed = 6,
};

// The most bytes an input of each kind may have: one that goes past its bound
// is read no further (an endless device such as /dev/zero ends too).
struct StageInputBound {
  size_t bytes;
  const char* what;  // named in the report
};
inline constexpr StageInputBound kSourceBound{size_t{16} << 20, "a source file"};
inline constexpr StageInputBound kProgramInputBound{size_t{4} << 20, "a program's standard input"};
inline constexpr StageInputBound kScriptBound{size_t{16} << 20, "a script"};
inline constexpr StageInputBound kDataBound{size_t{64} << 20, "an input file"};

// Reads a whole input file as bytes: every subcommand reads its files here.
// "-" is standard input. A file that cannot be read (missing, a directory,
// unreadable) prints "vekstage: FILE: cannot read: REASON" on standard error
// and gives kStageNoInput, as does one longer than its bound ("longer than N
// bytes, the bound of WHAT"); else kStageOk.
int ReadStageFile(const std::string& path, std::string* contents, const StageInputBound& bound = kDataBound);
// The report of an input longer than its bound, as above; kStageNoInput.
int ReportStageInputTooLong(const std::string& path, const StageInputBound& bound);
// The same check, for one who reads a regular file again itself: its bytes
// are read through but not kept (kept false, contents empty); any other
// file's are kept.
int ReadStageFileUnlessRegular(const std::string& path, std::string* contents, bool* kept,
                               const StageInputBound& bound);
