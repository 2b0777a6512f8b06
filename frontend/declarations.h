// Declarations of the dialect, parsed by hand at the source cursor: modifier
// words, storage classes, type specifiers, declarators into the modifier word
// of gDeclState, and the declaration of the symbols with their storage.
#pragma once

#include <string>

#include "compcore/symbols/type_sizes.h"
#include "frontend/front_end_state.h"
#include "platform/types.h"

// One top-level item (topLevel 1) or the block of local declarations of a
// function (0). 1 when something was declared or defined, 0 when nothing
// could be parsed.
i16 CompileDeclaration(i16 topLevel);
struct SymbolEntry;
// The symbol just declared (none: nothing) takes the parameter list of the
// function its declarator reaches through a pointer.
void TakeCalleePrototype(SymbolEntry* e);
// The declaration's shared or protected word marks the symbol (none: nothing):
// four-byte loads and stores of it go through the helpers that keep them whole.
void MarkSharedProtected(SymbolEntry* e);
// True when a declaration starts at the cursor: a storage class, a type
// word or a typedef name stands there (nothing is read).
bool AtDeclarationStart();
// The type code at the cursor; 0 when no type word stands there, -1 when a
// structure or enumeration failed.
i16 ParseTypeSpecifier();
// A typedef name at the cursor: its type, with its derivations in the base
// qualifier; 0 with the cursor back where it was.
i16 ReadTypedefName();
// One declarator into gDeclState with its sizes. 0: not a function; 1: a
// function declarator with nothing inside the parentheses; 2: a function
// declarator followed by a parameter list (the cursor at it).
i16 ParseTypeDeclarator(i16 type, i16 fresh);
// The same without a name (casts and sizeof).
i16 ParseAbstractDeclarator(i16 type);
// Around the reading of a function declarator's parameter list (result 2 of
// ParseTypeDeclarator): when the list stands inside the declarator's
// parentheses, the cursor goes back to it, and after its ')' on to the end of
// the declarator.
class DeclaratorParameterList {
 public:
  DeclaratorParameterList();
  void End();

 private:
  InnerParameterList inner_;
};
// The comma-separated declarators of one declaration. context: 1 top level,
// 0 local, -1 old-style parameter declarations, -2 one prototype parameter.
// 1 after a function definition, 2 after message 517, else minus the bytes of
// the automatic variables declared.
i32 ParseDeclarator(i16 type, i16 storage, i16 context, i16 implicitType);
// The parameter list of a prototype, the cursor after '(': -1 empty, 0
// old-style names, 1 variadic, n + 1 for n typed parameters.
i32 ParsePrototypeParameters();
// The declarations between ')' and '{' of an old-style definition.
i16 ParseOldStyleParameters();
// totalSize and elementSize of gDeclState.
void ComputeDeclSize(i16 type);

// struct (0) or union (1) and enum, the cursor after the word.
i16 ParseStructOrUnion(i16 kind);
i16 ParseEnum();

// Derivation kinds of a modifier-word nibble.
inline u32 NearestDerivation(u32 modifiers) { return modifiers & 3; }
// Whether a pointer level stands between the declared name and its base type
// (a pointer, an array of pointers): the base is then reached only through it.
inline bool ReachesBaseThroughPointer(u32 modifiers) {
  for (; (modifiers & 3) != kDeriveNone; modifiers >>= 4)
    if ((modifiers & 3) == kDerivePointer) return true;
  return false;
}
inline bool IsConstObject(u32 modifiers) { return (modifiers & kConstMark) != 0; }
// The modifiers with the const mark of every level cleared: the shape of a value.
inline u32 WithoutConst(u32 modifiers) { return modifiers & ~(kConstMark * 0x11111111u); }
// The C text of a declared type for the map file ("int", "char*", "long[]").
std::string DescribeDeclType(u32 modifiers, i16 type);
