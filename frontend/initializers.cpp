/*
 * Turns the initialiser at the cursor into the bytes of a static object, emitted in order into the
 * data cache. ParseInitializer follows the declared type recursively through structures and arrays
 * down to scalars, which EmitScalar writes; StringForCharArray writes a whole char array at once.
 * The state passed down and returned carries the list through the recursion: an element with no
 * further value behind it returns 0, and the rest of the object is then zeroed without reading the
 * source.
 */
#include "frontend/initializers.h"

#include <cstring>
#include <string>

#include "frontend/declarations.h"
#include "frontend/emission.h"
#include "frontend/front_end_parts.h"
#include "frontend/front_end_state.h"
#include "frontend/literal_text.h"
#include "frontend/text_helpers.h"
#include "compcore/input/scanner.h"
#include "compcore/input/scanner_reports.h"
#include "compcore/symbols/fixups.h"
#include "compcore/symbols/symbol_table.h"
#include "compcore/symbols/tags.h"
#include "compcore/symbols/type_sizes.h"
#include "image/build_flags.h"
#include "image/emit_cache.h"
#include "resources/message_names.h"

namespace {

bool IsFloatType(i16 type) { return type == kTypeFloat; }

// A constant converted to the declared type's bits.
i32 ConvertConstant(const InitValue& v, i16 declaredType, bool pointer) {
  // An integer becomes the bits of the float with the same value, so 1 gives 0x3F800000.
  // Signedness matters: an unsigned long 0xFFFFFFFF must become about 4294967296.0, not -1.0.
  if (!pointer && IsFloatType(declaredType) && !IsFloatType(v.type)) {
    bool isUnsigned = v.type == kTypeUnsigned || v.type == kTypeUnsignedLong;
    float f = isUnsigned ? static_cast<float>(static_cast<u32>(v.value)) : static_cast<float>(v.value);
    i32 bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
  }
  if ((pointer || !IsFloatType(declaredType)) && IsFloatType(v.type)) {
    float f = 0;
    std::memcpy(&f, &v.value, sizeof f);
    // NaN and values outside the i32 range give 0, since the cast below is undefined for them.
    // Others lose their fraction: 2.75 gives 2 and -2.75 gives -2.
    if (!(f == f) || f >= 2147483648.0f || f < -2147483648.0f) return 0;
    return static_cast<i32>(f);
  }
  return v.value;
}

// The 16-bit address of a static object or literal label, with a fixup on
// the slot when it is not placed yet: in the scope of the name, so that its
// definition patches the slot.
u16 ReferenceAddress(const std::string& name, i32 offset, ADDR24 slot, u32 flags) {
  ADDR24 at = ReferenceSymbol(name.c_str(), slot, flags, static_cast<u16>(offset), 0, nullptr);
  if (at == gNoAddress) return 0;
  return static_cast<u16>(Addr24Logical(at) + offset);
}

void EmitScalar(u32 modifiers, i16 type, int size, i32 state) {
  if (state == 0) {
    EmitDataBytes(std::vector<u8>(static_cast<size_t>(size), 0));
    return;
  }
  InitValue v = Parts().CompileInitializerValue();
  bool pointer = NearestDerivation(modifiers) == kDerivePointer;
  switch (v.kind) {
    case InitValue::kConstant:
      EmitDataBytes(ConstantBytes(ConvertConstant(v, type, pointer), size));
      break;
    case InitValue::kFrame:
      // A value that cannot be stored still emits zeros of its full size, so that the elements
      // after it keep their offsets.
      ReportErrorHere(kMsgNotConstant);
      EmitDataBytes(std::vector<u8>(static_cast<size_t>(size), 0));
      break;
    case InitValue::kComputed:
      ReportErrorHere(v.runtimeCall ? kMsgInitComputed : kMsgInitNotConstant);
      EmitDataBytes(std::vector<u8>(static_cast<size_t>(size), 0));
      break;
    case InitValue::kAddress:
    case InitValue::kString: {
      if (!pointer && ((type > kTypeUnsignedLong && type != kTypeVoid) || size < 2)) {
        ReportErrorHere(kMsgConstantBytesType);
        EmitDataBytes(std::vector<u8>(static_cast<size_t>(size), 0));
        break;
      }
      // Read before the bytes go out: emission moves the current address on, and the fixup must
      // name the first byte of the slot.
      ADDR24 slot = gCurrentDataCache->current;
      // Pooled literals are defined in the local scope; other names in their own.
      bool local = v.kind == InitValue::kString || LookupSymbol(v.name.c_str(), 0, &gLocalSymTable) != nullptr;
      u16 address = v.kind == InitValue::kString
                        ? ReferenceAddress(v.label, v.offset, slot, kFixLocal | kFixGlobal)
                        : ReferenceAddress(v.name, v.offset, slot, local ? kFixLocal : kFixGlobal);
      // A 4-byte object takes the 16-bit address in its low half and zeros above it.
      std::vector<u8> bytes = ConstantBytes(address, size);
      EmitDataBytes(bytes);
      break;
    }
    case InitValue::kFailed:
      EmitDataBytes(std::vector<u8>(static_cast<size_t>(size), 0));
      break;
  }
}

// A string literal for a char array; false when none stands at the cursor.
bool StringForCharArray(i16* dims) {
  std::string text;
  if (!ReadStringLiteral(&text)) return false;
  auto n = static_cast<i32>(text.size()) + 1;
  i16 count = dims[0];
  if (gCompileKind == CompileKind::kFullBuild || gCompileKind == CompileKind::kWatchBody) {
    std::string label = PoolStringLiteral(text);
    // The label is defined before the array's bytes are emitted, so it names their start; the pool
    // entry has then done its work and is taken out again.
    DefineAndForgetSymbol(label.c_str(), gCurrentDataCache->current, kFixLocal);
    UnpoolStringLiteral(text, label);
  }
  std::vector<u8> bytes(text.begin(), text.end());
  // For "abc" n is 4: a [] array becomes [4] and includes the zero, [3] holds the three characters
  // without a zero and warns, and [5] is padded with two zeros.
  if (count == 0) {
    bytes.push_back(0);
    dims[0] = static_cast<i16>(n);
  } else if (count < n - 1) {
    bytes.resize(static_cast<size_t>(count));
    bytes.push_back(0);
    ReportErrorHere(kMsgStringTooLong);
  } else {
    if (count == n - 1) ReportTrivialWarningHere(kMsgStringFillsArray);
    bytes.resize(static_cast<size_t>(count), 0);
  }
  EmitDataBytes(bytes);
  return true;
}

}  // namespace

std::vector<u8> ConstantBytes(i32 value, int size) {
  std::vector<u8> bytes;
  // The mask keeps the shift below 32, and the unsigned cast keeps sign bits out of it. 0x1234 at
  // size 2 gives 0x34, 0x12.
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<u8>(static_cast<u32>(value) >> (8 * (i & 3))));
  return bytes;
}

i32 ParseInitializer(u32 modifiers, i16 type, i16* dims, i32 state, i16 initialised, ADDR24* address) {
  SkipBlanks();
  if (initialised == 0) {
    char c = *gSrcCursor;
    if ((c == ',' || c == ';' || c == '}') && state == 2) {
      // Only the top-level call may go without a value; it reserves the whole declared size at
      // once, and emits no bytes here.
      ADDR24 reserved = ReserveStaticData(gDeclState.totalSize);
      if (address != nullptr) *address = reserved;
      return 0;
    }
    ReportErrorHere(kMsgInitializerExpected);
    return 0;
  }
  const i32 incoming = state;
  bool braced = false;
  // With state 0 the values have run out, so a brace at the cursor belongs to something else and
  // must stay there.
  if (state != 0 && *gSrcCursor == '{') {
    ConsumeChar();
    braced = true;
    state = -1;
  } else if (state == 2) {
    state = 1;
  }
  u32 kind = NearestDerivation(modifiers);
  bool fromList = true;  // an aggregate's values come from the list, not a string
  if (kind == kDeriveNone && type >= kFirstTagCode) {
    i32 cursor = -1;
    bool first = true;
    while (SymbolEntry* member = NextTagMember(type, &cursor)) {
      // Only the first member may have value 0. Later ones with 0, as the alternatives of a union
      // have, are skipped, so that one alternative alone takes values and bytes.
      if (!first && member->value == 0) continue;
      first = false;
      // The recursion may count up the dimension of a [] array, so it works on a copy and the
      // tag's own entry stays unchanged.
      i16 memberDims[kMaxDims] = {};
      for (size_t i = 0; i < member->dims.size() && i < kMaxDims; ++i) memberDims[i] = member->dims[i];
      state = ParseInitializer(static_cast<u32>(member->modifiers), static_cast<i16>(member->type), memberDims, state,
                               initialised, nullptr);
    }
  } else if (kind == kDeriveNone || kind == kDerivePointer) {
    EmitScalar(modifiers, type, kind == kDerivePointer ? 2 : TypeSize(type), state);
    // A lone value is used up by one scalar; inside a braced list the state stays -1 until the
    // comma test below decides.
    if (state > 0) state = 0;
  } else if (kind == kDeriveArray) {
    i16 count = dims[0];
    bool open = count == 0;
    // Each derivation takes four bits: the shift leaves the element's derivations, as dims + 1
    // leaves its dimensions.
    u32 element = modifiers >> 4;
    bool charText = (element & 3) == kDeriveNone && type == kTypeChar && state != 0;
    if (charText && StringForCharArray(dims)) {
      fromList = false;
    } else {
      for (;;) {
        // Ends a [] array when the list does. For [3] = {1, 2} the second element returns 0 and
        // the third pass emits zeros; for [] = {1, 2} two passes leave dims[0] at 2.
        if (count == 0 && state == 0) break;
        state = ParseInitializer(element, type, dims + 1, state, initialised, nullptr);
        if (open) {
          ++dims[0];
        } else if (--count == 0) {
          break;
        }
      }
    }
  } else {
    return 0;
  }
  // An aggregate written without its own braces takes its values from the
  // enclosing list, which goes on where its last element stopped.
  bool aggregate = kind == kDeriveArray || (kind == kDeriveNone && type >= kFirstTagCode);
  // The last element has consumed the comma already. In [2][2] = {1, 2, 3, 4} the cursor stands at
  // 3 after the first row; the comma test below would return 0 there and zero the second row.
  if (aggregate && fromList && !braced && incoming < 0) return state;
  if (braced) {
    SkipBlanks();
    TakeChar(',');
    ExpectWord("}");
  }
  SkipBlanks();
  // Outside a list the comma stays unread, as it separates declarators. Inside one, a comma right
  // before '}' ends the values.
  if (incoming < 0 && *gSrcCursor == ',') {
    ConsumeChar();
    SkipBlanks();
    return *gSrcCursor == '}' ? 0 : -1;
  }
  return 0;
}
