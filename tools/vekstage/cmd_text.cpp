// vekstage text N...: prints numbered texts of the language module.
#include <charconv>
#include <cstdio>
#include <string>

#include "platform/resource_module.h"
#include "support/message_catalogue.h"
#include "tools/vekstage/stage_command.h"

namespace {

// An id the module lacks is reported and the loop goes on, so later texts still print and the
// status ends as kStageFailed. An operand that is no number returns at once, after the texts
// before it have been printed.
int RunText(StageArgs& args) {
  if (!args.NoUnknownOptions("text")) return kStageUsage;
  if (args.operands().empty()) {
    std::fprintf(stderr, "vekstage text: give at least one text number\n");
    return kStageUsage;
  }
  int rc = kStageOk;
  for (const std::string& operand : args.operands()) {
    int id = 0;
    auto [end, ec] = std::from_chars(operand.data(), operand.data() + operand.size(), id);
    // from_chars stops at the first character it can't use, so "12x" parses as 12 and only the end
    // test rejects it; a value too large for int sets ec.
    if (ec != std::errc() || end != operand.data() + operand.size()) {
      std::fprintf(stderr, "vekstage text: '%s' is not a number\n", operand.c_str());
      return kStageUsage;
    }
    if (gResModule->Find(id) == nullptr) {
      std::printf("%d: (no such text)\n", id);
      rc = kStageFailed;
      continue;
    }
    std::printf("%d: %s\n", id, LoadResString(id));
  }
  return rc;
}

}  // namespace

VEK_STAGE_COMMAND("text", "N...", "print numbered texts of the language module", RunText);
