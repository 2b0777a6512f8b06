// What the unit loop and the declaration compiler need of the front end's
// later parts: the function compiler (prototypes and bodies), the expression
// compiler (initialiser values) and the chains of the code generator. The
// pending set (pending_parts.cpp) is in force until those parts install
// theirs: it records prototypes and reports every function definition
// plainly, and reads initialiser values through the constant evaluator.
#pragma once

#include <string>

#include "platform/types.h"

// One initialiser or xdata value as the expression compiler sees it.
struct InitValue {
  enum Kind : u8 {
    kConstant,   // value holds the bits of a constant of `type`
    kAddress,    // the address of a static object or function: name + offset
    kString,     // a string literal: text (without the zero), label
    kFrame,      // an automatic variable
    kComputed,   // a value computed at run time
    kFailed,     // reported already
  };
  Kind kind = kFailed;
  i16 type = 0;
  u32 modifiers = 0;
  i32 value = 0;
  std::string name;   // kAddress: the symbol
  i32 offset = 0;     // kAddress, kString: bytes added to the address
  bool function = false;
  std::string text;   // kString
  std::string label;  // kString: the pooled label
  bool runtimeCall = false;  // kComputed: the value needs a call (message 662 instead of 546)
};

class FrontEndParts {
 public:
  virtual ~FrontEndParts() = default;
  // A function declarator at the top level, with gDeclState filled and the
  // cursor after it (at the parameter list when kind is 2). Declares the
  // function; compiles its body when one follows. 1 when a body followed.
  virtual int CompileFunctionBody(i16 kind, i16 type, i16 storage, i32 placement) = 0;
  // Compiles the value at the cursor (up to ',', ';' or '}').
  virtual InitValue CompileInitializerValue() = 0;
  // The end of a unit: the global initialisation chain.
  virtual void EmitGlobalInitChain() = 0;
};

FrontEndParts& Parts();
// Installs a set (not owned); null restores the pending set.
void SetFrontEndParts(FrontEndParts* parts);
