// What ends a command that a layer below it left with an exception it did not
// foresee (a stream's failure, a standard library's error): turned into a
// numbered message at the command's boundary, so that no exception ends the
// program.
#pragma once

#include <string>

#include "support/xerr.h"

// An exception of another family, as an xErr: message 9850 with its text,
// or what the xErr of an xErr says.
class xUnforeseen : public xErr {
 public:
  xUnforeseen(std::string what, const char* srcFile, i32 srcLine);
  void FormatText(char* buffer, int size) const override;

 private:
  std::string what_;
};

// Within a catch block: the message number and the text of the exception
// being handled, whatever its type (an xErr keeps its own number).
struct FailureText {
  i32 number;
  std::string text;
};
FailureText DescribeCurrentException();

// Within a catch block: shows the exception being handled in a box, as
// xErr::Report does (an xErr through its own Report).
void ReportCurrentException();
