// The book list sidebar.
#include "app/sidebars/ScheduleBookFrames.h"

#include <algorithm>

#include "platform/controls/ComboBoxes.h"
#include "foundation/view/MessageBoxes.h"
#include "platform/system/Nls.h"
#include "foundation/model/ScheduleLists.h"
#include "foundation/text/Strs.h"
#include "platform/painting/StockGlyphs.h"
#include "platform/system/SysUtils.h"

namespace {

// The title and the books of a combination line.
void SplitCombination(const std::string& Line, std::string& Title, std::vector<std::string>& Books) {
  // "Work|A|B" gives three fields: Title becomes "Work" and Books holds A and B. A line without
  // "|" is a title with no books, and the count test covers a split that yields no field.
  TStringList fields;
  SplitText(Line, &fields, "|");
  Books.clear();
  Title = fields.GetCount() > 0 ? fields[0] : "";
  for (int32_t i = 1; i < fields.GetCount(); ++i) Books.push_back(fields[i]);
}

}  // namespace

// FBookCombinations is made before the body runs because FillCombo, called at the end of it,
// already reads the list.
TScheduleBookFrame::TScheduleBookFrame(TControl* AOwner) : TFileListFrame(AOwner), FBookCombinations(New<TStringList>()) {
  Title.SetText("予定帳");
  Title.Shadow->Font.SetColor(0x3C3C3C);
  GetExcludedTitles()->Add("AddPropertys");
  GetExcludedTitles()->Add("Add");
  ComboBoxBooksCombination = New<TComboBox>(this);
  // The row fits together by these offsets. At a width of 200 the combo box runs from 8 to 152,
  // the plus button from 154 to 173 and the minus button from 173 to 192.
  ComboBoxBooksCombination->SetBounds(8, 24, GetWidth() - 56, 22);
  ComboBoxBooksCombination->SetAnchors(akLeft | akTop | akRight);
  ComboBoxBooksCombination->OnChange = [this](TObject* Sender) { ComboBoxBooksCombinationChange(Sender); };
  SpeedButtonPlus = New<TSpeedButton>(this);
  SpeedButtonPlus->SetParent(this);
  SetStockGlyph(*SpeedButtonPlus, TStockGlyph::Add);
  SpeedButtonPlus->SetHint("予定帳の組み合せを追加");
  SpeedButtonPlus->SetShowHint(true);
  SpeedButtonPlus->SetBounds(GetWidth() - 46, 24, 19, 22);
  SpeedButtonPlus->SetAnchors(akTop | akRight);
  SpeedButtonPlus->OnClick = [this](TObject* Sender) { SpeedButtonPlusClick(Sender); };
  SpeedButtonMinus = New<TSpeedButton>(this);
  SpeedButtonMinus->SetParent(this);
  SetStockGlyph(*SpeedButtonMinus, TStockGlyph::Remove);
  SpeedButtonMinus->SetHint("予定帳の組み合せを削除");
  SpeedButtonMinus->SetShowHint(true);
  SpeedButtonMinus->SetBounds(GetWidth() - 27, 24, 19, 22);
  SpeedButtonMinus->SetAnchors(akTop | akRight);
  SpeedButtonMinus->OnClick = [this](TObject* Sender) { SpeedButtonMinusClick(Sender); };
  // The list starts below the combo row, which ends at 46, and stops 24 above the bottom edge.
  CheckListBox->SetBounds(8, 50, GetWidth() - 16, GetHeight() - 74);
  FillCombo();
}

// The list has no owner, so it is freed here.
TScheduleBookFrame::~TScheduleBookFrame() { FBookCombinations->Free(); }

// Rebuilds the whole drop-down. The fixed entries must number CombinationOffset, because the other
// methods find combination i at entry i + 3. Callers that replace the items set the index again
// afterwards.
void TScheduleBookFrame::FillCombo() {
  std::vector<std::string> items = {"〈未登録〉", "全解除", "全選択"};
  for (int32_t i = 0; i < FBookCombinations->GetCount(); ++i) {
    std::string title;
    std::vector<std::string> books;
    SplitCombination((*FBookCombinations)[i], title, books);
    items.push_back(title);
  }
  ComboBoxBooksCombination->SetItems(items);
}

// The lines are copied, and OnCombinationsChange is not raised for them. A null Lines keeps the
// stored combinations and just moves the choice to the first entry.
void TScheduleBookFrame::SetCombinations(TStrings* Lines) {
  if (Lines) {
    FBookCombinations->Assign(*Lines);
    FillCombo();
    SelectMatchingCombination();
  } else {
    ComboBoxBooksCombination->SetItemIndex(0);
  }
}

void TScheduleBookFrame::SelectMatchingCombination() {
  const int32_t found = FindCombination();
  // Combination 1 is entry 4; no match (-1) falls back to entry 0.
  ComboBoxBooksCombination->SetItemIndex(found >= 0 ? found + CombinationOffset : 0);
}

// The match goes one way: a combination of A, B and C also fits when just A and B are open,
// provided A is the first open book.
int32_t TScheduleBookFrame::FindCombination() const {
  TFileDataListList* books = GetBooks();
  if (!books || books->Count() == 0) return -1;
  for (int32_t i = 0; i < FBookCombinations->GetCount(); ++i) {
    std::string title;
    std::vector<std::string> names;
    SplitCombination((*FBookCombinations)[i], title, names);
    // The empty test must come first, since names[0] needs an element. The first name is compared
    // exactly, the others through CompareStringLocale.
    if (names.empty() || names[0] != books->Lists(0)->FileTitle()) continue;
    bool all = true;
    for (int32_t b = 0; b < books->Count() && all; ++b) {
      const std::string open = books->Lists(b)->FileTitle();
      all = std::any_of(names.begin(), names.end(),
                        [&](const std::string& N) { return CompareStringLocale(N, open, true) == 0; });
    }
    if (all) return i;
  }
  return -1;
}

// With A and B open and the title "Work" this gives "Work|A|B", the form SplitCombination takes
// apart. With nothing open the line is the title alone.
std::string TScheduleBookFrame::OpenBooksLine(const std::string& Title) const {
  std::string line = Title;
  for (int32_t i = 0; GetBooks() && i < GetBooks()->Count(); ++i) line += "|" + GetBooks()->Lists(i)->FileTitle();
  return line;
}

// The base class handles the toggle first, so the open books are read after it. A chosen
// combination is then rewritten to hold those books; with a fixed entry chosen, the combo box
// looks for a combination that fits them.
void TScheduleBookFrame::ToggleCheck() {
  TFileListFrame::ToggleCheck();
  const int32_t index = ComboBoxBooksCombination->GetItemIndex();
  if (index >= CombinationOffset && index - CombinationOffset < FBookCombinations->GetCount()) {
    std::string title;
    std::vector<std::string> books;
    SplitCombination((*FBookCombinations)[index - CombinationOffset], title, books);
    FBookCombinations->Put(index - CombinationOffset, OpenBooksLine(title));
    if (OnCombinationsChange) OnCombinationsChange(this);
  } else {
    SelectMatchingCombination();
  }
}

// For the line "Work|A|B", renaming A to C gives "Work|C|B", and an empty NewTitle gives "Work|B".
// The combination's own title is not compared, even if it equals OldTitle.
void TScheduleBookFrame::TitleChanged(const std::string& OldTitle, const std::string& NewTitle) {
  bool changed = false;
  for (int32_t i = 0; i < FBookCombinations->GetCount(); ++i) {
    std::string title;
    std::vector<std::string> books;
    SplitCombination((*FBookCombinations)[i], title, books);
    // Lines without the book stay untouched, so a rename that concerns no combination raises no
    // event.
    if (std::find(books.begin(), books.end(), OldTitle) == books.end()) continue;
    std::string line = title;
    for (const std::string& b : books) {
      if (b != OldTitle) line += "|" + b;
      else if (!NewTitle.empty()) line += "|" + NewTitle;
    }
    FBookCombinations->Put(i, line);
    changed = true;
  }
  if (!changed) return;
  // The titles stay: the combo keeps its choice.
  const int32_t index = ComboBoxBooksCombination->GetItemIndex();
  FillCombo();
  ComboBoxBooksCombination->SetItemIndex(index);
  if (OnCombinationsChange) OnCombinationsChange(this);
}

// Entry 1 closes the books, entry 2 opens them after a confirmation, and entries from 3 on open
// the books of a combination. Entry 0 and no choice do nothing.
void TScheduleBookFrame::ComboBoxBooksCombinationChange(TObject*) {
  const int32_t index = ComboBoxBooksCombination->GetItemIndex();
  if (index == 1) {
    UncheckAll();
  } else if (index == 2) {
    if (ConfirmMessage("データ量が多い場合大変時間がかかることがあります。本当に実行しますか？", true)) CheckAll();
  } else if (index >= CombinationOffset && index - CombinationOffset < FBookCombinations->GetCount()) {
    std::string title;
    std::vector<std::string> books;
    SplitCombination((*FBookCombinations)[index - CombinationOffset], title, books);
    TStringList titles;
    for (const std::string& b : books) titles.Add(b);
    SetBooks(&titles);
  }
}

void TScheduleBookFrame::SpeedButtonPlusClick(TObject*) {
  std::string title;
  if (!ShowInputDialog("予定帳の組み合せ", "組み合せのタイトルを入力してください。", title)) return;
  // The fixed entries are compared too, so a combination cannot take one of their names.
  for (int32_t i = 0; i < ComboBoxBooksCombination->ItemCount(); ++i) {
    if (ComboBoxBooksCombination->Item(i) == title) {
      ShowErrorMessage("そのタイトルはすでに使われています。", true);
      return;
    }
  }
  FBookCombinations->Add(OpenBooksLine(title));
  FillCombo();
  // The new combination is the last one: with three stored it is entry 2 + 3 = 5.
  ComboBoxBooksCombination->SetItemIndex(FBookCombinations->GetCount() - 1 + CombinationOffset);
  if (OnCombinationsChange) OnCombinationsChange(this);
}

void TScheduleBookFrame::SpeedButtonMinusClick(TObject*) {
  const int32_t index = ComboBoxBooksCombination->GetItemIndex();
  // Keeps the fixed entries, and the state without a choice, from being deleted.
  if (index < CombinationOffset || index - CombinationOffset >= FBookCombinations->GetCount()) return;
  if (!ConfirmMessage("\"" + ComboBoxBooksCombination->Item(index) + "\" を削除します。よろしいですか？", true)) return;
  FBookCombinations->Delete(index - CombinationOffset);
  FillCombo();
  ComboBoxBooksCombination->SetItemIndex(0);
  if (OnCombinationsChange) OnCombinationsChange(this);
}

void TScheduleBookFrame::DrawItemText(TCanvas* Canvas, const TRect& Rect, std::string& Text, TFileDataList* OpenBook) {
  // Text carries no extension, so it is added before the comparison with the file name.
  if (Text + DataFileExt == TrashFileName) {
    Canvas->Font.SetColor(0x808080);
    Canvas->Font.SetStyle(TFontStyles{fsBold});
  }
  // A null OpenBook gives a null cast and thus no error count. The red set here replaces the grey
  // from above, and the count added to Text is drawn by the base class.
  if (auto* book = dynamic_cast<TScheduleList*>(OpenBook); book && book->ErrorCount() > 0) {
    Canvas->Font.SetColor(0x0000FF);
    Text += " (" + IntToStr(book->ErrorCount()) + ")";
  }
  TFileListFrame::DrawItemText(Canvas, Rect, Text, OpenBook);
}
