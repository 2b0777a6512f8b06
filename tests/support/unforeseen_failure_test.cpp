// Any exception a command's body leaves becomes a numbered message: an xErr
// keeps its number and text, running out of memory is 5018, and every other
// kind (a stream's failure, a standard error, a thrown value) is 9850 with
// what it says.
#include "support/unforeseen_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <ios>
#include <new>
#include <stdexcept>
#include <string>

#include "tests/common/test_catalogue.h"

namespace {

TEST(UnforeseenFailureTest, EveryExceptionBecomesANumberedMessage) {
  ScopedResourceModule texts({{kMsgUnforeseenFailure, "stopped: %s."},
                              {kMsgOutOfMemory, "no memory"},
                              {kMsgInternal, "internal"}});
  struct Case {
    const char* what;
    std::function<void()> raise;
    int number;
    std::string text;
  } cases[] = {
      {"an xErr", [] { throw xNoMem(__FILE__, __LINE__); }, kMsgOutOfMemory, "no memory"},
      {"bad_alloc", [] { throw std::bad_alloc(); }, kMsgOutOfMemory, "no memory"},
      {"a stream's failure", [] { throw std::ios_base::failure("read error"); }, kMsgUnforeseenFailure,
       "stopped: a file could not be read or written (read error"},
      {"a standard error", [] { throw std::out_of_range("index 9"); }, kMsgUnforeseenFailure, "stopped: index 9."},
      {"a thrown value", [] { throw 42; }, kMsgUnforeseenFailure, "stopped: an exception of an unknown kind."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.raise();
      FAIL() << "nothing thrown";
    } catch (...) {
      const FailureText failure = DescribeCurrentException();
      EXPECT_EQ(failure.number, c.number);
      EXPECT_EQ(failure.text.substr(0, c.text.size()), c.text) << failure.text;
    }
  }
}

}  // namespace
