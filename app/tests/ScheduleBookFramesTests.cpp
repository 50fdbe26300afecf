/*
 * Exercises the sidebar that lists schedule books, against real book files in a temporary folder.
 * A helper writes the files, opens some of them, shows the frame and logs the notices to the
 * owner; the test then ticks, selects or calls a command and compares the list, the open books,
 * the log and the file bytes. The order of the open books carries meaning throughout, since the
 * first open one is the main book. Questions and input boxes are answered by replies set up before
 * the command that raises them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/tests/ControlHosts.h"
#include "platform/system/Cp932.h"
#include "app/sidebars/ScheduleBookFrames.h"
#include "foundation/model/ScheduleLists.h"
#include "app/tests/SidebarTestSupport.h"
#include "platform/system/SysUtils.h"

namespace {

namespace fs = std::filesystem;

// Items has to bring its own line ends; without it the book is a header alone.
std::string Book(const std::string& Title, const std::string& Items = "") {
  return "=?/?/? \"" + Title + "\"\r\n" + Items;
}

// Records the text and colour each item is drawn with.
class TDrawnBookFrame : public TScheduleBookFrame {
public:
  using TScheduleBookFrame::TScheduleBookFrame;
  struct TDrawn {
    std::string Text;
    TColor Color;
    bool Bold;
  };
  std::vector<TDrawn> Drawn;

protected:
  // The base class runs first because it may change Text, passed by reference, and the font: a
  // book "B" with two faulty lines is recorded as "B (2)". Drawn grows with each paint, so a test
  // clears it before repainting.
  void DrawItemText(TCanvas* Canvas, const TRect& Rect, std::string& Text, TFileDataList* OpenBook) override {
    TScheduleBookFrame::DrawItemText(Canvas, Rect, Text, OpenBook);
    Drawn.push_back({Text, Canvas->Font.GetColor(), Canvas->Font.GetStyle().Contains(fsBold)});
  }
};

// A book sidebar over a data folder holding the books named, loaded as listed in Open.
struct TBookSidebar {
  // Files are written before the books are opened, and the notices are connected before the frame
  // is shown. The tests count on nothing being logged on the way, so that their own log starts
  // empty. The first name in Open becomes the main book.
  TBookSidebar(const std::vector<std::pair<std::string, std::string>>& Files, const std::vector<std::string>& Open)
      : Host(300, 500) {
    for (const auto& [name, content] : Files) WriteFileBytes(Dir.Path() / Cp932ToUtf8(name + ".vld"), content);
    Books.reset(New<TScheduleLists>());
    Books->SetPath(Dir.SysPath() + "/");
    for (const auto& name : Open) Books->OpenFile(name, true, ".vld");
    Frame = New<TDrawnBookFrame>(Host.Window.get());
    Frame->SetParent(Host.Window.get());
    Frame->SetBooks(Books.get());
    Frame->OnBooksChange = [this](TObject*) { Log.push_back("books"); };
    Frame->OnCombinationsChange = [this](TObject*) { Log.push_back("combinations"); };
    Frame->OnMainBookChange = [this](TObject*) { Log.push_back("main"); };
    Frame->OnBookRename = [this](const std::string& Old, const std::string& New) { Log.push_back("rename " + Old + " " + New); };
    Frame->SetVisible(true);
    Frame->RefreshList();
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> t;
    for (int32_t i = 0; i < Frame->GetFileTitles()->GetCount(); ++i) t.push_back((*Frame->GetFileTitles())[i]);
    return t;
  }
  std::vector<std::string> OpenTitles() const {
    std::vector<std::string> t;
    for (int32_t i = 0; i < Books->Count(); ++i) t.push_back(Books->Lists(i)->FileTitle());
    return t;
  }
  // A file of the data folder by its code page 932 name.
  fs::path FilePath(const std::string& Name) const { return Dir.Path() / Cp932ToUtf8(Name); }
  std::string Bytes(const std::string& Name) const { return ReadFileBytes(FilePath(Name)); }
  int32_t Item(const std::string& Title) const { return Frame->GetFileTitles()->IndexOf(Title); }
  // Presses the mouse 3 pixels inside the row's check box, the path a person's click takes, so the
  // notices fire as well. The title has to be listed.
  void Toggle(const std::string& Title) {
    const int32_t i = Item(Title);
    const TRect box = Frame->CheckListBox->CheckRect(i);
    Frame->CheckListBox->MouseDown(mbLeft, {}, box.Left + 3, box.Top + 3);
  }
  // Selects the row without touching its tick, then calls the click handler by hand.
  void Select(const std::string& Title) {
    Frame->CheckListBox->SetItemIndex(Item(Title));
    Frame->CheckListBoxClick(nullptr);
  }
  // Declared first and so destroyed last: the folder is still there while the books and the window
  // go.
  TTempDir Dir;
  TControlHost Host;
  TOwned<TScheduleLists> Books;
  TDrawnBookFrame* Frame;
  std::vector<std::string> Log;
};

// Five files make three rows: "AddPropertys" and "add" are kept out of the list.
const std::vector<std::pair<std::string, std::string>> ThreeBooks = {
    {"A", Book("A")}, {"B", Book("B")}, {"C", Book("C")}, {"AddPropertys", Book("追加")}, {"add", Book("x")},
};

}  // namespace

TEST(ScheduleBookFrame, ListsTheBooksButTheTemplatesAndTheExchangeBook) {
  TBookSidebar s(ThreeBooks, {"B", "A"});
  EXPECT_EQ(s.Titles(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(s.Frame->CheckListBox->GetChecked(0));
  EXPECT_TRUE(s.Frame->CheckListBox->GetChecked(1));
  EXPECT_FALSE(s.Frame->CheckListBox->GetChecked(2));
  EXPECT_EQ(s.Frame->GetMainIndex(), 1);  // B opened first
  EXPECT_EQ(s.Frame->CheckListBox->GetItemIndex(), 1);
  EXPECT_EQ(s.Frame->GetFileName(2), "C.vld");
  // An index past the last row gives an empty name.
  EXPECT_EQ(s.Frame->GetFileName(3), "");
}

TEST(ScheduleBookFrame, TogglingOpensAndClosesBooksAndMovesTheMainBook) {
  TBookSidebar s(ThreeBooks, {"A", "B", "C"});
  // Closing the main book hands the role to the next open one, B. Ticking A again puts it at the
  // end, so B keeps the role.
  s.Toggle("A");
  EXPECT_EQ(s.OpenTitles(), (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(s.Frame->GetMainIndex(), s.Item("B"));
  EXPECT_TRUE(s.Frame->GetCheckToggled());
  EXPECT_EQ(s.Log, std::vector<std::string>{"books"});
  s.Toggle("A");
  EXPECT_EQ(s.OpenTitles(), (std::vector<std::string>{"B", "C", "A"}));
  EXPECT_EQ(s.Frame->GetMainIndex(), s.Item("B"));
  // Making A the main book exchanges it with the first open one, and tells the owner, who keeps
  // the choice.
  s.Select("A");
  // The popup handler works out whether FileMain is enabled, so it is called before each look at
  // it.
  s.Frame->PopupMenuPopup(nullptr);
  EXPECT_TRUE(s.Frame->FileMain->GetEnabled());
  s.Log.clear();
  s.Frame->FileMainClick(nullptr);
  EXPECT_EQ(s.Log, std::vector<std::string>{"main"});
  // The two books change places, B, C, A becoming A, C, B; moving A to the front would have given
  // A, B, C.
  EXPECT_EQ(s.OpenTitles(), (std::vector<std::string>{"A", "C", "B"}));
  EXPECT_EQ(s.Frame->GetMainIndex(), s.Item("A"));
  s.Frame->PopupMenuPopup(nullptr);
  EXPECT_FALSE(s.Frame->FileMain->GetEnabled());
  s.Frame->UncheckAll();
  EXPECT_TRUE(s.OpenTitles().empty());
  EXPECT_EQ(s.Frame->GetMainIndex(), -1);
}

// A book whose changes a save could not write is saved before the sidebar closes it; while it
// still cannot be, untick, none, all and a combination close nothing, so its changes stay, and the
// failure is said each time. Once the way is clear it is saved and closed.
TEST(ScheduleBookFrame, ABookWithChangesThatCannotBeSavedStaysOpen) {
  TBookSidebar s({{"A", Book("A")}, {"B", Book("B", "2024/1/5 \"会議\"\r\n")}, {"C", Book("C")}}, {"A", "B"});
  std::vector<std::string> told;
  s.Books->OnSaveError = [&](TObject*, const std::string& Message) { told.push_back(Message); };
  const fs::path blocked = s.FilePath("B.vld.tmp");
  // A folder named B.vld.tmp stands where the save puts its temporary file, so each save of B
  // fails until the folder is removed.
  fs::create_directory(blocked);
  TScheduleList* b = s.Books->GetList(1);
  b->Items(b->Count() - 1)->SetCaption("保存できない予定");
  ASSERT_TRUE(b->Modified());
  // Failures told while the caption was set are dropped, so the loop can count on exactly one per
  // action.
  told.clear();
  const std::string before = s.Bytes("B.vld");

  TStringList onlyC;
  onlyC.Add("C");
  // The book's text opened for editing and written: the book would be read again from its file.
  int32_t edits = 0;
  // Were the text opened, true would have the book read again from the file and its unsaved
  // caption lost; the count must stay 0.
  s.Frame->OnOpenBook = [&](const std::string&, bool& Written) {
    ++edits;
    Written = true;
  };
  // Each action would close or reread B in its own way, except "all", which would open C. The
  // combination of C alone would close A as well as B.
  const struct {
    const char* Action;
    std::function<void()> Run;
  } actions[] = {
      {"untick", [&] { s.Toggle("B"); }},
      {"none", [&] { s.Frame->UncheckAll(); }},
      {"all", [&] { s.Frame->CheckAll(); }},
      {"combination", [&] { s.Frame->SetBooks(&onlyC); }},
      {"text",
       [&] {
         s.Select("B");
         s.Frame->FileOpenClick(nullptr);
       }},
  };
  for (const auto& a : actions) {
    SCOPED_TRACE(a.Action);
    a.Run();
    // A has no unsaved changes but stays open too, and C stays closed: an action stopped by B
    // changes nothing at all.
    EXPECT_EQ(s.OpenTitles(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(s.Frame->CheckListBox->GetChecked(s.Item("B")));
    EXPECT_EQ(told.size(), 1u);
    told.clear();
    EXPECT_EQ(b->Items(b->Count() - 1)->Caption(), "保存できない予定");
    EXPECT_EQ(s.Bytes("B.vld"), before);
    EXPECT_EQ(edits, 0);
  }

  fs::remove(blocked);
  s.Toggle("B");
  EXPECT_EQ(s.OpenTitles(), std::vector<std::string>{"A"});
  EXPECT_FALSE(s.Frame->CheckListBox->GetChecked(s.Item("B")));
  EXPECT_TRUE(told.empty());
  EXPECT_NE(s.Bytes("B.vld").find("保存できない予定"), std::string::npos);
}

// The text of a book opened for editing holds the changes a save could not write before: they
// are written first, then the text opens, and the book is read again from it.
TEST(ScheduleBookFrame, TheTextOfABookIsOpenedWithItsChanges) {
  TBookSidebar s({{"A", Book("A", "2024/1/5 \"会議\"\r\n")}}, {"A"});
  const fs::path blocked = s.FilePath("A.vld.tmp");
  fs::create_directory(blocked);
  TScheduleList* a = s.Books->GetList(0);
  a->Items(a->Count() - 1)->SetCaption("あとで保存する予定");
  ASSERT_TRUE(a->Modified());
  // The way is cleared without another change, so the caption is still only in memory when the
  // text is asked for.
  fs::remove(blocked);
  std::string edited;
  s.Frame->OnOpenBook = [&](const std::string& FileName, bool& Written) {
    edited = s.Bytes(FileName);
    Written = true;
  };
  s.Select("A");
  s.Frame->FileOpenClick(nullptr);
  EXPECT_NE(edited.find("あとで保存する予定"), std::string::npos);
  // Fetched again, since reading the book anew may replace the list object.
  a = s.Books->GetList(0);
  EXPECT_EQ(a->Items(a->Count() - 1)->Caption(), "あとで保存する予定");
}

TEST(ScheduleBookFrame, CombinationsMatchLoadAndFollowTheTicks) {
  TBookSidebar s(ThreeBooks, {"A", "B"});
  TStringList lines;
  lines.Add("Y|B|A");
  lines.Add("X|A|B|C");
  // X is chosen: its first book A is the main one, and C, its third, need not be open. Y names
  // both open books too but starts with B.
  s.Frame->SetCombinations(&lines);
  EXPECT_EQ(s.Frame->ComboBoxBooksCombination->GetText(), "X");  // extra books allowed, first must match
  s.Toggle("B");  // only A is open now: still X, rewritten to the books now open
  EXPECT_EQ((*s.Frame->GetBookCombinations())[1], "X|A");
  EXPECT_EQ(s.Log, (std::vector<std::string>{"combinations", "books"}));
  // Entries 1 and 2 are the fixed choices for none and all, so the stored lines begin at 3 in
  // their order: Y, then X. Opening Y gives B, A and makes B the main book.
  s.Frame->ComboBoxBooksCombination->Choose(3);  // Y
  EXPECT_EQ(s.OpenTitles(), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(s.Frame->GetMainIndex(), s.Item("B"));
  s.Frame->ComboBoxBooksCombination->Choose(1);  // 全解除
  EXPECT_TRUE(s.OpenTitles().empty());
  EXPECT_EQ(s.Frame->FindCombination(), -1);
  auto box = AnswerBox("OK");
  s.Frame->ComboBoxBooksCombination->Choose(2);  // 全選択 after the warning
  EXPECT_EQ(box->Text, "データ量が多い場合大変時間がかかることがあります。本当に実行しますか？");
  EXPECT_EQ(s.OpenTitles(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(s.Frame->GetMainIndex(), 0);
}

TEST(ScheduleBookFrame, ANewCombinationNeedsAFreeTitle) {
  TBookSidebar s(ThreeBooks, {"C", "A"});
  // Titles of the box's fixed entries count as taken even while no combination is stored.
  for (const std::string taken : {"全選択", "〈未登録〉"}) {
    auto box = AnswerInputThenBox(taken);
    s.Frame->SpeedButtonPlusClick(nullptr);
    EXPECT_EQ(box->Text, "そのタイトルはすでに使われています。");
  }
  EXPECT_EQ(s.Frame->GetBookCombinations()->GetCount(), 0);
  AnswerInput("仕事");
  s.Frame->SpeedButtonPlusClick(nullptr);
  // The line is the title followed by the open books in opening order, main book first, so C comes
  // before A.
  EXPECT_EQ((*s.Frame->GetBookCombinations())[0], "仕事|C|A");
  EXPECT_EQ(s.Frame->ComboBoxBooksCombination->GetText(), "仕事");
  auto box = AnswerBox("OK");
  s.Frame->SpeedButtonMinusClick(nullptr);
  EXPECT_EQ(box->Text, "\"仕事\" を削除します。よろしいですか？");
  EXPECT_EQ(s.Frame->GetBookCombinations()->GetCount(), 0);
  EXPECT_EQ(s.Frame->ComboBoxBooksCombination->GetItemIndex(), 0);
  // One notice for adding and one for deleting; the two refused titles gave none.
  EXPECT_EQ(s.Log, (std::vector<std::string>{"combinations", "combinations"}));
}

TEST(ScheduleBookFrame, DrawsTheMainBookBoldTheTrashGreyAndFaultyBooksRed) {
  TBookSidebar s({{"A", Book("A")},
                  {"B", Book("B", "2024/1/6 zzz \"余計な語\"\r\n2024/1/7 &dz(3) \"壊れた\"\r\n")},
                  {"ゴミ箱", Book("ゴミ箱")}},
                 {"A", "B"});
  // Rows painted while the sidebar was built are forgotten, leaving one record for each of the
  // three books.
  s.Frame->Drawn.clear();
  s.Frame->CheckListBox->Repaint();
  ASSERT_EQ(s.Frame->Drawn.size(), 3u);
  auto drawn = [&](const std::string& Text) {
    for (const auto& d : s.Frame->Drawn)
      if (d.Text == Text) return d;
    // A text that was not drawn is reported by name and an empty record returned, so the remaining
    // checks still run.
    ADD_FAILURE() << Text;
    return TDrawnBookFrame::TDrawn{};
  };
  EXPECT_TRUE(drawn("A").Bold);
  EXPECT_EQ(drawn("A").Color, clWindowText);
  EXPECT_EQ(drawn("B (2)").Color, 0x0000FF);
  EXPECT_FALSE(drawn("B (2)").Bold);
  EXPECT_EQ(drawn("ゴミ箱").Color, 0x808080);
  // The trash is bold without being the main book, so bold alone does not mark the main one.
  EXPECT_TRUE(drawn("ゴミ箱").Bold);
}

TEST(ScheduleBookFrame, TheCountLabelShowsSizeAndItems) {
  std::string items;
  for (int i = 1; i <= 10; ++i) items += "2024/1/" + std::to_string(i) + " \"x\"\r\n";
  std::string bytes = Book("A", items);
  // The last three bytes are the closing quote and the line end, so the padding lands inside the
  // last caption. The book has 153 bytes before, 1234 - 153 = 1081 letters are added, and the size
  // comes to 1,234.
  bytes.insert(bytes.size() - 3, std::string(1234 - bytes.size(), 'y'));  // a long last caption
  TBookSidebar s({{"A", bytes}}, {});
  s.Select("A");
  EXPECT_EQ(s.Frame->LabelItemCount->GetCaption(), "1,234 bytes / 10 件");
  // It keeps its own place under the list, at the right, also when the sidebar grows.
  for (int32_t height : {s.Frame->GetHeight(), s.Frame->GetHeight() + 200}) {
    s.Frame->SetHeight(height);
    const TControl* list = s.Frame->CheckListBox;
    EXPECT_GE(s.Frame->LabelItemCount->GetTop(), list->GetTop() + list->GetHeight()) << height;
    EXPECT_LE(s.Frame->LabelItemCount->GetTop() + s.Frame->LabelItemCount->GetHeight(), height) << height;
    EXPECT_EQ(s.Frame->LabelItemCount->GetLeft() + s.Frame->LabelItemCount->GetWidth(), s.Frame->GetWidth() - 8);
  }
  // The file goes without the list being refreshed, so the row is still there to select but has
  // nothing to measure.
  fs::remove(s.FilePath("A.vld"));
  s.Select("A");
  EXPECT_EQ(s.Frame->LabelItemCount->GetCaption(), "");
}

TEST(ScheduleBookFrame, NewBooksAndRenamesTakeOnlyFreeProperNames) {
  struct TCase {
    std::string name, message;
  };
  const TCase cases[] = {
      {"B", "\"B.vld\" はすでに存在します。"},
      {"AddPropertys", "予定帳名 \"AddPropertys\" が間違っています。"},
      {"add", "予定帳名 \"add\" が間違っています。"},
      {"", "予定帳名 \"\" が間違っています。"},
      {"x/y", "予定帳名 \"x/y\" が間違っています。"},
      {"..", "予定帳名 \"..\" が間違っています。"},
  };
  // Six names under two commands give twelve runs, each with a sidebar of its own so that no run
  // sees what another left. Besides showing its message, a refusal must leave files, list, open
  // books and log as they were.
  for (const bool rename : {false, true}) {
    for (const TCase& c : cases) {
      TBookSidebar s({{"A", Book("A", "2024/1/5 \"会議\"\r\n")}, {"B", Book("B")}}, {"A", "B"});
      const std::string a = s.Bytes("A.vld");
      const std::string b = s.Bytes("B.vld");
      s.Select("A");
      // One reply covers two boxes in turn, the question for the name and the message that refuses
      // it.
      auto box = AnswerInputThenBox(c.name);
      if (rename) s.Frame->FileNameChangeClick(nullptr);
      else s.Frame->FileNewClick(nullptr);
      EXPECT_EQ(box->Text, c.message) << c.name;
      EXPECT_EQ(s.Titles(), (std::vector<std::string>{"A", "B"}));
      EXPECT_EQ(s.Bytes("A.vld"), a);
      EXPECT_EQ(s.Bytes("B.vld"), b);
      EXPECT_EQ(s.OpenTitles(), (std::vector<std::string>{"A", "B"}));
      EXPECT_TRUE(s.Log.empty());
    }
  }
}

TEST(ScheduleBookFrame, RenamingSavesUnderTheNewNameAndBacksUpTheOldFile) {
  TBookSidebar s({{"A", Book("A", "2024/1/5 \"会議\"\r\n")}, {"B", Book("B")}}, {"A"});
  const std::string a = s.Bytes("A.vld");
  s.Select("A");
  AnswerInput("A");  // the same name changes nothing
  s.Frame->FileNameChangeClick(nullptr);
  EXPECT_TRUE(s.Log.empty());
  auto input = AnswerInput("仕事");
  s.Frame->FileNameChangeClick(nullptr);
  EXPECT_EQ(input->Caption, "名前の変更");
  EXPECT_EQ(input->Preset, "A");
  // The notice gives the old name with its extension and the new one without.
  EXPECT_EQ(s.Log, std::vector<std::string>{"rename A.vld 仕事"});
  EXPECT_EQ(s.Bytes("仕事.vld"), a);
  EXPECT_FALSE(fs::exists(s.FilePath("A.vld")));
  EXPECT_EQ(s.Bytes("Backup/A.vld"), a);
  EXPECT_EQ(s.Titles()[0], "仕事");
  // A book that is not open is renamed through a book of its own.
  s.Select("B");
  AnswerInput("C");
  s.Frame->FileNameChangeClick(nullptr);
  EXPECT_TRUE(fs::exists(s.FilePath("C.vld")));
  EXPECT_EQ(s.OpenTitles(), std::vector<std::string>{"仕事"});
}

TEST(ScheduleBookFrame, NewAndDeletedBooks) {
  TBookSidebar s(ThreeBooks, {"A", "B"});
  auto input = AnswerInput("新しい帳");
  s.Frame->FileNewClick(nullptr);
  EXPECT_EQ(input->Caption, "新規作成");
  EXPECT_EQ(input->Preset, "新規予定帳");
  // A new book is listed and selected but not opened; its file holds the header alone.
  EXPECT_EQ(s.Bytes("新しい帳.vld"), "=?/?/? \"新しい帳\"\r\n");
  EXPECT_EQ(s.Titles().back(), "新しい帳");
  EXPECT_EQ(s.Frame->CheckListBox->GetItemIndex(), 3);
  EXPECT_EQ(s.OpenTitles(), (std::vector<std::string>{"A", "B"}));
  // Deleting the main book moves it to the backup folder, closes it and selects the same place.
  s.Select("A");
  auto box = AnswerBox("OK");
  s.Frame->FileDeleteClick(nullptr);
  EXPECT_EQ(box->Text, "\"A\" を削除します。よろしいですか？");
  EXPECT_TRUE(fs::exists(s.FilePath("Backup/A.vld")));
  EXPECT_FALSE(fs::exists(s.FilePath("A.vld")));
  EXPECT_EQ(s.OpenTitles(), std::vector<std::string>{"B"});
  EXPECT_EQ(s.Titles(), (std::vector<std::string>{"B", "C", "新しい帳"}));
  // Row 0 was deleted, so the selection stays on row 0, now B, which also takes over the main
  // role.
  EXPECT_EQ(s.Frame->CheckListBox->GetItemIndex(), 0);
  EXPECT_EQ(s.Frame->GetMainIndex(), 0);
  EXPECT_TRUE(s.Log.empty());
}

// A book to be loaded that could not be read stays listed, ticked and marked as missing, also when
// nothing of it is left in the folder. Unticking it lets it go; ticking it again tries to open it
// and says why it cannot.
TEST(ScheduleBookFrame, BooksThatCannotBeOpenedAreListedAsMissing) {
  TBookSidebar s(ThreeBooks, {});
  // A folder and a link to nothing stand for two ways a listed name can fail to open: the wrong
  // kind of thing, and no target.
  fs::create_directory(s.FilePath("D.vld"));
  fs::create_symlink("/media/none/Gone.vld", s.FilePath("Gone.vld"));
  TStringList names;
  for (const char* n : {"A.vld", "Gone.vld", "D.vld"}) names.Add(n);
  s.Books->OpenFiles(&names, false, "");
  s.Frame->RefreshList();
  for (const char* t : {"Gone", "D"}) {
    ASSERT_GE(s.Item(t), 0) << t;
    EXPECT_TRUE(s.Frame->CheckListBox->GetChecked(s.Item(t))) << t;
  }
  s.Frame->Drawn.clear();
  s.Frame->CheckListBox->Repaint();
  bool marked = false;
  for (const auto& d : s.Frame->Drawn) marked = marked || (d.Text == "Gone (開けません)" && d.Color == clGray);
  EXPECT_TRUE(marked);

  s.Toggle("Gone");
  // Unticking forgets the reason for Gone alone; D keeps its own.
  EXPECT_EQ(s.Books->UnopenedReason("Gone.vld"), "");
  EXPECT_EQ(s.Books->UnopenedReason("D.vld"), "ファイルではなくフォルダーです");
  EXPECT_EQ(s.Log, std::vector<std::string>{"books"});
  std::shared_ptr<TShownBox> box = AnswerBox("OK");
  // The link still leads nowhere, so the second try fails as well: the tick does not stay and the
  // open books are unchanged.
  s.Toggle("Gone");
  EXPECT_TRUE(box->Shown);
  EXPECT_NE(box->Text.find("Gone.vld： リンク先が見つかりません"), std::string::npos) << box->Text;
  EXPECT_FALSE(s.Frame->CheckListBox->GetChecked(s.Item("Gone")));
  EXPECT_EQ(s.OpenTitles(), std::vector<std::string>{"A"});
}
