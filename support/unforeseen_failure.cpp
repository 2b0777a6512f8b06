/*
 * Sorts the exception being handled by rethrowing it and catching it by type, then gives it as a
 * numbered message, returned or shown in a box. With no exception being handled, the bare throw
 * calls std::terminate.
 */
#include "support/unforeseen_failure.h"

#include <exception>
#include <ios>
#include <new>

#include "support/bounded_format.h"
#include "support/message_catalogue.h"

namespace {

constexpr int kTextSize = 512;

// The text of a foreign exception, in words a user can act on.
std::string ForeignText() {
  // The stream failure derives from std::exception, so its handler must come first.
  try {
    throw;
  } catch (const std::ios_base::failure& e) {
    return std::string("a file could not be read or written (") + e.what() + ")";
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an exception of an unknown kind";
  }
}

}  // namespace

xUnforeseen::xUnforeseen(std::string what, const char* srcFile, i32 srcLine)
    : xErr(kMsgUnforeseenFailure, srcFile, srcLine), what_(std::move(what)) {}

void xUnforeseen::FormatText(char* buffer, int size) const {
  if (buffer == nullptr || size <= 0) return;
  char format[kTextSize];
  LoadResStringInto(msgNo(), format, kTextSize);
  // what_ goes in as an argument, so a percent sign in it is not read as a format.
  FormatInto(buffer, size, format, what_.c_str());
}

FailureText DescribeCurrentException() {
  try {
    throw;
  } catch (const xErr& e) {
    return {e.msgNo(), e.Text()};
  } catch (const std::bad_alloc&) {
    return {kMsgOutOfMemory, LoadResString(kMsgOutOfMemory)};
  } catch (...) {
    // ForeignText rethrows the same exception once more, which works because this handler is still
    // active.
    const xUnforeseen failure(ForeignText(), __FILE__, __LINE__);
    return {failure.msgNo(), failure.Text()};
  }
}

void ReportCurrentException() {
  try {
    throw;
  } catch (xErr& e) {
    e.Report();
  } catch (const std::bad_alloc&) {
    xNoMem(__FILE__, __LINE__).Report();
  } catch (...) {
    xUnforeseen(ForeignText(), __FILE__, __LINE__).Report();
  }
}
