#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/system/Classes.h"
#include "platform/system/SysUtils.h"
#include "testsupport/TestSupport.h"

TEST(SysUtils, Integers) {
  struct Case { const char* text; bool ok; int32_t value; };
  const Case cases[] = {
      {"12", true, 12}, {" -7", true, -7}, {"+3", true, 3}, {"$1F", true, 31}, {"0x10", true, 16},
      {"", false, 0}, {"12 ", false, 0}, {"1a", false, 0}, {"2147483648", false, 0},
      {"-2147483648", true, INT32_MIN}, {"-", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_EQ(StrToIntDef("x", 9), 9);
  EXPECT_THROW(StrToInt("x"), EConvertError);
}

TEST(SysUtils, FloatsIgnoreTheProcessLocale) {
  const TGermanNumbers german;
  EXPECT_EQ(FloatToStr(0.1L), "0.1");
  EXPECT_EQ(FloatToStr(10.5L), "10.5");
  EXPECT_EQ(FloatToStr(-3), "-3");
  EXPECT_EQ(FloatToStr(1e20L), "1E20");
  long double v = 0;
  EXPECT_TRUE(TryStrToFloat(" 2.25", v));
  EXPECT_EQ(v, 2.25L);
  EXPECT_FALSE(TryStrToFloat("2,25", v));
  // The checks ran; without the German locale they did not show what they are for.
  if (!german.Active()) GTEST_SKIP() << "the locale de_DE.UTF-8 is missing (scripts/setup.sh makes it)";
}

TEST(SysUtils, PathTexts) {
  EXPECT_EQ(ExtractFileName("a/b\\表.vld"), "表.vld");  // 表's trail byte is 0x5C
  EXPECT_EQ(ExtractFilePath("a/b/c.txt"), "a/b/");
  EXPECT_EQ(ExtractFileDir("a/b/c.txt"), "a/b");
  EXPECT_EQ(ExtractFileExt("dir.x/file"), "");
  EXPECT_EQ(ExtractFileExt("a/予定.vld"), ".vld");
  EXPECT_EQ(ChangeFileExt("a/b.vld", ".bak"), "a/b.bak");
  EXPECT_EQ(ChangeFileExt("a/b", ".bak"), "a/b.bak");
  EXPECT_EQ(IncludeTrailingPathDelimiter("a"), "a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("a/"), "a/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("表"), "表/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("a/"), "a");
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
  EXPECT_EQ(UpperCase("abcア"), "ABCア");
}

TEST(SysUtils, FileOperations) {
  TTempDir dir;
  const std::string sub = dir.File("予定/下");
  EXPECT_TRUE(ForceDirectories(sub));
  EXPECT_TRUE(DirectoryExists(sub));
  const std::string file = sub + "/表.vld";
  EXPECT_FALSE(FileExists(file));
  TStringList lines;
  lines.Add("x");
  lines.SaveToFile(file);
  EXPECT_TRUE(FileExists(file));
  EXPECT_TRUE(RenameFile(file, sub + "/b.vld"));
  EXPECT_TRUE(DeleteFile(sub + "/b.vld"));
  EXPECT_FALSE(DeleteFile(sub + "/b.vld"));
}

// A save that cannot write says which file and, where the system tells it, why.
TEST(SysUtils, AFileThatCannotBeSavedSaysWhy) {
  TTempDir dir;
  const struct {
    const char* Name;
    const char* Setup;  // a folder made in the way of the save, or nothing
    std::string File;
    std::string Why;
  } cases[] = {
      {"the folder is gone", "", dir.File("gone/a.vld"), "（フォルダーが見つかりません）"},
      {"the place of the new file is taken", "a.vld.tmp", dir.File("a.vld"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    if (*c.Setup) std::filesystem::create_directory(dir.Path() / c.Setup);
    try {
      SaveFileSafely(c.File, "x", "", false);
      ADD_FAILURE() << "saved";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "ファイル \"" + c.File + "\" に書き込めません" + c.Why);
    }
  }
}

// A device or a pipe is written where it is, never replaced by a file renamed over it: a full
// device says so, a pipe that no one reads is refused at once, and each stays what it was.
TEST(SysUtils, ADeviceOrAPipeIsWrittenInPlace) {
  auto kind = [](const std::string& Name) {
    struct stat st {};
    return stat(Name.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
  };
  EXPECT_NO_THROW(SaveFileSafely("/dev/null", "x", "", false));
  EXPECT_EQ(kind("/dev/null"), static_cast<mode_t>(S_IFCHR));
  try {
    SaveFileSafely("/dev/full", "x", "", false);
    ADD_FAILURE() << "saved";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "ファイル \"/dev/full\" に書き込めません（ディスクの空きが足りません）");
  }
  EXPECT_EQ(kind("/dev/full"), static_cast<mode_t>(S_IFCHR));
  TTempDir dir;
  const std::string pipe = dir.File("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_THROW(SaveFileSafely(pipe, "x", "", false), Exception);
  EXPECT_EQ(kind(pipe), static_cast<mode_t>(S_IFIFO));
  EXPECT_FALSE(std::filesystem::exists(pipe + ".tmp"));
}

namespace {

// Two saves of File at once, the second started while the first has written its temporary file.
void ExpectTwoSavesTakeTurns(const std::string& File) {
  std::mutex mutex;
  std::condition_variable changed;
  bool firstWrote = false, secondWaits = false;
  std::thread::id first;
  OnSaveFileStep = [&](const char* Step) {
    std::unique_lock<std::mutex> lock(mutex);
    if (std::string(Step) == "wait for another save") {
      secondWaits = true;
      changed.notify_all();
    } else if (std::this_thread::get_id() == first && std::string(Step) == "write") {
      firstWrote = true;
      changed.notify_all();
      // Without turns the second save would run to its end here; the wait has a bound so that
      // the test fails rather than hangs.
      changed.wait_for(lock, std::chrono::seconds(20), [&] { return secondWaits; });
    }
  };
  const auto saves = [&](const std::string& Bytes) {
    try {
      SaveFileSafely(File, Bytes, "", false);
      return true;
    } catch (const Exception&) {
      return false;
    }
  };
  bool firstSaved = false, secondSaved = false;
  std::thread a([&] {
    {
      std::lock_guard<std::mutex> lock(mutex);
      first = std::this_thread::get_id();
    }
    firstSaved = saves(std::string(100000, 'A'));
  });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return firstWrote; });
  }
  std::thread b([&] { secondSaved = saves("BBBBB"); });
  a.join();
  b.join();
  OnSaveFileStep = nullptr;
  EXPECT_TRUE(firstSaved);
  EXPECT_TRUE(secondSaved);
  EXPECT_TRUE(secondWaits);
  EXPECT_EQ(ReadFileBytes(File), "BBBBB");
  EXPECT_FALSE(std::filesystem::exists(File + ".tmp"));
}

}  // namespace

// Two saves of one file at once (two downloads of one list) take turns: the second does not take
// the first one's temporary file away halfway, both succeed, and the file is the second one whole;
// also where the file is not there yet (the turn is the folder's, which is).
TEST(SysUtils, TwoSavesOfOneFileAtOnceTakeTurns) {
  for (const bool exists : {true, false}) {
    SCOPED_TRACE(exists ? "a file that is there" : "a new file");
    TTempDir dir;
    const std::string file = dir.File("a.vld");
    if (exists) WriteFileBytes(file, "old");
    ExpectTwoSavesTakeTurns(file);
  }
}

// A file kept elsewhere through a symbolic link (a book in a synchronised folder, settings kept
// with the user's other settings) is saved where the link leads, at every step of the save: the
// link stays a link, and the file behind it is whole, old or new.
TEST(SysUtils, AFileReachedThroughALinkIsSavedWhereTheLinkLeads) {
  namespace fs = std::filesystem;
  TTempDir dir;
  const fs::path books = dir.Path() / "books", kept = dir.Path() / "kept";
  const struct {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Links;  // link in books -> what it holds
    std::string Target;                                       // the file behind, in kept
    bool Exists;
  } cases[] = {
      {"absolute", {{"a.vld", (kept / "a.vld").string()}}, "a.vld", true},
      {"relative", {{"a.vld", "../kept/a.vld"}}, "a.vld", true},
      {"a chain", {{"a.vld", "b.vld"}, {"b.vld", "../kept/c.vld"}}, "c.vld", true},
      {"to a file not there yet", {{"a.vld", "../kept/new.vld"}}, "new.vld", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = (books / "a.vld").string(), backup = (books / "Backup" / "a.vld").string();
    const fs::path target = kept / c.Target;
    StopSaveAtEachStep(
        [&] {
          fs::remove_all(dir.Path() / "books");
          fs::remove_all(kept);
          fs::create_directories(books / "Backup");
          fs::create_directories(kept);
          for (const auto& [link, to] : c.Links) fs::create_symlink(to, books / link);
          if (c.Exists) WriteFileBytes(target, "old");
        },
        [&] { SaveFileSafely(file, "new", backup, false); },
        [&](const std::string& StoppedAfter) {
          for (const auto& [link, to] : c.Links) EXPECT_TRUE(fs::is_symlink(books / link)) << link;
          const std::string now = fs::exists(target) ? ReadFileBytes(target) : "";
          EXPECT_TRUE(now == "new" || now == (c.Exists ? "old" : "")) << now;
          if (StoppedAfter.empty()) {
            EXPECT_EQ(now, "new");
            EXPECT_EQ(ReadFileBytes(file), "new");
            if (c.Exists) {
              EXPECT_EQ(ReadFileBytes(backup), "old");
            }
          }
        });
  }
}
