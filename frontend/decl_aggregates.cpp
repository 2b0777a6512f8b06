// Structure, union and enumeration specifiers: their tags, members and
// enumerators.
#include <algorithm>
#include <cstring>

#include "frontend/declarations.h"
#include "frontend/expression_compiler.h"
#include "frontend/front_end_state.h"
#include "frontend/text_helpers.h"
#include "compcore/input/char_class.h"
#include "compcore/input/read_identifier.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/input/seam_front_end.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "compcore/symbols/type_sizes.h"
#include "resources/message_names.h"
#include "support/scoped_value.h"

namespace {

const char* TagKindWord(int kind) { return kind == kTagUnion ? "union" : kind == kTagEnum ? "enum" : "struct"; }

bool ReadTagName(char* name) {
  SkipBlanks();
  name[0] = 0;
  return IsIdentStart(*gSrcCursor) && ReadIdentifier(name, 1) != 0;
}

// A tag used without a body: its code, or the messages for a missing or
// other kind of tag.
i16 UseTag(const char* name, int kind, int undeclaredMsg) {
  int code = FindTag(name);
  if (code < 0) {
    ReportErrorHere(undeclaredMsg, name);
    return -1;
  }
  int found = GetTagKind(code);
  if (found != kind) {
    ReportErrorHere(kMsgTagKind, name, TagKindWord(found), TagKindWord(kind));
    return -1;
  }
  return static_cast<i16>(code);
}

// A member declaration without a declarator declares no member: a tag's
// definition declares the tag (or an enumeration its constants); a structure or
// union without a tag would be an anonymous member.
void RefuseAnonymousMember(i16 type) {
  if (type < kFirstTagCode || GetTagKind(type) == kTagEnum) return;
  const char* tag = GetTagName(type);
  if (tag == nullptr || tag[0] == 0) ReportErrorHere(kMsgAnonymousMemberNotInDialect);
}

// A bit-field's width after the member's declarator: refused, and passed up
// to the ',' or ';' that follows it.
void RefuseBitField() {
  SkipBlanks();
  if (*gSrcCursor != ':') return;
  ReportErrorHere(kMsgBitFieldNotInDialect);
  while (*gSrcCursor != 0 && std::strchr(",;}", *gSrcCursor) == nullptr) ConsumeChar();
}

// The members of one declaration inside the braces. Returns false when the
// member had no type (the structure is given up).
bool ParseMemberDeclaration(int code, i16 kind, i16* offset, i16* size) {
  SkipBlanks();
  gDecl.sharedProtected = 0;
  if (MatchToken("shared")) {
    gDecl.sharedProtected = 1;
  } else if (MatchToken("protected")) {
    gDecl.sharedProtected = 2;
  }
  gDeclState.typedefSymbol = nullptr;
  gDecl.baseQualifier = 0;
  SkipBlanks();
  if (MatchToken("volatile")) ReportErrorHere(kMsgVolatileNotTakenHere);
  SkipBlanks();
  if (MatchToken("const")) gDecl.baseQualifier |= 4;
  i16 type = ParseTypeSpecifier();
  if (type == 0) {
    SkipBlanks();
    char* cursor = gSrcCursor;
    i16 column = gSrcColumn;
    char name[kMaxIdentifierBytes + 1];
    if (IsIdentStart(*gSrcCursor) && ReadIdentifier(name, 0) != 0) {
      SymbolEntry* e = LookupLocalThenGlobal(name, 0);
      if (e != nullptr && (e->kind == kSymGlobalTypedef || e->kind == kSymLocalTypedef)) {
        gDeclState.typedefSymbol = e;
        type = static_cast<i16>(e->type);
      }
    }
    if (type == 0) {
      gSrcCursor = cursor;
      gSrcColumn = column;
      ReportErrorHere(kMsgMemberTypeExpected);
      return false;
    }
  }
  if (type < 0) type = kTypeInt;
  SkipBlanks();
  if (*gSrcCursor == ';') {
    RefuseAnonymousMember(type);
    ExpectWord(";");
    return true;
  }
  for (;;) {
    ParseTypeDeclarator(type, 1);
    DeclaratorState& s = gDeclState;
    bool incomplete = type >= kFirstTagCode && IsTagComplete(type) == 0;
    if (incomplete && !ReachesBaseThroughPointer(s.modifiers)) {
      ReportErrorHere(kMsgIncompleteMember);
    } else {
      i16 memberKind = gScopeLevel != 0 ? kSymLocalMember : kSymGlobalMember;
      SymbolTableDesc* first = gScopeLevel != 0 ? &gLocalSymTable : &gGlobalSymTable;
      SymbolEntry* member = LookupSymbol(s.name, 1, first);
      if (member == nullptr && first == &gLocalSymTable) member = LookupSymbol(s.name, 1, &gGlobalSymTable);
      i16 at = kind == kTagUnion ? 0 : *offset;
      if (member != nullptr) {
        if (member->value != at || static_cast<u32>(member->modifiers) != s.modifiers || member->type != type)
          ReportDuplicateName(s.name);
      } else {
        std::string decorated = DecoratedLocalName(s.name, code);
        member = DeclareSymbol(decorated.c_str(), static_cast<i32>(s.modifiers), type, at, memberKind, s.dims,
                               static_cast<u16>(s.dimCount));
        MarkSharedProtected(member);
      }
      if (s.totalSize == 0) ReportErrorHere(kMsgSizeZero);
      if (kind == kTagUnion) {
        *size = std::max(*size, s.totalSize);
      } else {
        *offset = static_cast<i16>(*offset + s.totalSize);
        *size = *offset;
      }
      if (member != nullptr) {
        TakeCalleePrototype(member);
        AddTagMember(code, member);
      }
    }
    RefuseBitField();
    if (!TakeChar(',')) break;
  }
  ExpectWord(";");
  return true;
}

}  // namespace

i16 ParseStructOrUnion(i16 kind) {
  char name[kMaxIdentifierBytes + 1];
  ReadTagName(name);
  if (!TakeChar('{')) return UseTag(name, kind, kMsgUndeclaredTag);
  // The outer declaration's declarator record comes back after the members.
  DeclaratorState outer = gDeclState;
  u32 outerQualifier = gDecl.baseQualifier;
  i16 outerShared = gDecl.sharedProtected;
  int code = DeclareTag(kind, name);
  if (code == -1) {
    ReportDuplicateName(name);
    code = FindTag(name);
  }
  if (code < kFirstTagCode) return -1;
  i16 offset = 0;
  i16 size = 0;
  i16 result = static_cast<i16>(code);
  while (!TakeChar('}')) {
    if (gEndOfInput != 0) break;
    if (!ParseMemberDeclaration(code, kind, &offset, &size)) {
      result = -1;
      // Give the structure up: pass its remaining members.
      while (*gSrcCursor != 0 && *gSrcCursor != '}') ConsumeChar();
      TakeChar('}');
      break;
    }
  }
  SetTagSize(code, size);
  MarkTagComplete(code);
  gDeclState = outer;
  gDecl.baseQualifier = outerQualifier;
  gDecl.sharedProtected = outerShared;
  return result;
}

i16 ParseEnum() {
  char name[kMaxIdentifierBytes + 1];
  ReadTagName(name);
  if (!TakeChar('{')) {
    UseTag(name, kTagEnum, kMsgUndeclaredEnum);
    return kTypeInt;
  }
  if (name[0] != 0) {
    int code = DeclareTag(kTagEnum, name);
    if (code == -1) ReportDuplicateName(name);
  }
  i32 counter = 0;
  i16 kind = gScopeLevel != 0 ? kSymLocalEnumConst : kSymGlobalEnumConst;
  for (;;) {
    SkipBlanks();
    if (gEndOfInput != 0) {
      ReportErrorHere(kMsgEnumUnclosed);
      break;
    }
    char item[kMaxIdentifierBytes + 1];
    if (!IsIdentStart(*gSrcCursor) || ReadIdentifier(item, 1) == 0) {
      ReportErrorHere(kMsgEnumNameExpected);
      // Pass to the end of the list.
      while (*gSrcCursor != 0 && *gSrcCursor != '}' && *gSrcCursor != ';') ConsumeChar();
      if (!TakeChar('}')) ReportErrorHere(kMsgEnumUnclosed);
      break;
    }
    if (TakeChar('=')) {
      SkipBlanks();
      gConstType = 0;
      counter = FrontEnd().EvalConstLong();
      // A char or an int; an unsigned or long value is taken as an int.
      if (gConstType > kTypeUnsignedLong) {
        ReportErrorHere(kMsgEnumValueType);
      } else if (gConstType >= kTypeUnsigned || counter < -0x8000 || counter > 0x7FFF) {
        ReportTrivialWarningHere(kMsgEnumValueWide);
      }
    }
    DeclareSymbol(item, 4, kTypeInt, static_cast<i16>(counter), kind, nullptr, 0);
    counter = static_cast<i16>(counter) + 1;
    if (TakeChar(',')) continue;
    if (TakeChar('}')) break;
    ReportErrorHere(kMsgEnumSeparator);
    // A missing comma: the next enumerator follows.
    if (IsIdentStart(*gSrcCursor)) continue;
    if (*gSrcCursor == ';' || *gSrcCursor == 0) {
      ReportErrorHere(kMsgEnumUnclosed);
      break;
    }
    ConsumeChar();
  }
  return kTypeInt;
}
