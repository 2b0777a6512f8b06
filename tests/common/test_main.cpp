// Entry of every unit-test executable. Interned strings are up for the whole
// run, as they are in the program.
#include <gtest/gtest.h>

#include "support/kx_string.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  KxStringInit();
  int rc = RUN_ALL_TESTS();
  KxStringTerm();
  return rc;
}
