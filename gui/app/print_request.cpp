/*
 * Splits a print line at spaces and fills a PrintRequest word by word, stopping at the first word
 * that fits no form; the fields set until then keep their values.
 */
#include "gui/app/print_request.h"

#include <charconv>

namespace {

// The number must fill the whole word and be positive, so "3x" and "0" both fail.
bool Number(std::string_view text, int* out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size() && *out > 0;
}

}  // namespace

bool ParsePrintRequest(std::string_view rest, PrintRequest* request) {
  *request = PrintRequest();
  while (!rest.empty()) {
    std::size_t end = rest.find(' ');
    std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Two spaces in a row give an empty word between them.
    if (word.empty()) continue;
    if (word.rfind("copies=", 0) == 0) {
      if (!Number(word.substr(7), &request->copies)) return false;
    } else if (word == "selection") {
      request->selection = true;
    } else if (std::size_t dash = word.find('-'); dash != std::string_view::npos) {
      if (!Number(word.substr(0, dash), &request->fromPage) || !Number(word.substr(dash + 1), &request->toPage) ||
          request->toPage < request->fromPage)
        return false;
    } else {
      // A single page is a range of one: "5" becomes 5 to 5.
      if (!Number(word, &request->fromPage)) return false;
      request->toPage = request->fromPage;
    }
  }
  return true;
}
