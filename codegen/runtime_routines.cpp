/*
 * Describes, as constant data, the run-time routines that generated code may call, and answers
 * questions about them. One constexpr array holds a row per routine, with its operand and result
 * places, kept registers, stack effect and processors. A hash table from label to row is built
 * from that array at compile time, and a static_assert rejects the build if two rows share a
 * label. Callers either walk the whole array, or look up one label and then ask whether a given
 * processor has that routine. Nothing here changes at run time, so no call has to come before
 * another.
 */
#include "codegen/runtime_routines.h"

#include <array>
#include <bit>
#include <string_view>

#include "codegen/runtime_names.h"

namespace {

// What the arithmetic routines keep: everything but AF and the main pairs
// that carry their operands and results.
constexpr u16 kKeepOthers = kRtIX | kRtIY | kRtAltAF | kRtAltSet;
// The shifts, the unary operators and the stack-operand operators use this set, as do the bit
// routines. c_mult, c_div, c_udv and c_divt start from kKeepOthers instead, so a value living in
// BC must be saved around those four. A row adds kRtDE where DE survives as well, as c_neg does.
constexpr u16 kKeepIntBinary = kKeepOthers | kRtBC;  // two-byte routines leave BC alone
// For routines that return nothing in BC, DE or HL: the zero tests, the stores and some of the
// costatement calls. After a four-byte store the value is therefore still in BC:DE and the address
// still in HL, and the caller may go on using both. A and the flags are not in the set, and no
// mask in the table names them, so they count as lost after any call.
constexpr u16 kKeepPairs = kKeepOthers | kRtMainPairs;
// Float arithmetic, the cf_ comparisons and the register conversions to or from float promise no
// more than the two index registers. Anything parked in AF' or the alternate pairs is lost across
// them, unlike across the long routines. F_neg, F_not and flt_0 have wider sets of their own, so
// look at the row and not just at the area.
constexpr u16 kKeepFloat = kRtIX | kRtIY;
// This is kKeepPairs without IY. The value being converted lies on the stack, so BC, DE and HL can
// hold another operand meanwhile and come back unchanged. Code that keeps something in IY has to
// save it first.
constexpr u16 kKeepStackConversion = kRtIX | kRtAltAF | kRtAltSet | kRtMainPairs;  // IY is used

// [SP] holds the two-byte return address, which is why the pushed operand starts at SP+2. The rows
// that use this text have popped = 2: the routine removes S itself, and the caller must not drop
// it again.
constexpr const char* kS2R = "S = [SP+2], R = HL";
// The low word is at SP+2 and the high word at SP+4, so the caller pushes the high word first. S
// is the left operand, which matters where order counts: S = 7 and R = 2 give 5 from L_sub. This
// text does not say who removes S. The long routines and the cf_ comparisons pop the 4 bytes,
// while F_add, F_sub, F_mul and F_div leave them to the caller, marked by kRtCallerDrops.
constexpr const char* kS4R = "S = [SP+2..5], R = BC:DE";
// The left operand is in DE here, not in HL, and swapping the two gives a wrong quotient without
// any error. For c_div, DE = -7 and HL = 2 give HL = -3 and DE = -1: the quotient is cut toward 0
// and the remainder takes the dividend's sign, so -3 * 2 + -1 is -7 again. c_udv reads the same
// registers as unsigned numbers.
constexpr const char* kDivide = "DE = dividend, HL = divisor";
// Goes with the trait kRtTruthInHL: a caller that only branches can test Z at once, and one that
// needs the value finds 0 or 1 in HL. The text leaves the comparison itself to the row's name,
// while the other comparison rows spell theirs out.
constexpr const char* kTruth = "HL = 1 when true, else 0; Z set when 0";
// Shared by the nine bit routines. Bit number 11, for example, means byte 11 / 8 = 1 after the
// address and bit 11 % 8 = 3 within it. Both words stay on the stack, since these rows have popped
// = 0 and kRtCallerDrops, so the caller removes 4 bytes after the call.
constexpr const char* kBit = "[SP+2] = address, [SP+4] = bit number";

using A = RtArea;

// Rows are filled by position: name, area, processors, popped, kept, traits, operands, result.
// Several neighbours are plain integers, so two swapped values can still compile; compare a new
// row with an old one. popped is signed: I__L has -2 because an int grows into a long, and entint_
// has -12 because BC, DE, IY and the three alternate pairs take 6 * 2 bytes. Space reserved or
// released by the frame routines is not counted there. The array size follows from the rows, and
// the label table below grows with it.
constexpr std::array kRoutines = {
    // Two-byte integers.
    RuntimeRoutine{"c_mult", A::Int, kRtOnBoth, 0, kKeepOthers | kRtDE, 0, "HL, DE", "HL = low 16 bits of HL * DE"},
    RuntimeRoutine{"c_div", A::Int, kRtOnBoth, 0, kKeepOthers, 0, kDivide,
                   "HL = quotient toward 0, DE = remainder with the dividend's sign; divisor 0: HL = 1 for a "
                   "negative dividend, else -1, DE = dividend"},
    RuntimeRoutine{"c_udv", A::Int, kRtOnBoth, 0, kKeepOthers, 0, kDivide,
                   "HL = quotient, DE = remainder (unsigned); divisor 0: HL = FFFFh, DE = dividend"},
    RuntimeRoutine{"c_divt", A::Int, kRtOnBoth, 0, kKeepOthers | kRtDE, 0,
                   "HL = dividend, A = k (divisor 2^k, 1..14), B = 80h for a negative divisor else 0",
                   "HL = quotient toward 0"},
    RuntimeRoutine{"c_asl", A::Int, kRtOnBoth, 0, kKeepIntBinary, 0, "DE = value, HL = count (unsigned)",
                   "HL = DE << count; 0 for counts of 16 and more"},
    RuntimeRoutine{"c_asr", A::Int, kRtOnBoth, 0, kKeepIntBinary, 0, "DE = value, HL = count (unsigned)",
                   "HL = DE >> count, sign filled"},
    RuntimeRoutine{"c_usr", A::Int, kRtOnBoth, 0, kKeepIntBinary, 0, "DE = value, HL = count (unsigned)",
                   "HL = DE >> count, zero filled"},
    RuntimeRoutine{"c_neg", A::Int, kRtOnBoth, 0, kKeepIntBinary | kRtDE, 0, "HL", "HL = -HL"},
    RuntimeRoutine{"c_com", A::Int, kRtOnBoth, 0, kKeepIntBinary | kRtDE, 0, "HL", "HL = ~HL"},
    RuntimeRoutine{"c_not", A::Int, kRtOnBoth, 0, kKeepIntBinary | kRtDE, kRtTruthInHL, "HL", "HL = !HL"},
    RuntimeRoutine{"e_", A::Int, kRtOnBoth, 2, kKeepIntBinary, kRtTruthInHL, kS2R, "HL = S == R"},
    RuntimeRoutine{"n_", A::Int, kRtOnBoth, 2, kKeepIntBinary, kRtTruthInHL, kS2R, "HL = S != R"},
    RuntimeRoutine{"o_", A::Int, kRtOnBoth, 2, kKeepIntBinary, 0, kS2R, "HL = S | R"},
    RuntimeRoutine{"a_", A::Int, kRtOnBoth, 2, kKeepIntBinary, 0, kS2R, "HL = S & R"},
    RuntimeRoutine{"x_", A::Int, kRtOnBoth, 2, kKeepIntBinary, 0, kS2R, "HL = S ^ R"},

    // Four-byte integers: S op R, S removed.
    RuntimeRoutine{"L_add", A::Long, kRtOnBoth, 4, kKeepOthers, 0, kS4R, "BC:DE = S + R"},
    RuntimeRoutine{"L_sub", A::Long, kRtOnBoth, 4, kKeepOthers, 0, kS4R, "BC:DE = S - R"},
    RuntimeRoutine{"G_mul", A::Long, kRtOnBoth, 4, kKeepOthers, 0, kS4R, "BC:DE = low 32 bits of S * R"},
    RuntimeRoutine{"L_div", A::Long, kRtOnBoth, 4, kKeepOthers, 0, kS4R,
                   "BC:DE = S / R toward 0; R = 0: 1 for a negative S, else -1"},
    RuntimeRoutine{"G_div", A::Long, kRtOnBoth, 4, kKeepOthers, 0, kS4R, "BC:DE = S / R unsigned; R = 0: FFFFFFFFh"},
    RuntimeRoutine{"L_mod", A::Long, kRtOnBoth, 4, kKeepOthers, 0, kS4R,
                   "BC:DE = S % R with the sign of S; R = 0: S"},
    RuntimeRoutine{"G_mod", A::Long, kRtOnBoth, 4, kKeepOthers, 0, kS4R, "BC:DE = S % R unsigned; R = 0: S"},
    RuntimeRoutine{"L_asl", A::Long, kRtOnBoth, 4, kKeepOthers, 0, "S = value, R = count (unsigned)",
                   "BC:DE = S << R; 0 for counts of 32 and more"},
    RuntimeRoutine{"L_asr", A::Long, kRtOnBoth, 4, kKeepOthers, 0, "S = value, R = count (unsigned)",
                   "BC:DE = S >> R, sign filled"},
    RuntimeRoutine{"G_asr", A::Long, kRtOnBoth, 4, kKeepOthers, 0, "S = value, R = count (unsigned)",
                   "BC:DE = S >> R, zero filled"},
    RuntimeRoutine{"L_or", A::Long, kRtOnBoth, 4, kKeepOthers, 0, kS4R, "BC:DE = S | R"},
    RuntimeRoutine{"L_xor", A::Long, kRtOnBoth, 4, kKeepOthers, 0, kS4R, "BC:DE = S ^ R"},
    RuntimeRoutine{"L_and", A::Long, kRtOnBoth, 4, kKeepOthers, 0, kS4R, "BC:DE = S & R"},
    RuntimeRoutine{"L_neg", A::Long, kRtOnBoth, 0, kKeepOthers | kRtHL, 0, "BC:DE", "BC:DE = -BC:DE"},
    RuntimeRoutine{"L_com", A::Long, kRtOnBoth, 0, kKeepOthers | kRtHL, 0, "BC:DE", "BC:DE = ~BC:DE"},
    RuntimeRoutine{"L_not", A::Long, kRtOnBoth, 0, kKeepOthers | kRtBC | kRtDE, kRtTruthInHL, "BC:DE",
                   "HL = !BC:DE"},
    RuntimeRoutine{"eq_4", A::Long, kRtOnBoth, 4, kKeepOthers, kRtTruthInHL, kS4R, kTruth},
    RuntimeRoutine{"neq_4", A::Long, kRtOnBoth, 4, kKeepOthers, kRtTruthInHL, kS4R, kTruth},
    RuntimeRoutine{"cl_lt", A::Long, kRtOnBoth, 4, kKeepOthers, kRtTruthInHL, kS4R, "HL = S < R (signed)"},
    RuntimeRoutine{"cl_le", A::Long, kRtOnBoth, 4, kKeepOthers, kRtTruthInHL, kS4R, "HL = S <= R (signed)"},
    RuntimeRoutine{"cl_gt", A::Long, kRtOnBoth, 4, kKeepOthers, kRtTruthInHL, kS4R, "HL = S > R (signed)"},
    RuntimeRoutine{"cl_ge", A::Long, kRtOnBoth, 4, kKeepOthers, kRtTruthInHL, kS4R, "HL = S >= R (signed)"},
    RuntimeRoutine{"cg_lt", A::Long, kRtOnBoth, 4, kKeepOthers, kRtTruthInHL, kS4R, "HL = S < R (unsigned)"},
    RuntimeRoutine{"cg_le", A::Long, kRtOnBoth, 4, kKeepOthers, kRtTruthInHL, kS4R, "HL = S <= R (unsigned)"},
    RuntimeRoutine{"cg_gt", A::Long, kRtOnBoth, 4, kKeepOthers, kRtTruthInHL, kS4R, "HL = S > R (unsigned)"},
    RuntimeRoutine{"cg_ge", A::Long, kRtOnBoth, 4, kKeepOthers, kRtTruthInHL, kS4R, "HL = S >= R (unsigned)"},
    RuntimeRoutine{"long_0", A::Long, kRtOnBoth, 0, kKeepPairs, kRtZeroTest, "BC:DE", "Z set when BC:DE is 0"},

    // IEEE single floats, rounded to nearest even.
    RuntimeRoutine{"F_add", A::Float, kRtOnBoth, 0, kKeepFloat, kRtCallerDrops, kS4R, "BC:DE = S + R"},
    RuntimeRoutine{"F_sub", A::Float, kRtOnBoth, 0, kKeepFloat, kRtCallerDrops, kS4R, "BC:DE = S - R"},
    RuntimeRoutine{"F_mul", A::Float, kRtOnBoth, 0, kKeepFloat, kRtCallerDrops, kS4R, "BC:DE = S * R"},
    RuntimeRoutine{"F_div", A::Float, kRtOnBoth, 0, kKeepFloat, kRtCallerDrops, kS4R, "BC:DE = S / R"},
    RuntimeRoutine{"F_neg", A::Float, kRtOnBoth, 0, kKeepOthers | kRtHL, 0, "BC:DE", "BC:DE = -BC:DE (sign flipped)"},
    RuntimeRoutine{"F_not", A::Float, kRtOnBoth, 0, kKeepOthers | kRtBC | kRtDE, kRtTruthInHL, "BC:DE",
                   "HL = 1 for +0 and -0, else 0"},
    RuntimeRoutine{"cf_eq", A::Float, kRtOnBoth, 4, kKeepFloat, kRtTruthInHL, kS4R, "HL = S == R (NaN: 0)"},
    RuntimeRoutine{"cf_ne", A::Float, kRtOnBoth, 4, kKeepFloat, kRtTruthInHL, kS4R, "HL = S != R (NaN: 1)"},
    RuntimeRoutine{"cf_lt", A::Float, kRtOnBoth, 4, kKeepFloat, kRtTruthInHL, kS4R, "HL = S < R (NaN: 0)"},
    RuntimeRoutine{"cf_le", A::Float, kRtOnBoth, 4, kKeepFloat, kRtTruthInHL, kS4R, "HL = S <= R (NaN: 0)"},
    RuntimeRoutine{"cf_gt", A::Float, kRtOnBoth, 4, kKeepFloat, kRtTruthInHL, kS4R, "HL = S > R (NaN: 0)"},
    RuntimeRoutine{"cf_ge", A::Float, kRtOnBoth, 4, kKeepFloat, kRtTruthInHL, kS4R, "HL = S >= R (NaN: 0)"},
    RuntimeRoutine{"flt_0", A::Float, kRtOnBoth, 0, kKeepPairs, kRtZeroTest, "BC:DE",
                   "Z set when BC:DE is +0 or -0"},

    // Conversions of the value under the return address, in place; the
    // stacked size changes between 2 and 4 bytes. BC, DE and HL are kept, IY is not.
    // Letters: C char, I int, U unsigned, L long, G unsigned long, F float.
    // Float to integer truncates toward 0 and keeps the low bits of the
    // exact integer (NaN and infinities give 0); integer to float rounds to
    // nearest even.
    RuntimeRoutine{"C__L", A::Conversion, kRtOnBoth, -2, kKeepStackConversion, 0, "[SP+2] char", "[SP+2..5] long"},
    RuntimeRoutine{"C__G", A::Conversion, kRtOnBoth, -2, kKeepStackConversion, 0, "[SP+2] char", "[SP+2..5] unsigned long"},
    RuntimeRoutine{"I__L", A::Conversion, kRtOnBoth, -2, kKeepStackConversion, 0, "[SP+2] int", "[SP+2..5] long"},
    RuntimeRoutine{"I__G", A::Conversion, kRtOnBoth, -2, kKeepStackConversion, 0, "[SP+2] int",
                   "[SP+2..5] unsigned long, sign extended"},
    RuntimeRoutine{"I__F", A::Conversion, kRtOnBoth, -2, kKeepStackConversion, 0, "[SP+2] int", "[SP+2..5] float"},
    RuntimeRoutine{"U__L", A::Conversion, kRtOnBoth, -2, kKeepStackConversion, 0, "[SP+2] unsigned", "[SP+2..5] long"},
    RuntimeRoutine{"U__G", A::Conversion, kRtOnBoth, -2, kKeepStackConversion, 0, "[SP+2] unsigned", "[SP+2..5] unsigned long"},
    RuntimeRoutine{"U__F", A::Conversion, kRtOnBoth, -2, kKeepStackConversion, 0, "[SP+2] unsigned or char", "[SP+2..5] float"},
    RuntimeRoutine{"L__I", A::Conversion, kRtOnBoth, 2, kKeepStackConversion, 0, "[SP+2..5] long", "[SP+2] low word"},
    RuntimeRoutine{"L__U", A::Conversion, kRtOnBoth, 2, kKeepStackConversion, 0, "[SP+2..5] long", "[SP+2] low word"},
    RuntimeRoutine{"L__F", A::Conversion, kRtOnBoth, 0, kKeepStackConversion, 0, "[SP+2..5] long", "[SP+2..5] float"},
    RuntimeRoutine{"G__I", A::Conversion, kRtOnBoth, 2, kKeepStackConversion, 0, "[SP+2..5] unsigned long", "[SP+2] low word"},
    RuntimeRoutine{"G__U", A::Conversion, kRtOnBoth, 2, kKeepStackConversion, 0, "[SP+2..5] unsigned long", "[SP+2] low word"},
    RuntimeRoutine{"G__F", A::Conversion, kRtOnBoth, 0, kKeepStackConversion, 0, "[SP+2..5] unsigned long", "[SP+2..5] float"},
    RuntimeRoutine{"F__I", A::Conversion, kRtOnBoth, 2, kKeepStackConversion, 0, "[SP+2..5] float", "[SP+2] int"},
    RuntimeRoutine{"F__U", A::Conversion, kRtOnBoth, 2, kKeepStackConversion, 0, "[SP+2..5] float", "[SP+2] unsigned"},
    RuntimeRoutine{"F__L", A::Conversion, kRtOnBoth, 0, kKeepStackConversion, 0, "[SP+2..5] float", "[SP+2..5] long"},
    RuntimeRoutine{"F__G", A::Conversion, kRtOnBoth, 0, kKeepStackConversion, 0, "[SP+2..5] float", "[SP+2..5] unsigned long"},
    // Conversions in registers: H = HL, B = BC:DE, then the type letter.
    RuntimeRoutine{"Hc_Bl", A::Conversion, kRtOnBoth, 0, kKeepOthers, 0, "L = char", "BC:DE = long"},
    RuntimeRoutine{"Hc_Bg", A::Conversion, kRtOnBoth, 0, kKeepOthers, 0, "L = char", "BC:DE = unsigned long"},
    RuntimeRoutine{"Hc_Bf", A::Conversion, kRtOnBoth, 0, kKeepFloat, 0, "L = char", "BC:DE = float"},
    RuntimeRoutine{"Hi_Bl", A::Conversion, kRtOnBoth, 0, kKeepOthers, 0, "HL = int", "BC:DE = long"},
    RuntimeRoutine{"Hi_Bg", A::Conversion, kRtOnBoth, 0, kKeepOthers, 0, "HL = int",
                   "BC:DE = unsigned long, sign extended"},
    RuntimeRoutine{"Hi_Bf", A::Conversion, kRtOnBoth, 0, kKeepFloat, 0, "HL = int", "BC:DE = float"},
    RuntimeRoutine{"Hu_Bl", A::Conversion, kRtOnBoth, 0, kKeepOthers, 0, "HL = unsigned or pointer", "BC:DE = long"},
    RuntimeRoutine{"Hu_Bg", A::Conversion, kRtOnBoth, 0, kKeepOthers, 0, "HL = unsigned or pointer",
                   "BC:DE = unsigned long"},
    RuntimeRoutine{"Hu_Bf", A::Conversion, kRtOnBoth, 0, kKeepFloat, 0, "HL = unsigned", "BC:DE = float"},
    RuntimeRoutine{"Bl_Bf", A::Conversion, kRtOnBoth, 0, kKeepFloat, 0, "BC:DE = long", "BC:DE = float"},
    RuntimeRoutine{"Bg_Bf", A::Conversion, kRtOnBoth, 0, kKeepFloat, 0, "BC:DE = unsigned long", "BC:DE = float"},
    RuntimeRoutine{"Bf_Hc", A::Conversion, kRtOnBoth, 0, kKeepFloat, 0, "BC:DE = float", "HL = char (H = 0)"},
    RuntimeRoutine{"Bf_Hi", A::Conversion, kRtOnBoth, 0, kKeepFloat, 0, "BC:DE = float", "HL = int"},
    RuntimeRoutine{"Bf_Hu", A::Conversion, kRtOnBoth, 0, kKeepFloat, 0, "BC:DE = float", "HL = unsigned"},
    RuntimeRoutine{"Bf_Bl", A::Conversion, kRtOnBoth, 0, kKeepFloat, 0, "BC:DE = float", "BC:DE = long"},
    RuntimeRoutine{"Bf_Bg", A::Conversion, kRtOnBoth, 0, kKeepFloat, 0, "BC:DE = float", "BC:DE = unsigned long"},

    // Memory. _s forms run with interrupts held off; all keep the alternate set.
    RuntimeRoutine{kRtLoadLong, A::Memory, kRtOnBoth, 0, kKeepOthers | kRtHL, 0, "HL = address", "BC:DE = [HL..HL+3]"},
    RuntimeRoutine{kRtLoadLongShared, A::Memory, kRtOnBoth, 0, kKeepOthers | kRtHL, 0, "HL = address",
                   "BC:DE = [HL..HL+3], read with interrupts held off"},
    RuntimeRoutine{kRtStoreLong, A::Memory, kRtOnBoth, 0, kKeepPairs, 0, "HL = address, BC:DE = value",
                   "[HL..HL+3] = BC:DE"},
    RuntimeRoutine{kRtStoreLongShared, A::Memory, kRtOnBoth, 0, kKeepPairs, 0, "HL = address, BC:DE = value",
                   "[HL..HL+3] = BC:DE, written with interrupts held off"},
    RuntimeRoutine{kRtStoreLongProtected, A::Memory, kRtOnBoth, 0, kKeepPairs, 0, "HL = address, BC:DE = value",
                   "[HL..HL+3] = BC:DE, written with interrupts held off"},
    RuntimeRoutine{kRtStoreConst4, A::Memory, kRtOnBoth, 0, kKeepPairs, kRtInlineBytes,
                   "HL = address; the 4 bytes follow the call", "[HL..HL+3] = the bytes"},
    RuntimeRoutine{kRtStoreConst4Shared, A::Memory, kRtOnBoth, 0, kKeepPairs, kRtInlineBytes,
                   "HL = address; the 4 bytes follow the call", "[HL..HL+3] = the bytes, interrupts held off"},
    RuntimeRoutine{kRtStoreConst4Protected, A::Memory, kRtOnBoth, 0, kKeepPairs, kRtInlineBytes,
                   "HL = address; the 4 bytes follow the call", "[HL..HL+3] = the bytes, interrupts held off"},
    RuntimeRoutine{kRtSwap4, A::Memory, kRtOnBoth, 0, kKeepOthers | kRtHL, 0, "BC:DE, [SP+2..5]",
                   "the two values exchanged"},
    RuntimeRoutine{kRtBlockCopyShared, A::Memory, kRtOnBoth, 0, kKeepOthers, 0, "HL = source, DE = destination, BC = count",
                   "copied upward with interrupts held off; HL, DE past the ends, BC = 0; count 0 copies nothing"},
    RuntimeRoutine{kRtBlockCopyWaits, A::Memory, kRtOnBoth, 0, kKeepOthers, 0, "HL = source, DE = destination, BC = count",
                   "copied upward as ldir; count 0 copies nothing"},
    RuntimeRoutine{kRtBlockCopyDownWaits, A::Memory, kRtOnBoth, 0, kKeepOthers, 0,
                   "HL = last source byte, DE = last destination byte, BC = count",
                   "copied downward as lddr; count 0 copies nothing"},

    // Frames. Entered after exx: HL' = -frame size on entry, +frame size on
    // exit; with register variables DE' = their area, BC' = their bytes. The
    // copy of the register variables lies at the bottom of the frame. On the
    // Quendle each exit routine is called and returns to the function's ret;
    // on the Z180 it is jumped to and returns for the function, except the
    // stack-checking ones (fn, f, rf), which are called and drop their own
    // return address. The stack check stops with code 230 when SP falls below
    // the stack area start of prog_param (offset 36).
    RuntimeRoutine{"sspixffn_", A::Frame, kRtOnBoth, 0, kRtIX | kRtIY | kRtMainPairs, kRtAfterExx, "HL'",
                   "frame reserved"},
    RuntimeRoutine{"sspixff_", A::Frame, kRtOnBoth, 0, kRtIY | kRtMainPairs, kRtAfterExx, "HL'",
                   "push ix; IX = SP; frame reserved"},
    RuntimeRoutine{"sspixfn_", A::Frame, kRtOnBoth, 0, kRtIX | kRtIY | kRtMainPairs, kRtAfterExx, "HL'",
                   "frame reserved, stack checked"},
    RuntimeRoutine{"sspixf_", A::Frame, kRtOnBoth, 0, kRtIY | kRtMainPairs, kRtAfterExx, "HL'",
                   "push ix; IX = SP; frame reserved, stack checked"},
    RuntimeRoutine{"sspixrffw_", A::Frame, kRtOnBoth, 0, kRtMainPairs, kRtAfterExx, "HL', DE', BC'",
                   "push ix; IX = SP; frame reserved; register variables copied to its bottom"},
    RuntimeRoutine{"sspixrff_", A::Frame, kRtOnBoth, 0, kRtMainPairs, kRtAfterExx, "HL', DE', BC'",
                   "push ix; IX = SP; frame reserved; register variables copied to its bottom"},
    RuntimeRoutine{"sspixrf_", A::Frame, kRtOnBoth, 0, kRtMainPairs, kRtAfterExx, "HL', DE', BC'",
                   "push ix; IX = SP; frame reserved, stack checked; register variables copied to its bottom"},
    RuntimeRoutine{"rspixffn_", A::Frame, kRtOnBoth, 0, kRtIX | kRtIY | kRtMainPairs, kRtAfterExx, "HL'",
                   "frame released"},
    RuntimeRoutine{"rspixff_", A::Frame, kRtOnBoth, 0, kRtIY | kRtMainPairs, kRtAfterExx, "",
                   "SP = IX; pop ix"},
    RuntimeRoutine{"rspixfn_", A::Frame, kRtOnBoth, 0, kRtIX | kRtIY | kRtMainPairs, kRtAfterExx, "HL'",
                   "frame released"},
    RuntimeRoutine{"rspixf_", A::Frame, kRtOnBoth, 0, kRtIY | kRtMainPairs, kRtAfterExx, "", "SP = IX; pop ix"},
    RuntimeRoutine{"rspixrff_", A::Frame, kRtOnBoth, 0, kRtMainPairs, kRtAfterExx, "DE', BC'",
                   "register variables copied back; SP = IX; pop ix"},
    RuntimeRoutine{"rspixrf_", A::Frame, kRtOnBoth, 0, kRtMainPairs, kRtAfterExx, "DE', BC'",
                   "register variables copied back; SP = IX; pop ix"},

    // Interrupt functions: push af; push hl; call entint_; ld hl,intrN;
    // push hl. entint_ saves BC, DE, IY and the alternate set; the function's
    // ret enters intrN, which restores them with HL and AF and returns from
    // the interrupt: intr1 with reti, intr2 with ret, intr3 with retn (Z180).
    RuntimeRoutine{"entint_", A::Interrupt, kRtOnBoth, -12, kRtIX | kRtIY | kRtAltAF | kRtAltSet | kRtMainPairs, 0,
                   "AF and HL pushed", "the rest saved on the stack"},
    RuntimeRoutine{"intr1", A::Interrupt, kRtOnBoth, 0, kRtIX, kRtNoReturn, "entint_'s stack", "reti"},
    RuntimeRoutine{"intr2", A::Interrupt, kRtOnBoth, 0, kRtIX, kRtNoReturn, "entint_'s stack", "ret"},
    RuntimeRoutine{"intr3", A::Interrupt, kRtOnZ180, 0, kRtIX, kRtNoReturn, "entint_'s stack", "retn"},

    // Calls into extended memory on the Z180: a bouncer's rst 30h reaches it
    // through the vector vrst30.
    RuntimeRoutine{kRtUniversalBouncer, A::Control, kRtOnZ180, 0,
                   kRtBC | kRtDE | kRtHL | kRtIX | kRtIY | kRtAltAF | kRtAltSet, kRtJumpsAway,
                   "[SP] = the address of the page byte and the function's address after the rst, [SP+2] = the "
                   "caller's return address",
                   "the function entered with its page selected, [SP] = the way back, [SP+2] = the caller's page "
                   "(high byte); the way back selects that page again and keeps HL, BC and DE"},

    // Bits: [SP+2] = address, [SP+4] = bit number n, bit n % 8 of the byte
    // n / 8 after the address. The I and E forms reach the I/O spaces.
    RuntimeRoutine{kRtBitTest, A::Bit, kRtOnBoth, 0, kKeepIntBinary | kRtDE, kRtTruthInHL | kRtCallerDrops, kBit,
                   "HL = the bit"},
    RuntimeRoutine{kRtBitSet, A::Bit, kRtOnBoth, 0, kKeepIntBinary | kRtDE, kRtTruthInHL | kRtCallerDrops, kBit,
                   "the bit set; HL = its old value"},
    RuntimeRoutine{kRtBitReset, A::Bit, kRtOnBoth, 0, kKeepIntBinary | kRtDE, kRtTruthInHL | kRtCallerDrops, kBit,
                   "the bit cleared; HL = its old value"},
    RuntimeRoutine{kRtBitTestInternal, A::Bit, kRtOnQuendle, 0, kKeepIntBinary | kRtDE,
                   kRtTruthInHL | kRtCallerDrops, kBit, "HL = the bit (internal I/O)"},
    RuntimeRoutine{kRtBitSetInternal, A::Bit, kRtOnQuendle, 0, kKeepIntBinary | kRtDE,
                   kRtTruthInHL | kRtCallerDrops, kBit, "the bit set (internal I/O); HL = its old value"},
    RuntimeRoutine{kRtBitResetInternal, A::Bit, kRtOnQuendle, 0, kKeepIntBinary | kRtDE,
                   kRtTruthInHL | kRtCallerDrops, kBit, "the bit cleared (internal I/O); HL = its old value"},
    RuntimeRoutine{kRtBitTestExternal, A::Bit, kRtOnQuendle, 0, kKeepIntBinary | kRtDE,
                   kRtTruthInHL | kRtCallerDrops, kBit, "HL = the bit (external I/O)"},
    RuntimeRoutine{kRtBitSetExternal, A::Bit, kRtOnQuendle, 0, kKeepIntBinary | kRtDE,
                   kRtTruthInHL | kRtCallerDrops, kBit, "the bit set (external I/O); HL = its old value"},
    RuntimeRoutine{kRtBitResetExternal, A::Bit, kRtOnQuendle, 0, kKeepIntBinary | kRtDE,
                   kRtTruthInHL | kRtCallerDrops, kBit, "the bit cleared (external I/O); HL = its old value"},

    // Control.
    RuntimeRoutine{"_switch", A::Control, kRtOnBoth, 0, kRtIX | kRtIY | kRtAltAF | kRtAltSet, kRtJumpsAway,
                   "HL = value, BC = count, DE = table of 5-byte rows (i16 value, u16 address, u8 page); the "
                   "return address is DE",
                   "jumps to the matching row's address (page selected above E000h), else to DE + 5 * BC"},

    // Costatements, called by the code around each one; the state block is a FuncBlk.
    RuntimeRoutine{"funcblk_init", A::Control, kRtOnBoth, 0, kKeepPairs, kRtInlineBytes,
                   "rows follow the call: u16 state block, u8 mode (2 on, 3 off); a row of zeros ends them",
                   "each costatement set on or off, to start at its top"},
    RuntimeRoutine{"funcblk_entry", A::Control, kRtOnBoth, 0, kKeepOthers | kRtBC | kRtHL, kRtJumpsAway,
                   "HL = state block",
                   "off: Z set; on with a valid resume record: goes on at its address, the return address dropped; "
                   "else Z clear"},
    RuntimeRoutine{"funcblk_exit", A::Control, kRtOnBoth, 0, kKeepPairs, 0, "HL = state block, B = 2 or 3",
                   "on (2) or off (3), the next pass at the top"},
    RuntimeRoutine{"__wfdheader", A::Control, kRtOnBoth, 4, kRtHL | kRtIX | kRtIY | kRtAltAF | kRtAltSet, 0,
                   "HL = state block, [SP+2] = number of busy bytes, [SP+4] = the last busy byte",
                   "busy bytes FFh, result byte (offset 10) 0, flag bit 7 set (the calls start), bit 5 clear"},

    // Cofunctions: the frame and state block of an instance; IX = frame + locals while the body runs.
    RuntimeRoutine{"cofprolog_", A::Control, kRtOnBoth, 0, 0, kRtJumpsAway,
                   "[SP+2] = descriptor, [SP+4] = everytime block, [SP+13] = the caller's state block, [SP+15] = "
                   "the call's index, [SP+16] = the instance, [SP+17] = the arguments",
                   "IX = the instance's frame; starts the body after the jp that follows the call, or runs the "
                   "everytime block and goes on at its resume record; returns with A = 2 when the instance has "
                   "ended, 3 when another call has started it since"},
    RuntimeRoutine{"scofprolog_", A::Control, kRtOnBoth, 0, 0, kRtJumpsAway,
                   "[SP+2] = descriptor, [SP+4] = everytime block, [SP+13] = the caller's state block, [SP+15] = "
                   "the call's busy byte, [SP+17] = the call's index, [SP+18] = 0, [SP+19] = the arguments",
                   "as cofprolog_ for the call that holds the instance (a busy byte FFh starts it when it is "
                   "free; [SP+18] = 1 then); returns with A = 4 while another call holds it"},
    RuntimeRoutine{"cofepilog_", A::Control, kRtOnBoth, 0, kRtIX | kRtAltSet, 0,
                   "HL = the instance's state block, A = 0 yielded, 1 aborted, 18h returned (value in the "
                   "alternate set), 2 ended before, 3 taken by another call (an abort for this one)",
                   "the caller's state block set; AF' for the caller's ex af,af' and rla"},
    RuntimeRoutine{"scofepilog_", A::Control, kRtOnBoth, 0, kRtIX | kRtAltSet, 0,
                   "as cofepilog_ with the stack of scofprolog_; A = 4 busy with another call (a yield)",
                   "as cofepilog_; a return or an abort frees the instance, and ends the call (busy byte 0)"},
    RuntimeRoutine{"__scofabandon", A::Control, kRtOnBoth, 0, kRtIX | kRtIY, 0,
                   "[SP+2] = state block, [SP+4] = the abandon block's page, [SP+6] = its address, [SP+8] = the "
                   "instance's frame",
                   "an instance not called by its owner since the last call is ended and freed after its "
                   "abandon block ran"},

    // Slices: a costatement on its own stack in a buffer; the state block lies at buffer + 6.
    RuntimeRoutine{"__slice_entry", A::Control, kRtOnBoth, 6, kRtIX, kRtJumpsAway,
                   "[SP+2] = ticks, [SP+4] = size, [SP+6] = buffer; the return address is the jp to the leave "
                   "point, the body follows it",
                   "off: the leave point; suspended: goes on on the slice's stack; else the body at the top of the "
                   "buffer"},
    RuntimeRoutine{"__slice_exit", A::Control, kRtOnBoth, 0, kRtIX, kRtJumpsAway | kRtNoReturn,
                   "HL = state block, B = 2 or 3",
                   "on (2) or off (3), the next pass at the top; the leave point on the caller's stack"},
    RuntimeRoutine{"__slice_yield", A::Control, kRtOnBoth, 0, kRtIX, kRtJumpsAway | kRtNoReturn, "HL = state block",
                   "suspended, to go on after the call; the leave point on the caller's stack"},
    RuntimeRoutine{"__slice_waitfor", A::Control, kRtOnBoth, 0, kRtIX, kRtJumpsAway | kRtNoReturn,
                   "HL = state block with the resume record just stored",
                   "suspended, to go on at the record's address (after the call without one); the leave point"},
    RuntimeRoutine{"__slice_abort", A::Control, kRtOnBoth, 0, kRtIX, kRtJumpsAway | kRtNoReturn, "HL = state block",
                   "as __slice_exit with B = 2"},

    // Checks: stop at __xexit__ with HL = page << 8 | code, HL' = the call's address.
    RuntimeRoutine{"abound_e", A::Check, kRtOnBoth, 0, kRtIX, kRtNoReturn, "called when an index is out of range",
                   "code 228"},
    RuntimeRoutine{"bound_e", A::Check, kRtOnBoth, 0, kRtIX, kRtNoReturn,
                   "called when a pointer store targets a page not writable", "code 229"},
};

}  // namespace

// A view of the static array, not a copy, so it stays valid for the whole run and its pointers are
// the same ones FindRuntimeRoutine returns. Rows for both processors are in it; a caller
// interested in one processor filters with RuntimeRoutineOn.
std::span<const RuntimeRoutine> RuntimeRoutines() { return kRoutines; }

namespace {

// The routines by label in an open-addressing table of constant data: a label
// is hashed once and compared with the one entry (rarely a few) its hash
// leads to.
constexpr u32 LabelHash(std::string_view name) {
  // The table builder and the lookup both go through this function. They have to agree on each bit
  // of the hash, or a label stored at compile time would not be found at run time.
  u32 hash = 2166136261u;
  // The cast to u8 keeps a char of 80h or more from being sign extended where char is signed,
  // which would flip the upper 24 bits as well and make the hash depend on the platform. The
  // product wraps modulo 2^32, which is well defined for an unsigned type.
  for (char c : name) hash = (hash ^ static_cast<u8>(c)) * 16777619u;
  // The full 32 bits are returned; callers reduce them to a slot themselves with the mask
  // kLabelSlots - 1.
  return hash;
}
// One place in the label table. A slot is either free, with a null routine, or holds a label
// together with its row.
struct LabelSlot {
  // Kept as a view with its length already worked out, so a lookup compares lengths and characters
  // without measuring the C string in the row each time.
  std::string_view label;
  // Null marks a free slot. The builder stops there to store a row, and the lookup stops there to
  // report that a label is unknown.
  const RuntimeRoutine* routine = nullptr;
};
// A power of two, at least twice the number of routines.
constexpr std::size_t kLabelSlots = std::bit_ceil(kRoutines.size() * 2);
// Built by the compiler, so there is no start-up work and no dependence on the order in which
// static objects are initialized. The table has 145 rows; doubled that is 290, and rounded up to a
// power of two it gives 512 slots. At least half the slots stay free whatever the number of rows,
// which keeps probe chains short and ensures that each chain ends.
constexpr auto kRoutinesByLabel = [] {
  // The empty braces make each slot start out free; the probing below relies on that.
  std::array<LabelSlot, kLabelSlots> slots{};
  // By reference on purpose: the address of the loop variable is stored below and must be that of
  // the array element. With a copy it would point to a temporary that is gone after each pass, and
  // the constant could not be formed.
  for (const RuntimeRoutine& routine : kRoutines) {
    // The mask equals a remainder because the slot count is a power of two. With 512 slots the
    // label "e_" starts at slot 173. If that place is taken, the next line steps forward one slot
    // at a time and wraps from 511 to 0. It does not compare labels, so a duplicate would simply
    // land further along the chain.
    std::size_t slot = LabelHash(routine.name) & (kLabelSlots - 1);
    while (slots[slot].routine != nullptr) slot = (slot + 1) & (kLabelSlots - 1);
    // The pointer leads into kRoutines, which has static storage; that is what allows it to be
    // part of a compile-time constant.
    slots[slot] = {routine.name, &routine};
  }
  // Slots are never emptied again, which linear probing depends on: clearing one in the middle of
  // a chain would hide the labels stored behind it.
  return slots;
}();
// Compares the labels pair by pair. Without this check a repeated label would go unnoticed: the
// lookup stops at the row stored first, and the contract in the second row could never be reached
// by name.
constexpr bool LabelsUnique() {
  for (std::size_t i = 0; i < kRoutines.size(); ++i) {
    // Starting at i + 1 visits each pair once and never compares a row with itself. For 145 rows
    // that is 145 * 144 / 2 = 10440 comparisons, made during compilation and not at run time.
    for (std::size_t j = i + 1; j < kRoutines.size(); ++j) {
      // One side has to be a string_view. Comparing the two const char* members directly would
      // compare addresses and not the text.
      if (std::string_view(kRoutines[i].name) == kRoutines[j].name) return false;
    }
  }
  return true;
}
// Turns a duplicate into a build error. The message does not name the label, so look among the
// rows added last.
static_assert(LabelsUnique(), "every runtime routine has a label of its own");

}  // namespace

// The match is exact, including case and underscores, so a name with '.' must have it replaced by
// '_' beforehand. The result points to the static row and is never to be freed. Finding a routine
// does not mean the target processor has it: intr3 is found for either one, so check with
// RuntimeRoutineOn too.
const RuntimeRoutine* FindRuntimeRoutine(std::string_view name) {
  // Follows the same path as the builder: same hash, same mask, same step of one with wrap-around.
  // The loop has no end condition of its own; it ends because a free slot is always reached,
  // thanks to the table being at most half full.
  for (std::size_t slot = LabelHash(name) & (kLabelSlots - 1);; slot = (slot + 1) & (kLabelSlots - 1)) {
    // A reference is enough, as the table is constant; this also means lookups need no locking
    // between threads.
    const LabelSlot& entry = kRoutinesByLabel[slot];
    // One return serves both outcomes: at a free slot routine is null, which is the answer for an
    // unknown label, and at a match it is the row. A slot holding another label satisfies neither
    // test and the search moves on. The free slot has to end the search, since a stored label
    // never lies beyond the first gap in its chain.
    if (entry.routine == nullptr || entry.label == name) return entry.routine;
  }
}

// Tells whether the library of that processor defines the routine. Code meant for one processor
// should ask before emitting a call. For example, intr3 carries kRtOnZ180 alone, so the answer is
// true for the Z180 and false for the Quendle.
bool RuntimeRoutineOn(const RuntimeRoutine& routine, CpuKind cpu) {
  // Builds the bit the same way as the header's kRtOn constants, from CpuKindNumber, so the two
  // must change together. processors is a u8, so it has room for the numbers 0 to 7. A further
  // processor needs its own kRtOn constant, and rows marked kRtOnBoth do not include it by
  // themselves.
  return (routine.processors & (1 << CpuKindNumber(cpu))) != 0;
}
