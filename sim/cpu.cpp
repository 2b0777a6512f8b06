/*
 * Interprets the machine code of two related CPUs, the Z180 and the Quendle, one instruction at a
 * time. Step clears the per-instruction state and calls ExecMain, which decodes the opcode and
 * hands the CB, DD/FD and ED groups to ExecCb, ExecIndex and ExecEd. Prefix bytes re-enter
 * ExecMain with another template argument M, which redirects register writes and memory operands.
 * UpdateMapping rebuilds the table of page bases from the segment registers, so whatever changes
 * one has to call it. Handlers leave the time in cycleValue_ and extra_, and a reason to stop in
 * stop_, for Step to collect.
 */
#include "sim/cpu.h"

#include <cstring>
#include <utility>

#include "isa/cycle_tables.h"

namespace {

// Instruction modifiers set by prefixes: altd writes to the alternate
// registers, ioi and ioe send the operand's memory access to an I/O space.
constexpr int kAlt = 1;
constexpr int kIoi = 2;
constexpr int kIoe = 4;

constexpr u8 SZ(u8 v) { return static_cast<u8>((v & 0x80) | (v == 0 ? kFlagZ : 0)); }
constexpr u8 EvenParity(u8 v) { return __builtin_parity(v) ? 0 : kFlagPV; }

// Half carry and overflow come from XORs. a ^ b ^ res holds the carry into each bit, so bit 4 is
// the carry out of the low nibble. Overflow needs operands of one sign and a result of the other:
// 0x7F + 0x01 gives 0x80 with S, H and PV set and C clear.
u8 Add8(u8 a, u8 b, int carry, u8* f) {
  int r = a + b + carry;
  u8 res = static_cast<u8>(r);
  *f = static_cast<u8>(SZ(res) | ((a ^ b ^ res) & kFlagH) | ((~(a ^ b) & (a ^ res) & 0x80) ? kFlagPV : 0) |
                       (r > 0xFF ? kFlagC : 0));
  return res;
}

// r goes negative on a borrow, which becomes C: 0x00 - 0x01 gives 0xFF with C, H, S and N set.
// Overflow needs operands of different sign, as in 0x80 - 0x01 = 0x7F. Compare and neg use this
// too.
u8 Sub8(u8 a, u8 b, int carry, u8* f) {
  int r = a - b - carry;
  u8 res = static_cast<u8>(r);
  *f = static_cast<u8>(SZ(res) | ((a ^ b ^ res) & kFlagH) | (((a ^ b) & (a ^ res) & 0x80) ? kFlagPV : 0) |
                       kFlagN | (r < 0 ? kFlagC : 0));
  return res;
}

// S and H are taken from bits 15 and 12 by a shift of 8 onto the flag positions, and Z covers all
// 16 bits. Adding 0x0FFF and 0x0001 gives 0x1000 with H set.
u16 Adc16(u16 a, u16 b, int carry, u8* f) {
  u32 r = static_cast<u32>(a) + b + static_cast<u32>(carry);
  u16 res = static_cast<u16>(r);
  *f = static_cast<u8>(((res >> 8) & kFlagS) | (res == 0 ? kFlagZ : 0) | (((a ^ b ^ res) >> 8) & kFlagH) |
                       ((~(a ^ b) & (a ^ res) & 0x8000) ? kFlagPV : 0) | (r > 0xFFFF ? kFlagC : 0));
  return res;
}

u16 Sbc16(u16 a, u16 b, int carry, u8* f) {
  i32 r = static_cast<i32>(a) - b - carry;
  u16 res = static_cast<u16>(r);
  *f = static_cast<u8>(((res >> 8) & kFlagS) | (res == 0 ? kFlagZ : 0) | (((a ^ b ^ res) >> 8) & kFlagH) |
                       (((a ^ b) & (a ^ res) & 0x8000) ? kFlagPV : 0) | kFlagN | (r < 0 ? kFlagC : 0));
  return res;
}

}  // namespace

const char* SimStopName(SimStop stop) {
  switch (stop) {
    case SimStop::None: return "none";
    case SimStop::Halt: return "halt";
    case SimStop::Sleep: return "slp";
    case SimStop::Rst28: return "rst 28h";
    case SimStop::Trap: return "trap";
    case SimStop::CycleLimit: return "cycle limit";
  }
  return "none";
}

SimCpu::SimCpu(CpuKind kind)
    : kind_(kind), quendle_(kind == CpuKind::Quendle), memory_(kMemorySize), ports_(2 * 0x10000) {
  Reset();
}

// Puts registers, mapping and counters back but leaves memory_, ports_ and the I/O device as they
// are, so a loaded program survives a reset.
void SimCpu::Reset() {
  regs_ = SimRegisters{};
  segsize_ = 0xFF;
  dataseg_ = 0;
  stackseg_ = 0;
  cbar_ = 0xF0;
  cbr_ = 0;
  bbr_ = 0;
  cycles_ = 0;
  instructions_ = 0;
  stop_ = lastStop_ = SimStop::None;
  stopAddress_ = 0;
  UpdateMapping();
}

void SimCpu::LoadPhysical(u32 physical, const u8* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) WritePhysical(physical + static_cast<u32>(i), bytes[i]);
}

u16 SimCpu::ReadLogicalWord(u16 logical) const {
  return static_cast<u16>(ReadLogical(logical) | ReadLogical(static_cast<u16>(logical + 1)) << 8);
}

// The way to change xpc: on the Quendle, writing regs_.xpc alone would leave pageBase_ for pages
// 0xE and 0xF on the old bank.
void SimCpu::SetXpc(u8 value) {
  regs_.xpc = value;
  UpdateMapping();
}

// Each 4K page gets the bank of its segment, times 0x1000. The tests run from the top down because
// the upper segment wins. On the Quendle with segsize_ 0xD6, pages 0xE and 0xF use xpc, 0xD uses
// stackseg_, 6 to 0xC use dataseg_ and 0 to 5 have base 0. On the Z180 with cbar_ 0xF4, page 0xF
// uses cbr_, 4 to 0xE use bbr_ and the rest have base 0.
void SimCpu::UpdateMapping() {
  for (u32 page = 0; page < 16; ++page) {
    u32 bank = 0;
    if (quendle_) {
      if (page >= 0xE) bank = regs_.xpc;
      else if (page >= static_cast<u32>(segsize_ >> 4)) bank = stackseg_;
      else if (page >= static_cast<u32>(segsize_ & 0xF)) bank = dataseg_;
    } else {
      if (page >= static_cast<u32>(cbar_ >> 4)) bank = cbr_;
      else if (page >= static_cast<u32>(cbar_ & 0xF)) bank = bbr_;
    }
    pageBase_[page] = bank << 12;
  }
}

// Catches writes to the mapping registers before the I/O device or ports_ sees them, and rebuilds
// the table at once, so the next memory access already uses it. The port's high byte must be 0:
// 0x0138 is an ordinary port.
bool SimCpu::IoWriteHandled(SimIoSpace space, u16 port, u8 value) {
  if (space != SimIoSpace::Internal || (port & 0xFF00) != 0) return false;
  u8* reg = nullptr;
  if (quendle_) {
    if (port == 0x11) reg = &stackseg_;
    else if (port == 0x12) reg = &dataseg_;
    else if (port == 0x13) reg = &segsize_;
  } else {
    if (port == 0x38) reg = &cbr_;
    else if (port == 0x39) reg = &bbr_;
    else if (port == 0x3A) reg = &cbar_;
  }
  if (reg == nullptr) return false;
  *reg = value;
  UpdateMapping();
  return true;
}

u8 SimCpu::In(SimIoSpace space, u16 port) {
  if (space == SimIoSpace::Internal && (port & 0xFF00) == 0) {
    if (quendle_) {
      if (port == 0x11) return stackseg_;
      if (port == 0x12) return dataseg_;
      if (port == 0x13) return segsize_;
    } else {
      if (port == 0x38) return cbr_;
      if (port == 0x39) return bbr_;
      if (port == 0x3A) return cbar_;
    }
  }
  if (ioDevice_ != nullptr) return ioDevice_->In(space, port);
  return ports_[static_cast<size_t>(space) * 0x10000 + port];
}

void SimCpu::Out(SimIoSpace space, u16 port, u8 value) {
  if (IoWriteHandled(space, port, value)) return;
  if (ioDevice_ != nullptr) {
    ioDevice_->Out(space, port, value);
    return;
  }
  ports_[static_cast<size_t>(space) * 0x10000 + port] = value;
}

u16 SimCpu::FetchWord() {
  u8 lo = Fetch();
  u8 hi = Fetch();
  return static_cast<u16>(hi << 8 | lo);
}

// The high byte goes first, so the low byte ends at the lower address, where Pop and
// ReadLogicalWord expect it. SP is 16 bits and wraps from 0 to 0xFFFF.
void SimCpu::Push(u16 value) {
  WriteLogical(--regs_.sp, static_cast<u8>(value >> 8));
  WriteLogical(--regs_.sp, static_cast<u8>(value));
}

u16 SimCpu::Pop() {
  u8 lo = ReadLogical(regs_.sp++);
  u8 hi = ReadLogical(regs_.sp++);
  return static_cast<u16>(hi << 8 | lo);
}

// cc is the opcode's condition field: nz, z, nc, c, po, pe, p, m for 0 to 7. The flags are read
// from the main set even under altd.
bool SimCpu::Condition(int cc) const {
  u8 f = regs_.main[kRegF];
  switch (cc) {
    case 0: return !(f & kFlagZ);
    case 1: return (f & kFlagZ) != 0;
    case 2: return !(f & kFlagC);
    case 3: return (f & kFlagC) != 0;
    case 4: return !(f & kFlagPV);
    case 5: return (f & kFlagPV) != 0;
    case 6: return !(f & kFlagS);
    default: return (f & kFlagS) != 0;
  }
}

// Z180: even parity. Quendle: the logical flag, set when the high nibble of
// the result has a bit set.
u8 SimCpu::LogicPV(u8 value) const {
  if (quendle_) return (value & 0xF0) ? kFlagPV : 0;
  return EvenParity(value);
}

// Gives up on the instruction: pc goes back to its first byte, prefixes included, and Step counts
// neither cycles nor an instruction, so the caller can look at the bytes at stopAddress_.
void SimCpu::Trap() {
  stop_ = SimStop::Trap;
  stopAddress_ = start_;
  regs_.pc = start_;
}

// Kind 6, reached through default, is srl; ExecCb maps the opcode's 7 to it. carryIn comes from
// the main F. Since C is bit 0, carry can be ORed into the flags as it is: 0x81 under rlc gives
// 0x03 with C set.
u8 SimCpu::RotateShift(int kind, u8 v, u8* f) const {
  u8 carryIn = regs_.main[kRegF] & kFlagC;
  u8 res = 0;
  u8 carry = 0;
  switch (kind) {
    case 0: carry = v >> 7; res = static_cast<u8>(v << 1 | carry); break;                // rlc
    case 1: carry = v & 1; res = static_cast<u8>(v >> 1 | carry << 7); break;            // rrc
    case 2: carry = v >> 7; res = static_cast<u8>(v << 1 | carryIn); break;              // rl
    case 3: carry = v & 1; res = static_cast<u8>(v >> 1 | carryIn << 7); break;          // rr
    case 4: carry = v >> 7; res = static_cast<u8>(v << 1); break;                        // sla
    case 5: carry = v & 1; res = static_cast<u8>((v >> 1) | (v & 0x80)); break;          // sra
    default: carry = v & 1; res = static_cast<u8>(v >> 1); break;                        // srl
  }
  *f = static_cast<u8>(SZ(res) | LogicPV(res) | carry);
  return res;
}

// M holds at most one I/O bit, because the ioi and ioe cases keep just kAlt of the old M. Only
// operand accesses go through here; instruction fetches, pushes and pops stay in memory.
template <int M>
u8 SimCpu::ReadData(u16 address) {
  if constexpr ((M & kIoi) != 0) return In(SimIoSpace::Internal, address);
  else if constexpr ((M & kIoe) != 0) return In(SimIoSpace::External, address);
  else return ReadLogical(address);
}

template <int M>
void SimCpu::WriteData(u16 address, u8 value) {
  if constexpr ((M & kIoi) != 0) Out(SimIoSpace::Internal, address, value);
  else if constexpr ((M & kIoe) != 0) Out(SimIoSpace::External, address, value);
  else WriteLogical(address, value);
}

// Operands and the carry come from the main registers; W, the alternate set under altd, takes the
// result. Operation 7 is compare: the subtraction runs for its flags and A stays as it was.
template <int M>
void SimCpu::Alu(int operation, u8 v) {
  auto& W = (M & kAlt) ? regs_.alt : regs_.main;
  u8 a = regs_.main[kRegA];
  int carry = regs_.main[kRegF] & kFlagC;
  u8 f = 0;
  switch (operation) {
    case 0: W[kRegA] = Add8(a, v, 0, &f); break;
    case 1: W[kRegA] = Add8(a, v, carry, &f); break;
    case 2: W[kRegA] = Sub8(a, v, 0, &f); break;
    case 3: W[kRegA] = Sub8(a, v, carry, &f); break;
    case 4: W[kRegA] = static_cast<u8>(a & v); f = static_cast<u8>(SZ(a & v) | kFlagH | LogicPV(a & v)); break;
    case 5: W[kRegA] = static_cast<u8>(a ^ v); f = static_cast<u8>(SZ(a ^ v) | LogicPV(a ^ v)); break;
    case 6: W[kRegA] = static_cast<u8>(a | v); f = static_cast<u8>(SZ(a | v) | LogicPV(a | v)); break;
    default: Sub8(a, v, 0, &f); break;
  }
  W[kRegF] = f;
}

// Carries out one prefix by running the opcode after it with M extended. The next four bytes are
// read without moving pc, since the extra time depends on the instruction that follows, and extra_
// adds up over several prefixes. The limit stops memory filled with prefix bytes from recursing
// without end.
template <int M>
void SimCpu::ExecPrefixed(u8 prefix) {
  if (++prefixes_ > kMaxPrefixes) {  // a run of prefixes that applies to nothing
    Trap();
    return;
  }
  u16 at = regs_.pc;
  u32 packed = static_cast<u32>(ReadLogical(at)) << 24 | static_cast<u32>(ReadLogical(static_cast<u16>(at + 1))) << 16 |
               static_cast<u32>(ReadLogical(static_cast<u16>(at + 2))) << 8 |
               ReadLogical(static_cast<u16>(at + 3));
  extra_ += static_cast<u32>(PrefixExtraCycles(prefix, packed));
  ExecMain<M>(Fetch());
}

template <int M>
void SimCpu::ExecMain(u8 op) {
  auto& R = regs_.main;
  // In the loads and arithmetic below, sources come from R and results go to W: under kAlt, inc b
  // leaves B alone and puts B + 1 in B'.
  auto& W = (M & kAlt) ? regs_.alt : regs_.main;
  const u8 f = R[kRegF];
  cycleValue_ = kCyclesMain[op];

  auto setPair = [&](int hi, u16 v) {
    W[hi] = static_cast<u8>(v >> 8);
    W[hi + 1] = static_cast<u8>(v);
  };
  auto getRp = [&](int p) -> u16 { return p == 3 ? regs_.sp : regs_.Pair(p * 2); };
  auto setRp = [&](int p, u16 v) {
    if (p == 3) regs_.sp = v;
    else setPair(p * 2, v);
  };
  auto logic16 = [&](u16 v, u8 carry) {
    W[kRegF] = static_cast<u8>(((v >> 8) & kFlagS) | (v == 0 ? kFlagZ : 0) | ((v & 0xF000) ? kFlagPV : 0) | carry);
  };

  // y, z and p are the opcode's bit fields. y and z index the registers directly, with 6 standing
  // for the byte at (hl), and p picks bc, de, hl or sp: 0x4E has y 1 and z 6 and loads C from
  // (hl).
  const int y = (op >> 3) & 7;
  const int z = op & 7;
  const int p = y >> 1;

  if (op >= 0x40 && op < 0x80 && op != 0x76) {
    if (z == 6) W[y] = ReadData<M>(regs_.hl());
    else if (y == 6) WriteData<M>(regs_.hl(), R[z]);
    else W[y] = R[z];
    return;
  }
  if (op >= 0x80 && op < 0xC0) {
    Alu<M>(y, z == 6 ? ReadData<M>(regs_.hl()) : R[z]);
    return;
  }

  switch (op) {
    case 0x00: break;
    case 0x01: case 0x11: case 0x21: case 0x31: setRp(p, FetchWord()); break;
    case 0x02: WriteData<M>(regs_.bc(), R[kRegA]); break;
    case 0x12: WriteData<M>(regs_.de(), R[kRegA]); break;
    case 0x0A: W[kRegA] = ReadData<M>(regs_.bc()); break;
    case 0x1A: W[kRegA] = ReadData<M>(regs_.de()); break;
    case 0x03: case 0x13: case 0x23: case 0x33: setRp(p, static_cast<u16>(getRp(p) + 1)); break;
    case 0x0B: case 0x1B: case 0x2B: case 0x3B: setRp(p, static_cast<u16>(getRp(p) - 1)); break;
    case 0x09: case 0x19: case 0x29: case 0x39: {
      u16 hl = regs_.hl();
      u16 v = getRp(p);
      // The 32-bit sum keeps the carry in bit 16, so r >> 16 is C itself: 0x8000 + 0x8000 leaves
      // hl 0 and C set. S, Z and PV are kept, unlike in the ED adc.
      u32 r = static_cast<u32>(hl) + v;
      setPair(kRegH, static_cast<u16>(r));
      W[kRegF] = static_cast<u8>((f & (kFlagS | kFlagZ | kFlagPV)) | (((hl ^ v ^ r) >> 8) & kFlagH) | (r >> 16));
      break;
    }
    case 0x04: case 0x0C: case 0x14: case 0x1C: case 0x24: case 0x2C: case 0x34: case 0x3C: {
      u8 v = y == 6 ? ReadData<M>(regs_.hl()) : R[y];
      u8 res = static_cast<u8>(v + 1);
      if (y == 6) WriteData<M>(regs_.hl(), res);
      else W[y] = res;
      // C is kept. The other flags can be read off the result: a low nibble of 0 means a carry out
      // of it, and 0x80 can come only from 0x7F, the one signed overflow.
      W[kRegF] = static_cast<u8>((f & kFlagC) | SZ(res) | ((res & 0xF) == 0 ? kFlagH : 0) | (res == 0x80 ? kFlagPV : 0));
      break;
    }
    case 0x05: case 0x0D: case 0x15: case 0x1D: case 0x25: case 0x2D: case 0x35: case 0x3D: {
      u8 v = y == 6 ? ReadData<M>(regs_.hl()) : R[y];
      u8 res = static_cast<u8>(v - 1);
      if (y == 6) WriteData<M>(regs_.hl(), res);
      else W[y] = res;
      W[kRegF] = static_cast<u8>((f & kFlagC) | SZ(res) | kFlagN | ((res & 0xF) == 0xF ? kFlagH : 0) |
                                 (res == 0x7F ? kFlagPV : 0));
      break;
    }
    case 0x06: case 0x0E: case 0x16: case 0x1E: case 0x26: case 0x2E: case 0x3E: W[y] = Fetch(); break;
    case 0x36: {
      u8 n = Fetch();
      WriteData<M>(regs_.hl(), n);
      break;
    }
    case 0x07: case 0x0F: case 0x17: case 0x1F: {
      u8 a = R[kRegA];
      u8 carry = 0;
      u8 res = 0;
      if (op == 0x07) { carry = a >> 7; res = static_cast<u8>(a << 1 | carry); }
      else if (op == 0x0F) { carry = a & 1; res = static_cast<u8>(a >> 1 | carry << 7); }
      else if (op == 0x17) { carry = a >> 7; res = static_cast<u8>(a << 1 | (f & kFlagC)); }
      else { carry = a & 1; res = static_cast<u8>(a >> 1 | (f & kFlagC) << 7); }
      W[kRegA] = res;
      // The one-byte rotates keep S, Z and PV, which the CB forms set from the result through
      // RotateShift.
      W[kRegF] = static_cast<u8>((f & (kFlagS | kFlagZ | kFlagPV)) | carry);
      break;
    }
    case 0x08: {
      std::swap(regs_.main[kRegA], regs_.alt[kRegA]);
      std::swap(regs_.main[kRegF], regs_.alt[kRegF]);
      break;
    }
    case 0x10: {
      i8 d = static_cast<i8>(Fetch());
      u8 b = static_cast<u8>(R[kRegB] - 1);
      W[kRegB] = b;
      // B is lowered before the test, so a start value of 0 loops 256 times. The displacement
      // counts from the byte after it: 0xFE, or -2, jumps back to the djnz opcode.
      if (b != 0) regs_.pc = static_cast<u16>(regs_.pc + d);
      break;
    }
    case 0x18: {
      i8 d = static_cast<i8>(Fetch());
      regs_.pc = static_cast<u16>(regs_.pc + d);
      break;
    }
    case 0x20: case 0x28: case 0x30: case 0x38: {
      i8 d = static_cast<i8>(Fetch());
      if (Condition(y - 4)) regs_.pc = static_cast<u16>(regs_.pc + d);
      break;
    }
    case 0x22: {
      u16 nn = FetchWord();
      WriteData<M>(nn, R[kRegL]);
      WriteData<M>(static_cast<u16>(nn + 1), R[kRegH]);
      break;
    }
    case 0x2A: {
      u16 nn = FetchWord();
      u8 lo = ReadData<M>(nn);
      u8 hi = ReadData<M>(static_cast<u16>(nn + 1));
      setPair(kRegH, static_cast<u16>(hi << 8 | lo));
      break;
    }
    case 0x32: WriteData<M>(FetchWord(), R[kRegA]); break;
    case 0x3A: W[kRegA] = ReadData<M>(FetchWord()); break;
    case 0x27:
      if (quendle_) {  // add sp,d
        // d is widened with its sign to 16 bits, so a small negative one carries out of the
        // unsigned sum: 0x2000 plus -2 is 0x11FFE, which leaves sp 0x1FFE and C set. The other
        // flags stay.
        u16 d = static_cast<u16>(static_cast<i8>(Fetch()));
        u32 r = static_cast<u32>(regs_.sp) + d;
        regs_.sp = static_cast<u16>(r);
        W[kRegF] = static_cast<u8>((f & ~kFlagC) | (r >> 16));
      } else {  // daa
        u8 a = R[kRegA];
        u8 correction = 0;
        u8 carry = f & kFlagC;
        // Both tests look at the A from before the correction, hence 0x99 as the limit: 0x9A gets
        // 0x66 added and becomes 0x00 with C set. After a subtraction, told by N, the correction
        // is taken off instead.
        if ((f & kFlagH) || (a & 0xF) > 9) correction |= 0x06;
        if (carry || a > 0x99) {
          correction |= 0x60;
          carry = kFlagC;
        }
        u8 res = (f & kFlagN) ? static_cast<u8>(a - correction) : static_cast<u8>(a + correction);
        W[kRegA] = res;
        W[kRegF] = static_cast<u8>(SZ(res) | EvenParity(res) | carry | (f & kFlagN) | ((a ^ res) & kFlagH));
      }
      break;
    case 0x2F:
      W[kRegA] = static_cast<u8>(~R[kRegA]);
      W[kRegF] = static_cast<u8>(f | kFlagH | kFlagN);
      break;
    case 0x37: W[kRegF] = static_cast<u8>((f & (kFlagS | kFlagZ | kFlagPV)) | kFlagC); break;
    case 0x3F:
      W[kRegF] = static_cast<u8>((f & (kFlagS | kFlagZ | kFlagPV)) | ((f & kFlagC) ? kFlagH : kFlagC));
      break;
    case 0x76:
      if (quendle_) {
        // altd is added to M, so an ioi or ioe that came before it still applies.
        ExecPrefixed<M | kAlt>(op);
      } else {
        // Unlike after a trap, pc is already past the halt, so another Step goes on with the next
        // instruction.
        stop_ = SimStop::Halt;
        stopAddress_ = start_;
      }
      break;
    case 0xC0: case 0xC8: case 0xD0: case 0xD8: case 0xE0: case 0xE8: case 0xF0: case 0xF8:
      if (Condition(y)) {
        regs_.pc = Pop();
        cycleValue_ = 8;
      } else {
        cycleValue_ = 2;
      }
      break;
    case 0xC1: case 0xD1: case 0xE1: setPair(p * 2, Pop()); break;
    case 0xF1: {
      u16 v = Pop();
      W[kRegA] = static_cast<u8>(v >> 8);
      W[kRegF] = static_cast<u8>(v);
      break;
    }
    case 0xC5: case 0xD5: case 0xE5: Push(regs_.Pair(p * 2)); break;
    case 0xF5: Push(regs_.af()); break;
    case 0xC2: case 0xCA: case 0xD2: case 0xDA: case 0xE2: case 0xEA: case 0xF2: case 0xFA: {
      u16 nn = FetchWord();
      if (Condition(y)) regs_.pc = nn;
      break;
    }
    case 0xC3: regs_.pc = FetchWord(); break;
    case 0xCD: {
      u16 nn = FetchWord();
      Push(regs_.pc);
      regs_.pc = nn;
      break;
    }
    case 0xC9: regs_.pc = Pop(); break;
    case 0xC6: case 0xCE: case 0xD6: case 0xDE: case 0xE6: case 0xEE: case 0xF6: case 0xFE: Alu<M>(y, Fetch()); break;
    case 0xEF:
      if (stopAtRst28_) {
        // Stops as though the instruction had not run: pc is put back on it, nothing is pushed and
        // Step counts nothing.
        stop_ = SimStop::Rst28;
        stopAddress_ = start_;
        regs_.pc = start_;
        break;
      }
      Push(regs_.pc);
      regs_.pc = 0x28;
      break;
    case 0xD7: case 0xDF: case 0xE7: case 0xFF:
      Push(regs_.pc);
      // y * 8 is the target, so 0xDF goes to 0x18. The restarts to 0x00, 0x08 and 0x30 are handled
      // further down for the Z180 alone, as the Quendle uses those opcodes for ljp, lcall and mul.
      regs_.pc = static_cast<u16>(y * 8);
      break;
    case 0xD9:
      for (int i : {kRegB, kRegC, kRegD, kRegE, kRegH, kRegL}) std::swap(regs_.main[i], regs_.alt[i]);
      break;
    case 0xE9: regs_.pc = regs_.hl(); break;
    case 0xF9: regs_.sp = regs_.hl(); break;
    case 0xEB:
      if ((M & kAlt) != 0) {  // de <-> hl'
        std::swap(regs_.main[kRegD], regs_.alt[kRegH]);
        std::swap(regs_.main[kRegE], regs_.alt[kRegL]);
      } else {
        std::swap(regs_.main[kRegD], regs_.main[kRegH]);
        std::swap(regs_.main[kRegE], regs_.main[kRegL]);
      }
      break;
    case 0xCB: {
      u8 op2 = Fetch();
      cycleValue_ = kCyclesCb[op2];
      if (op2 >= 0x30 && op2 <= 0x37) {
        Trap();
        break;
      }
      ExecCb<M>(regs_.hl(), op2, false);
      break;
    }
    case 0xDD: case 0xFD: ExecIndex<M>(op); break;
    case 0xED: ExecEd<M>(); break;
    default:
      if (quendle_) {
        switch (op) {
          case 0xC4: {  // ld hl,(sp+n)
            // n is unsigned, 0 to 255, whereas the displacement from ix below is signed.
            u16 a = static_cast<u16>(regs_.sp + Fetch());
            u8 lo = ReadData<M>(a);
            setPair(kRegH, static_cast<u16>(ReadData<M>(static_cast<u16>(a + 1)) << 8 | lo));
            break;
          }
          case 0xD4: {  // ld (sp+n),hl
            u16 a = static_cast<u16>(regs_.sp + Fetch());
            WriteData<M>(a, R[kRegL]);
            WriteData<M>(static_cast<u16>(a + 1), R[kRegH]);
            break;
          }
          case 0xE4: {  // ld hl,(ix+d)
            u16 a = static_cast<u16>(regs_.ix + static_cast<i8>(Fetch()));
            u8 lo = ReadData<M>(a);
            setPair(kRegH, static_cast<u16>(ReadData<M>(static_cast<u16>(a + 1)) << 8 | lo));
            break;
          }
          case 0xF4: {  // ld (ix+d),hl
            u16 a = static_cast<u16>(regs_.ix + static_cast<i8>(Fetch()));
            WriteData<M>(a, R[kRegL]);
            WriteData<M>(static_cast<u16>(a + 1), R[kRegH]);
            break;
          }
          case 0xCC: {  // bool hl
            u16 v = regs_.hl() != 0 ? 1 : 0;
            setPair(kRegH, v);
            logic16(v, 0);
            break;
          }
          case 0xDC: {  // and hl,de
            u16 v = regs_.hl() & regs_.de();
            setPair(kRegH, v);
            logic16(v, 0);
            break;
          }
          case 0xEC: {  // or hl,de
            u16 v = regs_.hl() | regs_.de();
            setPair(kRegH, v);
            logic16(v, 0);
            break;
          }
          case 0xF3: {  // rl de
            u16 de = regs_.de();
            // The old C enters at bit 0 and old bit 15 leaves as the new C: 0x8000 with C set
            // becomes 0x0001 with C set.
            u16 v = static_cast<u16>(de << 1 | (f & kFlagC));
            setPair(kRegD, v);
            logic16(v, static_cast<u8>(de >> 15));
            break;
          }
          case 0xFB: case 0xFC: {  // rr de, rr hl
            int hi = op == 0xFB ? kRegD : kRegH;
            u16 old = regs_.Pair(hi);
            u16 v = static_cast<u16>(old >> 1 | (f & kFlagC) << 15);
            setPair(hi, v);
            logic16(v, static_cast<u8>(old & 1));
            break;
          }
          case 0xF7: {  // mul: hl:bc = bc * de, signed
            // The largest product, -32768 times -32768, is 2^30 and fits. The high half goes to hl
            // and the low to bc: -1 times 2 gives hl 0xFFFF and bc 0xFFFE. Flags stay as they
            // were.
            i32 product = static_cast<i32>(static_cast<i16>(regs_.bc())) * static_cast<i16>(regs_.de());
            u32 bits = static_cast<u32>(product);
            setPair(kRegH, static_cast<u16>(bits >> 16));
            setPair(kRegB, static_cast<u16>(bits));
            break;
          }
          case 0xC7: case 0xCF: {  // ljp, lcall
            // Operands are fetched and the return address pushed before SetXpc, because the new
            // bank can replace the page the code or stack is in. The old xpc is pushed first and
            // lies above the address, the order in which lret takes them off.
            u16 nn = FetchWord();
            u8 page = Fetch();
            if (op == 0xCF) {
              WriteLogical(--regs_.sp, regs_.xpc);
              Push(regs_.pc);
            }
            SetXpc(page);
            regs_.pc = nn;
            break;
          }
          case 0xE3:  // ex de',hl (with altd: ex de',hl')
            if ((M & kAlt) != 0) {
              std::swap(regs_.alt[kRegD], regs_.alt[kRegH]);
              std::swap(regs_.alt[kRegE], regs_.alt[kRegL]);
            } else {
              std::swap(regs_.alt[kRegD], regs_.main[kRegH]);
              std::swap(regs_.alt[kRegE], regs_.main[kRegL]);
            }
            break;
          // Drops an earlier I/O bit, so the last of several I/O prefixes decides; altd is kept.
          case 0xD3: ExecPrefixed<(M & kAlt) | kIoi>(op); break;
          case 0xDB: ExecPrefixed<(M & kAlt) | kIoe>(op); break;
          default: Trap(); break;
        }
        break;
      }
      switch (op) {
        case 0xC4: case 0xCC: case 0xD4: case 0xDC: case 0xE4: case 0xEC: case 0xF4: case 0xFC: {
          u16 nn = FetchWord();
          if (Condition(y)) {
            Push(regs_.pc);
            regs_.pc = nn;
          }
          break;
        }
        case 0xC7: case 0xCF: case 0xF7:
          Push(regs_.pc);
          regs_.pc = static_cast<u16>(y * 8);
          break;
        case 0xD3: {
          u8 n = Fetch();
          // A is also the port's high byte, so this reaches the mapping registers only when A is
          // 0. The out0 forms in ExecEd have a zero high byte for every value.
          Out(SimIoSpace::Internal, static_cast<u16>(R[kRegA] << 8 | n), R[kRegA]);
          break;
        }
        case 0xDB: {
          u8 n = Fetch();
          W[kRegA] = In(SimIoSpace::Internal, static_cast<u16>(R[kRegA] << 8 | n));
          break;
        }
        case 0xE3: {
          u16 sp = regs_.sp;
          u16 v = ReadLogicalWord(sp);
          WriteLogical(sp, R[kRegL]);
          WriteLogical(static_cast<u16>(sp + 1), R[kRegH]);
          setPair(kRegH, v);
          break;
        }
        case 0xF3: regs_.iff1 = regs_.iff2 = false; break;
        case 0xFB: regs_.iff1 = regs_.iff2 = true; break;
        default: Trap(); break;
      }
      break;
  }
}

template <int M>
void SimCpu::ExecCb(u16 address, u8 op, bool indexed) {
  auto& W = (M & kAlt) ? regs_.alt : regs_.main;
  const u8 f = regs_.main[kRegF];
  const int y = (op >> 3) & 7;
  const int z = op & 7;
  const bool memory = indexed || z == 6;
  u8 v = memory ? ReadData<M>(address) : regs_.main[z];
  u8 res = v;
  switch (op >> 6) {
    case 0: {
      u8 flags = 0;
      res = RotateShift(y == 7 ? 6 : y, v, &flags);
      W[kRegF] = flags;
      break;
    }
    case 1:
      // bit writes nothing but flags, hence the return before the store below. A clear bit sets
      // both Z and PV, and S is set only for bit 7 when it is 1.
      W[kRegF] = static_cast<u8>((f & kFlagC) | kFlagH | ((v & (1 << y)) ? 0 : (kFlagZ | kFlagPV)) |
                                 ((y == 7 && (v & 0x80)) ? kFlagS : 0));
      return;
    case 2: res = static_cast<u8>(v & ~(1 << y)); break;
    default: res = static_cast<u8>(v | (1 << y)); break;
  }
  if (memory) WriteData<M>(address, res);
  else W[z] = res;
}

template <int M>
void SimCpu::ExecIndex(u8 prefix) {
  auto& R = regs_.main;
  auto& W = (M & kAlt) ? regs_.alt : regs_.main;
  const u8 f = R[kRegF];
  // A reference, so ix and iy are changed in place even under altd, which redirects only what goes
  // through W.
  u16& X = prefix == 0xDD ? regs_.ix : regs_.iy;
  u8 op = Fetch();
  cycleValue_ = (prefix == 0xDD ? kCyclesDd : kCyclesFd)[op];
  const int y = (op >> 3) & 7;
  const int z = op & 7;
  // Fetches the displacement, so each form calls it once and before fetching what follows it: in
  // DD 36 d n the address must be taken before n, and in DD CB d op before the last opcode byte.
  auto displaced = [&]() { return static_cast<u16>(X + static_cast<i8>(Fetch())); };
  auto setPair = [&](int hi, u16 v) {
    W[hi] = static_cast<u8>(v >> 8);
    W[hi + 1] = static_cast<u8>(v);
  };
  auto readWord = [&](u16 a) {
    u8 lo = ReadData<M>(a);
    return static_cast<u16>(ReadData<M>(static_cast<u16>(a + 1)) << 8 | lo);
  };
  auto writeWord = [&](u16 a, u16 v) {
    WriteData<M>(a, static_cast<u8>(v));
    WriteData<M>(static_cast<u16>(a + 1), static_cast<u8>(v >> 8));
  };
  auto logic16 = [&](u16 v, u8 carry) {
    W[kRegF] = static_cast<u8>(((v >> 8) & kFlagS) | (v == 0 ? kFlagZ : 0) | ((v & 0xF000) ? kFlagPV : 0) | carry);
  };
  // Physical address of ldp: a's low nibble above a 16-bit address that wraps by itself.
  auto ldpAddress = [&](u16 a, int offset) {
    // With A 0x12 and a 0xFFFF, offset 0 gives 0x2FFFF and offset 1 gives 0x20000, not 0x30000.
    return static_cast<u32>(R[kRegA] & 0x0F) << 16 | static_cast<u16>(a + offset);
  };

  if (z == 6 && op >= 0x40 && op < 0x80 && op != 0x76) {
    W[y] = ReadData<M>(displaced());
    return;
  }
  if (op >= 0x70 && op < 0x78 && op != 0x76) {
    WriteData<M>(displaced(), R[z]);
    return;
  }
  if (z == 6 && op >= 0x80 && op < 0xC0) {
    Alu<M>(y, ReadData<M>(displaced()));
    return;
  }
  switch (op) {
    case 0x09: case 0x19: case 0x29: case 0x39: {
      int p = y >> 1;
      // In this group the hl slot means the index register itself, so DD 29 doubles ix. X is
      // changed last because the flags need its old value.
      u16 v = p == 2 ? X : p == 3 ? regs_.sp : regs_.Pair(p * 2);
      u32 r = static_cast<u32>(X) + v;
      W[kRegF] = static_cast<u8>((f & (kFlagS | kFlagZ | kFlagPV)) | (((X ^ v ^ r) >> 8) & kFlagH) | (r >> 16));
      X = static_cast<u16>(r);
      return;
    }
    case 0x21: X = FetchWord(); return;
    case 0x22: writeWord(FetchWord(), X); return;
    case 0x2A: X = readWord(FetchWord()); return;
    case 0x23: ++X; return;
    case 0x2B: --X; return;
    case 0x34: case 0x35: {
      u16 a = displaced();
      u8 v = ReadData<M>(a);
      u8 res = static_cast<u8>(op == 0x34 ? v + 1 : v - 1);
      WriteData<M>(a, res);
      if (op == 0x34)
        W[kRegF] = static_cast<u8>((f & kFlagC) | SZ(res) | ((res & 0xF) == 0 ? kFlagH : 0) | (res == 0x80 ? kFlagPV : 0));
      else
        W[kRegF] = static_cast<u8>((f & kFlagC) | SZ(res) | kFlagN | ((res & 0xF) == 0xF ? kFlagH : 0) |
                                   (res == 0x7F ? kFlagPV : 0));
      return;
    }
    case 0x36: {
      u16 a = displaced();
      WriteData<M>(a, Fetch());
      return;
    }
    case 0xCB: {
      u16 a = displaced();
      u8 op2 = Fetch();
      cycleValue_ = (op2 >= 0x40 && op2 < 0x80) ? 10 : 13;
      // The low three bits must be 6, the memory form; a register code there, or the shift group
      // 0x30 to 0x37, traps.
      if ((op2 & 7) != 6 || (op2 >= 0x30 && op2 <= 0x37)) {
        Trap();
        return;
      }
      ExecCb<M>(a, op2, true);
      return;
    }
    case 0xE1: X = Pop(); return;
    case 0xE5: Push(X); return;
    case 0xE3: {
      u16 v = ReadLogicalWord(regs_.sp);
      WriteLogical(regs_.sp, static_cast<u8>(X));
      WriteLogical(static_cast<u16>(regs_.sp + 1), static_cast<u8>(X >> 8));
      X = v;
      return;
    }
    case 0xE9: regs_.pc = X; return;
    case 0xF9: regs_.sp = X; return;
    default: break;
  }
  if (!quendle_) {
    Trap();
    return;
  }
  switch (op) {
    case 0x64: {  // ldp (x),hl
      WritePhysical(ldpAddress(X, 0), R[kRegL]);
      WritePhysical(ldpAddress(X, 1), R[kRegH]);
      return;
    }
    case 0x65: {  // ldp (mn),x
      u16 mn = FetchWord();
      WritePhysical(ldpAddress(mn, 0), static_cast<u8>(X));
      WritePhysical(ldpAddress(mn, 1), static_cast<u8>(X >> 8));
      return;
    }
    case 0x6C:  // ldp hl,(x)
      setPair(kRegH, static_cast<u16>(ReadPhysical(ldpAddress(X, 1)) << 8 | ReadPhysical(ldpAddress(X, 0))));
      return;
    case 0x6D: {  // ldp x,(mn)
      u16 mn = FetchWord();
      X = static_cast<u16>(ReadPhysical(ldpAddress(mn, 1)) << 8 | ReadPhysical(ldpAddress(mn, 0)));
      return;
    }
    case 0x7C: setPair(kRegH, X); return;  // ld hl,x
    case 0x7D: X = regs_.hl(); return;      // ld x,hl
    case 0xC4: X = readWord(static_cast<u16>(regs_.sp + Fetch())); return;   // ld x,(sp+n)
    case 0xD4: writeWord(static_cast<u16>(regs_.sp + Fetch()), X); return;   // ld (sp+n),x
    case 0xE4: {  // DD: ld hl,(hl+d); FD: ld hl,(iy+d)
      u16 base = prefix == 0xDD ? regs_.hl() : regs_.iy;
      setPair(kRegH, readWord(static_cast<u16>(base + static_cast<i8>(Fetch()))));
      return;
    }
    case 0xF4: {  // DD: ld (hl+d),hl; FD: ld (iy+d),hl
      u16 base = prefix == 0xDD ? regs_.hl() : regs_.iy;
      writeWord(static_cast<u16>(base + static_cast<i8>(Fetch())), regs_.hl());
      return;
    }
    case 0xCC: X = X != 0 ? 1 : 0; logic16(X, 0); return;   // bool x
    case 0xDC: X = X & regs_.de(); logic16(X, 0); return;   // and x,de
    case 0xEC: X = X | regs_.de(); logic16(X, 0); return;   // or x,de
    case 0xFC: {  // rr x
      u16 old = X;
      X = static_cast<u16>(old >> 1 | (f & kFlagC) << 15);
      logic16(X, static_cast<u8>(old & 1));
      return;
    }
    default: Trap(); return;
  }
}

template <int M>
void SimCpu::BlockMove(u8 op) {
  // ldi ldd ldir lddr: the source is memory; a prefix sends the destination to I/O.
  const int step = (op & 0x08) ? -1 : 1;
  // The whole repeat runs within one Step, so Run checks its limit only after the last byte. The
  // body runs before the test: bc 0 at the start moves 65536 bytes.
  const bool repeat = (op & 0x10) != 0;
  u32 moved = 0;
  do {
    u16 hl = regs_.hl();
    u16 de = regs_.de();
    WriteData<M>(de, ReadLogical(hl));
    regs_.SetPair(kRegH, static_cast<u16>(hl + step));
    regs_.SetPair(kRegD, static_cast<u16>(de + step));
    regs_.SetPair(kRegB, static_cast<u16>(regs_.bc() - 1));
    ++moved;
  } while (repeat && regs_.bc() != 0);
  u8& flags = ((M & kAlt) ? regs_.alt : regs_.main)[kRegF];
  flags = static_cast<u8>((regs_.main[kRegF] & (kFlagS | kFlagZ | kFlagC)) | (regs_.bc() != 0 ? kFlagPV : 0));
  if (repeat) {
    // These totals stand for the whole instruction, so extra_ is cleared to keep Step from adding
    // prefix time on top. For 3 bytes: 27 cycles plain, 29 with altd or ioe, 26 with ioi.
    if ((M & kIoi) != 0) cycleValue_ = 8 + 6 * moved;
    else if ((M & (kIoe | kAlt)) != 0) cycleValue_ = 8 + 7 * moved;
    else cycleValue_ = 6 + 7 * moved;
    extra_ = 0;
  }
}

template <int M>
void SimCpu::ExecEd() {
  auto& R = regs_.main;
  auto& W = (M & kAlt) ? regs_.alt : regs_.main;
  const u8 f = R[kRegF];
  u8 op = Fetch();
  cycleValue_ = kCyclesEd[op];
  const int y = (op >> 3) & 7;
  const int p = y >> 1;
  auto setPair = [&](int hi, u16 v) {
    W[hi] = static_cast<u8>(v >> 8);
    W[hi + 1] = static_cast<u8>(v);
  };
  auto getRp = [&](int q) -> u16 { return q == 3 ? regs_.sp : regs_.Pair(q * 2); };
  auto setRp = [&](int q, u16 v) {
    if (q == 3) regs_.sp = v;
    else setPair(q * 2, v);
  };

  // The first switch is common to both CPUs; opcodes it leaves go to the Quendle switch, which
  // ends in a return or a trap, or to the Z180 code after it. The same byte can mean different
  // things there: ED 45 is lret on one and retn on the other.
  switch (op) {
    case 0x42: case 0x52: case 0x62: case 0x72: {
      u8 flags = 0;
      setPair(kRegH, Sbc16(regs_.hl(), getRp(p), f & kFlagC, &flags));
      W[kRegF] = flags;
      return;
    }
    case 0x4A: case 0x5A: case 0x6A: case 0x7A: {
      u8 flags = 0;
      setPair(kRegH, Adc16(regs_.hl(), getRp(p), f & kFlagC, &flags));
      W[kRegF] = flags;
      return;
    }
    case 0x43: case 0x53: case 0x63: case 0x73: {
      u16 nn = FetchWord();
      u16 v = getRp(p);
      WriteData<M>(nn, static_cast<u8>(v));
      WriteData<M>(static_cast<u16>(nn + 1), static_cast<u8>(v >> 8));
      return;
    }
    case 0x4B: case 0x5B: case 0x6B: case 0x7B: {
      u16 nn = FetchWord();
      u8 lo = ReadData<M>(nn);
      setRp(p, static_cast<u16>(ReadData<M>(static_cast<u16>(nn + 1)) << 8 | lo));
      return;
    }
    case 0x44: {
      u8 flags = 0;
      // 0 - A sets C for every A but 0, and PV for 0x80, which stays 0x80.
      W[kRegA] = Sub8(0, R[kRegA], 0, &flags);
      W[kRegF] = flags;
      return;
    }
    case 0xA0: case 0xA8: case 0xB0: case 0xB8: BlockMove<M>(op); return;
    default: break;
  }

  if (quendle_) {
    switch (op) {
      case 0x41: case 0x51: case 0x61: case 0x49: case 0x59: case 0x69: {  // ld bc'/de'/hl', de/bc
        // Bit 3 picks the source and p the alternate pair: 0x59 copies bc to de'. The write goes
        // to the alternate set with or without altd.
        u16 v = (op & 0x08) ? regs_.bc() : regs_.de();
        regs_.alt[p * 2] = static_cast<u8>(v >> 8);
        regs_.alt[p * 2 + 1] = static_cast<u8>(v);
        return;
      }
      case 0x45: {  // lret
        // The address comes off first and the page last, the reverse of lcall. Both reads are done
        // before the bank changes.
        regs_.pc = Pop();
        SetXpc(ReadLogical(regs_.sp++));
        return;
      }
      case 0x4D: {  // reti: ip, then the return address
        regs_.ip = ReadLogical(regs_.sp++);
        regs_.pc = Pop();
        return;
      }
      // ip holds four 2-bit entries with the newest in the low bits. Setting one shifts the rest
      // up and drops the oldest: 0x01 becomes 0x07 when 3 is set. The rotate at 0x5D goes back:
      // 0x07 becomes 0xC1, with 1 in the low bits again.
      case 0x46: regs_.ip = static_cast<u8>(regs_.ip << 2 | 0); return;
      case 0x56: regs_.ip = static_cast<u8>(regs_.ip << 2 | 1); return;
      case 0x4E: regs_.ip = static_cast<u8>(regs_.ip << 2 | 2); return;
      case 0x5E: regs_.ip = static_cast<u8>(regs_.ip << 2 | 3); return;
      case 0x5D: regs_.ip = static_cast<u8>(regs_.ip >> 2 | regs_.ip << 6); return;
      // The Quendle keeps eir in r and iir in i, so ED 47 fills r here, while on the Z180 it fills
      // i.
      case 0x47: regs_.r = R[kRegA]; return;  // ld eir,a
      case 0x4F: regs_.i = R[kRegA]; return;  // ld iir,a
      case 0x57: case 0x5F: {                 // ld a,eir / ld a,iir
        u8 v = op == 0x57 ? regs_.r : regs_.i;
        W[kRegA] = v;
        W[kRegF] = static_cast<u8>((f & kFlagC) | SZ(v));
        return;
      }
      case 0x54: {  // ex (sp),hl
        u16 v = ReadLogicalWord(regs_.sp);
        WriteLogical(regs_.sp, R[kRegL]);
        WriteLogical(static_cast<u16>(regs_.sp + 1), R[kRegH]);
        setPair(kRegH, v);
        return;
      }
      case 0x64: case 0x65: case 0x6C: case 0x6D: {
        // Odd opcodes take the address from the code, even ones from hl. lo and hi are worked out
        // before hl is loaded, and the address wraps within its 64K block.
        u16 a = (op & 1) ? FetchWord() : regs_.hl();
        u32 lo = static_cast<u32>(R[kRegA] & 0x0F) << 16 | a;
        u32 hi = static_cast<u32>(R[kRegA] & 0x0F) << 16 | static_cast<u16>(a + 1);
        if (op < 0x68) {
          WritePhysical(lo, R[kRegL]);
          WritePhysical(hi, R[kRegH]);
        } else {
          setPair(kRegH, static_cast<u16>(ReadPhysical(hi) << 8 | ReadPhysical(lo)));
        }
        return;
      }
      case 0x67: SetXpc(R[kRegA]); return;
      case 0x77: W[kRegA] = regs_.xpc; return;
      case 0x76: WriteLogical(--regs_.sp, regs_.ip); return;
      case 0x7E: regs_.ip = ReadLogical(regs_.sp++); return;
      default: Trap(); return;
    }
  }

  // From here on the CPU is a Z180, which has no altd, ioi or ioe, so M is 0 and W is the main
  // set.
  const int r = y;
  auto inFlags = [&](u8 v) { W[kRegF] = static_cast<u8>((f & kFlagC) | SZ(v) | EvenParity(v)); };
  auto tstFlags = [&](u8 v) { W[kRegF] = static_cast<u8>(SZ(v) | kFlagH | EvenParity(v)); };
  auto blockIoFlags = [&](u8 b) { W[kRegF] = static_cast<u8>((f & kFlagC) | SZ(b) | kFlagN); };
  auto readReg = [&](int reg) { return reg == 6 ? ReadLogical(regs_.hl()) : R[reg]; };
  switch (op) {
    case 0x00: case 0x08: case 0x10: case 0x18: case 0x20: case 0x28: case 0x30: case 0x38: {
      u8 v = In(SimIoSpace::Internal, Fetch());
      // Register code 6 has no target: the port is read for the flags alone.
      if (r != 6) W[r] = v;
      inFlags(v);
      return;
    }
    case 0x01: case 0x09: case 0x11: case 0x19: case 0x21: case 0x29: case 0x39:
      Out(SimIoSpace::Internal, Fetch(), R[r]);
      return;
    case 0x04: case 0x0C: case 0x14: case 0x1C: case 0x24: case 0x2C: case 0x34: case 0x3C:
      tstFlags(static_cast<u8>(R[kRegA] & readReg(r)));
      return;
    case 0x64: tstFlags(static_cast<u8>(R[kRegA] & Fetch())); return;
    case 0x74: {
      u8 n = Fetch();
      tstFlags(static_cast<u8>(In(SimIoSpace::Internal, R[kRegC]) & n));
      return;
    }
    case 0x40: case 0x48: case 0x50: case 0x58: case 0x60: case 0x68: case 0x78: {
      u8 v = In(SimIoSpace::Internal, regs_.bc());
      W[r] = v;
      inFlags(v);
      return;
    }
    case 0x41: case 0x49: case 0x51: case 0x59: case 0x61: case 0x69: case 0x79:
      Out(SimIoSpace::Internal, regs_.bc(), R[r]);
      return;
    case 0x4C: case 0x5C: case 0x6C: case 0x7C: {
      u16 v = getRp(p);
      // The pair's two bytes are multiplied unsigned into the pair: 0x1020 becomes 0x10 * 0x20 =
      // 0x0200. Flags stay.
      setRp(p, static_cast<u16>((v >> 8) * (v & 0xFF)));
      return;
    }
    case 0x45: regs_.pc = Pop(); regs_.iff1 = regs_.iff2; return;
    case 0x4D: regs_.pc = Pop(); return;
    case 0x46: regs_.im = 0; return;
    case 0x56: regs_.im = 1; return;
    case 0x5E: regs_.im = 2; return;
    case 0x47: regs_.i = R[kRegA]; return;
    case 0x4F: regs_.r = R[kRegA]; return;
    case 0x57: case 0x5F: {
      u8 v = op == 0x57 ? regs_.i : regs_.r;
      W[kRegA] = v;
      W[kRegF] = static_cast<u8>((f & kFlagC) | SZ(v) | (regs_.iff2 ? kFlagPV : 0));
      return;
    }
    case 0x67: case 0x6F: {  // rrd, rld
      u16 hl = regs_.hl();
      u8 m = ReadLogical(hl);
      u8 a = R[kRegA];
      u8 newM = 0;
      // The low nibble of A and the two nibbles of the byte move round by one place. With A 0x12
      // and 0x34 in memory, rld leaves 0x13 and 0x42, rrd 0x14 and 0x23.
      if (op == 0x6F) {
        newM = static_cast<u8>(m << 4 | (a & 0x0F));
        a = static_cast<u8>((a & 0xF0) | m >> 4);
      } else {
        newM = static_cast<u8>(a << 4 | m >> 4);
        a = static_cast<u8>((a & 0xF0) | (m & 0x0F));
      }
      WriteLogical(hl, newM);
      W[kRegA] = a;
      W[kRegF] = static_cast<u8>((f & kFlagC) | SZ(a) | EvenParity(a));
      return;
    }
    case 0x76:
      stop_ = SimStop::Sleep;
      stopAddress_ = start_;
      return;
    case 0xA1: case 0xA9: case 0xB1: case 0xB9: {  // cpi cpd cpir cpdr
      const int step = (op & 0x08) ? -1 : 1;
      u32 reps = 0;
      u8 res = 0;
      u8 v = 0;
      // Stops on a match or when bc runs out; Z tells whether the last byte matched, and hl is one
      // step past it. bc 0 at the start allows 65536 bytes.
      do {
        u16 hl = regs_.hl();
        v = ReadLogical(hl);
        res = static_cast<u8>(R[kRegA] - v);
        regs_.SetPair(kRegH, static_cast<u16>(hl + step));
        regs_.SetPair(kRegB, static_cast<u16>(regs_.bc() - 1));
        ++reps;
      } while ((op & 0x10) && regs_.bc() != 0 && res != 0);
      W[kRegF] = static_cast<u8>((f & kFlagC) | SZ(res) | ((R[kRegA] ^ v ^ res) & kFlagH) | kFlagN |
                                 (regs_.bc() != 0 ? kFlagPV : 0));
      cycleValue_ = 8 * reps;
      return;
    }
    case 0xA2: case 0xAA: case 0xB2: case 0xBA:     // ini ind inir indr
    case 0xA3: case 0xAB: case 0xB3: case 0xBB: {   // outi outd otir otdr
      const int step = (op & 0x08) ? -1 : 1;
      u32 reps = 0;
      do {
        u16 hl = regs_.hl();
        // Output lowers B before it forms the port and input after: from B 3, otir uses high bytes
        // 2, 1, 0 and inir 3, 2, 1. B 0 at the start means 256 transfers.
        if (op & 1) {
          regs_.main[kRegB] = static_cast<u8>(regs_.main[kRegB] - 1);
          Out(SimIoSpace::Internal, regs_.bc(), ReadLogical(hl));
        } else {
          WriteLogical(hl, In(SimIoSpace::Internal, regs_.bc()));
          regs_.main[kRegB] = static_cast<u8>(regs_.main[kRegB] - 1);
        }
        regs_.SetPair(kRegH, static_cast<u16>(hl + step));
        ++reps;
      } while ((op & 0x10) && regs_.main[kRegB] != 0);
      blockIoFlags(regs_.main[kRegB]);
      cycleValue_ = 8 * reps;
      return;
    }
    case 0x83: case 0x8B: case 0x93: case 0x9B: {  // otim otdm otimr otdmr
      const int step = (op & 0x08) ? -1 : 1;
      u32 reps = 0;
      u8 v = 0;
      u8 oldB = 0;
      do {
        u16 hl = regs_.hl();
        v = ReadLogical(hl);
        // The port is C alone, with a zero high byte, and C steps along with hl, so a table in
        // memory goes to consecutive ports.
        Out(SimIoSpace::Internal, regs_.main[kRegC], v);
        regs_.SetPair(kRegH, static_cast<u16>(hl + step));
        regs_.main[kRegC] = static_cast<u8>(regs_.main[kRegC] + step);
        oldB = regs_.main[kRegB];
        regs_.main[kRegB] = static_cast<u8>(oldB - 1);
        ++reps;
      } while ((op & 0x10) && regs_.main[kRegB] != 0);
      u8 b = regs_.main[kRegB];
      W[kRegF] = static_cast<u8>(SZ(b) | ((b & 0x0F) == 0x0F ? kFlagH : 0) | EvenParity(b) |
                                 ((v & 0x80) ? kFlagN : 0) | (oldB == 0 ? kFlagC : 0));
      cycleValue_ = 8 * reps;
      return;
    }
    default: Trap(); return;
  }
}

SimStop SimCpu::Step() {
  start_ = regs_.pc;
  fetched_ = 0;
  extra_ = 0;
  prefixes_ = 0;
  stop_ = SimStop::None;
  ExecMain<0>(Fetch());
  if (stop_ != SimStop::Trap && stop_ != SimStop::Rst28) {
    // A table value of 0 falls back to 4 cycles for each count in fetched_. Trap and rst 28h skip
    // this, since pc still stands at the instruction; halt and slp do count.
    cycles_ += (cycleValue_ != 0 ? cycleValue_ : 4 * fetched_) + extra_;
    ++instructions_;
  }
  lastStop_ = stop_;
  return stop_;
}

SimStop SimCpu::Run(u64 maxCycles) {
  const u64 limit = cycles_ + maxCycles;
  for (;;) {
    // At least one instruction runs, even with maxCycles 0, and the last one can overshoot the
    // limit. A stop from Step wins over the cycle limit when both fall on the same instruction.
    SimStop stop = Step();
    if (stop != SimStop::None) return stop;
    if (cycles_ >= limit) {
      lastStop_ = SimStop::CycleLimit;
      return SimStop::CycleLimit;
    }
  }
}
