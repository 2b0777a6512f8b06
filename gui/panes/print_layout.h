// Page layout of a printed text pane: lines per page, the page count, which
// lines a page holds, and the tab expansion of a printed line.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

// Page margins in thousandths of an inch.
struct PrintMargins {
  int left;
  int top;
  int right;
  int bottom;
};
inline constexpr PrintMargins kDefaultPrintMargins = {183, 171, 165, 183};
inline constexpr int kPrintLineLimit = 255;

// Lines that fit on a page of pageHeight units, at dpiY units per inch.
int PrintLinesPerPage(int pageHeight, int lineHeight, int dpiY, const PrintMargins& margins);
// Pages for lineCount lines: a full last page adds no blank page; at least 1.
int PrintPageCount(int lineCount, int linesPerPage);
// The text lines page (from 1) holds. With selectionOnly only the lines from
// the first to the last line of the selection, whichever end came first.
std::vector<int> PrintPageLines(int page, int linesPerPage, bool selectionOnly, i32 selAnchor, i32 selEnd);
// The printed text of a line: its first 255 bytes with tabs expanded to stops
// every tabSize columns counted from 0. A tab whose blanks would reach 255
// bytes cuts the line there; the result never passes 255 bytes.
std::string ExpandTabsForPrint(const char* text, int tabSize);
