/*
 * Runs operator code in one simulated memory with the library routines it calls. The constructor
 * links the routines, sets the code origin and declares each label at its linked address, which
 * gives the generated calls their targets. Run copies the routine image in before the session runs
 * its own code.
 */
#include "tests/codegen/operator_fixture.h"

#include "codegen/runtime_routines.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "image/emit_cache.h"
#include "image/origins.h"

const std::vector<std::string>& OperatorRoutineNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const RuntimeRoutine& r : RuntimeRoutines()) {
      // swap4_ is picked by name because its area is neither of the two.
      if (r.area == RtArea::Int || r.area == RtArea::Long || std::string(r.name) == "swap4_") all.push_back(r.name);
    }
    return all;
  }();
  return names;
}

OperatorSession::OperatorSession(CpuKind cpu, const std::vector<std::string>& names)
    : routines(LinkRoutines(cpu, names)), session(cpu) {
  ParseOriginDirective(1, gRootCodeCache, "operators 0x00 0x7000 0x1000 apply");
  session.asmSession.origin = MakeAddr24(0, kOperatorCodeAt);
  for (const auto& [name, address] : routines.labels) {
    SymbolEntry* s = DeclareSymbol(name.c_str(), 0, kTypeLabel, 0, kSymGlobal, nullptr, 0);
    if (s != nullptr) s->address = MakeAddr24(0, address);
  }
}

SimStop OperatorSession::Run(SimCpu& sim, u16 sp, u16 ix) {
  for (size_t i = 0; i < routines.code.size(); ++i) {
    sim.WriteLogical(static_cast<u16>(kRtCodeAt + i), routines.code[i]);
  }
  return session.Run(sim, sp, ix);
}

std::vector<std::string> OperatorSession::MissingRoutines() const {
  std::vector<std::string> missing;
  for (const RuntimeRoutine& r : RuntimeRoutines()) {
    // A routine is missing when the code left a fixup for it but the linked image has no label.
    if (routines.labels.count(r.name) == 0 && gGlobalFixups->Find(KxString(r.name)) != nullptr) {
      missing.push_back(r.name);
    }
  }
  return missing;
}
