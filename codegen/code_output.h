// The code output path: single code bytes, generated assembly lines, and
// back-patches of bytes emitted earlier.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "asm/code_bytes.h"  // EmitCodeByte, gAsmFeedActive
#include "platform/types.h"
#include "support/addr24.h"

extern i16 gWatchBodyActive;
// The debug bit of the function being compiled (generated lines inherit it).
extern bool gCurrentFunctionDebug;

void EmitWord(u16 word);
void EmitRawBytes(const u8* bytes, int count);
// Formats one assembly line and assembles it into the current code cache.
int EmitAsmLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text of a generated line given by a literal: made only from text known
// when the compiler is built, without a '%', shorter than a line's buffer.
// Such a text never changes, so its line is found by the literal's address
// and the length counted here, without reading the text.
class ConstantLine {
 public:
  // Not explicit: a literal is taken where a constant line is expected.
  consteval ConstantLine(const char* text) : text_(text), length_(CountedLength(text)) {}
  const char* Text() const { return text_; }
  std::size_t Length() const { return length_; }

 private:
  static consteval std::size_t CountedLength(const char* text) {
    std::size_t n = 0;
    for (; text[n] != '\0'; ++n) {
      if (text[n] == '%') throw "a constant line is no format";
    }
    if (n >= 1023) throw "a constant line is longer than a line";
    return n;
  }
  const char* text_;
  std::size_t length_;
};
// As EmitAsmLine(line.Text()).
int EmitConstantLine(ConstantLine line);
// Each line in turn.
void EmitConstantLines(std::initializer_list<ConstantLine> lines);
// The same for a line whose only %s is a label made by MakeInternalLabel
// and defined after the line (a jump over code that follows, the address of
// a table): the label's reference and the bytes go out without the text
// being assembled again, which is still formed for the observer.
int EmitAsmLineToLabel(const char* format, const std::string& label);
// Told of every generated line before it is assembled (null: nobody).
extern void (*gAsmLineObserver)(const char* line);
void StoreByte(ADDR24 address, u8 byte);
void StoreWord(ADDR24 address, u16 word);
ADDR24 EmitBytes(ADDR24 address, u32 value, int n);

// Assembles the lines of text (one or more instructions separated by '$').
void AssembleText(const char* line, bool debug);

void ResetCodeOutput();
