/*
 * Turns the automatic entries of the local symbol table into map symbols, so it has to run while
 * that table and gFunction still describe the same function.
 */
#include "frontend/frame_map.h"

#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/type_sizes.h"
#include "frontend/declarations.h"
#include "frontend/function_compiler.h"
#include "image/map_file.h"

void AddFrameSymbolsToMap(const std::string& function) {
  const FunctionState& f = gFunction;
  for (const auto& owned : gLocalSymTable.entries) {
    const SymbolEntry* e = owned.get();
    // A void entry is dropped only when its modifiers are 0.
    if (e->kind != kSymAuto || (e->type == kTypeVoid && e->modifiers == 0)) continue;
    MapSymbol m;
    m.kind = kSymAuto;
    m.name = function + ":" + e->name;
    m.size = DeclaredSize(e->modifiers, e->type, e->dims);
    m.file = e->file != nullptr ? e->file : "";
    m.line = e->line;
    m.typeText = DescribeDeclType(static_cast<u32>(e->modifiers), static_cast<i16>(e->type));
    // With SP addressing, value -4, localsSize 10 and prologExtra 2 give offset 8.
    m.ixRelative = f.ixFrame;
    // Below SP's place after the prolog lie the locals and the saved
    // registers of the register variables.
    m.frameOffset = f.ixFrame ? e->value : e->value + f.localsSize + f.prologExtra;
    AddMapSymbol(m);
  }
}
