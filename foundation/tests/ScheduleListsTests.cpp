#include <gtest/gtest.h>

#include <filesystem>

#include "Cp932.h"
#include "DataListUndos.h"
#include "ScheduleLists.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

struct ScheduleBookTest : testing::Test {
  void SetUp() override {
    DataListUndo->Clear();
    DataListUndo->SetDontAddUndo(false);
    Books->SetPath(Folder());
  }
  std::string Folder() const { return Dir.SysPath() + "/"; }
  fs::path FilePath(const std::string& Name) const { return Dir.Path() / NativeFileName(Name); }
  std::string Bytes(const std::string& Name) const { return ReadFileBytes(FilePath(Name)); }
  void Write(const std::string& Name, const std::string& Content) const { WriteFileBytes(FilePath(Name), Content); }
  // The book Name opened through the list of books.
  TScheduleList* Open(const std::string& Name, const std::string& Content) {
    Write(Name, Content);
    EXPECT_TRUE(Books->OpenFile(Name, true, ""));
    return static_cast<TScheduleList*>(Books->FindList(Name));
  }
  static Lines Captions(TScheduleList* Book) {
    Lines captions;
    for (int32_t i = 0; i < Book->Count(); ++i) captions.push_back(Book->GetItem(i)->Caption());
    return captions;
  }

  TTempDir Dir;
  TOwned<TScheduleLists> Books = MakeOwned<TScheduleLists>();
};

}  // namespace

TEST_F(ScheduleBookTest, NewBookHasTheDefaultHeader) {
  TOwned<TScheduleList> book = MakeOwned<TScheduleList>();
  EXPECT_EQ(book->GetTitle(), "スケジュール");
  EXPECT_TRUE(book->AutoSave());
  EXPECT_FALSE(book->UseUndo());
  book->SetPath(Folder());
  ASSERT_TRUE(book->SaveToFile("new.vld"));
  EXPECT_EQ(Bytes("new.vld"), "=?/?/? \"スケジュール\"\r\n");

  book->SetTitle("仕事");
  book->SaveToFile("");
  EXPECT_EQ(Bytes("new.vld"), "=?/?/? \"仕事\"\r\n");
  EXPECT_EQ(book->FileProperty()->Caption(), "仕事");
}

TEST_F(ScheduleBookTest, ItemsTakeTheHeaderDefaultsAndLoseThemInTheFile) {
  const std::string content =
      "=C:?/?/? \"仕事\"\r\n"
      "2024/1/5 \"会議\"\r\n"
      "A:2024/1/6 \"締め切り\"\r\n";
  TScheduleList* book = Open("work.vld", content);
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->GetTitle(), "仕事");
  EXPECT_EQ(book->GetItem(0)->Rank(), 2);
  EXPECT_EQ(book->GetItem(1)->Rank(), 0);

  // An item from outside takes the defaults when it joins; its line goes without them.
  TScheduleItem* added = New<TScheduleItem>();
  added->SetText("2024/2/1 \"新規\"");
  book->AddItem(added);
  EXPECT_EQ(added->Rank(), 2);
  EXPECT_EQ(Bytes("work.vld"), content + "2024/2/1 \"新規\"\r\n");

  // The book dialog strips the old defaults, changes the header and hands the new ones out.
  book->DisMergeAll();
  book->FileProperty()->SetRank(3);
  book->MergeAll();
  EXPECT_EQ(book->GetItem(0)->Rank(), 3);
  EXPECT_EQ(book->GetItem(1)->Rank(), 0);
  book->SaveToFile("");
  EXPECT_EQ(Bytes("work.vld"),
            "=D:?/?/? \"仕事\"\r\n"
            "2024/1/5 \"会議\"\r\n"
            "A:2024/1/6 \"締め切り\"\r\n"
            "2024/2/1 \"新規\"\r\n");
}

TEST_F(ScheduleBookTest, ToDoHeaderMakesEveryItemAToDo) {
  TScheduleList* book = Open("todo.vld", "=#?/?/? \"やること\"\r\n2024/1/5 \"買い物\"\r\n");
  EXPECT_TRUE(book->GetItem(0)->Todo());
  book->GetItem(0)->SetCaption("買い出し");
  EXPECT_EQ(Bytes("todo.vld"), "=#?/?/? \"やること\"\r\n2024/1/5 \"買い出し\"\r\n");
}

TEST_F(ScheduleBookTest, SortsOnlyWhenAsked) {
  const std::string content =
      "=?/?/? \"予定\"\r\n"
      "#2024/1/1 \"やること\"\r\n"
      "C:2024/1/1 \"低い\"\r\n"
      "2024/1/2 09:00 \"時間あり\"\r\n"
      "2024/1/2 \"時間なし\"\r\n"
      "A:2024/3/1 \"重要\"\r\n";
  TScheduleList* book = Open("sort.vld", content);
  EXPECT_EQ(Captions(book), (Lines{"やること", "低い", "時間あり", "時間なし", "重要"}));
  book->Sort();
  EXPECT_EQ(Captions(book), (Lines{"重要", "時間なし", "時間あり", "低い", "やること"}));
  EXPECT_EQ(Bytes("sort.vld"), content);
  book->SaveToFile("");
  EXPECT_EQ(Bytes("sort.vld"),
            "=?/?/? \"予定\"\r\n"
            "A:2024/3/1 \"重要\"\r\n"
            "2024/1/2 \"時間なし\"\r\n"
            "2024/1/2 09:00 \"時間あり\"\r\n"
            "C:2024/1/1 \"低い\"\r\n"
            "#2024/1/1 \"やること\"\r\n");
}

TEST_F(ScheduleBookTest, BadLinesAreCountedAndWrittenBackUnchanged) {
  const std::string content =
      "=?/?/? \"混在\"\r\n"
      "2024/1/5 \"正しい行\"\r\n"
      "2024/1/6 zzz \"余計な語\"\r\n"
      "2024/1/7 &dz(3) \"壊れたコマンド\"\r\n"
      "2024/1/8 10:00~11:00 \"時間つき|メモ\"\r\n";
  TScheduleList* mixed = Open("mixed.vld", content);
  Open("good.vld", "=?/?/? \"良\"\r\n2024/1/5 \"a\"\r\n");
  Open("one.vld", "=?/?/? \"一\"\r\n#\"日付なし\"\r\n");
  EXPECT_EQ(mixed->ErrorCount(), 2);
  EXPECT_EQ(Books->ErrorCount(), 3);

  mixed->GetItem(0)->SetCaption("直した行");
  EXPECT_EQ(Bytes("mixed.vld"),
            "=?/?/? \"混在\"\r\n"
            "2024/1/5 \"直した行\"\r\n"
            "2024/1/6 zzz \"余計な語\"\r\n"
            "2024/1/7 &dz(3) \"壊れたコマンド\"\r\n"
            "2024/1/8 10:00~11:00 \"時間つき|メモ\"\r\n");
  mixed->SaveToFile("");
  mixed->LoadFromFile("mixed.vld");
  mixed->SaveToFile("");
  EXPECT_EQ(Bytes("Backup/mixed.vld"), Bytes("mixed.vld"));
}

TEST_F(ScheduleBookTest, DataFolderHasItsSubfolders) {
  for (const char* sub : {"Backup", "Icon", "Sound"}) EXPECT_TRUE(fs::is_directory(Dir.Path() / sub)) << sub;
  for (const char* sub : {"Image", "Style"}) EXPECT_FALSE(fs::exists(Dir.Path() / sub)) << sub;
  EXPECT_EQ(Books->StylePath(), Folder() + "Style/");
}

TEST_F(ScheduleBookTest, TrashMovesSurviveAReload) {
  TScheduleList* book = Open("a.vld", "=?/?/? \"本\"\r\n2024/1/5 \"残す\"\r\n2024/1/6 \"捨てる\"\r\n");
  EXPECT_TRUE(book->UseUndo());
  Books->MoveToTrash(book->GetItem(1));
  EXPECT_EQ(Bytes("a.vld"), "=?/?/? \"本\"\r\n2024/1/5 \"残す\"\r\n");
  EXPECT_EQ(Bytes(TrashFileName), "=?/?/? \"ゴミ箱\"\r\n2024/1/6 \"捨てる\"\r\n");
  EXPECT_EQ(Books->TrashList()->GetListNo(), -1);
  EXPECT_EQ(Books->Count(), 1);

  // Undoing the move puts a copy back; the trash keeps its own.
  DataListUndo->Undo();
  EXPECT_EQ(Captions(book), (Lines{"残す", "捨てる"}));
  EXPECT_EQ(Captions(Books->TrashList()), (Lines{"捨てる"}));

  // A later run finds the trash book and adds to it.
  Books = MakeOwned<TScheduleLists>();
  Books->SetPath(Folder());
  book = Open("a.vld", Bytes("a.vld"));
  Books->MoveToTrash(book->GetItem(0));
  EXPECT_EQ(Bytes(TrashFileName), "=?/?/? \"ゴミ箱\"\r\n2024/1/6 \"捨てる\"\r\n2024/1/5 \"残す\"\r\n");
}
