/*
 * Does the page arithmetic and tab expansion for printing as pure functions of their arguments;
 * the lines-per-page result feeds both the page count and the choice of each page's lines.
 */
#include "gui/panes/print_layout.h"

#include <algorithm>
#include <cstring>

#include "gui/panes/text_position.h"

int PrintLinesPerPage(int pageHeight, int lineHeight, int dpiY, const PrintMargins& margins) {
  if (lineHeight <= 0) return 0;
  // Multiplies before dividing so the integer division loses less than one unit: margins of 171 +
  // 183 at 600 dpi take 354 * 600 / 1000 = 212 units.
  int usable = pageHeight - 1 - (margins.top + margins.bottom) * dpiY / 1000;
  return std::max(usable / lineHeight, 0);
}

int PrintPageCount(int lineCount, int linesPerPage) {
  if (linesPerPage <= 0 || lineCount <= 0) return 1;
  return (lineCount + linesPerPage - 1) / linesPerPage;
}

std::vector<int> PrintPageLines(int page, int linesPerPage, bool selectionOnly, i32 selAnchor, i32 selEnd) {
  std::vector<int> lines;
  int first = std::min(PositionLine(selAnchor), PositionLine(selEnd));
  int last = std::max(PositionLine(selAnchor), PositionLine(selEnd));
  for (int i = 0; i < linesPerPage; ++i) {
    int line = (page - 1) * linesPerPage + i;
    if (selectionOnly && (line < first || line > last)) continue;
    lines.push_back(line);
  }
  return lines;
}

std::string ExpandTabsForPrint(const char* text, int tabSize) {
  int tab = std::max(tabSize, 1);
  size_t length = std::min(std::strlen(text), static_cast<size_t>(kPrintLineLimit));
  std::string out;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\t') {
      // A tab already on a stop advances a full tab: with tab 4, size 2 gives 2 blanks and size 4
      // gives 4.
      size_t n = static_cast<size_t>(tab) - out.size() % static_cast<size_t>(tab);
      if (out.size() + n >= kPrintLineLimit) break;
      out.append(n, ' ');
    } else {
      if (out.size() >= kPrintLineLimit) break;
      out.push_back(text[i]);
    }
  }
  return out;
}
