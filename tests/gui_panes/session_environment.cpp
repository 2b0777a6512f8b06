// Every pane test starts from the program's start-up state (character classes,
// mark colours, diagnostics).
#include <gtest/gtest.h>

#include "support/session_reset.h"

namespace {
class StartUpState : public testing::Environment {
 public:
  void SetUp() override { ResetCompileSession(); }
};
[[maybe_unused]] testing::Environment* const kStartUp = testing::AddGlobalTestEnvironment(new StartUpState);
}  // namespace
