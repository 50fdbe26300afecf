// The find sidebar and the main window's side of it.
#include "app/sidebars/ScheduleFindFrames.h"

#include <algorithm>

#include "platform/controls/ComboBoxes.h"
#include "foundation/calendar/DateStrs.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/view/MessageBoxes.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

namespace {

// Indexed in step with the flags of GetFilters, which RunFindQuery reads by number: 0 to 2 are the
// day kinds, 3 to 6 the ranks A to D, 7 to 9 to-dos, notices and personal holidays. Moving a name
// here without moving its use there makes a tick switch another filter.
const char* const FilterNames[FindFilterCount] = {"単日予定", "期間予定の初日", "期間予定の２日目以降", "Aランク", "Bランク",
                                                  "Cランク",  "Dランク",        "ToDo",                 "予告",     "私休日"};

// Zero-based position of "条件" in the tab text set by the constructor; the two must change
// together.
constexpr int32_t FilterTab = 3;

}  // namespace

// PosText counts from 1 and gives 0 for no match, hence the pos - 1 in both cuts. For the line
// "2024/05/03 lunch" and the text "lunch", pos is 12: Before takes the first 11 characters, and
// After starts at 11 + 5 = 16, the end of the line, so it is empty.
bool SplitFindMatch(const std::string& Line, const std::string& FindText, std::string& Before, std::string& Match,
                    std::string& After) {
  const int32_t pos = FindText.empty() ? 0 : PosText(FindText, Line);
  if (pos == 0) {
    Before = Line;
    Match.clear();
    After.clear();
    return false;
  }
  Before = Line.substr(0, static_cast<size_t>(pos - 1));
  Match = FindText;
  After = Line.substr(static_cast<size_t>(pos - 1) + FindText.size());
  return true;
}

TScheduleFindFrame::TScheduleFindFrame(TControl* AOwner) : TBaseFrame(AOwner), FHistory(New<TStringList>()) {
  SetGradationStartColor(14665891);
  Title = MakeFrameTitle(this, "検索", 3947580);
  LabelCount = New<TLabel>(this);
  TabControl = New<TTabControl>(this);
  TabControl->SetTabsText("年,月,日,条件");
  TabControl->SetTabWidth(40);
  TabControl->SetBounds(8, 28, GetWidth() - 16, 24);
  TabControl->SetAnchors(akLeft | akTop | akRight);
  TabControl->OnChange = [this](TObject* Sender) { TabControlChange(Sender); };
  ComboBoxFind = New<TComboBox>(this, csDropDown);
  ComboBoxFind->SetBounds(12, 58, GetWidth() - 24, 22);
  ComboBoxFind->SetAnchors(akLeft | akTop | akRight);
  ComboBoxFind->OnChange = [this](TObject* Sender) { ComboBoxFindChange(Sender); };
  ComboBoxFind->OnClick = [this](TObject* Sender) { ComboBoxFindClick(Sender); };
  ComboBoxFind->OnDropDown = [this](TObject* Sender) { ComboBoxFindDropDown(Sender); };
  ComboBoxFind->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) { ComboBoxFindKeyDown(Key); };
  HintListBox = New<THintListBox>(this);
  HintListBox->SetParent(this);
  HintListBox->SetStyle(lbOwnerDrawFixed);
  HintListBox->SetItemHeight(16);
  HintListBox->SetShowHint(true);
  HintListBox->OnDrawItem = [this](TObject*, int32_t Index, const TRect& Rect, TOwnerDrawState State) {
    ListBoxDrawItem(Index, Rect, State);
  };
  HintListBox->OnDblClick = [this](TObject* Sender) { ListBoxDblClick(Sender); };
  HintListBox->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) { ListBoxKeyDown(Key); };
  // The owner's handler is looked up at each press, so it may be set or replaced after
  // construction.
  HintListBox->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
    if (OnResultMouseDown) OnResultMouseDown(Sender, Button, Shift, X, Y);
  };
  HintListBox->OnClick = [this](TObject* Sender) {
    if (OnResultClick) OnResultClick(Sender);
  };
  CheckListBox = New<TDrawnCheckListBox>(this);
  CheckListBox->SetParent(this);
  CheckListBox->SetVisible(false);
  // Every filter starts ticked, so the first query leaves no kind out.
  for (int32_t i = 0; i < FindFilterCount; ++i) {
    CheckListBox->Items()->Add(FilterNames[i]);
    CheckListBox->SetChecked(i, true);
  }
}

// The history list is made without an owner, unlike the controls, so it is freed here.
TScheduleFindFrame::~TScheduleFindFrame() { FHistory->Free(); }

// Copies the ticks into a buffer of the frame and returns that buffer: the next call overwrites
// it, and it must not outlive the frame.
const uint8_t* TScheduleFindFrame::GetFilters() {
  for (int32_t i = 0; i < FindFilterCount; ++i) FFilters[i] = CheckListBox->GetChecked(i) ? 1 : 0;
  return FFilters;
}

// A null list leaves the present history as it is.
void TScheduleFindFrame::SetHistory(TStrings* List) {
  if (List) FHistory->Assign(*List);
}

// Each showing starts on the month tab with the results visible, whatever tab was left open;
// AfterShow then queries with that tab.
void TScheduleFindFrame::BeforeShow() {
  TBaseFrame::BeforeShow();
  TabControl->SetTabIndex(1);
  HintListBox->SetVisible(true);
  CheckListBox->SetVisible(false);
}

void TScheduleFindFrame::AfterShow() {
  LabelCount->Font.SetColor(BlendColor(GetGradationStartColor(), clBlack, 0.5));
  // Both lists share one area, as only one is visible at a time. With the find box at 58 and 22
  // high, top is 88; a frame 400 high gives bottom 368 and lists 280 high, leaving 32 below for
  // the count. The height never drops under 16.
  const int32_t top = ComboBoxFind->GetTop() + ComboBoxFind->GetHeight() + 8;
  const int32_t bottom = GetHeight() - 16 - 16;
  for (TCustomListBox* list : {static_cast<TCustomListBox*>(HintListBox), static_cast<TCustomListBox*>(CheckListBox)})
    list->SetBounds(ComboBoxFind->GetLeft(), top, ComboBoxFind->GetWidth(), std::max(16, bottom - top));
  RunQuery();
  if (ComboBoxFind->Showing()) ComboBoxFind->SetFocus();
}

void TScheduleFindFrame::AfterHide() {
  HintListBox->Items()->Clear();
  ComboBoxFind->SetText("");
}

// Rebuilds the result list from the owner's answer. Without OnQuery nothing happens, not even the
// before and after notices; a null answer empties the list and shows a count of 0.
void TScheduleFindFrame::RunQuery() {
  if (!OnQuery) return;
  if (OnBeforeQuery) OnBeforeQuery(this);
  BeginWaitCursor();
  TStrings* results = OnQuery(this);
  TStrings* lines = HintListBox->Items();
  lines->BeginUpdate();
  lines->Clear();
  if (results) {
    std::vector<std::pair<std::string, TObject*>> found;
    for (int32_t i = 0; i < results->GetCount(); ++i) {
      auto* piece = dynamic_cast<TSchedulePiece*>(results->GetObject(i));
      // The date goes in front of the text because the sort below compares whole lines. An entry
      // that is no piece begins with a space and so sorts before lines that begin with a digit.
      const std::string date = piece ? DatePartsToStr(piece->FDate, "/", 0, 2, 2, -1) : "";
      found.emplace_back(date + " " + results->Get(i), results->GetObject(i));
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    for (const auto& [text, piece] : found) lines->AddObject(text, piece);
  }
  lines->EndUpdate();
  // With no row selected, a double click or Enter opens nothing until the user picks one.
  HintListBox->SetItemIndex(-1);
  LabelCount->SetCaption("計 " + IntToStr(lines->GetCount()) + " 件");
  // Placed after the caption is set, since the label is aligned to the right edge by its width.
  LabelCount->SetLeft(GetWidth() - 8 - LabelCount->GetWidth());
  LabelCount->SetTop(GetHeight() - 20);
  EndWaitCursor();
  if (OnAfterQuery) OnAfterQuery(this);
}

void TScheduleFindFrame::TabControlChange(TObject*) {
  // Ticking filters starts no query by itself; going back to a date tab runs one that reads the
  // new ticks.
  const bool filters = TabControl->GetTabIndex() == FilterTab;
  HintListBox->SetVisible(!filters);
  CheckListBox->SetVisible(filters);
  if (!filters) RunQuery();
}

void TScheduleFindFrame::ComboBoxFindChange(TObject*) { RunQuery(); }

void TScheduleFindFrame::ComboBoxFindClick(TObject*) {
  RunQuery();
  CommitFind();
}

void TScheduleFindFrame::ComboBoxFindKeyDown(uint16_t& Key) {
  if (Key != VK_RETURN) return;
  RunQuery();
  CommitFind();
}

// Refilled at each drop-down without the text already in the box: a history of "a", "b", "c" with
// "b" entered offers "a" and "c".
void TScheduleFindFrame::ComboBoxFindDropDown(TObject*) {
  std::vector<std::string> entries;
  const std::string text = GetFindText();
  for (int32_t i = 0; i < FHistory->GetCount(); ++i)
    if ((*FHistory)[i] != text) entries.push_back((*FHistory)[i]);
  ComboBoxFind->SetItems(entries);
}

void TScheduleFindFrame::CommitFind() {
  const std::string text = GetFindText();
  if (!text.empty() && OnFindCommit) OnFindCommit(text);
}

void TScheduleFindFrame::ListBoxDblClick(TObject*) {
  const int32_t index = HintListBox->GetItemIndex();
  if (!OnOpenResult || index < 0) return;
  CommitFind();
  // The row's object may be no piece; the null then passed on is ignored by JumpToFindResult.
  OnOpenResult(dynamic_cast<TSchedulePiece*>(HintListBox->Items()->GetObject(index)));
}

void TScheduleFindFrame::ListBoxKeyDown(uint16_t& Key) {
  if (Key != VK_RETURN) return;
  // Clearing the key marks Enter as handled, so the list does not process it further.
  Key = 0;
  ListBoxDblClick(this);
}

void TScheduleFindFrame::ListBoxDrawItem(int32_t Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas* c = HintListBox->GetCanvas();
  c->Brush = {State.Selected && State.Focused ? GetGradationStartColor() : HintListBox->Color, bsSolid};
  c->FillRect(Rect);
  c->Brush.Style = bsClear;
  // Starts each row from the list's own font, so bold or colour from an earlier row does not carry
  // over.
  c->Font.Assign(HintListBox->Font);
  c->Font.SetColor(clBlack);
  std::string before, match, after;
  SplitFindMatch(HintListBox->Items()->Get(Index), GetFindText(), before, match, after);
  const int32_t y = Rect.Top + (Rect.Height() - c->TextHeight("0")) / 2;
  int32_t x = Rect.Left + 4;
  c->TextOut(x, y, before);
  x += c->TextWidth(before);
  // Without a match, before holds the whole line, which is already drawn.
  if (match.empty()) return;
  c->Font.SetStyle(TFontStyles{fsBold});
  c->TextOut(x, y, match);
  // Measured while the font is still bold; with the plain width the rest could overlap the match.
  x += c->TextWidth(match);
  c->Font.SetStyle(TFontStyles{});
  c->TextOut(x, y, after);
}

TStrings* RunFindQuery(TFindHost& Host, TScheduleFindFrame& Frame) {
  TScheduleAnalyze* analyze = Host.FindAnalyze();
  if (!analyze) return nullptr;
  // The tab index goes over as the date mode unchanged: 0 year, 1 month, 2 day, 3 the filter tab.
  analyze->FFilterDateMode = Frame.TabControl->GetTabIndex();
  analyze->FFilterDate = Host.ShownDate();
  const uint8_t* f = Frame.GetFilters();
  analyze->FShowSingle = f[0] != 0;
  analyze->FShowFirstDay = f[1] != 0;
  analyze->FShowOtherDays = f[2] != 0;
  analyze->FShowRankA = f[3] != 0;
  analyze->FShowRankB = f[4] != 0;
  analyze->FShowRankC = f[5] != 0;
  analyze->FShowRankD = f[6] != 0;
  analyze->FShowTodo = f[7] != 0;
  analyze->FShowNotice = f[8] != 0;
  analyze->FShowPHoliday = f[9] != 0;
  const std::string text = Frame.GetFindText();
  // An empty find text is handed over as "@@@", which asks for every occurrence.
  analyze->FindAll(text.empty() ? "@@@" : text);
  return analyze->FindTexts();
}

void JumpToFindResult(TFindHost& Host, TSchedulePiece* Piece) {
  if (!Piece) return;
  // Showing another date may make the pieces again: the item and date are taken first.
  TScheduleItem* item = Piece->FItem;
  const RDate date = Piece->FDate;
  // The date must be shown before the item is selected, as the selection acts on the view of that
  // date; the bracket joins both into one update.
  Host.BeginViewUpdate();
  Host.ShowDate(date);
  if (item) Host.SelectViewItem(item);
  Host.EndViewUpdate();
  Host.FocusView();
}

// A text already present keeps its place; a new one goes to the end.
void RecordFindText(TStrings& FindHistory, const std::string& Text) {
  if (!Text.empty() && FindHistory.IndexOf(Text) < 0) FindHistory.Add(Text);
}
