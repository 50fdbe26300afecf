// Saves stopped after each of their file operations, as a program killed at that moment would
// leave them: the file is always there and whole, with its old or its new content, and its
// backup holds the content before the latest save that got through.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/view/BaseStyles.h"
#include "platform/system/Cp932.h"
#include "foundation/model/ScheduleLists.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string OlderBook = "=?/?/? \"仕事\"\r\n2024/5/1 \"前の前\"\r\n";
const std::string OldBook = "=?/?/? \"仕事\"\r\n2024/5/3 10:00 \"会議\"\r\n5/Su2 \"母の日\"\r\n";
const std::string NewBook = "=?/?/? \"仕事\"\r\n2024/5/3 10:00 \"会議|資料\"\r\n5/Su2 \"母の日\"\r\n";

}  // namespace

TEST(SaveInterruption, BookIsWholeOldOrNewAtEveryStep) {
  TTempDir dir;
  const fs::path file = dir.Path() / "book.vld", backup = dir.Path() / "Backup" / "book.vld";
  TOwned<TScheduleList> book;
  auto open = [&] {
    TOwned<TScheduleList> b = MakeOwned<TScheduleList>();
    b->SetPath(dir.SysPath() + "/");
    EXPECT_TRUE(b->LoadFromFile("book.vld"));
    b->SetAutoSave(false);
    return b;
  };
  const int steps = StopSaveAtEachStep(
      [&] {
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path() / "Backup");
        WriteFileBytes(file, OldBook);
        WriteFileBytes(backup, OlderBook);
        book = open();
        book->GetItem(0)->SetMemo("資料");
      },
      [&] { book->SaveToFile(""); },
      [&](const std::string& StoppedAfter) {
        const std::string now = ReadFileBytes(file), kept = ReadFileBytes(backup);
        EXPECT_TRUE(now == OldBook || now == NewBook) << now;
        EXPECT_TRUE(kept == OlderBook || kept == OldBook) << kept;
        // Once the new content is in place, the backup holds the old one.
        if (now == NewBook) {
          EXPECT_EQ(kept, OldBook);
        }
        if (StoppedAfter.empty()) {
          EXPECT_EQ(now, NewBook);
        }
        // The next start reads the book and saves it again over whatever the stop left behind.
        book = open();
        ASSERT_EQ(book->Count(), 2);
        EXPECT_EQ(book->GetItem(1)->Caption(), "母の日");
        book->GetItem(1)->SetMemo("花");
        book->SaveToFile("");
        EXPECT_EQ(ReadFileBytes(backup), now);
        EXPECT_TRUE(ReadFileBytes(file).ends_with("5/Su2 \"母の日|花\"\r\n"));
      });
  // Writing, flushing, the backup and the replacement are each a step of their own.
  EXPECT_GE(steps, 6);
}

TEST(SaveInterruption, StyleIsWholeOldOrNewAtEveryStep) {
  EnsureQtApp();
  TTempDir dir;
  const std::string file = dir.File("style.k_s");
  TOwned<TBaseStyle> style(New<TBaseStyle>(nullptr));
  std::string oldText, newText;
  style->SetName("前");
  style->SaveToFile(file, "", false);
  oldText = ReadFileBytes(NativeFileName(file));
  style->SetName("後");
  StopSaveAtEachStep([&] { WriteFileBytes(NativeFileName(file), oldText); },
                     [&] { style->SaveToFile(file, "", false); },
                     [&](const std::string& StoppedAfter) {
                       const std::string now = ReadFileBytes(NativeFileName(file));
                       if (StoppedAfter.empty()) newText = now;
                       EXPECT_NE(now.find("[Style]"), std::string::npos);
                       EXPECT_TRUE(now == oldText || now == newText) << now;
                       TOwned<TBaseStyle> back(New<TBaseStyle>(nullptr));
                       EXPECT_TRUE(back->LoadFromFile(file, "Style"));
                     });
}
