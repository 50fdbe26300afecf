#include <gtest/gtest.h>

#include "Graphics.h"
#include "TestSupport.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Tests compare exact text pixels; the few that look at smoothed text switch it on.
  SetTextSmoothing(false);
  const int result = RUN_ALL_TESTS();
  ReleaseQtApp();
  return result;
}
