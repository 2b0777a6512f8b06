// Moving operand values: loading a value or its address into registers,
// pushing and popping it on the target stack, storing the primary register
// into an operand's storage and assigning a constant, with the registers that
// hold a value, the operand bytes that follow an opcode and the HL reuse of
// expression statements.
#pragma once

#include "codegen/operand.h"
#include "platform/types.h"
#include "support/addr24.h"

// The registers that hold one value, least significant first.
struct PrimaryRegister {
  struct Entry {
    i8 pair = 13, high = 13, low = 13;
    i8 bytes = 0;
  };
  Entry entries[2];
  i16 count = 0;
  i16 cursor = 0;
  i16 taken = 0;
  bool fixed = false;
  i16 total = 0;
  bool wideChar = false;

  void Clear();
  void AddRegister(int pair);
  void SelectRegister(int reg);
  void SelectForType(i32 type, int reg);
  int Take(int n);
  int NextPart(bool whole);
  int CurrentPair() const { return entries[cursor].pair; }
  int HighPart() const;
  bool Holds(int reg) const;
};

// Bytes of an instruction operand, handed out in order into the current
// code cache.
class OpcodeOperand {
 public:
  OpcodeOperand() = default;
  explicit OpcodeOperand(const object* constant);
  // Emits at most n bytes; returns the number emitted.
  int EmitBytes(int n);
  void Set(u32 v, int bytes);

  u8 data[4] = {0, 0, 0, 0};
  i16 count = 0;
  i16 position = 0;
};

enum : int { kMoveLoad = 10, kMoveStore = 11, kMoveStoreImmediate = 12 };

class CodeGenForObject {
 public:
  explicit CodeGenForObject(object* operand);

  void LoadObject(int reg, bool wantAddress, bool allowA);
  void LoadAddressOf(int reg);
  void PushObject(int reg);
  void PopObject(int reg);
  void StoreValue();
  void StoreConstant(object* constant);
  void AdjustStackAfterCall(i16 n);

  void Classify();
  bool PrepareLoad();
  void LoadValue();
  void LoadBytes();
  void StoreRegisters();
  void StoreBytes();
  void MoveBytes(int direction, int count);
  void PushRegisters();
  void PopRegisters();
  void SetTargetRegister(int reg);
  void MoveLToA();
  void PrepareOperandBytes(int addressingClass, object* o);
  void EmitOperandBytes(int addressingClass);

  int operandClass = 6;
  OpcodeOperand immediate;
  bool wantA = false;
  i16 displacementValue = 0;
  object* operand;
  u16 byteOffset = 0;
  PrimaryRegister registers;
  u16 addressLow = 0;
  bool immediateMade = false;

 private:
  void LoadRegisterFrom(int reg);
  void MoveAddressFromHl(int reg);
  void CheckCollision(int reg, bool asAddress);
  bool ReuseStoredHl(int reg, ADDR24 moveStart);
  void StoreThroughPushedAddress();
  // The I/O prefix byte before each access of a device register.
  void EmitIoPrefix();
};

// The moves of one operand.
class MoveObject : public CodeGenForObject {
 public:
  using CodeGenForObject::CodeGenForObject;
};

int AddressingClassOf(const object* o);
void LoadRegisterConstant(int reg, i32 v);
void AdjustStack(i16 n);
int SignedValueSize(i32 v);
void EmitImmediateByte(i32 v);
void EmitImmediateWord(i32 v);

extern i16 gMoveStepBytes;
// The last store of HL: the code address after it, its class and place.
extern ADDR24 gLastHlStoreEnd;
extern i32 gLastHlStoreClass;
extern i32 gLastHlStorePlace;
extern u8 gReuseStoredHl;
extern u8 gZeroByBool;
// Set by the statement compiler around a loop's bottom test: the test's first
// load into HL is left out when the increment just stored HL there.
extern u8 gLoopBottomTest;
// Nothing in HL can be trusted any more: a label or jump target, or a
// function start. (A load of HL is also skipped only when no code byte and no
// symbol definition came between the store and the load.)
void ForgetLastHlStore();
