#include <gtest/gtest.h>

#include "TestSandbox.h"
#include "TestSupport.h"

int main(int argc, char** argv) {
  // The sandbox was entered before the program's static objects were made (TestSandbox.cpp).
  testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  ReleaseQtApp();
  LeaveTestSandbox();
  return result;
}
