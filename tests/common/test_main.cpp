// Entry of every unit-test executable. Every module starts at its start-up
// state, as the programs put it before their work; interned strings are up
// for the whole run, as they are in the program.
#include <gtest/gtest.h>

#include "support/kx_string.h"
#include "support/session_reset.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  ResetCompileSession();
  KxStringInit();
  int rc = RUN_ALL_TESTS();
  KxStringTerm();
  return rc;
}
