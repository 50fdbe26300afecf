#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "platform/system/Cp932.h"
#include "foundation/model/DataListUndos.h"
#include "foundation/tests/ScheduleLines.h"
#include "foundation/model/ScheduleLists.h"
#include "platform/system/BlockStores.h"
#include "foundation/text/Strs.h"
#include "testsupport/TestSupport.h"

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
  static std::vector<TScheduleItem*> Objects(TScheduleList* Book) {
    std::vector<TScheduleItem*> items;
    for (int32_t i = 0; i < Book->Count(); ++i) items.push_back(Book->GetItem(i));
    return items;
  }
  static std::vector<int32_t> Ids(TScheduleList* Book) {
    std::vector<int32_t> ids;
    for (TScheduleItem* item : Objects(Book)) ids.push_back(item->ID());
    return ids;
  }
  static Lines Captions(TScheduleList* Book) {
    Lines captions;
    for (int32_t i = 0; i < Book->Count(); ++i) captions.push_back(Book->GetItem(i)->Caption());
    return captions;
  }

  TTempDir Dir;
  TOwned<TScheduleLists> Books = MakeOwned<TScheduleLists>();
};

// A line of a generated book by Kind: empty, one that Edited gives (as a person edits by hand), an
// item full of hostile texts, or hostile texts alone without their line breaks.
template <class F>
std::string GeneratedLine(size_t Kind, const F& Edited, THostileItems& Hostile) {
  switch (Kind) {
    case 0: return std::string();
    case 1: return Edited();
    case 2: {
      TOwned<TScheduleItem> item = MakeOwned<TScheduleItem>(nullptr);
      Hostile.Fill(item.get());
      return item->GetText();
    }
    default: {
      std::string line = Hostile.Text(6);
      std::erase_if(line, [](char c) { return c == '\r' || c == '\n'; });
      return line;
    }
  }
}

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

// The books name the data folder's sub-folders and make none of them: a data folder moved away
// while the program runs must not come back empty.
TEST_F(ScheduleBookTest, DataFolderNamesItsSubfoldersAndMakesNone) {
  for (const char* sub : {"Backup", "Icon", "Image", "Sound", "Style"})
    EXPECT_FALSE(fs::exists(Dir.Path() / sub)) << sub;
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

  // Undoing the move puts a copy back and takes the item out of the trash again.
  DataListUndo->Undo();
  EXPECT_EQ(Captions(book), (Lines{"残す", "捨てる"}));
  EXPECT_EQ(Captions(Books->TrashList()), Lines{});
  DataListUndo->Redo();

  // A later run finds the trash book and adds to it.
  Books = MakeOwned<TScheduleLists>();
  Books->SetPath(Folder());
  book = Open("a.vld", Bytes("a.vld"));
  Books->MoveToTrash(book->GetItem(0));
  EXPECT_EQ(Bytes(TrashFileName), "=?/?/? \"ゴミ箱\"\r\n2024/1/6 \"捨てる\"\r\n2024/1/5 \"残す\"\r\n");
}

namespace {

// What a listener of the books finds on disk and in the history when it hears of a change.
struct Heard {
  std::string When, File;
  size_t Steps;
  bool operator==(const Heard&) const = default;
};

void PrintTo(const Heard& h, std::ostream* os) { *os << h.When << " steps=" << h.Steps << " file=" << h.File; }

}  // namespace

TEST_F(ScheduleBookTest, ChangeIsRecordedAndSavedBeforeListenersHear) {
  const std::string before = "=C:?/?/? \"本\"\r\n2024/1/5 \"一\"\r\n";
  TScheduleList* book = Open("a.vld", before);
  std::vector<Heard> heard;
  Books->OnChanging = [&](TObject*) { heard.push_back({"changing", Bytes("a.vld"), DataListUndo->Tasks().size()}); };
  Books->OnChange = [&](TObject*) { heard.push_back({"change", Bytes("a.vld"), DataListUndo->Tasks().size()}); };

  book->GetItem(0)->SetCaption("二");
  const std::string edited = "=C:?/?/? \"本\"\r\n2024/1/5 \"二\"\r\n";
  EXPECT_EQ(heard, (std::vector<Heard>{{"changing", before, 0}, {"change", edited, 1}}));
  EXPECT_EQ(Bytes("Backup/a.vld"), before);
  EXPECT_NE(dynamic_cast<TTaskEdit*>(DataListUndo->Tasks().back()), nullptr);

  // Several lines added in one call: one step each, the listeners hear once, the file is saved once.
  heard.clear();
  book->Add("2024/1/6 \"三\"\r\nA:2024/1/7 \"四\"");
  const std::string added = edited + "2024/1/6 \"三\"\r\nA:2024/1/7 \"四\"\r\n";
  EXPECT_EQ(heard, (std::vector<Heard>{{"changing", edited, 1}, {"change", added, 3}}));
  EXPECT_EQ(Bytes("Backup/a.vld"), edited);

  // A batch on the item itself is one change: one step and one save at its end.
  heard.clear();
  TScheduleItem* item = book->GetItem(0);
  item->BeginSeting();
  item->SetCaption("五");
  item->SetRank(0);
  item->EndSeting();
  const std::string batched = "=C:?/?/? \"本\"\r\nA:2024/1/5 \"五\"\r\n2024/1/6 \"三\"\r\nA:2024/1/7 \"四\"\r\n";
  EXPECT_EQ(heard, (std::vector<Heard>{{"changing", added, 3}, {"change", batched, 4}}));
  EXPECT_EQ(Bytes("Backup/a.vld"), added);

  // Loading is a batch of the book: no listener, no step, no save.
  heard.clear();
  book->LoadFromFile("a.vld");
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(DataListUndo->Tasks().size(), 4u);
  EXPECT_EQ(Bytes("Backup/a.vld"), added);
}

TEST_F(ScheduleBookTest, UndoAndRedoRestoreTheFileByteForByte) {
  const std::string book3 = "=C:?/?/? \"本\"\r\n2024/1/5 \"一\"\r\n2024/1/6 zzz \"壊れ\"\r\n2024/1/7 \"三\"\r\n";
  auto deleteLast = [](TScheduleList* b) { b->Delete(b->Count() - 1); };
  struct Case {
    const char* Name;
    std::string Content;
    std::function<void(TScheduleList*)> Change;
  } cases[] = {
      {"add", book3, [](TScheduleList* b) { b->Add("C:2024/2/1 \"足す\""); }},
      {"add from outside", book3,
       [](TScheduleList* b) {
         TScheduleItem* item = New<TScheduleItem>();
         item->SetText("2024/2/2 \"外から\"");
         b->AddItem(item);
       }},
      {"edit", book3, [](TScheduleList* b) { b->GetItem(0)->SetCaption("直す"); }},
      {"edit a defaulted value", book3, [](TScheduleList* b) { b->GetItem(2)->SetRank(0); }},
      {"delete", book3, deleteLast},
      {"delete a bad line", "=C:?/?/? \"本\"\r\n2024/1/5 \"一\"\r\n2024/1/6 zzz \"壊れ\"\r\n", deleteLast},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    DataListUndo->Clear();
    Books->CloseList("a");
    TScheduleList* book = Open("a.vld", c.Content);
    const std::vector<int32_t> ids = Ids(book);

    c.Change(book);
    ASSERT_EQ(DataListUndo->Tasks().size(), 1u);
    const std::string after = Bytes("a.vld");
    const std::vector<TScheduleItem*> changed = Objects(book);
    ASSERT_NE(after, c.Content);

    DataListUndo->Undo();
    EXPECT_EQ(Bytes("a.vld"), c.Content);
    EXPECT_EQ(Bytes("Backup/a.vld"), after);
    EXPECT_EQ(Ids(book), ids);  // a deleted item comes back under its own ID
    EXPECT_EQ(DataListUndo->Tasks().size(), 1u);

    DataListUndo->Redo();
    EXPECT_EQ(Bytes("a.vld"), after);
    EXPECT_EQ(Objects(book), changed);  // an added item comes back as the same object
    DataListUndo->Undo();
    EXPECT_EQ(Bytes("a.vld"), c.Content);
  }
}

// One action of the person is one step, undone and redone whole: afterwards every book, the trash
// book included, is as it was, and no state of the history leaves an item in no book.
TEST_F(ScheduleBookTest, OneActionIsOneStepOverEveryBookItTouches) {
  const std::string a = "=?/?/? \"本\"\r\n2024/1/5 \"残す\"\r\n#2024/1/6 &k(+1/-1) \"動く\"\r\n";
  const std::string b = "=A:?/?/? \"別\"\r\n2024/2/1 \"別の\"\r\n";
  const std::string trash = "=?/?/? \"ゴミ箱\"\r\n2024/1/1 \"前から\"\r\n";
  struct Case {
    const char* Name;
    bool TrashOpen;
    std::function<void(TScheduleList*)> Act;
  } cases[] = {
      {"a move to another book", false, [](TScheduleList* A) { A->GetItem(1)->SetFileNo(1); }},
      {"a delete into the trash", false, [this](TScheduleList* A) { Books->MoveToTrash(A->GetItem(1)); }},
      {"a delete into the trash ticked among the books", true,
       [this](TScheduleList* A) { Books->MoveToTrash(A->GetItem(1)); }},
      {"a check that copies the to-do for the next time", false, [](TScheduleList* A) { A->GetItem(1)->SetChecked(true); }},
      {"a caption edit, then a move to another book, as one action", false,
       [](TScheduleList* A) {
         const TUndoGroup action;
         TScheduleItem* item = A->GetItem(1);
         item->SetCaption("改");
         item->SetFileNo(1);
       }},
  };
  const std::vector<std::string> files = {"a.vld", "b.vld", TrashFileName};
  auto state = [&] {
    std::vector<std::string> bytes;
    for (const std::string& f : files) bytes.push_back(Bytes(f));
    return bytes;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Books = MakeOwned<TScheduleLists>();
    Books->SetPath(Folder());
    DataListUndo->Clear();
    Write(TrashFileName, trash);
    TScheduleList* book = Open("a.vld", a);
    Open("b.vld", b);
    if (c.TrashOpen) Open(TrashFileName, trash);
    const std::vector<std::string> before = state();

    c.Act(book);
    const std::vector<std::string> after = state();
    ASSERT_NE(after, before);
    ASSERT_EQ(DataListUndo->Tasks().size(), 1u);
    DataListUndo->Undo();
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(DataListUndo->CanUndo());
    DataListUndo->Redo();
    EXPECT_EQ(state(), after);
    DataListUndo->Undo();
    EXPECT_EQ(state(), before);
  }
  // A delete from the trash book itself takes the item out of it, and undo brings it back.
  DataListUndo->Clear();
  TScheduleList* open = Open(TrashFileName, trash);
  Books->MoveToTrash(open->GetItem(0));
  EXPECT_EQ(Bytes(TrashFileName), "=?/?/? \"ゴミ箱\"\r\n");
  DataListUndo->Undo();
  EXPECT_EQ(Bytes(TrashFileName), trash);
}

TEST_F(ScheduleBookTest, ClosedBookLeavesNoStepBehind) {
  TScheduleList* closing = Open("a.vld", "=?/?/? \"閉じる\"\r\n2024/1/5 \"一\"\r\n2024/1/6 \"二\"\r\n");
  TScheduleList* other = Open("b.vld", "=?/?/? \"残る\"\r\n2024/1/5 \"x\"\r\n");
  other->GetItem(0)->SetCaption("y");
  closing->GetItem(0)->SetCaption("一改");
  closing->Delete(1);
  Books->MoveToTrash(closing->GetItem(0));
  closing->Add("2024/1/7 \"三\"");
  DataListUndo->Undo();  // the added item waits in the hold list
  Books->CloseList("a");
  EXPECT_EQ(UndoHoldList->Count(), 0);
  ASSERT_EQ(DataListUndo->Tasks().size(), 1u);

  DataListUndo->DoUndo(5);
  EXPECT_EQ(Captions(other), (Lines{"x"}));
  DataListUndo->DoRedo(5);
  EXPECT_EQ(Captions(other), (Lines{"y"}));
  EXPECT_EQ(Bytes("b.vld"), "=?/?/? \"残る\"\r\n2024/1/5 \"y\"\r\n");

  // Closing the books with the trash book open, with steps in force, frees everything once.
  other->Delete(0);
  Books.reset();
  DataListUndo->DoUndo(3);
  EXPECT_TRUE(DataListUndo->Tasks().empty());
}

TEST_F(ScheduleBookTest, FailedTrashSaveReachesTheOwner) {
  TScheduleList* book = Open("a.vld", "=?/?/? \"本\"\r\n2024/1/5 \"一\"\r\n2024/1/6 \"二\"\r\n");
  fs::create_directory(FilePath(std::string(TrashFileName) + ".tmp"));
  std::vector<TObject*> senders;
  Books->OnSaveError = [&](TObject* sender, const std::string&) { senders.push_back(sender); };
  Books->MoveToTrash(book->GetItem(1));
  ASSERT_FALSE(senders.empty());
  for (TObject* sender : senders) EXPECT_EQ(sender, Books->TrashList());
  EXPECT_TRUE(Books->TrashList()->Modified());
  EXPECT_EQ(Bytes("a.vld"), "=?/?/? \"本\"\r\n2024/1/5 \"一\"\r\n");
}

// A header that does not read, an empty one or none at all gives the items no defaults: every
// item keeps its own dates through a load and a save, and no item moves up into the header's
// place. A damaged header is written back as it was.
TEST_F(ScheduleBookTest, DamagedHeaderKeepsTheItemsDates) {
  const std::string items = "2024/5/3 10:00 \"会議\"\r\n5/Su2 \"母の日\"\r\n";
  const struct {
    const char* Header;
    const char* Written;
  } cases[] = {
      {"=仕事\r\n", "=仕事\r\n"},
      {"=2024/13/1 \"仕事\"\r\n", "=2024/13/1 \"仕事\"\r\n"},
      {"   \r\n", "   \r\n"},
      {"\r\n", "=?/?/? \"スケジュール\"\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Header);
    Books->Clear();
    TScheduleList* book = Open("damaged.vld", c.Header + items);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->Count(), 2);
    EXPECT_EQ(book->GetItem(0)->Date()->GetText(), "2024/5/3");
    EXPECT_EQ(book->GetItem(1)->Date()->GetText(), "5/Su2");
    book->GetItem(1)->SetMemo("花");
    EXPECT_EQ(Bytes("damaged.vld"), c.Written + std::string("2024/5/3 10:00 \"会議\"\r\n5/Su2 \"母の日|花\"\r\n"));
    Books->Clear();
    book = Open("damaged.vld", Bytes("damaged.vld"));
    ASSERT_EQ(book->Count(), 2);
    EXPECT_EQ(book->GetItem(0)->Caption(), "会議");
    EXPECT_EQ(book->GetItem(0)->Date()->GetText(), "2024/5/3");
  }
  // A file without a single line reads the default header and writes it before the first item.
  Books->Clear();
  TScheduleList* book = Open("empty.vld", "");
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->GetTitle(), "スケジュール");
  book->Add("2024/5/3 \"会議\"");
  EXPECT_EQ(Bytes("empty.vld"), "=?/?/? \"スケジュール\"\r\n2024/5/3 \"会議\"\r\n");
  // Renaming a book whose header is damaged gives it a readable header with the new title.
  Books->Clear();
  book = Open("damaged.vld", "=仕事\r\n" + items);
  book->SetTitle("仕事");
  book->SaveToFile("");
  EXPECT_EQ(Bytes("damaged.vld"), "=?/?/? \"仕事\"\r\n" + items);
}

// A header with a year gives it to items written without one and never replaces an item's own date,
// offset or step, also across a save and a reload.
TEST_F(ScheduleBookTest, HeaderDatesFillOnlyWhatItemsLeaveOpen) {
  const std::string content =
      "=2024/?/? \"2024年\"\r\n"
      "2023/5/3 \"去年\"\r\n"
      "?/6/1 \"今年\"\r\n"
      "2022/1/1+1^2 \"隔年\"\r\n";
  TScheduleList* book = Open("year.vld", content);
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(book->Count(), 3);
  EXPECT_EQ(book->GetItem(0)->Date()->GetText(), "2023/5/3");
  EXPECT_EQ(book->GetItem(1)->Date()->GetText(), "2024/6/1");
  EXPECT_EQ(book->GetItem(2)->Date()->GetText(), "2022/1/1+1^2");
  book->GetItem(0)->SetMemo("m");
  Books->Clear();
  book = Open("year.vld", Bytes("year.vld"));
  ASSERT_EQ(book->Count(), 3);
  EXPECT_EQ(book->GetItem(0)->Date()->GetText(), "2023/5/3");
  EXPECT_EQ(book->GetItem(0)->Memo(), "m");
  EXPECT_EQ(book->GetItem(2)->Date()->GetText(), "2022/1/1+1^2");
}

// Empty lines stay empty lines, also in a book whose header gives a date default, and also after
// the book dialog hands the defaults out again.
TEST_F(ScheduleBookTest, EmptyLinesStayEmpty) {
  const std::string content = "=2024/?/? \"仕事\"\r\n\r\n?/5/3 \"会議\"\r\n\r\n";
  TScheduleList* book = Open("blank.vld", content);
  ASSERT_EQ(book->Count(), 3);
  EXPECT_EQ(book->GetItem(1)->Date()->GetText(), "2024/5/3");
  book->DisMergeAll();
  book->MergeAll();
  book->GetItem(1)->SetMemo("資料");
  EXPECT_EQ(Bytes("blank.vld"), "=2024/?/? \"仕事\"\r\n\r\n2024/5/3 \"会議|資料\"\r\n\r\n");
  // An empty line that is given a caption becomes an ordinary item with the book defaults.
  book->GetItem(0)->SetText("?/6/1 \"出張\"");
  book->GetItem(0)->MergeProperty();
  EXPECT_EQ(book->GetItem(0)->Date()->GetText(), "2024/6/1");
}

// Generated books mixing good lines, damaged headers, empty lines, hand-edited lines and hostile
// texts load, save and load again to the same items, and the second save writes the same bytes.
TEST_F(ScheduleBookTest, GeneratedBooksReadBackTheSameItems) {
  const char* const headers[] = {"=?/?/? \"仕事\"", "=仕事", "", "   ", "=2024/13/1 \"仕事\"", "=#?/?/? \"やること\"",
                                 "=C:?/?/? \"重要\"", "=?/?/? &i(a.bmp) \"絵\"", "=?/?/? 10:00 \"朝\"", "=\x82"};
  const char* const edited[] = {"5/3, \"会議\"", "00/1/1 \"元日\"", "\t \"会議\"", "5/3 &e(1) \"\\ソn\"",
                                "5/3 96:00pm \"会議\"", "T2147483647/5/3 \"会議\"", "5/3 \"会議\x82\"",
                                "5/3 &o(a\x82) \"b\x82|c\"", "2024/5/3 10:00 \"会議\"", "5/Su2 \"母の日\"", "一語"};
  THostileItems hostile(20261213);
  std::mt19937 random(43);
  auto below = [&](size_t N) { return static_cast<size_t>(random() % N); };
  for (int32_t round = 0; round < 120; ++round) {
    std::string content = std::string(headers[below(std::size(headers))]) + "\r\n";
    int32_t lines = 0;
    for (int32_t n = static_cast<int32_t>(below(8)); n >= 0; --n, ++lines)
      content += GeneratedLine(below(4), [&] { return edited[below(std::size(edited))]; }, hostile) + "\r\n";
    SCOPED_TRACE(content);
    Books->Clear();
    TScheduleList* first = Open("generated.vld", content);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->Count(), lines);
    first->SaveToFile("");
    const std::string saved = Bytes("generated.vld");
    TOwned<TScheduleList> second = MakeOwned<TScheduleList>();
    second->SetPath(Folder());
    ASSERT_TRUE(second->LoadFromFile("generated.vld"));
    ASSERT_EQ(second->Count(), lines);
    EXPECT_EQ(second->GetHeader(), first->GetHeader());
    for (int32_t i = 0; i < lines; ++i) {
      TScheduleItem *a = first->GetItem(i), *b = second->GetItem(i);
      SCOPED_TRACE(a->GetText());
      EXPECT_EQ(a->ErrorMessage(), b->ErrorMessage());
      EXPECT_TRUE(a->Equals(b));
    }
    second->SaveToFile("");
    ASSERT_EQ(Bytes("generated.vld"), saved);
  }
}

// A large book is read on several threads side by side, each into a list of its own, in parts
// that start where a line does: the items are those read one line after another, in the lines'
// order, with the header's defaults, whatever the lines end with.
TEST_F(ScheduleBookTest, ABookReadSideBySideHasTheItemsReadLineByLine) {
  const char* const headers[] = {"=?/?/? 10:00 \"朝\"", "=#?/?/? \"やること\"", "=2024/?/? \"仕事\"", "=\x82", ""};
  const char* const edited[] = {"5/3, \"会議\"", "?/5/3 \"会議\"", "5/3 &e(1) \"\\ソn\"", "2024/5/3 10:00 \"会議\"",
                                "5/Su2 \"母の日\"", "一語", "5/3 &o(a\x82) \"b\x82|c\""};
  const char* const ends[] = {"\r\n", "\n", "\r"};
  THostileItems hostile(20261216);
  std::mt19937 random(44);
  auto below = [&](size_t N) { return static_cast<size_t>(random() % N); };
  auto read = [&](int32_t Threads) {
    TOwned<TScheduleList> book = MakeOwned<TScheduleList>();
    book->SetPath(Folder());
    // Parts of a few dozen bytes: many of them start right after each kind of line end.
    book->SetLineReaders(Threads, 1);
    EXPECT_TRUE(book->LoadFromFile("large.vld"));
    return book;
  };
  for (const char* header : headers) {
    std::string content = header;
    content += ends[below(std::size(ends))];
    for (int32_t n = 0; n < 3000; ++n) {
      const std::string line = GeneratedLine(below(4), [&] { return edited[below(std::size(edited))]; }, hostile);
      // The last line may end without a line break.
      content += line + (n < 2999 || below(2) ? ends[below(std::size(ends))] : "");
    }
    SCOPED_TRACE(header);
    Write("large.vld", content);
    TOwned<TScheduleList> lineByLine = read(1);
    TOwned<TScheduleList> sideBySide = read(4);
    ASSERT_EQ(sideBySide->Count(), lineByLine->Count());
    EXPECT_EQ(sideBySide->GetHeader(), lineByLine->GetHeader());
    EXPECT_EQ(sideBySide->ErrorCount(), lineByLine->ErrorCount());
    std::set<int32_t> ids;
    for (int32_t i = 0; i < lineByLine->Count(); ++i) {
      TScheduleItem *a = lineByLine->GetItem(i), *b = sideBySide->GetItem(i);
      ASSERT_EQ(b->GetText(), a->GetText()) << "line " << i;
      EXPECT_EQ(b->ErrorMessage(), a->ErrorMessage());
      EXPECT_TRUE(b->Equals(a));
      EXPECT_EQ(b->GetDataList(), sideBySide.get());
      EXPECT_TRUE(ids.insert(b->ID()).second);
    }
    // Both write the same file.
    ASSERT_TRUE(lineByLine->SaveToFile(""));
    const std::string saved = Bytes("large.vld");
    ASSERT_TRUE(sideBySide->SaveToFile(""));
    EXPECT_EQ(Bytes("large.vld"), saved);
  }
}

// Another program (an editor, a sync tool, the importer, the program on another computer) rewrites
// an open book, in place or by a new file put in its place. A book holding no change of this
// program's takes the other program's changes into its items: the items that stay are the same
// objects, changed in place, and the history keeps its steps. A change made before the book took
// them in is merged with them at its save: both sides' changes are in the book, and nothing is
// kept beside the backups or told. The same bytes written again are no change.
TEST_F(ScheduleBookTest, ABookRewrittenOutsideTakesInTheOtherProgramsChanges) {
  const std::string header = "=?/?/? \"本\"\r\n";
  auto inPlace = [this](const std::string& Bytes) { Write("a.vld", Bytes); };
  auto putInPlace = [this](const std::string& Bytes) {
    Write("a.new", Bytes);
    fs::rename(FilePath("a.new"), FilePath("a.vld"));
  };
  for (const auto& rewrite :
       {std::function<void(const std::string&)>(inPlace), std::function<void(const std::string&)>(putInPlace)}) {
    Books = MakeOwned<TScheduleLists>();
    Books->SetPath(Folder());
    DataListUndo->Clear();
    fs::remove_all(Dir.Path() / "Backup");
    std::vector<std::string> told;
    int32_t merged = 0;
    Books->OnOutsideChangeKept = [&](TObject*, const std::string& Copy, const std::vector<RClash>&) {
      told.push_back(Copy);
    };
    Books->OnOutsideChangeMerged = [&](TObject* Sender) {
      EXPECT_EQ(Sender, Books->FindList("a"));
      ++merged;
    };
    TScheduleList* book = Open("a.vld", header + "2024/1/5 \"一\"\r\n");
    TScheduleItem* first = book->GetItem(0);
    first->SetCaption("二");

    // Nothing changed in the program meanwhile: the other program's line joins the items.
    rewrite(Bytes("a.vld") + "2026/12/18 \"EXTERNAL1\"\r\n");
    EXPECT_EQ(Books->ReloadChangedBooks(), std::vector<std::string>{"a.vld"});
    EXPECT_EQ(Captions(book), (Lines{"二", "EXTERNAL1"}));
    EXPECT_EQ(book->GetItem(0), first);
    TScheduleItem* external = book->GetItem(1);
    // The step of the change still names its item.
    DataListUndo->Undo();
    EXPECT_EQ(Captions(book), (Lines{"一", "EXTERNAL1"}));
    DataListUndo->Redo();
    EXPECT_EQ(Bytes("a.vld"), header + "2024/1/5 \"二\"\r\n2026/12/18 \"EXTERNAL1\"\r\n");
    EXPECT_TRUE(Books->ReloadChangedBooks().empty());
    // The same bytes again, in a new file: nothing to read.
    rewrite(Bytes("a.vld"));
    EXPECT_TRUE(Books->ReloadChangedBooks().empty());
    // A rewrite of as many bytes, seen by its time alone: the item changed where it is.
    std::string same = Bytes("a.vld");
    same.replace(same.find("EXTERNAL1"), 9, "EXTERNAL9");
    rewrite(same);
    fs::last_write_time(FilePath("a.vld"), fs::last_write_time(FilePath("a.vld")) - std::chrono::hours(1));
    EXPECT_EQ(Books->ReloadChangedBooks(), std::vector<std::string>{"a.vld"});
    EXPECT_EQ(Captions(book), (Lines{"二", "EXTERNAL9"}));
    EXPECT_EQ(book->GetItem(1), external);
    EXPECT_EQ(merged, 0);

    // Changed on both sides: the save merges the other program's changes (one changed, one added)
    // with this program's add.
    rewrite(header + "2024/1/5 \"二\"\r\n2026/12/18 \"EXTERNAL8\"\r\n2026/12/19 \"EXTERNAL2\"\r\n");
    book->Add("2024/3/3 \"内\"");
    EXPECT_EQ(Bytes("a.vld"), header + "2024/1/5 \"二\"\r\n2026/12/18 \"EXTERNAL8\"\r\n2026/12/19 \"EXTERNAL2\"\r\n"
                                       "2024/3/3 \"内\"\r\n");
    EXPECT_EQ(Captions(book), (Lines{"二", "EXTERNAL8", "EXTERNAL2", "内"}));
    EXPECT_EQ(book->GetItem(1), external);
    EXPECT_EQ(merged, 1);
    EXPECT_TRUE(told.empty());
    EXPECT_FALSE(fs::exists(Dir.Path() / "Backup" / NativeFileName("a（ほかのプログラムの変更")));

    // A change whose save failed stays, rewritten outside or not: the book is not read over it; the
    // save that succeeds merges both.
    std::vector<std::string> errors;
    Books->OnSaveError = [&](TObject*, const std::string& Message) { errors.push_back(Message); };
    fs::create_directory(FilePath("a.vld.tmp"));
    book->GetItem(0)->SetCaption("四");
    EXPECT_FALSE(errors.empty());
    std::string theirs = Bytes("a.vld");
    theirs.replace(theirs.find("EXTERNAL2"), 9, "EXTERNAL3");
    rewrite(theirs);
    EXPECT_TRUE(Books->ReloadChangedBooks().empty());
    EXPECT_EQ(Captions(book).at(0), "四");
    fs::remove(FilePath("a.vld.tmp"));
    EXPECT_TRUE(Books->SaveUnsaved());
    EXPECT_EQ(Captions(book), (Lines{"四", "EXTERNAL8", "EXTERNAL3", "内"}));
    EXPECT_EQ(Bytes("a.vld"), header + "2024/1/5 \"四\"\r\n2026/12/18 \"EXTERNAL8\"\r\n2026/12/19 \"EXTERNAL3\"\r\n"
                                       "2024/3/3 \"内\"\r\n");
    EXPECT_TRUE(told.empty());
  }
}

// What a notice said of an item, for the messages of the checks.
void PrintTo(const RClash& C, std::ostream* Out) {
  *Out << "{" << C.Item << ", kind " << static_cast<int>(C.Kind) << ", " << C.Other << ", " << C.Day << ", "
       << (C.InTrash ? "in the trash" : "not in the trash") << "}";
}

// An item that both programs changed since they last had the same version of the book, or that one
// changed and the other removed, keeps this program's version in the book; the other program's
// version, where there is one, is kept beside the backups, and each item is named with what became
// of it: a copy is named only where it holds the other's version of an item. An item moved to
// another day (cut and pasted in one version, or its dates changed) on one side and given new
// words on the other is one item, moved, with the new words. Everything else of both sides is
// merged.
TEST_F(ScheduleBookTest, AnItemBothProgramsChangedKeepsThisProgramsVersionAndTheOtherIsKept) {
  const std::string header = "=?/?/? \"本\"\r\n";
  const std::string base = header + "2027/4/9 \"dentist\"\r\n2027/4/10 \"haircut\"\r\n2027/4/11 \"library\"\r\n";
  const TFixedClock clock({2027, 4, 8, 9, 0, 0, 0});
  const std::string copy = "Backup/a（ほかのプログラムの変更 2027-04-08 09-00-00）.vld";
  using K = TClashKind;
  // A cut and a paste on 2027/4/20 in one version.
  const auto moveHaircut = [this](TScheduleList* B) {
    B->SetAutoSave(false);
    Books->MoveToTrash(B->GetItem(1));
    B->Add("2027/4/20 \"haircut\"");
    B->SaveToFile("");
    B->SetAutoSave(true);
  };
  const std::string movedThere = header + "2027/4/9 \"dentist\"\r\n2027/4/11 \"library\"\r\n2027/4/20 \"haircut\"\r\n";
  const struct {
    const char* Name;
    std::function<void(TScheduleList*)> Here;
    std::string Theirs;
    // The other program's trash book, where it has one.
    std::string Trash;
    Lines Book;
    // A line the book holds.
    std::string Line;
    std::vector<RClash> Told;
  } cases[] = {
      {"both changed one caption", [](TScheduleList* B) { B->GetItem(1)->SetCaption("haircut 10:00"); },
       header + "2027/4/9 \"dentist\"\r\n2027/4/10 \"haircut at 11\"\r\n2027/4/11 \"library\"\r\n", "",
       {"dentist", "haircut 10:00", "library"}, "", {{"haircut 10:00", K::ChangedBoth, "haircut at 11"}}},
      // Nothing but the words differs, in the place of the item: one item, however unlike the words.
      {"both gave one item new words", [](TScheduleList* B) { B->GetItem(2)->SetCaption("dentist B"); },
       header + "2027/4/9 \"dentist\"\r\n2027/4/10 \"haircut\"\r\n2027/4/11 \"conflict A\"\r\n", "",
       {"dentist", "haircut", "dentist B"}, "", {{"dentist B", K::ChangedBoth, "conflict A"}}},
      // The copy would not hold the item: none is named.
      {"changed here, removed there", [](TScheduleList* B) { B->GetItem(1)->SetCaption("haircut 10:00"); },
       header + "2027/4/9 \"dentist\"\r\n2027/4/11 \"library\"\r\n", "", {"dentist", "haircut 10:00", "library"}, "",
       {{"haircut 10:00", K::RemovedThere}}},
      {"changed here, trashed there", [](TScheduleList* B) { B->GetItem(1)->SetCaption("haircut 10:00"); },
       header + "2027/4/9 \"dentist\"\r\n2027/4/11 \"library\"\r\n", "=?/?/? \"ゴミ箱\"\r\n2027/4/10 \"haircut\"\r\n",
       {"dentist", "haircut 10:00", "library"}, "", {{"haircut 10:00", K::RemovedThere, "", "", true}}},
      // Named as this program knew it, with the other's words.
      {"removed here, changed there", [](TScheduleList* B) { B->GetItem(1)->Free(); },
       header + "2027/4/9 \"dentist\"\r\n2027/4/10 \"haircut at 11\"\r\n2027/4/11 \"library\"\r\n", "",
       {"dentist", "library"}, "", {{"haircut", K::RemovedHere, "haircut at 11"}}},
      {"removed here, moved there", [](TScheduleList* B) { B->GetItem(1)->Free(); }, movedThere, "",
       {"dentist", "library"}, "", {{"haircut", K::RemovedHere, "haircut", "2027/4/20"}}},
      {"both changed one caption alike", [](TScheduleList* B) { B->GetItem(1)->SetCaption("haircut at 11"); },
       header + "2027/4/9 \"dentist\"\r\n2027/4/10 \"haircut at 11\"\r\n2027/4/11 \"library\"\r\n", "",
       {"dentist", "haircut at 11", "library"}, "", {}},
      {"each changed another item",
       [](TScheduleList* B) {
         B->GetItem(0)->SetCaption("dentist B");
         B->GetItem(2)->Free();
       },
       header + "2027/4/9 \"dentist\"\r\n2027/4/10 \"haircut at 11\"\r\n2027/4/11 \"library\"\r\n2027/4/12 \"new\"\r\n", "",
       {"dentist B", "haircut at 11", "new"}, "", {}},
      // A move against an edit: one item, on the new day, with the new words.
      {"moved here, changed there", moveHaircut,
       header + "2027/4/9 \"dentist\"\r\n2027/4/10 \"haircut at 11\"\r\n2027/4/11 \"library\"\r\n", "",
       {"dentist", "library", "haircut at 11"}, "2027/4/20 \"haircut at 11\"",
       {{"haircut", K::MovedHere, "haircut at 11", "2027/4/20"}}},
      {"changed here, moved there", [](TScheduleList* B) { B->GetItem(1)->SetCaption("haircut 10:00"); }, movedThere, "",
       {"dentist", "haircut 10:00", "library"}, "2027/4/20 \"haircut 10:00\"",
       {{"haircut 10:00", K::MovedThere, "", "2027/4/20"}}},
      {"changed here, its day changed there", [](TScheduleList* B) { B->GetItem(1)->SetCaption("haircut 10:00"); },
       header + "2027/4/9 \"dentist\"\r\n2027/4/20 \"haircut\"\r\n2027/4/11 \"library\"\r\n", "",
       {"dentist", "haircut 10:00", "library"}, "2027/4/20 \"haircut 10:00\"",
       {{"haircut 10:00", K::MovedThere, "", "2027/4/20"}}},
      {"moved here, removed there", moveHaircut, header + "2027/4/9 \"dentist\"\r\n2027/4/11 \"library\"\r\n", "",
       {"dentist", "library", "haircut"}, "2027/4/20 \"haircut\"", {{"haircut", K::RemovedThere, "", "", true}}},
      // Moved on both sides to other days: this program's move stays, the other's is in the copy.
      {"moved on both sides", moveHaircut,
       header + "2027/4/9 \"dentist\"\r\n2027/4/11 \"library\"\r\n2027/4/22 \"haircut\"\r\n", "",
       {"dentist", "library", "haircut"}, "2027/4/20 \"haircut\"", {{"haircut", K::ChangedBoth, "haircut"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Books = MakeOwned<TScheduleLists>();
    Books->SetPath(Folder());
    fs::remove_all(Dir.Path() / "Backup");
    fs::remove(FilePath(TrashFileName));
    std::vector<std::string> copies;
    std::vector<RClash> told;
    Books->OnOutsideChangeKept = [&](TObject*, const std::string& Copy, const std::vector<RClash>& Items) {
      copies.push_back(Copy);
      told.insert(told.end(), Items.begin(), Items.end());
    };
    TScheduleList* book = Open("a.vld", base);
    // The other program writes first; this program's change is saved after, without a look between.
    Write("a.vld", c.Theirs);
    if (!c.Trash.empty()) Write(TrashFileName, c.Trash);
    {
      const TUndoGroup action;
      c.Here(book);
    }
    EXPECT_EQ(Captions(book), c.Book);
    EXPECT_EQ(told, c.Told);
    const bool kept = std::any_of(c.Told.begin(), c.Told.end(), [](const RClash& C) { return ClashInCopy(C.Kind); });
    if (kept) {
      ASSERT_EQ(copies, std::vector<std::string>{Folder() + copy});
      EXPECT_EQ(Bytes(copy), c.Theirs);
    } else {
      EXPECT_EQ(copies, std::vector<std::string>(c.Told.empty() ? 0 : 1, ""));
      EXPECT_FALSE(fs::exists(FilePath(copy)));
    }
    // What the book holds is what it shows.
    TOwned<TScheduleList> read = MakeOwned<TScheduleList>();
    read->SetPath(Folder());
    ASSERT_TRUE(read->LoadFromFile("a.vld"));
    EXPECT_EQ(Captions(read.get()), c.Book);
    if (!c.Line.empty()) EXPECT_NE(Bytes("a.vld").find(c.Line + "\r\n"), std::string::npos) << Bytes("a.vld");
  }
}

// A book read anew because another program changed most of it gives the room of its old items
// back, as a closed book does. Only where the stores are in use (the test run's second run of the
// stores' tests runs this case).
TEST_F(ScheduleBookTest, TheStoreBlocksOfABooksOldItemsGoBackWhenItIsReadAgain) {
  if (!BlockStoresInUse()) GTEST_SKIP() << "the block stores are not in use in this run";
  // Items for four blocks of their store. The first may fill the room of items freed before, in
  // blocks that other items still hold; the new items take the rest of the block of the last.
  const size_t count = 4 * HugePageSize / sizeof(TScheduleItem);
  std::string text = "=?/?/? \"本\"\r\n";
  for (size_t i = 0; i < count; ++i) text += "2024/5/3 10:00 \"c\"\r\n";
  TScheduleList* book = Open("a.vld", text);
  ASSERT_EQ(book->Count(), static_cast<int32_t>(count));
  std::set<const char*> blocks;
  for (size_t i = count / 2; i < count; ++i) blocks.insert(TBlockStore::BlockOf(book->GetItem(static_cast<int32_t>(i))));
  blocks.erase(TBlockStore::BlockOf(book->GetItem(static_cast<int32_t>(count) - 1)));
  ASSERT_FALSE(blocks.empty());
  for (const char* block : blocks) ASSERT_TRUE(InBlockStore(block));
  std::string changed = "=?/?/? \"本\"\r\n";
  for (size_t i = 0; i < count; ++i) changed += "2024/5/3 10:00 \"d\"\r\n";
  Write("a.vld", changed + "2024/5/4 \"d\"\r\n");
  EXPECT_EQ(Books->ReloadChangedBooks(), std::vector<std::string>{"a.vld"});
  EXPECT_EQ(book->Count(), static_cast<int32_t>(count) + 1);
  for (const char* block : blocks) EXPECT_FALSE(InBlockStore(block));
}

// A book saved under a new name, where another file lies, makes no change of another program's:
// no copy kept, no word.
TEST_F(ScheduleBookTest, ABookSavedUnderANewNameKeepsNoOutsideCopy) {
  std::vector<std::string> told;
  Books->OnOutsideChangeKept = [&](TObject*, const std::string& Copy, const std::vector<RClash>&) { told.push_back(Copy); };
  const std::string ours = "=?/?/? \"本\"\r\n2024/1/5 \"一\"\r\n";
  TScheduleList* book = Open("a.vld", ours);
  Write("c.vld", "=?/?/? \"他\"\r\n");
  book->SaveToFile("c.vld");
  EXPECT_EQ(told, std::vector<std::string>{});
  EXPECT_EQ(Bytes("c.vld"), ours);
}

// A book closed while one action is still being recorded leaves no step of it in the action:
// undo gives back the other books and never reaches the closed one.
TEST_F(ScheduleBookTest, ABookClosedWithinAnActionLeavesNoStepInIt) {
  TScheduleList* closing = Open("a.vld", "=?/?/? \"閉じる\"\r\n2024/1/5 \"一\"\r\n");
  TScheduleList* other = Open("b.vld", "=?/?/? \"残る\"\r\n2024/1/5 \"x\"\r\n");
  {
    const TUndoGroup action;
    closing->GetItem(0)->SetCaption("一改");
    other->GetItem(0)->SetCaption("y");
    Books->CloseList("a");
  }
  ASSERT_EQ(DataListUndo->Tasks().size(), 1u);
  DataListUndo->Undo();
  EXPECT_EQ(Bytes("b.vld"), "=?/?/? \"残る\"\r\n2024/1/5 \"x\"\r\n");
  EXPECT_EQ(Bytes("a.vld"), "=?/?/? \"閉じる\"\r\n2024/1/5 \"一改\"\r\n");
}

// Another program writes the book while this program saves it, at each moment of the save in
// turn, in place or by a new file put in its place. Whenever it lands, after that save and the
// next every line of both sides is in the book: a write that the save replaced is merged and
// written again, a write after the file was put in place is read as the next change.
TEST_F(ScheduleBookTest, AWriteDuringTheSaveIsNeverLost) {
  const std::string ours = "=?/?/? \"本\"\r\n2024/1/5 \"一\"\r\n";
  auto inPlace = [this](const std::string& Bytes) { Write("a.vld", Bytes); };
  auto putInPlace = [this](const std::string& Bytes) {
    Write("a.new", Bytes);
    fs::rename(FilePath("a.new"), FilePath("a.vld"));
  };
  // The steps of a save with nothing in its way.
  std::vector<std::string> steps;
  {
    TScheduleList* book = Open("a.vld", ours);
    OnSaveFileStep = [&](const char* Step) { steps.emplace_back(Step); };
    book->Add("2024/2/2 \"二\"");
    OnSaveFileStep = nullptr;
    Books->Clear();
  }
  ASSERT_FALSE(steps.empty());
  // Every line of the book and of the dated copies.
  auto linesKept = [this] {
    std::multiset<std::string> lines;
    auto add = [&lines](const std::string& Text) {
      for (const std::string& line : SplitTextByChar(Text, '\n')) lines.insert(line);
    };
    add(Bytes("a.vld"));
    for (const auto& entry : fs::directory_iterator(Dir.Path() / "Backup"))
      if (SystemFileName(entry.path().filename().string()).find("（") != std::string::npos) add(ReadFileBytes(entry.path()));
    return lines;
  };
  for (const auto& [how, rewrite] : {std::pair<const char*, std::function<void(const std::string&)>>{"in place", inPlace},
                                     {"by rename", putInPlace}}) {
    for (size_t at = 0; at < steps.size(); ++at) {
      SCOPED_TRACE(std::string(how) + " after " + steps[at]);
      Books = MakeOwned<TScheduleLists>();
      Books->SetPath(Folder());
      fs::remove_all(Dir.Path() / "Backup");
      std::vector<std::string> told;
      Books->OnOutsideChangeKept = [&](TObject*, const std::string& Copy, const std::vector<RClash>&) { told.push_back(Copy); };
      TScheduleList* book = Open("a.vld", ours);
      size_t step = 0;
      OnSaveFileStep = [&](const char*) {
        if (step++ == at) rewrite(Bytes("a.vld") + "2026/12/18 \"EXTERNAL\"\r");
      };
      book->Add("2024/2/2 \"二\"");
      OnSaveFileStep = nullptr;
      // The next look reads a write made after the save, the next save keeps one made before.
      Books->ReloadChangedBooks();
      book->Add("2024/3/3 \"三\"");
      const std::multiset<std::string> kept = linesKept();
      for (const char* line : {"2024/1/5 \"一\"\r", "2024/2/2 \"二\"\r", "2024/3/3 \"三\"\r", "2026/12/18 \"EXTERNAL\"\r"})
        EXPECT_EQ(kept.count(line) > 0, true) << line;
      // Merged: the other program's line is in the book, nothing is kept beside it or told.
      EXPECT_NE(Bytes("a.vld").find("EXTERNAL"), std::string::npos);
      EXPECT_TRUE(told.empty()) << told.size();
    }
  }
}

namespace {

// One of two programs on one data folder: its books, the book both have open, what it last read or
// wrote of that book and what it holds now (each item by the word of its caption), and the copies
// and items its notices named.
struct RSharedBookSide {
  TOwned<TScheduleLists> Books;
  TScheduleList* Book = nullptr;
  std::map<std::string, std::string> Known, Holds;
  std::vector<std::string> Copies;
  // What its notices said of each item, with the copy named beside it.
  std::vector<std::pair<RClash, std::string>> Told;
};

std::multiset<std::string> ItemLinesOf(std::string_view Text) {
  std::multiset<std::string> lines;
  bool header = true;
  ForEachLine(Text, [&](const char* Line, size_t Length) {
    if (!header) lines.emplace(Line, Length);
    header = false;
  });
  return lines;
}

}  // namespace

// Two programs on one data folder (two lists of books here) work on one book at once: each adds,
// changes (its words, or its words and day), moves (a cut and a paste on another day in one save)
// and trashes items, one by one or several in one save, while the other's saves land before, during
// (at a moment of the save's file operations) and after its own. After every round, once each has
// read the other's last write, both books and the file hold exactly what a model of the merge says:
// every item added and not removed, every removal, the last change of each item; an item moved on
// one side and given new words on the other is the moved item with the new words; an item that both
// changed otherwise, or one changed and the other removed, keeps the version of the program that
// saved it last. Where that lost a version of the other's, it is in a copy, and both programs name
// the item: the later saver at its save, the earlier at its next look. A copy named beside an item
// holds the version of it that the notice says is there. The trash book gathers every item trashed
// on either side.
TEST_F(ScheduleBookTest, TwoProgramsOnOneBookKeepEveryChangeOfBoth) {
  const std::string header = "=?/?/? \"家族\"\r\n";
  const uint32_t seed = 12;
  std::mt19937 random(seed);
  auto below = [&](int N) { return static_cast<int>(random() % static_cast<uint32_t>(N)); };
  // Words unlike each other, so that a changed caption is told from another item's.
  auto newWord = [&] {
    std::string word;
    for (int i = 0; i < 16; ++i) word += static_cast<char>('a' + below(26));
    return word;
  };
  int version = 0;
  auto lineOf = [&](const std::string& Word) {
    return "2027/" + std::to_string(1 + below(12)) + "/" + std::to_string(1 + below(28)) + " \"" + Word + "-" +
           std::to_string(++version) + "\"";
  };
  auto wordOf = [](TScheduleItem* Item) { return Item->Caption().substr(0, Item->Caption().find('-')); };
  // A line's day and its quoted words.
  auto dayOf = [](const std::string& Line) { return Line.substr(0, Line.find(' ')); };
  auto wordsOf = [](const std::string& Line) { return Line.substr(Line.find(' ')); };
  auto newDay = [&] { return "2027/" + std::to_string(1 + below(12)) + "/" + std::to_string(1 + below(28)); };

  // The model: the book by word, the lines of the trash, the conflicts of a round (the word, the
  // version lost, the side that lost it).
  std::map<std::string, std::string> book;
  std::multiset<std::string> trash;
  struct RLost {
    std::string Word, Line;
    int Side;
  };
  std::vector<RLost> conflicts;
  int conflictsInAll = 0;
  std::string text = header;
  for (int i = 0; i < 4; ++i) {
    const std::string word = newWord(), line = lineOf(word);
    book[word] = line;
    text += line + "\r\n";
  }
  Write("a.vld", text);
  RSharedBookSide sides[2];
  for (RSharedBookSide& side : sides) {
    side.Books = MakeOwned<TScheduleLists>();
    side.Books->SetPath(Folder());
    side.Books->OnOutsideChangeKept = [&side](TObject*, const std::string& Copy, const std::vector<RClash>& Items) {
      // Every version of the other side's is merged: a copy is kept for conflicts only.
      EXPECT_FALSE(Items.empty()) << Copy;
      if (!Copy.empty()) side.Copies.push_back(Copy);
      for (const RClash& item : Items) side.Told.emplace_back(item, Copy);
    };
    ASSERT_TRUE(side.Books->OpenFile("a.vld", true, ""));
    side.Book = static_cast<TScheduleList*>(side.Books->FindList("a.vld"));
    side.Known = side.Holds = book;
  }

  // A save of Side as the merge makes it: its changes since what it knew go on the book; where the
  // book changed the same item since, a move of one side takes the other's words, else Side's
  // version stays and the book's is lost to a copy.
  auto modelSave = [&](int S) {
    RSharedBookSide& Side = sides[S];
    std::set<std::string> words;
    for (const auto& [word, line] : Side.Known) words.insert(word);
    for (const auto& [word, line] : Side.Holds) words.insert(word);
    for (const std::string& word : words) {
      const auto mine = Side.Holds.find(word), base = Side.Known.find(word), now = book.find(word);
      const bool hasMine = mine != Side.Holds.end(), hasBase = base != Side.Known.end(), hasNow = now != book.end();
      if (hasMine == hasBase && (!hasMine || mine->second == base->second)) continue;
      if (hasMine && hasBase && hasNow && now->second != base->second && mine->second != now->second) {
        const std::string &m = mine->second, &b = base->second, &n = now->second;
        const bool movedHere = dayOf(m) != dayOf(b) && wordsOf(m) == wordsOf(b) && dayOf(n) == dayOf(b);
        const bool movedThere = dayOf(n) != dayOf(b) && wordsOf(n) == wordsOf(b) && dayOf(m) == dayOf(b);
        if (movedHere || movedThere) {
          book[word] = movedHere ? dayOf(m) + wordsOf(n) : dayOf(n) + wordsOf(m);
          continue;
        }
      }
      if (hasBase && (!hasNow || now->second != base->second) && (hasMine || hasNow) &&
          !(hasMine && hasNow && mine->second == now->second)) {
        conflicts.push_back({word, hasNow ? now->second : std::string(), 1 - S});
        ++conflictsInAll;
      }
      if (hasMine) book[word] = mine->second;
      else book.erase(word);
    }
    Side.Known = Side.Holds = book;
  };
  std::string log;
  // The words each side has changed in the save under way: one change of an item a save.
  std::set<std::string> touched[2];
  // One change of Side's own: an add, new words (on the same day or another) for an item, a move to
  // another day (a cut and a paste in one save), or a move to the trash.
  auto change = [&](RSharedBookSide& Side) {
    std::set<std::string>& done = touched[&Side == sides ? 0 : 1];
    const int roll = below(10);
    int kind = Side.Book->Count() == 0 || roll < 4 ? 0 : roll < 6 ? 1 : roll < 8 ? 3 : 2;
    // Mostly one of the first few items, so that both sides often touch the same.
    const int32_t few = below(3) ? std::min<int32_t>(Side.Book->Count(), 3) : Side.Book->Count();
    TScheduleItem* item = kind == 0 ? nullptr : Side.Book->GetItem(below(std::max<int32_t>(few, 1)));
    if (item && done.count(wordOf(item))) kind = 0;
    if (kind == 0) {
      const std::string word = newWord(), line = lineOf(word);
      done.insert(word);
      log += " add " + line;
      Side.Book->Add(line);
      Side.Holds[word] = line;
      return;
    }
    const std::string word = wordOf(item);
    done.insert(word);
    if (kind == 1) {
      std::string line = lineOf(word);
      if (below(2)) line = dayOf(item->GetText()) + wordsOf(line);
      log += " change " + item->GetText() + " to " + line;
      item->SetText(line);
      Side.Holds[word] = line;
    } else if (kind == 3) {
      const std::string line = newDay() + wordsOf(item->GetText());
      log += " move " + item->GetText() + " to " + line;
      trash.insert(item->GetText());
      const bool oneByOne = Side.Book->AutoSave();
      Side.Book->SetAutoSave(false);
      Side.Books->MoveToTrash(item);
      Side.Book->Add(line);
      if (oneByOne) {
        Side.Book->SaveToFile("");
        Side.Book->SetAutoSave(true);
      }
      Side.Holds[word] = line;
    } else {
      log += " trash " + item->GetText();
      trash.insert(item->GetText());
      Side.Books->MoveToTrash(item);
      Side.Holds.erase(word);
    }
  };
  // Side saves a change of its own, or several in one save; where During is not negative, the other
  // side's change lands at that file operation of the saves.
  auto act = [&](int S, int During) {
    RSharedBookSide &side = sides[S], &other = sides[1 - S];
    log += std::string(S ? " | B" : " | A") + (During >= 0 ? " (other at step " + std::to_string(During) + ")" : "");
    touched[S].clear();
    const std::string before = Bytes("a.vld");
    int steps = 0;
    bool landed = false, otherFirst = false, inOther = false;
    OnSaveFileStep = [&](const char*) {
      if (inOther || landed || During < 0 || steps++ != During) return;
      landed = true;
      // The book not yet replaced: the other side's save comes first.
      otherFirst = Bytes("a.vld") == before;
      inOther = true;
      log += " [other:";
      touched[1 - S].clear();
      change(other);
      log += "]";
      inOther = false;
    };
    if (below(4) == 0) {
      side.Book->SetAutoSave(false);
      for (int n = 1 + below(3); n > 0; --n) change(side);
      side.Book->SaveToFile("");
      side.Book->SetAutoSave(true);
    } else {
      change(side);
    }
    OnSaveFileStep = nullptr;
    if (landed && otherFirst) modelSave(1 - S);
    modelSave(S);
    if (landed && !otherFirst) modelSave(1 - S);
  };
  auto look = [&](RSharedBookSide& Side) {
    Side.Books->ReloadChangedBooks();
    Side.Known = Side.Holds = book;
  };

  for (int round = 0; round < 80; ++round) {
    log.clear();
    for (int acts = 1 + below(4); acts > 0; --acts) {
      const int s = below(2);
      if (below(6) == 0) {
        log += s ? " | B looks" : " | A looks";
        look(sides[s]);
      } else {
        act(s, below(3) == 0 ? below(12) : -1);
      }
    }
    for (RSharedBookSide& side : sides) look(side);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", round " + std::to_string(round) + ":" + log);
    std::multiset<std::string> expected;
    for (const auto& [word, line] : book) expected.insert(line);
    for (RSharedBookSide& side : sides) {
      std::multiset<std::string> held;
      for (int32_t i = 0; i < side.Book->Count(); ++i) held.insert(side.Book->GetItem(i)->GetText());
      ASSERT_EQ(held, expected) << (&side == sides ? "A" : "B");
    }
    ASSERT_EQ(ItemLinesOf(Bytes("a.vld")), expected);
    if (!trash.empty()) {
      ASSERT_EQ(ItemLinesOf(Bytes(TrashFileName)), trash);
    }
    // Each side names the conflict it saw: the later saver at its save, the side whose version was
    // lost at its next look too.
    for (const RLost& lost : conflicts) {
      SCOPED_TRACE("conflict over " + lost.Word + ", lost " + lost.Line);
      bool kept = lost.Line.empty();
      for (RSharedBookSide& side : sides)
        for (const std::string& copy : side.Copies)
          kept = kept || ItemLinesOf(ReadFileBytes(NativeFileName(copy))).count(lost.Line) > 0;
      ASSERT_TRUE(kept);
      for (int s = 0; s < 2; ++s) {
        if (s == lost.Side && lost.Line.empty()) continue;
        const bool named = std::any_of(sides[s].Told.begin(), sides[s].Told.end(),
                                       [&](const auto& T) { return T.first.Item.starts_with(lost.Word); });
        ASSERT_TRUE(named) << (s ? "B" : "A");
      }
    }
    // A copy named beside an item holds its version that the notice says is there: the other's,
    // or, where the other's save came after, this side's own.
    for (RSharedBookSide& side : sides) {
      for (const auto& [clash, copy] : side.Told) {
        if (!ClashInCopy(clash.Kind)) continue;
        SCOPED_TRACE(copy);
        ASSERT_FALSE(copy.empty());
        const bool own = clash.Kind == TClashKind::TakenOver || clash.Kind == TClashKind::RemovedOver;
        const std::string words = "\"" + (own ? clash.Item : clash.Other) + "\"";
        std::string held;
        for (const std::string& line : ItemLinesOf(ReadFileBytes(NativeFileName(copy)))) held += line;
        ASSERT_NE(held.find(words), std::string::npos) << (own ? "own " : "other's ") << words << " in " << held;
      }
      side.Told.clear();
    }
    conflicts.clear();
  }
  EXPECT_GT(conflictsInAll, 0);
}

// Two programs add an item on one day at about the same time: each new item is written with the
// words of its template first ("予定", alike on both sides) and with its caption after. In every
// order of the four saves, both books end with both captions and nothing else: no item of the
// template's words is left, and nothing is kept beside the backups or told.
TEST_F(ScheduleBookTest, TwoProgramsAddingOnOneDayKeepBothItemsAndNoTemplateWords) {
  const std::string header = "=?/?/? \"自分\"\r\n";
  const std::string before = header + "2026/12/1 \"既存\"\r\n";
  // The steps in their order: 'a'/'b' the add of A or B, 'A'/'B' its caption.
  for (const std::string order : {"abAB", "abBA", "aAbB", "baAB", "baBA", "bBaA"}) {
    SCOPED_TRACE(order);
    Write("a.vld", before);
    fs::remove_all(Dir.Path() / "Backup");
    TOwned<TScheduleLists> sides[2];
    TScheduleList* books[2];
    TScheduleItem* added[2] = {nullptr, nullptr};
    std::vector<std::string> told;
    for (int s = 0; s < 2; ++s) {
      sides[s] = MakeOwned<TScheduleLists>();
      sides[s]->SetPath(Folder());
      sides[s]->OnOutsideChangeKept = [&](TObject*, const std::string& Copy, const std::vector<RClash>&) {
        told.push_back(Copy);
      };
      ASSERT_TRUE(sides[s]->OpenFile("a.vld", true, ""));
      books[s] = static_cast<TScheduleList*>(sides[s]->FindList("a"));
    }
    for (const char step : order) {
      const int s = step == 'a' || step == 'A' ? 0 : 1;
      if (step == 'a' || step == 'b') added[s] = books[s]->Add("2026/12/3 \"予定\"");
      else added[s]->SetCaption(s == 0 ? "dentist A" : "haircut B");
    }
    for (auto& side : sides) side->ReloadChangedBooks();
    const std::multiset<std::string> expected{"2026/12/1 \"既存\"", "2026/12/3 \"dentist A\"", "2026/12/3 \"haircut B\""};
    EXPECT_EQ(ItemLinesOf(Bytes("a.vld")), expected);
    for (TScheduleList* book : books) {
      std::multiset<std::string> held;
      for (int32_t i = 0; i < book->Count(); ++i) held.insert(book->GetItem(i)->GetText());
      EXPECT_EQ(held, expected);
    }
    // The item added here is still the one that was added, with its caption.
    EXPECT_EQ(added[0]->Caption(), "dentist A");
    EXPECT_EQ(added[1]->Caption(), "haircut B");
    EXPECT_EQ(added[0]->GetDataList(), books[0]);
    EXPECT_EQ(added[1]->GetDataList(), books[1]);
    EXPECT_TRUE(told.empty());
  }
}

// Two programs that make the trash book at the same moment (the one's new file written while the
// other's is being put in place) keep both trashed items in it.
TEST_F(ScheduleBookTest, TwoProgramsMakingTheTrashBookAtOnceKeepBothItems) {
  const std::string header = "=?/?/? \"本\"\r\n";
  TScheduleList* book = Open("a.vld", header + "2027/4/9 \"dentist\"\r\n2027/4/10 \"haircut\"\r\n");
  TOwned<TScheduleLists> other = MakeOwned<TScheduleLists>();
  other->SetPath(Folder());
  ASSERT_TRUE(other->OpenFile("a.vld", true, ""));
  TScheduleList* otherBook = static_cast<TScheduleList*>(other->FindList("a"));
  bool landed = false;
  OnSaveFileStep = [&](const char* Step) {
    // This program's trash file is written and not yet in place.
    if (landed || std::string(Step) != "write" || !fs::exists(FilePath(std::string(TrashFileName) + ".tmp"))) return;
    landed = true;
    other->MoveToTrash(otherBook->GetItem(1));
  };
  Books->MoveToTrash(book->GetItem(0));
  OnSaveFileStep = nullptr;
  ASSERT_TRUE(landed);
  Books->ReloadChangedBooks();
  other->ReloadChangedBooks();
  EXPECT_EQ(ItemLinesOf(Bytes(TrashFileName)), (std::multiset<std::string>{"2027/4/9 \"dentist\"", "2027/4/10 \"haircut\""}));
  EXPECT_EQ(Bytes("a.vld"), header);
  EXPECT_TRUE(Captions(book).empty());
  EXPECT_TRUE(Captions(otherBook).empty());
}

// A program that had the book open writes into it after this program's save put a new file in its
// place: what it wrote is kept beside the backups at the next save, and told; a write that holds
// only lines the book has (here its lines in another order) loses nothing, and is neither kept nor
// told.
TEST_F(ScheduleBookTest, AWriteIntoTheFileASaveReplacedIsKept) {
  const std::string header = "=?/?/? \"本\"\r\n";
  const struct {
    const char* Name;
    std::string Late;
    // Into the file as the other program had it open (appended), or written anew in its place.
    bool Appended;
    std::string Kept;
  } cases[] = {
      {"a line the book lacks", "2027/5/1 \"late\"\r\n", true,
       header + "2027/4/9 \"dentist\"\r\n2027/5/1 \"late\"\r\n"},
      {"the book's lines in another order", header + "2027/4/10 \"haircut\"\r\n2027/4/9 \"dentist\"\r\n", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Books->Clear();
    fs::remove_all(Dir.Path() / "Backup");
    std::vector<std::string> told;
    Books->OnOutsideChangeKept = [&](TObject*, const std::string& Copy, const std::vector<RClash>&) {
      told.push_back(Copy);
    };
    TScheduleList* book = Open("a.vld", header + "2027/4/9 \"dentist\"\r\n");
    std::ofstream late(FilePath("a.vld"), std::ios::app | std::ios::binary);
    book->Add("2027/4/10 \"haircut\"");
    // The file the save replaced is the backup now.
    if (!c.Appended) {
      late.close();
      late.open(FilePath("Backup/a.vld"), std::ios::trunc | std::ios::binary);
    }
    late << c.Late;
    late.close();
    EXPECT_TRUE(told.empty());
    book->Add("2027/4/11 \"library\"");
    if (c.Kept.empty()) {
      EXPECT_TRUE(told.empty()) << told[0];
    } else {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(ReadFileBytes(NativeFileName(told[0])), c.Kept);
    }
    EXPECT_EQ(Bytes("a.vld"), header + "2027/4/9 \"dentist\"\r\n2027/4/10 \"haircut\"\r\n2027/4/11 \"library\"\r\n");
  }
}

// A save says only what happened. A book whose file was removed from outside and is written again
// replaced nothing: no word of another program, no copy. A save that keeps failing (a full disk)
// while a conflict waits tells its failure once and names the same copy at every try, the copy that
// the save that succeeds then keeps.
TEST_F(ScheduleBookTest, ASaveSaysOnlyWhatHappened) {
  const std::string header = "=?/?/? \"本\"\r\n";
  std::vector<std::string> told, errors;
  Books->OnOutsideChangeKept = [&](TObject*, const std::string& Copy, const std::vector<RClash>&) {
    told.push_back(Copy);
  };
  Books->OnSaveError = [&](TObject*, const std::string& Message) { errors.push_back(Message); };
  TScheduleList* book = Open("a.vld", header + "2027/4/9 \"dentist\"\r\n");
  book->Add("2027/4/10 \"haircut\"");
  ASSERT_TRUE(fs::exists(FilePath("Backup/a.vld")));
  fs::remove(FilePath("a.vld"));
  EXPECT_TRUE(book->SaveToFile(""));
  EXPECT_EQ(Bytes("a.vld"), header + "2027/4/9 \"dentist\"\r\n2027/4/10 \"haircut\"\r\n");
  EXPECT_TRUE(told.empty());

  const std::string theirs = header + "2027/4/9 \"dentist at 3\"\r\n2027/4/10 \"haircut\"\r\n";
  Write("a.vld", theirs);
  const std::string copy = "Backup/a（ほかのプログラムの変更 2027-04-08 09-00-00）.vld";
  {
    const TSavesCannotWrite full;
    SetNowOverride(TDateTime{2027, 4, 8, 9, 0, 0, 0});
    book->GetItem(0)->SetCaption("dentist at 4");
    SetNowOverride(TDateTime{2027, 4, 8, 9, 0, 1, 0});
    book->GetItem(1)->SetCaption("haircut 10:00");
  }
  SetNowOverride(std::nullopt);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(copy), std::string::npos);
  EXPECT_TRUE(told.empty());
  EXPECT_TRUE(Books->SaveUnsaved());
  EXPECT_EQ(told, std::vector<std::string>{Folder() + copy});
  EXPECT_EQ(Bytes(copy), theirs);
  EXPECT_EQ(Bytes("a.vld"), header + "2027/4/9 \"dentist at 4\"\r\n2027/4/10 \"haircut 10:00\"\r\n");
}

// Lines whose meaning the reading changes (a quote that does not close or lost its opening, bytes
// after the texts, a command dropped or replaced, a damaged header, open fields the header's dates
// fill) are named by their line; before the first save that writes the book otherwise, the book as
// it was read is kept whole under a dated name beside the backups, once.
TEST_F(ScheduleBookTest, LinesTheReadingChangesAreNamedAndTheBookAsReadIsKept) {
  using namespace std::string_literals;
  const std::string header = "=?/?/? \"本\"\r\n";
  const std::string good = "Mo 09:30~10:00 \"週の始めの打ち合わせ\"\r\n";
  const struct {
    std::string Header;
    std::string Damaged;
    std::vector<int32_t> Lines;
  } cases[] = {
      {header, "Mo 09:30~10:00 \"週の始めの打ち合わせ\r\n", {3}},
      {header, "Mo 09:30~10:00 週の始めの打ち合わせ\"\r\n", {3}},
      {header, "?/?/25 \"給料日\"\x01\x02\r\n", {3}},
      {header, "?/?/25 &z(1) \"給料日\"\r\n", {3}},
      {header, "?/?/25 &o(a) &o(b) \"給料日\"\r\n", {3}},
      {"=?/?/? \"スケジュー\r\n", "?/?/25 \"給料日\"\r\n", {1}},
      // A header whose dates were damaged into dates of their own gives them to every item.
      {"=?/?,? \"本\"\r\n", "?/?/25 \"給料日\"\r\n", {2, 3}},
      // A year the header fills in is written into the line.
      {"=2024/?/? \"本\"\r\n", "?/?/25 \"給料日\"\r\n", {3}},
  };
  const TFixedClock clock({2026, 12, 17, 11, 30, 5, 0});
  const std::string copy = "Backup/a（読み込んだときの内容 2026-12-17 11-30-05）.vld";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Header + c.Damaged);
    Books->Clear();
    fs::remove_all(Dir.Path() / "Backup");
    const std::string content = c.Header + good + c.Damaged;
    TScheduleList* book = Open("a.vld", content);
    ASSERT_NE(book, nullptr);
    int32_t all = 0;
    const std::vector<int32_t> lines = book->ReadChangedLineNumbers(5, all);
    EXPECT_EQ(lines, c.Lines);
    EXPECT_EQ(all, static_cast<int32_t>(c.Lines.size()));
    book->Add("2024/2/2 \"二\"");
    EXPECT_EQ(Bytes(copy), content);
    book->Add("2024/2/3 \"三\"");
    EXPECT_FALSE(fs::exists(FilePath("Backup/a（読み込んだときの内容 2026-12-17 11-30-05）（2）.vld")));
  }
}

// Lines read with their meaning whole, in the writer's form or as a person types them, under a
// plain header, one with defaults and one with a date range, are named nowhere and leave no copy;
// a book in the writer's form is saved as it was, and a saved book reads again naming nothing.
TEST_F(ScheduleBookTest, LinesReadWithTheirMeaningWholeAreNotNamed) {
  std::string typed;
  for (const RSpelling& row : HandSpellings) typed += std::string(row.Hand) + "\r\n";
  const std::string written = std::string("Mo 09:30~10:00 \"週の始めの打ち合わせ\"\r\n") +
                              "?/?/25 \"給料日\"\r\n#A:2026/5/12~+2 10:00~12:00 &d(-3) &i(電話.bmp) \"打ち合わせ|資料を持参\"\r\n"
                              "2024/5/3 \"会議\" 10:00\r\n2024/5/3 &e(1) \"\\q引用\\q\"\r\n\r\n壊れた行\r\n";
  const struct {
    std::string Header;
    std::string Lines;
    bool SavedAsRead;
  } cases[] = {
      {"=?/?/? \"本\"\r\n", written, true},
      {"=?/?/? \"本\"\r\n", typed, false},
      {"=?/?/? スケジュール\r\n", typed, false},
      // Lines that repeat a default of the header are written without it.
      {"=?/?/? 10:00 \"本|メモ\"\r\n", typed + "2024/5/3 10:00 \"a\"\r\n2024/5/4 \"b|メモ\"\r\n", false},
      // The end the header gives goes again when the line is written.
      {"=?/?/?~+1 \"t\"\r\n", "5/3 \"c\"\r\n5/4~+1 \"d\"\r\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Header + c.Lines);
    Books->Clear();
    fs::remove_all(Dir.Path() / "Backup");
    TScheduleList* book = Open("a.vld", c.Header + c.Lines);
    ASSERT_NE(book, nullptr);
    int32_t all = 0;
    EXPECT_EQ(book->ReadChangedLineNumbers(5, all), std::vector<int32_t>());
    EXPECT_EQ(all, 0);
    book->Add("2024/2/2 \"二\"");
    if (c.SavedAsRead) {
      EXPECT_EQ(Bytes("a.vld"), c.Header + c.Lines + "2024/2/2 \"二\"\r\n");
    }
    if (fs::exists(Dir.Path() / "Backup")) {
      for (const auto& entry : fs::directory_iterator(Dir.Path() / "Backup"))
        EXPECT_EQ(SystemFileName(entry.path().filename().string()).find("読み込んだ"), std::string::npos);
    }
    // Written once, the book is as the writer writes it.
    const std::string saved = Bytes("a.vld");
    Books->Clear();
    book = Open("a.vld", saved);
    EXPECT_EQ(book->ReadChangedLineNumbers(5, all), std::vector<int32_t>());
    book->Add("2024/2/3 \"三\"");
    EXPECT_EQ(Bytes("a.vld"), saved + "2024/2/3 \"三\"\r\n");
  }
}

// Plain lines as they come and damaged at random, under a header with the open date and under
// ones with dates that the items take: the book names exactly the lines whose meaning reading
// changes: what the reader dropped, what reads otherwise from the written line, and dates the
// header fills into the line's own.
TEST_F(ScheduleBookTest, TheLinesNamedAreExactlyThoseWhoseMeaningChanges) {
  TPlainLines generated(2026);
  for (const std::string header : {"=?/?/? \"本\"", "=2024/?/? \"本\"", "=?/5/?~?/?/7 \"本\""}) {
    SCOPED_TRACE(header);
    Books->Clear();
    // An unreadable line is written as it was read, whatever dates the header has.
    Lines lines = {"壊れた行", "?/?/25 壊れた \"給料日\"", "?/?/25 \"給料日\"", "B:2024/5/3 \"会議\"", "2024/5/3 \"会議\""};
    for (int32_t i = 0; i < 200; ++i) lines.push_back(i % 2 ? generated.Damaged(generated.Line()) : generated.Line());
    std::string content = header + "\r\n";
    for (const std::string& line : lines) content += line + "\r\n";
    TScheduleList* book = Open("a.vld", content);
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->Count(), static_cast<int32_t>(lines.size()));
    TOwned<TScheduleItem> defaults = ReadLine(header);
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(lines[i]);
      TOwned<TScheduleItem> item = ReadLine(lines[i]);
      bool changed = false;
      if (!lines[i].empty() && !item->IsError()) {
        TOwned<TScheduleItem> back = ReadLine(item->GetText());
        changed = item->ReadChanged() || !back->Equals(item.get());
        // The dates the header fills in stay in the line; an end it adds goes again.
        TOwned<TScheduleItem> merged = ReadLine(lines[i]);
        merged->Merge(defaults.get());
        merged->Date()->DisMerge(defaults->Date());
        item->Date()->DisMerge(defaults->Date());
        changed = changed || !merged->Date()->Equals(item->Date());
      }
      EXPECT_EQ(book->GetItem(static_cast<int32_t>(i))->ReadChanged(), changed);
    }
  }
}

// A byte that cannot stand in a date (a NUL, another control byte) makes the line a bad line:
// it is counted, kept as it was read and written back unchanged, never read as the date before
// it. The same bytes inside a caption are the caption's own.
TEST_F(ScheduleBookTest, AStrayByteInADateMakesABadLineKeptAsItWas) {
  using namespace std::string_literals;
  const std::string bad[] = {
      "?/?/2\0" "5 \"給料日\""s,
      "?/?/Fr"s + std::string(64, '\0') + "_ \"月末の金曜\"",
      "2024/5\x01/3 \"制御\""s,
      "2024/5/3\x7f \"削除\""s,
      "\0" "2024/5/3 \"頭\""s,
      "2024/5/3~5/\0" "4 \"期間\""s,
      "2024/5/3,5/\x1f" "4 \"二つ目\""s,
      "2024/5/3 &!(5/\0" "4) \"条件\""s,
  };
  const std::string good = "2024/5/3 \"a\0b\tc\"\r\n"s;
  std::string content = "=?/?/? \"本\"\r\n" + good;
  for (const std::string& line : bad) content += line + "\r\n";
  TScheduleList* book = Open("nul.vld", content);
  ASSERT_NE(book, nullptr);
  ASSERT_EQ(book->Count(), 1 + static_cast<int32_t>(std::size(bad)));
  EXPECT_FALSE(book->GetItem(0)->IsError());
  EXPECT_EQ(book->GetItem(0)->Caption(), "a\0b\tc"s);
  for (size_t i = 0; i < std::size(bad); ++i) {
    TScheduleItem* item = book->GetItem(static_cast<int32_t>(i) + 1);
    EXPECT_TRUE(item->IsError()) << i;
    EXPECT_EQ(item->GetText(), bad[i]) << i;
  }
  EXPECT_EQ(book->ErrorCount(), static_cast<int32_t>(std::size(bad)));
  book->GetItem(0)->SetMemo("m");
  EXPECT_EQ(Bytes("nul.vld"), "=?/?/? \"本\"\r\n2024/5/3 \"a\0b\tc|m\"\r\n"s + content.substr(content.find(bad[0])));
}

// A first line that is no header line is an item: the book takes the default header, and every
// item, the first too, is written back as it was read, its dates as written.
TEST_F(ScheduleBookTest, ABookWithoutItsHeaderLineKeepsItsFirstItem) {
  const struct {
    const char* Content;
    const char* Written;  // after the memo of the last item is set to "m"
    const char* FirstCaption;
  } cases[] = {
      {"Mo 09:30~10:00 \"週の始めの打ち合わせ\"\r\n?/?/25 \"給料日\"\r\n",
       "=?/?/? \"スケジュール\"\r\nMo 09:30~10:00 \"週の始めの打ち合わせ\"\r\n?/?/25 \"給料日|m\"\r\n",
       "週の始めの打ち合わせ"},
      {"4/1~4/7 \"新年度\"\r\n?/?/25 \"給料日\"\r\n",
       "=?/?/? \"スケジュール\"\r\n4/1~4/7 \"新年度\"\r\n?/?/25 \"給料日|m\"\r\n", "新年度"},
      // A first line that cannot be read either stays as it was, as an item's bad line.
      {"壊れた行\r\n2024/5/3 \"会議\"\r\n", "=?/?/? \"スケジュール\"\r\n壊れた行\r\n2024/5/3 \"会議|m\"\r\n",
       "壊れた行"},
      // A header with blanks before its "=" is still the header.
      {"  =?/?/? \"仕事\"\r\n2024/5/3 \"会議\"\r\n", "  =?/?/? \"仕事\"\r\n2024/5/3 \"会議|m\"\r\n", "会議"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Content);
    Books->Clear();
    TScheduleList* book = Open("noheader.vld", c.Content);
    ASSERT_NE(book, nullptr);
    ASSERT_GE(book->Count(), 1);
    EXPECT_EQ(book->GetItem(0)->Caption(), c.FirstCaption);
    book->GetItem(book->Count() - 1)->SetMemo("m");
    EXPECT_EQ(Bytes("noheader.vld"), c.Written);
    // Read again, the book holds the same items.
    const int32_t count = book->Count();
    Books->Clear();
    book = Open("noheader.vld", Bytes("noheader.vld"));
    EXPECT_EQ(book->Count(), count);
  }
}
