#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/system/Classes.h"
#include "platform/system/Cp932.h"
#include "platform/system/Nls.h"
#include "platform/system/SysUtils.h"
#include "testsupport/TestSupport.h"

TEST(Cp932, RoundTripsJapaneseText) {
  const std::string sjis = "表ソア予定abc";
  std::string utf8, back;
  ASSERT_TRUE(Cp932ToUtf8(sjis, utf8));
  EXPECT_EQ(utf8, std::string("\xe8\xa1\xa8\xe3\x82\xbd\xe3\x82\xa2\xe4\xba\x88\xe5\xae\x9a" "abc"));
  ASSERT_TRUE(Utf8ToCp932(utf8, back));
  EXPECT_EQ(back, sjis);
}

TEST(Cp932, ReportsInvalidBytes) {
  std::string out;
  EXPECT_FALSE(Cp932ToUtf8(std::string("a\x81"), out));      // lone lead byte at the end
  EXPECT_FALSE(Cp932ToUtf8(std::string("a\xa0" "b"), out));  // unassigned byte
  EXPECT_EQ(Cp932ToUtf8(std::string("a\xa0" "b")), "a?b");
  EXPECT_FALSE(Utf8ToCp932(std::string("\xf0\x9f\x98\x80"), out));  // emoji has no CP932 form
}

TEST(Cp932, NativeFileNameKeepsTrailBackslash) {
  // 表 is 0x95 0x5C: its trail byte is not a path delimiter.
  EXPECT_EQ(NativeFileName("dir\\表.vld"), std::string("dir/\xe8\xa1\xa8.vld"));
}

// A native name that code page 932 cannot hold (an accented letter of a user's name, an emoji,
// bytes that are not UTF-8, a private-use character) comes back from the system's form as it was,
// and the system's file functions reach the file of that name.
TEST(Cp932, EveryNativeFileNameComesBack) {
  const std::string names[] = {
      "/home/jos\xc3\xa9/Documents",                 // josé
      "\xf0\x9f\x98\x80.vld",                       // an emoji
      "a\xff" "b\x80",                               // bytes that are not UTF-8
      "\xee\x80\x80\xee\x81\xbf\xee\x82\x80",   // U+E000, U+E07F, U+E080
      "\xe8\xa1\xa8jos\xc3\xa9\xe8\xa1\xa8",     // 表josé表
      "plain/\xe4\xba\x88\xe5\xae\x9a.vld",        // 予定.vld
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(NativeFileName(SystemFileName(name)), name);
  }
  // A name that code page 932 holds keeps its plain form.
  EXPECT_EQ(SystemFileName("plain/\xe4\xba\x88\xe5\xae\x9a.vld"), "plain/予定.vld");

  TTempDir dir;
  const std::string folder = dir.SysPath() + "/jos" + SystemFileName("\xc3\xa9") + "/予定";
  ASSERT_TRUE(ForceDirectories(folder));
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "jos\xc3\xa9" / "\xe4\xba\x88\xe5\xae\x9a"));
  EXPECT_TRUE(DirectoryExists(folder));
}

TEST(Nls, LocaleOrder) {
  struct Case { std::string a, b; int expected; };
  const Case cases[] = {
      {"abc", "abd", -1}, {"abc", "abc", 0}, {"b", "a", 1}, {"a", "A", -1},
      {"あ", "い", -1}, {"か", "あ", 1}, {"abc", "あ", -1}, {"あ", "亜", -1},
      {"ab", "abc", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(CompareStringLocale(c.a, c.b), c.expected) << c.a << " " << c.b;
  EXPECT_EQ(CompareStringLocale("a", "A", true), 0);
}

TEST(Nls, FailureIsMinusTwo) { EXPECT_EQ(CompareStringLocale(std::string("\xa0\xa0"), "a"), -2); }

TEST(StringList, CommaTextWriting) {
  struct Case { std::vector<std::string> entries; std::string text; };
  const Case cases[] = {
      {{}, ""},
      {{""}, "\"\""},
      {{"a", "b"}, "a,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"x,y"}, "\"x,y\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"tab\there"}, "\"tab\there\""},
      {{"a", "", "b"}, "a,,b"},
      {{"表", "ソ"}, "表,ソ"},
      {{"表 ソ"}, "\"表 ソ\""},
  };
  for (const Case& c : cases) {
    TStringList list;
    for (const auto& e : c.entries) list.Add(e);
    EXPECT_EQ(list.GetCommaText(), c.text);
    TStringList back;
    back.SetCommaText(c.text);
    EXPECT_EQ(back.Strings(), c.entries) << c.text;
  }
}

TEST(StringList, CommaTextReading) {
  struct Case { std::string text; std::vector<std::string> entries; };
  const Case cases[] = {
      {"  a ,  b", {"a", "b"}},
      {"a b", {"a", "b"}},          // a blank ends an unquoted entry
      {"a,", {"a", ""}},            // a trailing comma adds an empty entry
      {"\"unterminated", {"unterminated"}},
      {"\"a\"b,c", {"a", "b", "c"}},
      {"\"表\",ソ\"", {"表", "ソ\""}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetCommaText(c.text);
    EXPECT_EQ(list.Strings(), c.entries) << c.text;
  }
}

TEST(StringList, TextAndEvents) {
  TStringList list;
  int changing = 0, changed = 0;
  list.OnChanging = [&](TObject*) { ++changing; };
  list.OnChange = [&](TObject*) { ++changed; };
  list.SetText("a\r\nb\rc\nd\r\n");
  EXPECT_EQ(list.Strings(), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(list.GetText(), "a\r\nb\r\nc\r\nd\r\n");
  list.Add("e");
  EXPECT_EQ(changed, 2);
  EXPECT_THROW(list.Get(99), EStringListError);
}

// Runs of line ends of every kind, a file of one kind only, and a NUL byte: each line comes out
// once, and a final line break adds no empty line.
TEST(StringList, LineEnds) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"\r", {""}},
      {"\n\n", {"", ""}},
      {"\r\n\r\n", {"", ""}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\rb\rc", {"a", "b", "c"}},
      {"a\nb\nc\n", {"a", "b", "c"}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {std::string("a\0b\r\nc", 6), {std::string("a\0b", 3), "c"}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.SetText(c.text);
    EXPECT_EQ(list.Strings(), c.lines) << testing::PrintToString(c.text);
  }
}

TEST(StringList, SortedFindAndValues) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"c", "a", "b", "a"}) list.Add(s);
  EXPECT_EQ(list.Strings(), (std::vector<std::string>{"a", "b", "c"}));
  int32_t index = -1;
  EXPECT_TRUE(list.Find("b", index));
  EXPECT_EQ(index, 1);
  TStringList values;
  values.Add("Key=Value");
  EXPECT_EQ(values.GetValue("key"), "Value");
  values.SetValue("Other", "1");
  EXPECT_EQ(values.Get(1), "Other=1");
}

TEST(StringList, TextKeepsNulBytes) {
  TStringList list;
  const std::string text("a\0b\r\nc", 6);
  list.SetText(text);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.Get(0), std::string("a\0b", 3));
  EXPECT_EQ(list.GetText(), text + "\r\n");
}

// A file comes in whole and unchanged at every size: empty, smaller than one read, and larger than
// the room that takes huge pages; a file that is not there raises.
TEST(FileBytes, ReadsWholeFiles) {
  TTempDir dir;
  for (const size_t size : {size_t{0}, size_t{1}, size_t{65539}, (size_t{5} << 20) + 7}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4099) & 0xFF);
    const std::string file = dir.File("f.bin");
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
    EXPECT_TRUE(TFileBytes(file).Text() == bytes);
    EXPECT_EQ(LoadFileText(file), bytes);
  }
  EXPECT_THROW(TFileBytes(dir.File("none.bin")), Exception);
}

// A file whose read fails on the way raises instead of giving the part read so far, which a save
// would write back over the whole: a folder opens but cannot be read, and the memory of the process
// cannot be read from its first page, which is never mapped.
TEST(FileBytes, AReadThatFailsRaises) {
  TTempDir dir;
  for (const std::string& file : {dir.SysPath(), std::string("/proc/self/mem")}) {
    SCOPED_TRACE(file);
    EXPECT_THROW(TFileBytes{file}, Exception);
    EXPECT_THROW(LoadFileText(file), Exception);
  }
}

// Each thread converts with handles of its own, also at its very end, and a conversion that
// stopped in the middle of a sequence leaves nothing behind for the next one.
TEST(Cp932, ConvertsOnSeveralThreadsAndAfterFailures) {
  const std::string sjis = "表ソア予定abc｢ｱｲ｣①";
  const std::string utf8 = Cp932ToUtf8(sjis);
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      const std::string mine = sjis + std::string(static_cast<size_t>(t) * 300, 'x');
      for (int i = 0; i < 300; ++i) {
        std::string out, back;
        // An incomplete UTF-8 sequence and a lone lead byte at the end stop a strict conversion.
        if (Utf8ToCp932(std::string("\xe8\xa1"), out) || Cp932ToUtf8(std::string("a\x81"), out)) ++wrong;
        if (!Cp932ToUtf8(mine, out) || !Utf8ToCp932(out, back) || back != mine) ++wrong;
      }
    });
  // A destructor at the thread's end converts after the thread's own handles are closed.
  std::string atEnd;
  threads.emplace_back([&] {
    struct TConvertsAtEnd {
      std::string& Out;
      ~TConvertsAtEnd() { Out = Cp932ToUtf8("表"); }
    };
    thread_local TConvertsAtEnd convertsAtEnd{atEnd};
    if (Cp932ToUtf8(sjis) != utf8) ++wrong;
  });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(atEnd, Cp932ToUtf8("表"));
  std::string out;
  EXPECT_FALSE(Utf8ToCp932(utf8 + "\xe8\xa1", out));
  EXPECT_EQ(out, sjis);
  EXPECT_EQ(Utf8ToCp932(std::string("\xe8\xa1") + utf8), "?" + sjis);
}
