#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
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

namespace {

// A named pipe of the test's own, its other end held by a reader the test controls: the reader
// takes what comes in small pieces with a pause after each, to the writer's end, or closes its end
// after the first piece, as a program that goes away halfway.
class TPipeReader {
public:
  enum TEnd { ReadsToTheEnd, GoesAwayHalfway };
  TPipeReader(const std::filesystem::path& Path, TEnd End) : FPath(Path) {
    EXPECT_EQ(mkfifo(Path.c_str(), 0600), 0);
    // Open without a writer yet, so that the save finds a reader when it opens the pipe.
    FFd = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(FFd, 0);
    FThread = std::thread([this, End] { Read(End); });
  }
  ~TPipeReader() { Received(); }
  TPipeReader(const TPipeReader&) = delete;
  TPipeReader& operator=(const TPipeReader&) = delete;
  // What the reader took, once it has ended: a writer that comes and goes tells a reader still
  // waiting (the save never opened the pipe) that nothing more comes.
  const std::string& Received() {
    if (!FThread.joinable()) return FBytes;
    const int fd = open(FPath.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) close(fd);
    FThread.join();
    return FBytes;
  }

private:
  void Read(TEnd End) {
    char piece[4096];
    // Bounded, so that a save that never writes fails the test rather than hangs it.
    for (pollfd p{FFd, POLLIN, 0}; poll(&p, 1, 120000) > 0; p.revents = 0) {
      const ssize_t n = read(FFd, piece, sizeof piece);
      if (n == 0) break;  // the writer closed the pipe
      if (n < 0) continue;
      FBytes.append(piece, static_cast<std::size_t>(n));
      if (End == GoesAwayHalfway) break;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    close(FFd);
  }

  std::filesystem::path FPath;
  int FFd = -1;
  std::string FBytes;
  std::thread FThread;
};

mode_t KindOf(const std::filesystem::path& Path) {
  struct stat st {};
  return stat(Path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

// A megabyte: many times what a pipe holds at once.
std::string Megabyte() {
  std::string bytes(1 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
  return bytes;
}

}  // namespace

// A pipe (or a device, a printer's port) is written where it is, never replaced by a file renamed
// over it: a slow reader gets everything, and a pipe that no one reads, or whose reader goes away
// halfway, is said as a file that cannot be written; each stays a pipe, and no temporary file is
// left beside it.
TEST(SysUtils, ADeviceOrAPipeIsWrittenInPlace) {
  TTempDir dir;
  const std::string bytes = Megabyte();
  {
    SCOPED_TRACE("a reader that takes its time");
    TPipeReader reader(dir.Path() / "slow", TPipeReader::ReadsToTheEnd);
    EXPECT_NO_THROW(SaveFileSafely(dir.File("slow"), bytes, "", false));
    EXPECT_TRUE(reader.Received() == bytes) << reader.Received().size() << " bytes received";
    EXPECT_EQ(KindOf(dir.Path() / "slow"), static_cast<mode_t>(S_IFIFO));
  }
  // The signal of a pipe whose reader went away would end the test program: the write's error
  // tells the save instead.
  struct sigaction ignored {}, old {};
  ignored.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignored, &old);
  for (const bool reads : {false, true}) {
    SCOPED_TRACE(reads ? "a reader that goes away halfway" : "no reader");
    const std::string name = reads ? "halfway" : "unread";
    ASSERT_TRUE(reads || mkfifo((dir.Path() / name).c_str(), 0600) == 0);
    std::optional<TPipeReader> reader;
    if (reads) reader.emplace(dir.Path() / name, TPipeReader::GoesAwayHalfway);
    try {
      SaveFileSafely(dir.File(name), bytes, "", false);
      ADD_FAILURE() << "saved";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "ファイル \"" + dir.File(name) + "\" に書き込めません");
    }
    reader.reset();
    EXPECT_EQ(KindOf(dir.Path() / name), static_cast<mode_t>(S_IFIFO));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / (name + ".tmp")));
  }
  sigaction(SIGPIPE, &old, nullptr);
}

// A pipe that takes the file's place while the save writes its new file is left as it is: the new
// file is not renamed over it, and the save is refused.
TEST(SysUtils, ANewFileTakesThePlaceOfAFileOnly) {
  TTempDir dir;
  const std::filesystem::path file = dir.Path() / "a.vld";
  WriteFileBytes(file, "old");
  OnSaveFileStep = [&](const char* Step) {
    if (std::string(Step) != "write") return;
    std::filesystem::remove(file);
    EXPECT_EQ(mkfifo(file.c_str(), 0600), 0);
  };
  EXPECT_THROW(SaveFileSafely(dir.File("a.vld"), "new", "", false), Exception);
  OnSaveFileStep = nullptr;
  EXPECT_EQ(KindOf(file), static_cast<mode_t>(S_IFIFO));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "a.vld.tmp"));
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
