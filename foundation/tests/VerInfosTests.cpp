/*
 * Checks how dotted version texts are split and turned into numbers, then reads the version data
 * of the running program and of a file that has none.
 */
#include <gtest/gtest.h>

#include "foundation/view/VerInfos.h"

TEST(VerInfo, VersionPartsAndNumber) {
  struct Case { const char* version; const char* major; const char* minor; const char* release; double number; };
  const Case cases[] = {
      {"1.4.7.90", "1", "4", "7", 1.47},
      {"2.0", "2", "0", "", 2},
      {" 1 . 5 .\t3 ", "1", "5", "3", 1.53},
      {"3", "3", "", "", 3},
      {"", "", "", "", 0},
      {"a.b.c", "a", "b", "c", 0},
  };
  for (const Case& c : cases) {
    std::string part;
    // One string takes all three answers, so a missing part has to empty it, or "2.0" would show
    // the 0 of its minor part as its release.
    GetVersionPart(c.version, 0, part);
    EXPECT_EQ(part, c.major) << c.version;
    GetVersionPart(c.version, 1, part);
    EXPECT_EQ(part, c.minor) << c.version;
    GetVersionPart(c.version, 2, part);
    EXPECT_EQ(part, c.release) << c.version;
    EXPECT_DOUBLE_EQ(VersionTextToNumber(c.version), c.number) << c.version;
  }
  std::string part = "x";
  GetVersionPart("1.2.3.4.5", 3, part);
  EXPECT_EQ(part, "4");
  GetVersionPart("1.2.3.4.5", 4, part);  // only four parts are held
  EXPECT_EQ(part, "");
}

TEST(VerInfo, RunningProgram) {
  ASSERT_NE(AppVerInfo, nullptr);
  EXPECT_EQ(AppVerInfo->GetProductName(), "Velmora");
  EXPECT_EQ(AppVerInfo->GetInternalName(), "Velmora");
  EXPECT_FALSE(AppVerInfo->GetComments().empty());
  EXPECT_EQ(AppVerInfo->LangId(), "0411");
  EXPECT_EQ(AppVerInfo->CharSetId(), "03A4");
  std::string value;
  // The block name joins the language and character set checked above. An unknown value name
  // empties the string.
  AppVerInfo->GetStringValue("\\StringFileInfo\\041103A4\\ProductName", value);
  EXPECT_EQ(value, "Velmora");
  AppVerInfo->GetStringValue("\\StringFileInfo\\041103A4\\NoSuchValue", value);
  EXPECT_EQ(value, "");
  // The version the build declares, as text and as number.
  EXPECT_EQ(AppVerInfo->GetFileVersion(), VELMORA_PROJECT_VERSION);
  EXPECT_DOUBLE_EQ(GetVersionNumber(), VELMORA_PROJECT_VERSION_NUMBER);
  EXPECT_NO_THROW(AppVerInfo->GetPreRelease());
}

TEST(VerInfo, FileWithoutVersionData) {
  // Construction succeeds without version data, and the texts come back empty, but the two getters
  // at the end throw.
  const TVerInfo info("/bin/sh");
  EXPECT_EQ(info.GetProductName(), "");
  EXPECT_EQ(info.GetFileVersion(), "");
  std::string major = "x";
  info.GetMajorVersion(major);
  EXPECT_EQ(major, "");
  EXPECT_THROW(info.GetFileFlags(), EVerInfo);
  EXPECT_THROW(info.GetSpecialBuild(), EVerInfo);
}
