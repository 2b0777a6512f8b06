// A seam answers with the installed answer, else the standard one; installing
// null brings the standard one back, and asking with neither is an error.
#include "support/seam.h"

#include <gtest/gtest.h>

namespace {

struct Answer {
  int value = 0;
};

TEST(Seam, AnswersInstalledElseStandard) {
  Seam<Answer> seam;
  Answer standard{1};
  Answer installed{2};
  EXPECT_THROW(seam.Get(), xInternal);
  seam.SetStandard(&standard);
  EXPECT_EQ(seam.Get().value, 1);
  seam.Install(&installed);
  EXPECT_EQ(seam.Get().value, 2);
  seam.Install(nullptr);
  EXPECT_EQ(seam.Get().value, 1);
}

TEST(Seam, AnInstalledAnswerServesWithoutAStandardOne) {
  Seam<Answer> seam;
  Answer installed{3};
  seam.Install(&installed);
  EXPECT_EQ(&seam.Get(), &installed);
}

}  // namespace
