// The simulated board's processor: both instruction sets, 1 MB of physical
// memory behind the memory-management unit, two I/O spaces and a cycle count.
// sim/README.md documents the behaviour chosen for the Quendle-only
// instructions.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "isa/cpu_kind.h"
#include "platform/types.h"
#include "platform/zeroed_array.h"


enum class SimStop : u8 {
  None,
  Halt,        // Z180 halt; pc is past it
  Sleep,       // Z180 slp; pc is past it
  Rst28,       // rst 28h reached; pc is at it, not executed
  Trap,        // an opcode the instruction set does not define; pc is at its first byte
  CycleLimit,  // the cycle budget of Run is used up
};

enum class SimIoSpace : u8 { Internal = 0, External = 1 };

// Receives the processor's I/O. The default bus keeps the last byte written to
// each port and gives it back on a read.
class SimIoDevice {
 public:
  virtual ~SimIoDevice() = default;
  virtual u8 In(SimIoSpace space, u16 port) = 0;
  virtual void Out(SimIoSpace space, u16 port, u8 value) = 0;
};

// Indices of the 8-bit registers, as the opcodes number them; 6 holds F.
enum SimReg8 : u8 { kRegB = 0, kRegC, kRegD, kRegE, kRegH, kRegL, kRegF, kRegA };

struct SimRegisters {
  std::array<u8, 8> main{};  // b c d e h l f a
  std::array<u8, 8> alt{};   // the alternate set, same order
  u16 ix = 0, iy = 0, sp = 0, pc = 0;
  u8 i = 0;    // Z180 i; Quendle iir
  u8 r = 0;    // Z180 r; Quendle eir
  u8 xpc = 0;  // Quendle window register
  u8 ip = 0;   // Quendle interrupt-priority stack
  u8 im = 0;   // Z180 interrupt mode
  bool iff1 = false, iff2 = false;

  u16 Pair(int hi) const { return static_cast<u16>(main[hi] << 8 | main[hi + 1]); }
  u16 AltPair(int hi) const { return static_cast<u16>(alt[hi] << 8 | alt[hi + 1]); }
  void SetPair(int hi, u16 v) {
    main[hi] = static_cast<u8>(v >> 8);
    main[hi + 1] = static_cast<u8>(v);
  }
  u16 bc() const { return Pair(kRegB); }
  u16 de() const { return Pair(kRegD); }
  u16 hl() const { return Pair(kRegH); }
  u16 af() const { return static_cast<u16>(main[kRegA] << 8 | main[kRegF]); }
  u16 af2() const { return static_cast<u16>(alt[kRegA] << 8 | alt[kRegF]); }
  u8 a() const { return main[kRegA]; }
  u8 f() const { return main[kRegF]; }
};

// Flag bits of F.
inline constexpr u8 kFlagS = 0x80, kFlagZ = 0x40, kFlagH = 0x10, kFlagPV = 0x04, kFlagN = 0x02, kFlagC = 0x01;

class SimCpu {
 public:
  static constexpr u32 kMemorySize = 0x100000;

  explicit SimCpu(CpuKind kind);

  CpuKind kind() const { return kind_; }
  // Registers, memory-management registers and counters to their start values;
  // memory and the I/O ports keep their contents.
  void Reset();

  SimRegisters& regs() { return regs_; }
  const SimRegisters& regs() const { return regs_; }

  // Physical memory (1 MB; addresses wrap).
  u8 ReadPhysical(u32 physical) const { return memory_[physical & (kMemorySize - 1)]; }
  void WritePhysical(u32 physical, u8 value) { memory_[physical & (kMemorySize - 1)] = value; }
  void LoadPhysical(u32 physical, const u8* bytes, size_t count);
  // Memory as the program sees it at a logical address, through the MMU.
  u32 ToPhysical(u16 logical) const { return (pageBase_[logical >> 12] + logical) & (kMemorySize - 1); }
  u8 ReadLogical(u16 logical) const { return memory_[ToPhysical(logical)]; }
  void WriteLogical(u16 logical, u8 value) { memory_[ToPhysical(logical)] = value; }
  u16 ReadLogicalWord(u16 logical) const;
  // A word pushed on or popped from the stack at SP.
  void Push(u16 value);
  u16 Pop();

  // Memory-management registers. The Quendle maps E000h-FFFFh through xpc and
  // the data and stack segments through segsize, dataseg and stackseg
  // (internal I/O 13h, 12h, 11h); the Z180 maps through cbar, cbr and bbr
  // (I/O 3Ah, 38h, 39h).
  void SetXpc(u8 value);
  u8 segsize() const { return segsize_; }
  u8 dataseg() const { return dataseg_; }
  u8 stackseg() const { return stackseg_; }
  u8 cbar() const { return cbar_; }
  u8 cbr() const { return cbr_; }
  u8 bbr() const { return bbr_; }
  // The register that selects the page at E000h: xpc, or cbr on the Z180.
  u8 WindowPage() const { return kind_ == CpuKind::Quendle ? regs_.xpc : cbr_; }

  // I/O. Without a device the ports remember what was written.
  void SetIoDevice(SimIoDevice* device) { ioDevice_ = device; }
  u8 In(SimIoSpace space, u16 port);
  void Out(SimIoSpace space, u16 port, u8 value);

  // rst 28h stops the run when set (the debugger's breakpoint); otherwise it
  // executes as a restart.
  void SetStopAtRst28(bool stop) { stopAtRst28_ = stop; }

  // Executes one instruction (with its prefixes).
  SimStop Step();
  // Executes until a stop or until at least maxCycles more cycles are counted.
  SimStop Run(u64 maxCycles);

  u64 cycles() const { return cycles_; }
  u64 instructions() const { return instructions_; }
  SimStop lastStop() const { return lastStop_; }
  // Logical address of the instruction that stopped the run (trap, rst 28h, halt, slp).
  u16 stopAddress() const { return stopAddress_; }

 private:
  template <int M>
  void ExecMain(u8 op);
  template <int M>
  void ExecIndex(u8 prefix);
  template <int M>
  void ExecEd();
  template <int M>
  void ExecCb(u16 address, u8 op, bool indexed);
  template <int M>
  void ExecPrefixed(u8 prefix);
  template <int M>
  void Alu(int operation, u8 value);
  template <int M>
  u8 ReadData(u16 address);
  template <int M>
  void WriteData(u16 address, u8 value);
  template <int M>
  void BlockMove(u8 op);

  u8 Fetch() {
    ++fetched_;
    return ReadLogical(regs_.pc++);
  }
  u16 FetchWord();
  bool Condition(int cc) const;
  u8 LogicPV(u8 value) const;
  void Trap();
  void UpdateMapping();
  bool IoWriteHandled(SimIoSpace space, u16 port, u8 value);
  u8 RotateShift(int kind, u8 value, u8* flags) const;

  CpuKind kind_;
  bool quendle_;
  SimRegisters regs_;
  ZeroedArray<u8> memory_;  // zero until written; untouched pages cost nothing
  std::array<u32, 16> pageBase_{};
  ZeroedArray<u8> ports_;  // 2 x 64 KB
  SimIoDevice* ioDevice_ = nullptr;
  u8 segsize_ = 0xFF, dataseg_ = 0, stackseg_ = 0;
  u8 cbar_ = 0xF0, cbr_ = 0, bbr_ = 0;
  bool stopAtRst28_ = true;
  u64 cycles_ = 0;
  u64 instructions_ = 0;
  u16 start_ = 0;
  u32 fetched_ = 0;
  u32 cycleValue_ = 0;  // cycles of the instruction being executed; 0: 4 per byte
  u32 extra_ = 0;       // prefix cycles
  u32 prefixes_ = 0;    // prefixes of the instruction so far
  static constexpr u32 kMaxPrefixes = 4;
  SimStop stop_ = SimStop::None;
  SimStop lastStop_ = SimStop::None;
  u16 stopAddress_ = 0;
};

const char* SimStopName(SimStop stop);
