// The enumeration constants of the lines preprocess shows, declared as a
// compile declares them, so that #if reads them as the compiler does. The
// lines are followed for enumerator lists (given to the compiler's enum
// parser once closed, over as many lines as they take) and for the braces of
// function bodies: a list inside a body declares local constants, dropped at
// the body's end.
#pragma once

#include <vector>

#include "compcore/input/scanner.h"

class PreprocessEnums {
 public:
  // The current line, as the compiler reads it (the cursor on its text).
  void ReadLine();

 private:
  enum class Gather { kNone, kAfterWord, kAfterTag, kList };

  // What the line does to the constants, in its order: an enumeration to
  // declare (in a function's scope or not), or, without pieces, the start or
  // end of a function body, which drops the local ones.
  struct Step {
    std::vector<SourceCursorMark> pieces;
    bool local = false;
  };

  void ReadCharacters(char* line);
  void OpenBrace();
  void CloseBrace();
  static void Declare(const Step& step);

  int depth_ = 0;            // braces open outside enumerator lists
  bool inFunction_ = false;  // the outermost brace opened a function body
  char lastSignificant_ = ';';
  Gather gather_ = Gather::kNone;
  int listDepth_ = 0;
  // The text of the enumeration gathered so far, a piece a line.
  std::vector<SourceCursorMark> pieces_;
  // The steps of the current line, taken once it is read.
  std::vector<Step> steps_;
};
