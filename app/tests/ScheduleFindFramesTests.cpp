/*
 * Runs a find frame against a small book written to a temporary folder and checks what it lists,
 * records and opens. The fixture wires the frame's callbacks to the query, jump and history
 * functions, so typed text or a tab change runs through the same functions to the result list. The
 * fake host supplies the analysis and the shown date, and logs the calls made on it so that their
 * order can be compared. The fixture builds a new book, host and history for each test that uses
 * it.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "app/tests/ControlHosts.h"
#include "platform/system/Cp932.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "app/sidebars/ScheduleFindFrames.h"
#include "app/tests/SidebarTestSupport.h"
#include "platform/system/SysUtils.h"

namespace {

// The main window's side: an analysis of one book and a view that shows a date.
class TFakeFindHost : public TFindHost {
public:
  TScheduleAnalyze* FindAnalyze() override { return Analyze.get(); }
  RDate ShownDate() override { return Shown; }
  void BeginViewUpdate() override { Log.push_back("begin"); }
  void EndViewUpdate() override { Log.push_back("end"); }
  // Stores the date too, so a later ShownDate() returns the day jumped to. The log holds month and
  // day without padding, as in "show 1/20".
  void ShowDate(const RDate& Date) override {
    Shown = Date;
    Log.push_back("show " + IntToStr(Date.Month) + "/" + IntToStr(Date.Day));
  }
  void SelectViewItem(TScheduleItem* Item) override { Log.push_back("select " + Item->Caption()); }
  void FocusView() override { Log.push_back("focus"); }
  TOwned<TScheduleAnalyze> Analyze = MakeOwned<TScheduleAnalyze>();
  RDate Shown{2026, 1, 15};
  std::vector<std::string> Log;
};

// The callbacks capture this, so a fixture must stay where it was built and not be copied or
// moved.
struct TFindSidebar {
  TFindSidebar() : Host(300, 400) {
    // Two items fall in January and two in February. "会議" is the caption on 1/5, only in the memo
    // after the "|" on 2/3, and part of a longer caption on 2/4, so each range gives a different
    // result.
    WriteFileBytes(Dir.Path() / "book.vld",
                   "=?/?/? \"本\"\r\n"
                   "2026/1/5 \"会議\"\r\n"
                   "2026/1/20 \"出張\"\r\n"
                   "2026/2/3 \"打合せ|会議の準備\"\r\n"
                   "2026/2/4 \"定例会議\"\r\n");
    Window.Analyze->Books()->SetPath(Dir.SysPath() + "/");
    Window.Analyze->Books()->OpenFile("book", true, ".vld");
    Window.Analyze->SetRange(2026, 1, true);
    Frame = New<TScheduleFindFrame>(Host.Window.get());
    Frame->SetParent(Host.Window.get());
    // Counts the searches, so a test can tell a list that was kept from one that was searched
    // again.
    Frame->OnQuery = [this](TObject*) {
      ++Queries;
      return RunFindQuery(Window, *Frame);
    };
    Frame->OnOpenResult = [this](TSchedulePiece* Piece) { JumpToFindResult(Window, Piece); };
    Frame->OnFindCommit = [this](const std::string& Text) { RecordFindText(History, Text); };
    // Comes last because showing the frame runs a query at once, which needs the book loaded and
    // OnQuery set.
    Frame->SetVisible(true);
  }
  std::vector<std::string> Results() const {
    std::vector<std::string> r;
    for (int32_t i = 0; i < Frame->HintListBox->GetCount(); ++i) r.push_back(Frame->HintListBox->Items()->Get(i));
    return r;
  }
  // Types Text into the find box as the user does, one character after another.
  void Type(const std::string& Text) {
    // Each step replaces the whole text with a longer prefix, so "会議" arrives as "会" and then
    // "会議", and earlier text is gone after the first step. Stepping by character size keeps a
    // two-byte character from being cut. An empty Text changes nothing, so clearing the box needs
    // SetText("").
    QLineEdit* edit = static_cast<QComboBox*>(Frame->ComboBoxFind->Handle())->lineEdit();
    for (size_t n = 0; n < Text.size();) {
      n += Cp932CharSize(Text, n);
      edit->setText(Cp932ToQString(Text.substr(0, n)));
    }
  }
  void Enter() {
    uint16_t key = VK_RETURN;
    Frame->ComboBoxFind->OnKeyDown(Frame->ComboBoxFind, key, {});
  }
  TTempDir Dir;
  TControlHost Host;
  TFakeFindHost Window;
  TScheduleFindFrame* Frame;
  TStringList History;
  int Queries = 0;
};

}  // namespace

TEST(ScheduleFindFrame, SplitsTheMatchOnCharacterBoundaries) {
  struct TCase {
    std::string line, find, before, match, after;
  };
  // Without a match the whole line goes to before, and match and after are empty; an empty find
  // text counts as no match. In the last case "ア" is the bytes 83 41 and "A" is 41, so a plain
  // byte search would hit at offset 1.
  const TCase cases[] = {
      {"2026/01/05 定例会議です", "会議", "2026/01/05 定例", "会議", "です"},
      {"2026/02/03 打合せ", "会議", "2026/02/03 打合せ", "", ""},  // the match was in the memo
      {"2026/01/05 会議", "", "2026/01/05 会議", "", ""},
      {"アイ", "A", "アイ", "", ""},  // "A" is the second byte of "ア", not a character of the line
  };
  for (const TCase& c : cases) {
    std::string before, match, after;
    EXPECT_EQ(SplitFindMatch(c.line, c.find, before, match, after), !c.match.empty()) << c.line;
    EXPECT_EQ(before, c.before);
    EXPECT_EQ(match, c.match);
    EXPECT_EQ(after, c.after);
  }
}

TEST(ScheduleFindFrame, ListsTheMatchesOfTheShownMonthYearOrDay) {
  TFindSidebar s;
  EXPECT_EQ(s.Queries, 1);  // showing searches once
  EXPECT_EQ(s.Frame->TabControl->GetTabIndex(), 1);  // 月
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(s.Frame->TabControl->TabRect(i).Width(), 40);
  // With an empty find text, each item of the shown month is listed.
  EXPECT_EQ(s.Results(), (std::vector<std::string>{"2026/01/05 会議", "2026/01/20 出張"}));
  EXPECT_EQ(s.Frame->LabelCount->GetCaption(), "計 2 件");
  s.Type("会議");
  EXPECT_EQ(s.Results(), std::vector<std::string>{"2026/01/05 会議"});
  s.Frame->TabControl->SelectTab(0);  // 年: the memo match too
  EXPECT_EQ(s.Results(), (std::vector<std::string>{"2026/01/05 会議", "2026/02/03 打合せ", "2026/02/04 定例会議"}));
  // Setting the field does not notify the frame; the tab change below runs the query that reads
  // the new date.
  s.Window.Shown = {2026, 2, 4};
  s.Frame->TabControl->SelectTab(2);  // 日
  EXPECT_EQ(s.Results(), std::vector<std::string>{"2026/02/04 定例会議"});
  // A new date of the view: the window runs the query again.
  s.Frame->TabControl->SelectTab(1);
  s.Window.Shown = {2026, 1, 31};
  s.Frame->RunQuery();
  EXPECT_EQ(s.Results(), std::vector<std::string>{"2026/01/05 会議"});
  // Hiding the frame clears both the list and the find text.
  s.Frame->SetVisible(false);
  EXPECT_TRUE(s.Results().empty());
  EXPECT_EQ(s.Frame->GetFindText(), "");
}

TEST(ScheduleFindFrame, TheFilterTabKeepsTheListAndTheFiltersApply) {
  TFindSidebar s;
  const int queries = s.Queries;
  s.Frame->TabControl->SelectTab(3);
  EXPECT_EQ(s.Queries, queries);
  EXPECT_TRUE(s.Frame->CheckListBox->GetVisible());
  EXPECT_FALSE(s.Frame->HintListBox->GetVisible());
  // The list is hidden but still holds the two January items from the first query.
  EXPECT_EQ(s.Results().size(), 2u);
  s.Type("会議");  // searches the year
  EXPECT_EQ(s.Results().size(), 3u);
  // Only "Aランク" ticked: these are all rank B.
  for (int32_t i = 0; i < FindFilterCount; ++i) s.Frame->CheckListBox->SetChecked(i, i == 3);
  s.Frame->RunQuery();
  EXPECT_TRUE(s.Results().empty());
  // Ticked ranks add up: with 3 and 4 both ticked, the three rank B items return.
  s.Frame->CheckListBox->SetChecked(4, true);
  s.Frame->RunQuery();
  EXPECT_EQ(s.Results().size(), 3u);
  for (int32_t i = 0; i < FindFilterCount; ++i) s.Frame->CheckListBox->SetChecked(i, false);
  s.Frame->ComboBoxFind->SetText("");
  s.Frame->RunQuery();
  EXPECT_TRUE(s.Results().empty());
  EXPECT_EQ(s.Frame->GetFilters()[3], 0);
}

TEST(ScheduleFindFrame, OnlySettledSearchesEnterTheHistoryOnce) {
  TFindSidebar s;
  s.Type("定例会議");
  // Four prefixes were searched on the way to "定例会議", and none was recorded.
  EXPECT_EQ(s.History.GetCount(), 0);  // the prefixes typed on the way are no searches
  s.Enter();
  s.Enter();
  EXPECT_EQ(s.History.GetText(), "定例会議\r\n");
  // The drop-down reads the same list that OnFindCommit writes to, and its items are filled when
  // it opens.
  s.Frame->SetHistory(&s.History);
  s.Frame->ComboBoxFindDropDown(nullptr);
  EXPECT_EQ(s.Frame->ComboBoxFind->ItemCount(), 0);  // the current text is not offered
  s.Type("出張");
  s.Frame->ComboBoxFindDropDown(nullptr);
  ASSERT_EQ(s.Frame->ComboBoxFind->ItemCount(), 1);
  s.Frame->ComboBoxFind->Pick(0);
  EXPECT_EQ(s.Frame->GetFindText(), "定例会議");
  EXPECT_EQ(s.History.GetCount(), 1);
  // Opening a result settles its search, moves the view there and gives it the keyboard.
  s.Type("出張");
  // The month tab still shows January, so the only match, at index 0, is the item of 1/20.
  s.Frame->HintListBox->SetItemIndex(0);
  s.Frame->ListBoxDblClick(nullptr);
  EXPECT_EQ(s.History.GetText(), "定例会議\r\n出張\r\n");
  // The date is shown before the item is selected, both inside one begin/end pair, and the focus
  // moves only after the update has ended.
  EXPECT_EQ(s.Window.Log, (std::vector<std::string>{"begin", "show 1/20", "select 出張", "end", "focus"}));
  // A null piece must leave the view alone, so the log stays at five entries.
  JumpToFindResult(s.Window, nullptr);
  EXPECT_EQ(s.Window.Log.size(), 5u);
}
