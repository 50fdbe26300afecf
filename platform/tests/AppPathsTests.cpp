/*
 * Checks the program's folder against the test binary lying in it, and that an override given
 * without a final delimiter gets one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system/AppPaths.h"
#include "platform/system/Cp932.h"

TEST(AppPaths, ProgramFolderHoldsTheProgram) {
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(NativeFileName(folder + "platform_tests")));

  SetProgramFolderOverride("/tmp/他のフォルダ");
  EXPECT_EQ(ProgramFolder(), "/tmp/他のフォルダ/");
  // The override holds for the whole process, so it is taken back before later tests run.
  SetProgramFolderOverride("");
  EXPECT_EQ(ProgramFolder(), folder);
}
