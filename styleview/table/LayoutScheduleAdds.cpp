// Adding, deleting, clipboard and in-place caption editing of the schedule table part, with the
// Add.vld exchange of the add plug-ins.
#include <algorithm>

#include "platform/controls/TypedTexts.h"
#include "platform/system/AppPaths.h"
#include "platform/system/Clipboard.h"
#include "platform/controls/Controls.h"
#include "foundation/model/DataListUndos.h"
#include "platform/system/DateTimes.h"
#include "foundation/model/Files.h"
#include "styleview/table/LayoutSchedules.h"
#include "styleview/layout/LayoutViews.h"
#include "foundation/view/MessageBoxes.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "foundation/model/ScheduleItems.h"
#include "foundation/model/ScheduleLists.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "styleview/options/ScheduleOptions.h"
#include "platform/controls/StdCtrls.h"
#include "platform/system/SysUtils.h"
#include "foundation/calendar/TimeStrs.h"
#include "foundation/model/Undos.h"
#include "foundation/model/ViewInfos.h"

namespace {

constexpr char ExchangeFileName[] = "Add.vld";
constexpr char DefaultBookFileName[] = "Schedule.vld";
constexpr char ClipboardItemMark[] = "@@@";

// One exchange at a time: the wait for a plug-in runs the program's events.
bool ExchangeRunning = false;

void BookMissing(int32_t Number) {
  ShowErrorMessage("指定された予定帳番号 " + std::to_string(Number) + " が存在しません。", true);
}

std::string PluginProgram(const std::string& Name) { return ProgramFolder() + "Plugin/" + ProgramFileName(Name); }

std::string TitleOf(const std::string& FileName) { return ChangeFileExt(ExtractFileName(FileName), ""); }

// The open book with that file title; -1 when none.
int32_t FindBook(TScheduleLists* Books, const std::string& FileName) {
  const std::string title = TitleOf(FileName);
  for (int32_t i = 0; i < Books->Count(); ++i)
    if (Books->Lists(i)->FileTitle() == title) return i;
  return -1;
}

// The open book whose file is FileName; null when it has been closed.
TScheduleList* BookByFileName(TScheduleLists* Books, const std::string& FileName) {
  for (int32_t i = 0; i < Books->Count(); ++i)
    if (Books->Lists(i)->FileName() == FileName) return Books->Lists(i);
  return nullptr;
}

// The open book of a named target file, opened from the data folder when it is not open yet; -1
// when it cannot be.
int32_t NamedBook(TScheduleLists* Books, const std::string& FileName) {
  int32_t index = FindBook(Books, FileName);
  if (index >= 0) return index;
  // The name is a file of the data folder: no folder of its own.
  if (IsPlainFileName(FileName)) {
    try {
      if (Books->OpenFile(FileName, true, "")) index = FindBook(Books, FileName);
    } catch (Exception&) {
      index = -1;
    }
  }
  return index;
}

// The book of a template's target file; -1, after the error box, when it cannot be opened.
int32_t TemplateBook(TScheduleLists* Books, const std::string& FileName) {
  const int32_t index = NamedBook(Books, FileName);
  if (index < 0) ShowErrorMessage("AddPropertys.vldで指定されたファイル“" + FileName + "”が存在しません。", true);
  return index;
}

// Without an open book the data folder's "Schedule.vld" is opened, else a new book is made under
// that name. An existing file that cannot be read is reported and left alone: false.
bool OpenDefaultBook(TScheduleLists* Books) {
  const std::string file = Books->Path() + DefaultBookFileName;
  // An empty file holds nothing to lose; anything else under that name is never replaced.
  const bool taken = DirectoryExists(file) || (FileExists(file) && FileSizeByName(file) > 0);
  if (taken) {
    try {
      if (Books->OpenFile(DefaultBookFileName, true, "")) return true;
      ShowErrorMessage("予定帳“" + std::string(DefaultBookFileName) + "”を開くことができません。", true);
    } catch (Exception& e) {
      ShowErrorMessage(e.Message(), true);
    }
    return false;
  }
  TScheduleList* book = Books->Add();
  book->SetFileName(DefaultBookFileName);
  return true;
}

// The icon of a template: the icon folder first, then the program's folder.
void LoadTemplateIcon(TScheduleItem* Item, const std::string& IconFolder) {
  const std::string name = Item->IconFileName();
  if (name.empty()) return;
  for (const std::string& file : {IconFolder + name, ProgramFolder() + name}) {
    if (!FileExists(file)) continue;
    try {
      TBitmap bitmap;
      bitmap.LoadFromFile(file);
      Item->SetIcon(&bitmap);
    } catch (Exception&) {
      continue;
    }
    return;
  }
}

// Step 8 of an add: the selected time range, else the current time, fills the unspecified parts.
void ReflectSelectedTimes(TScheduleItem* Item, RTime Start, const RTime& End) {
  const bool hasTimes = Item->Time() && Item->Time()->GetCount() > 0;
  if (IsNoTime(Start) && !hasTimes) return;
  if (IsNoTime(Start)) {
    const TDateTime now = Now();
    Start = {now.Hour, now.Min};
  }
  if (!hasTimes) {
    Item->CreateTime()->Add(IsNoTime(End) ? "?:?" : "?:?~?:?");
  }
  Item->Time()->ReflectCustTime(Start, End);
}

TOwned<TScheduleItem> ItemFromLine(const std::string& Line) {
  TOwned<TScheduleItem> item(New<TScheduleItem>());
  item->SetText(Line);
  return item;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Adding

void TLayoutSchedule::AddToBook(TScheduleList* Book, TOwned<TScheduleItem>& Item) {
  TScheduleItem* item = Item.get();
  Book->AddItem(item);
  if (item->DataList() == Book) Item.release();
}

TScheduleItem* TLayoutSchedule::AddItem(TScheduleItem* Template, int32_t BookIndex, bool EditCaption,
                                        const std::string& Text, const std::string& Times,
                                        const std::string& PluginName) {
  TScheduleAnalyze* analyze = GetAnalyze();
  if (!analyze) return nullptr;
  // An item needs a day: without a selected date or run of dates nothing is added.
  if (FSelectedDates.empty() && CheckDate(FDate) != TDateCheck::ckValid) return nullptr;
  TScheduleLists* books = analyze->Books();
  TOwned<TScheduleItem> item(New<TScheduleItem>());
  item->Date()->SetMainDate(UnspecifiedDate);
  std::string text = Text;
  int32_t book = 0;
  if (Template) {
    item->Merge(Template);
    text = !Template->InputCaption().empty() ? Template->InputCaption() : Template->Caption();
    if (!Template->Memo().empty()) text += "|" + Template->Memo();
    if (!item->SaveFileName().empty()) {
      book = TemplateBook(books, item->SaveFileName());
      if (book < 0) return nullptr;
    }
    LoadTemplateIcon(item.get(), books->IconPath());
  } else {
    book = std::max(BookIndex, 0);
    if (BookIndex >= 0) {
      if (BookIndex >= books->Count()) {
        BookMissing(BookIndex);
        return nullptr;
      }
      TScheduleItem* header = books->Lists(BookIndex)->FileProperty();
      if (text.empty() && header) text = !header->InputCaption().empty() ? header->InputCaption() : header->Caption();
    }
  }
  if (books->Count() == 0) {
    if (!OpenDefaultBook(books)) return nullptr;
    book = 0;
  }
  if (book >= books->Count()) {
    BookMissing(book);
    return nullptr;
  }
  // The book written is the one that must be writable.
  if (IsBookReadOnly(book)) return nullptr;

  if (!FSelectedDates.empty()) {
    item->InputDates(FSelectedDates);
  } else {
    item->Date()->RefrectCustDate(FDate);
    if (item->Cond()) item->Cond()->RefrectCustDate(FDate);
    if (item->Disp()) item->Disp()->RefrectCustDate(FDate);
  }
  if (!Times.empty()) {
    item->CreateTime()->SetText(Times);
  } else {
    ReflectSelectedTimes(item.get(), FTimeStart, FTimeEnd);
  }
  SelectDates(TDates{}, -1);
  EraseTimeRange();
  FTimeStart = NoTime;
  FTimeEnd = NoTime;
  item->SetSaveFileName(std::string());
  if (!text.empty()) {
    std::string caption, memo, comment;
    TScheduleItem::SplitScheduleText(text, caption, memo, comment);
    item->SetCaption(caption);
    item->SetMemo(memo);
    item->SetComment(comment);
  } else {
    item->SetCaption("予定");
  }
  item->SetEditing(EditCaption);
  const std::string plugin = PluginName.empty() ? item->InputDialog() : PluginName;
  if (!plugin.empty() && ExchangeRunning) return nullptr;

  TScheduleItem* added = nullptr;
  if (plugin.empty()) {
    added = item.get();
    AddToBook(books->Lists(book), item);
  } else {
    // The exchange runs the program's events: no book is held across it, and the part itself
    // may be gone when it returns.
    const std::string bookFile = books->Lists(book)->FileName();
    const std::weak_ptr<int> alive = FLifeToken;
    std::vector<std::string> lines;
    ExchangeRunning = true;
    const bool exchanged = RunPluginExchange(item.get(), plugin, lines);
    ExchangeRunning = false;
    if (alive.expired() || !exchanged || !GetAnalyze()) return nullptr;
    books = GetAnalyze()->Books();
    if (lines.empty() || lines.front().empty()) {
      if (TakesCommands()) MarkEntry(nullptr);
      return nullptr;
    }
    TScheduleList* target = nullptr;
    const std::string named = ItemFromLine(lines.front())->SaveFileName();
    if (!named.empty()) {
      // The book the plug-in names, opened for the add when it is not open; never another one.
      const int32_t index = NamedBook(books, named);
      if (index < 0) {
        ShowErrorMessage("プラグインが指定した予定帳“" + named + "”を開けないため、予定を追加しませんでした。", true);
        return nullptr;
      }
      target = books->Lists(index);
    } else {
      target = BookByFileName(books, bookFile);
    }
    if (!target || IsBookReadOnly(target->GetListNo())) return nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
      TOwned<TScheduleItem> line = ItemFromLine(lines[i]);
      line->SetSaveFileName(std::string());
      // The lines of one exchange are one undo step.
      UndoAddContinued = i > 0;
      added = line.get();
      AddToBook(target, line);
    }
    UndoAddContinued = false;
  }
  SelectAdded(added, EditCaption);
  return added;
}

void TLayoutSchedule::SelectAdded(TScheduleItem* Item, bool EditCaption) {
  // A table that filters the item out (a day's almanac, a time table) leaves it to one that shows
  // it; an item no table of the page shows (one of a book the style leaves out) is not selected.
  if (Item && !ShowsItem(Item) && OnItemElsewhere && OnItemElsewhere(this, Item, EditCaption)) return;
  MarkAdded(Item, EditCaption);
}

void TLayoutSchedule::MarkAdded(TScheduleItem* Item, bool EditCaption) {
  MarkItem(Item);
  if (!GetSelectedItem() || !EditCaption) return;
  FNewItemEditing = true;
  if (DataListUndo) {
    TUndoLock lock(DataListUndo);
    this->EditCaption();
  } else {
    this->EditCaption();
  }
  // The editor may not open (no entry of the item on the selected date).
  FNewItemEditing = CaptionEditing();
}

bool TLayoutSchedule::RunPluginExchange(TScheduleItem* Item, const std::string& PluginName,
                                        std::vector<std::string>& Lines) {
  Lines.clear();
  const std::string program = PluginProgram(PluginName);
  // A plug-in is a program of the plug-in folder, named by its file name alone.
  if (!IsPlainFileName(PluginName) || !FileExists(program)) {
    ShowErrorMessage("指定のプラグイン（" + PluginName + "）が存在しません。", true);
    return false;
  }
  TScheduleAnalyze* analyze = GetAnalyze();
  if (!analyze) return false;
  Item->SetInputDialog(std::string());
  const std::string line = Item->GetText();
  const std::string file = analyze->Books()->Path() + ExchangeFileName;
  try {
    SaveFileSafely(file, line + "\r\n", "", false);
  } catch (Exception& e) {
    ShowErrorMessage(e.Message(), true);
    return false;
  }
  // From here on the part may be freed by the events the wait runs: only locals are used.
  if (!ExecuteAndWait(program, "")) {
    ShowErrorMessage("指定のプラグイン（" + PluginName + "）を起動できません。", true);
    return false;
  }
  if (!FileExists(file)) {
    Lines.push_back(line);
    return true;
  }
  try {
    TStringList read;
    read.LoadFromFile(file);
    Lines = read.Strings();
  } catch (Exception& e) {
    ShowErrorMessage(e.Message(), true);
    return false;
  }
  return true;
}

void TLayoutSchedule::AddItemByPlugin(const std::string& PluginName) { AddItem(nullptr, -1, false, "", "", PluginName); }

// ---------------------------------------------------------------------------------------------
// Deleting and the clipboard

void TLayoutSchedule::DeleteItem() { TrashItem(GetSelectedItem()); }

void TLayoutSchedule::TrashItem(TScheduleItem* Item) {
  TScheduleAnalyze* analyze = GetAnalyze();
  if (!Item || !analyze || IsItemReadOnly(Item)) return;
  analyze->Books()->MoveToTrash(Item);
  if (Item == GetSelectedItem()) MarkEntry(nullptr);
  Invalidate();
}

void TLayoutSchedule::CopyItem() {
  TScheduleItem* item = GetSelectedItem();
  if (!item) return;
  const TFileDataList* book = item->FileDataList();
  try {
    SetClipboardText(ClipboardItemMark + item->GetText());
  } catch (EClipboardError& e) {
    ShowErrorMessage(e.Message(), true);
    return;
  }
  if (TScheduleAnalyze* analyze = GetAnalyze()) analyze->Books()->SetClipboardBook(book ? book->FileName() : std::string());
}

void TLayoutSchedule::CutItem() {
  if (!GetSelectedItem()) return;
  CopyItem();
  DeleteItem();
}

void TLayoutSchedule::PasteItem() {
  TScheduleAnalyze* analyze = GetAnalyze();
  if (!analyze || analyze->Books()->Count() == 0) return;
  // A paste goes onto the selected day: without one (a press beside the table let it go) nothing
  // is pasted, as an item without a date is no item of a book.
  if (FSelectedDates.empty() && CheckDate(FDate) != TDateCheck::ckValid) return;
  std::string text;
  try {
    text = TakeClipboardText();
  } catch (EClipboardError& e) {
    ShowErrorMessage(e.Message(), true);
    return;
  }
  if (text.empty()) return;
  if (text.compare(0, sizeof(ClipboardItemMark) - 1, ClipboardItemMark) != 0) {
    // A leading time word becomes the item's time, however the paste was asked for.
    std::string word;
    SplitTimeText(text, word);
    AddItem(nullptr, 0, false, text, word, "");
    return;
  }
  TScheduleLists* books = analyze->Books();
  TOwned<TScheduleItem> item = ItemFromLine(text.substr(sizeof(ClipboardItemMark) - 1));
  const int32_t index = FindBook(books, books->ClipboardBook());
  TScheduleList* book = books->Lists(std::max(index, 0));
  if (IsBookReadOnly(book->GetListNo())) return;
  // The item moves as a whole: a range keeps its length.
  if (!item->Date()->MoveMainDate(FDate)) {
    ShowWarningMessage("“" + item->Date()->GetText() + "”は期間を保ったまま移せないため、貼り付けることができません。", true);
    return;
  }
  TScheduleItem* added = item.get();
  AddToBook(book, item);
  SelectAdded(added, false);
}

// ---------------------------------------------------------------------------------------------
// In-place caption editing

bool TLayoutSchedule::CaptionEditing() const { return FEditMemo && FEditMemo->GetVisible(); }

void TLayoutSchedule::EditCaption() {
  TLayoutList* list = OwnerList();
  TLayoutView* view = list ? list->GetView() : nullptr;
  TWinControl* host = view ? view->GetParent() : nullptr;
  TScheduleItem* selected = GetSelectedItem();
  if (!host || !FSelectedTableItem || !selected || IsItemReadOnly(selected)) return;
  if (!FEditMemo) {
    FEditMemo.reset(New<TEdit>(nullptr, host));
    FEditMemo->SetBorderStyle(bsNone);
    FEditMemo->SetVisible(false);
    FEditMemo->OnKeyDown = [this](TObject* Sender, uint16_t& Key, TShiftState Shift) { EditKeyDown(Sender, Key, Shift); };
    FEditMemo->OnExit = [this](TObject* Sender) { EndEditCaption(Sender); };
  }
  FEditMemo->SetImeMode(FImeOpen ? imOpen : imDontCare);
  // The entry's rectangle in the host's coordinates, a pixel higher and four taller. A time-area
  // entry may be a thin block: along the time scale the editor takes its text's extent.
  TRect r = FSelectedTableItem->FDrawnRect;
  const TScheduleOption* option = GetOption();
  const TPoint text = FSelectedTableItem->FTextExtent;
  if (option && option->GetTimeAreaVisible() && FSelectedTableItem->FKind == tkTime) {
    if (option->GetTimeScaleVertical() && text.Y > 0) r.Bottom = r.Top + text.Y;
    if (!option->GetTimeScaleVertical() && text.X > 0) r.Right = r.Left + text.X;
  }
  FEditMemo->SetBounds(r.Left + view->GetLeft(), r.Top + view->GetTop() - 1, r.Width(), r.Height() + 4);
  if (option && option->GetScheduleInfo()) FEditMemo->Font.Assign(*option->GetScheduleInfo()->GetFont());
  FEditMemo->Font.SetColor(clWindowText);
  FEditMemo->SetText(selected->Caption());
  FEditMemo->SelectAll();
  if (!FEditMemo->HasWindowKeyboard()) FKeyboardBeforeEdit.Remember(host);
  FEditMemo->SetVisible(true);
  FEditMemo->SetFocus();
  if (OnEditingChange) OnEditingChange(1, 0);
}

void TLayoutSchedule::EditKeyDown(TObject* /*Sender*/, uint16_t& Key, TShiftState /*Shift*/) {
  if (Key == VK_RETURN) {
    Key = 0;
    EndEditCaption(FEditMemo.get());
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    TScheduleItem* selected = GetSelectedItem();
    FEditMemo->SetText(FNewItemEditing || !selected ? std::string() : selected->Caption());
    EndEditCaption(FEditMemo.get());
  }
}

void TLayoutSchedule::EndEditCaption(TObject* /*Sender*/) {
  if (!CaptionEditing() || FEndingEdit) return;
  FEndingEdit = true;
  std::string text = FEditMemo->GetText();
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  // The keyboard goes back where it was before the editor opened (the page), not on to the control
  // that follows the editor in the window's order (a sidebar's box). An editor left by a click
  // elsewhere has given the keyboard away already.
  if (FEditMemo->HasWindowKeyboard()) FKeyboardBeforeEdit.GiveBack(FEditMemo->GetParent());
  // The editor goes before the item changes: the rebuild that follows repaints the part.
  FEditMemo->SetVisible(false);
  if (TScheduleItem* item = GetSelectedItem()) {
    item->SetEditing(false);
    if (!text.empty()) {
      if (FNewItemEditing && IsLastAdd(item)) {
        // The caption typed into a new item is part of its add: one step, whose redo brings the
        // item back as it was typed.
        TUndoLock lock(DataListUndo);
        item->SetCaption(text);
      } else {
        item->SetCaption(text);
      }
      InvalidateItem(item);
    } else {
      DeleteItem();
    }
  }
  UpdatePositions();
  FNewItemEditing = false;
  FEndingEdit = false;
  if (OnEditingChange) OnEditingChange(0, 0);
}

void TLayoutSchedule::FreeCaptionEditor() {
  if (!FEditMemo) return;
  FEditMemo->OnExit = nullptr;
  FEditMemo->OnKeyDown = nullptr;
  FEditMemo.reset();
}
