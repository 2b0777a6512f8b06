// What a print covers, as a desktop script's print line writes it: all
// pages, a page or a range of pages, or the selection, and the copies.
#pragma once

#include <string_view>

struct PrintRequest {
  int fromPage = 0;  // 0: no range
  int toPage = 0;
  bool selection = false;
  int copies = 1;
};

// Reads "N", "N-M", "selection" or nothing, and "copies=N", in any order;
// false on anything else.
bool ParsePrintRequest(std::string_view text, PrintRequest* request);
