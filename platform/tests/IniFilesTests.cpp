#include <gtest/gtest.h>

#include "platform/system/Cp932.h"
#include "platform/system/IniFiles.h"
#include "testsupport/TestSupport.h"

TEST(IniFiles, WritesWholeFileAndReadsItBackByteForByte) {
  TTempDir dir;
  const std::string name = dir.File("設定.ini");
  {
    TMemIniFile ini(name);
    ini.WriteString("表示", "表題", "予定表");  // 表 ends in the byte "\"
    ini.WriteString("表示", "Blank", "  padded  ");
    ini.WriteString("Option", "Path", "C:\\データ\\=x");
    ini.WriteString("表示", "Empty", "");
    ini.WriteString("表示", "表題", "ソ表");  // replaced in place
    ini.UpdateFile();
  }
  EXPECT_EQ(ReadFileBytes(NativeFileName(name)),
            "[表示]\r\n表題=ソ表\r\nBlank=  padded  \r\nEmpty=\r\n\r\n"
            "[Option]\r\nPath=C:\\データ\\=x\r\n\r\n");

  TMemIniFile back(name);
  EXPECT_EQ(back.ReadString("表示", "表題", "?"), "ソ表");
  EXPECT_EQ(back.ReadString("表示", "Blank", "?"), "  padded  ");
  EXPECT_EQ(back.ReadString("option", "PATH", "?"), "C:\\データ\\=x");
  // An empty value is a value; only a missing key gives the default.
  EXPECT_EQ(back.ReadString("表示", "Empty", "?"), "");
  EXPECT_EQ(back.ReadString("表示", "Missing", "?"), "?");
  EXPECT_EQ(back.ReadString("Missing", "表題", "?"), "?");
}

TEST(IniFiles, ReadsFilesOfOtherEditors) {
  TTempDir dir;
  WriteFileBytes(dir.Path() / "a.ini",
                 "Stray=1\n; comment\n[One]\n  Key = spaced\nNoValue\n\n[Two]\nK=2\n[one]\nLater=3\nKey=dup\n");
  TMemIniFile ini(dir.File("a.ini"));
  EXPECT_EQ(ini.ReadString("One", "Key", "?"), " spaced");
  EXPECT_EQ(ini.ReadString("One", "NoValue", "?"), "");
  // A section that comes again adds to the first; a key that comes again keeps its first value.
  EXPECT_EQ(ini.ReadString("One", "Later", "?"), "3");
  EXPECT_EQ(ini.ReadString("One", "KEY", "?"), " spaced");
  EXPECT_FALSE(ini.SectionExists(""));
  EXPECT_EQ(ini.GetText(), "[One]\r\nKey= spaced\r\nNoValue=\r\nLater=3\r\n\r\n[Two]\r\nK=2\r\n\r\n");
}

// A file cut short, holding zero bytes or lines that are no section, key or comment is read as
// far as it can be and tells that it was damaged; blank lines, comments and a file of another
// editor's line ends are whole.
TEST(IniFiles, TellsADamagedFile) {
  using namespace std::string_literals;
  const struct {
    std::string Text;
    bool Damaged;
  } cases[] = {
      {"[Style]\r\nName=a\r\n", false},
      {"; comment\n\n[Style]\nName=a\n\n", false},
      {"", false},
      {"[Style]\r\nName=a\r\nVersi", true},
      {"[Style]\r\nName=a\r\nVersion=1.4", true},
      {"[Style]\r\nName=a\0\0\r\n"s, true},
      {"[Style]\r\nName=a\r\ngarbage\r\n", true},
      {"stray=1\r\n[Style]\r\nName=a\r\n", true},
  };
  TTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    WriteFileBytes(dir.Path() / "s.ini", c.Text);
    TMemIniFile ini(dir.File("s.ini"));
    EXPECT_EQ(ini.Damaged(), c.Damaged);
    if (!c.Text.empty()) EXPECT_EQ(ini.ReadString("Style", "Name", "?").substr(0, 1), "a");
  }
  TMemIniFile none(dir.File("none.ini"));
  EXPECT_FALSE(none.Damaged());
}

TEST(IniFiles, TypedValues) {
  // Floats are written and read with "." whatever the process locale.
  const TGermanNumbers german;
  TTempDir dir;
  TMemIniFile ini(dir.File("t.ini"));
  ini.WriteBool("S", "True", true);
  ini.WriteBool("S", "False", false);
  ini.WriteInteger("S", "Int", -12);
  ini.WriteFloat("S", "Float", 2.5);
  EXPECT_EQ(ini.GetText(), "[S]\r\nTrue=1\r\nFalse=0\r\nInt=-12\r\nFloat=2.5\r\n\r\n");

  // A value that is no number takes the default and counts as unread; an empty one as missing.
  struct Case { const char* text; int32_t asInt; bool asBool; double asFloat; bool intUnread; bool floatUnread; };
  const Case cases[] = {
      {"7", 7, true, 7, false, false},          {"0", 0, false, 0, false, false},
      {" 3 ", 3, true, 3, false, false},        {"$1F", 31, true, -1, false, true},
      {"0.25", -1, true, 0.25, true, false},    {"1,5", -1, true, -1, true, true},
      {"", -1, true, -1, false, false},         {"yes", -1, true, -1, true, true},
  };
  for (const Case& c : cases) {
    ini.WriteString("S", "V", c.text);
    EXPECT_EQ(ini.ReadInteger("S", "V", -1), c.asInt) << c.text;
    EXPECT_EQ(ini.ReadBool("S", "V", true), c.asBool) << c.text;
    EXPECT_EQ(ini.ReadFloat("S", "V", -1), c.asFloat) << c.text;
    TMemIniFile asInt(""), asFloat("");
    asInt.WriteString("S", "V", c.text);
    asFloat.WriteString("S", "V", c.text);
    asInt.ReadInteger("S", "V", 0);
    asFloat.ReadFloat("S", "V", 0);
    EXPECT_EQ(asInt.HasUnreadValues(), c.intUnread) << c.text;
    EXPECT_EQ(asFloat.HasUnreadValues(), c.floatUnread) << c.text;
  }
  EXPECT_FALSE(ini.ReadBool("S", "Missing", false));
  // The checks ran; without the German locale they did not show what they are for.
  if (!german.Active()) GTEST_SKIP() << "the locale de_DE.UTF-8 is missing (scripts/setup.sh makes it)";
}

TEST(IniFiles, ErasesSectionsAndKeys) {
  TTempDir dir;
  TMemIniFile ini(dir.File("e.ini"));
  ini.WriteString("A", "K1", "1");
  ini.WriteString("A", "K2", "2");
  ini.WriteString("B", "K", "3");
  ini.DeleteKey("a", "k1");
  ini.DeleteKey("Missing", "K");
  EXPECT_EQ(ini.ReadString("A", "K1", "?"), "?");
  EXPECT_EQ(ini.ReadString("A", "K2", "?"), "2");
  ini.EraseSection("A");
  EXPECT_FALSE(ini.SectionExists("A"));
  EXPECT_TRUE(ini.SectionExists("b"));
  ini.WriteString("A", "K", "4");  // a new section goes to the end
  EXPECT_EQ(ini.GetText(), "[B]\r\nK=3\r\n\r\n[A]\r\nK=4\r\n\r\n");
}

TEST(IniFiles, RenameAndFailedWrite) {
  TTempDir dir;
  WriteFileBytes(dir.Path() / "old.ini", "[S]\r\nK=old\r\n");
  TMemIniFile ini(dir.File("old.ini"));
  ini.Rename(dir.File("new.ini"), false);
  EXPECT_EQ(ini.ReadString("S", "K", "?"), "old");
  ini.Rename(dir.File("new.ini"), true);  // no such file: nothing to read
  EXPECT_FALSE(ini.SectionExists("S"));

  ini.Rename(dir.File("no folder/x.ini"), false);
  EXPECT_THROW(ini.UpdateFile(), Exception);
  ini.Rename("", false);
  EXPECT_THROW(ini.UpdateFile(), Exception);
  EXPECT_EQ(ReadFileBytes(dir.Path() / "old.ini"), "[S]\r\nK=old\r\n");
}
