#include "foundation/model/ScheduleLists.h"

#include "foundation/model/DataListUndos.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

// ---------------------------------------------------------------------------------------------
// TScheduleList

TScheduleList::TScheduleList(TDataItemClass DataItemClass) : TFileDataList(DataItemClass) {
  SetCompareDataItem(CompareScheduleItems);
  SetAutoSave(true);
  ReadHeader(DefaultScheduleHeader);
}

TScheduleList::TScheduleList() : TScheduleList(TDataItemClass::Of<TScheduleItem>()) {}

// An empty header line is read as the default header: it is written back as such, so that the
// first item never moves up into the header's place.
void TScheduleList::ReadHeader(const std::string& Header) {
  if (!FFileProperty) FFileProperty.reset(New<TScheduleItem>(nullptr));
  FFileProperty->SetText(Header.empty() ? std::string(DefaultScheduleHeader) : Header);
  // A header line of blanks only stands for the default header: nothing of it is lost.
  FHeaderChanged = Header.find_first_not_of(' ') != std::string::npos && !FFileProperty->IsError() &&
                   (FFileProperty->ReadChanged() || !ReadsBackAlike(FFileProperty.get()));
  FHeaderDates = FFileProperty->Date()->GetText() != "?/?/?";
}

bool TScheduleList::ReadsBackAlike(TScheduleItem* Item) {
  if (!FItemForRead) FItemForRead.reset(New<TScheduleItem>(nullptr));
  FItemForRead->SetText(Item->GetText());
  return !FItemForRead->IsError() && !FItemForRead->ReadChanged() && FItemForRead->Equals(Item);
}

bool TScheduleList::TakesHeaderDates(TScheduleItem* Item, TScheduleItem* Header) {
  TDateSetList* dates = Item->Date();
  if (dates->MergeKeeps(Header->Date())) return false;
  if (!FItemForSave) FItemForSave.reset(New<TScheduleItem>(nullptr));
  if (!FItemForRead) FItemForRead.reset(New<TScheduleItem>(nullptr));
  TDateSetList* own = FItemForSave->Date();
  TDateSetList* taken = FItemForRead->Date();
  own->Assign(dates);
  taken->Assign(dates);
  taken->Merge(Header->Date());
  own->DisMerge(Header->Date());
  taken->DisMerge(Header->Date());
  return !own->Equals(taken);
}

// Takes the item straight from the list, as GetItem does: the bases' casts to their own item
// classes would search the class tree of every item of a large book once more.
TScheduleItem* TScheduleList::Add(const std::string& S) { return ItemAs<TScheduleItem>(TDataList::Add(S)); }

void TScheduleList::ItemAdded(TDataItem* Item) {
  TFileDataList::ItemAdded(Item);
  // A line read from the file takes the defaults once it is read (AddText): what it took on
  // joining, still empty, would go again when the line is read.
  if (FileStatus() == fsLoading) return;
  if (auto* item = ItemAs<TScheduleItem>(Item)) item->Merge(FFileProperty.get());
}

namespace {

// Whether the first line of a book is its header: it begins with "=" (after blanks, and after
// unscrambling a line of another writer), or holds nothing but blanks, which read as the default
// header.
bool IsHeaderLine(const std::string& S) {
  const size_t start = S.find_first_not_of(' ');
  if (start == std::string::npos) return true;
  if (S[start] == '=') return true;
  return S[0] == '\\' && UnscrambleText(S.substr(1)).starts_with('=');
}

}  // namespace

TDataItem* TScheduleList::AddText(const std::string& S, int32_t LineIndex) {
  // A book whose header line is gone (cut off, deleted by hand) keeps its first line as an item
  // and takes the default header, whose open date leaves every item's date as it was written.
  if (LineIndex == 0 && UseHeader() && !IsHeaderLine(S)) {
    SetHeader(std::string());
    AddReadMend(rmNoHeader);
    LineIndex = 1;
  }
  TDataItem* item = TFileDataList::AddText(S, LineIndex);
  if (auto* scheduleItem = ItemAs<TScheduleItem>(item)) {
    // An empty line gives up the defaults it took on joining: it stays an empty line.
    if (S.empty()) {
      scheduleItem->MakeEmptyLine();
    } else {
      // Before it takes the defaults the item is set beside the line it writes, read again: a
      // line in a form the reader surely takes whole needs no writing to tell. A line that cannot
      // be read is kept and written as it was read.
      // The defaults it takes go again when it is written, all but the header's dates: where the
      // header has dates of its own, the dates the item takes into its own change its line.
      const TScheduleList* book = FReadsFor ? FReadsFor : this;
      TScheduleItem* header = book->FFileProperty.get();
      const bool changed = !scheduleItem->IsError() &&
                           (scheduleItem->ReadChanged() ||
                            (LineFormOf(S) == lfUnknown && !ReadsBackAlike(scheduleItem)) ||
                            (book->FHeaderDates && TakesHeaderDates(scheduleItem, header)));
      scheduleItem->Merge(header);
      scheduleItem->SetReadChanged(changed);
    }
  }
  return item;
}

TOwned<TFileDataList> TScheduleList::NewLineReader() {
  // Only while a file is read: a line read otherwise also takes the defaults when it joins
  // (ItemAdded), which the items a reader hands over would take twice.
  if (FileStatus() != fsLoading) return nullptr;
  TOwned<TScheduleList> reader(New<TScheduleList>(FKind->ItemClass));
  reader->FReadsFor = this;
  return reader;
}

std::string TScheduleList::GetItemText(int32_t Index) {
  TScheduleItem* item = GetItem(Index);
  return item ? ItemLine(item) : TFileDataList::GetItemText(Index);
}

std::string TScheduleList::ItemLine(TDataItem* Item) {
  auto* item = ItemAs<TScheduleItem>(Item);
  if (!item || item->IsError()) return Item->GetText();
  return SavedText(item, FFileProperty.get());
}

bool TScheduleList::TakesAsHeader(const std::string& Line) const { return IsHeaderLine(Line); }

void TScheduleList::TakeHeader(const std::string& Header) {
  DisMergeAll();
  SetHeader(Header);
  MergeAll();
}

std::string_view TScheduleList::LikenessKey(std::string_view Line) const {
  const size_t open = Line.find('"');
  if (open == std::string_view::npos) return Line;
  const size_t close = Line.find('"', open + 1);
  return Line.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
}

namespace {

// The item of a book line as it stands in the file (without the book's defaults); null for a line
// that does not read.
TOwned<TScheduleItem> LineItem(const std::string& Line) {
  TOwned<TScheduleItem> item(New<TScheduleItem>(nullptr));
  try {
    item->SetText(Line);
  } catch (const std::exception&) {
    return nullptr;
  }
  if (item->IsError()) return nullptr;
  return item;
}

}  // namespace

TFileDataList::RDatesDiffer TScheduleList::DatesDiffer(const std::string& A, const std::string& B) {
  TOwned<TScheduleItem> a = LineItem(A), b = LineItem(B);
  if (!a || !b || a->Date()->GetText() == b->Date()->GetText()) return {};
  a->SetDate(b->Date());
  return {true, a->GetText() == b->GetText()};
}

std::string TScheduleList::WithDatesOf(const std::string& Line, const std::string& Dated) {
  TOwned<TScheduleItem> item = LineItem(Line), dated = LineItem(Dated);
  if (!item || !dated) return Line;
  item->SetDate(dated->Date());
  return item->GetText();
}

std::string TScheduleList::DaysOfLine(const std::string& Line) {
  TOwned<TScheduleItem> item = LineItem(Line);
  return item ? item->Date()->GetText() : std::string();
}

bool TScheduleList::TrashHolds(const std::string& Line) {
  if (SameTitle(TrashFileName) || !FileExists(Path() + TrashFileName)) return false;
  const std::string_view words = LikenessKey(Line);
  bool held = false;
  try {
    const TFileBytes trash(Path() + TrashFileName);
    ForEachLine(trash.Text(), [&](const char* At, size_t Length) {
      held = held || LikenessKey(std::string_view(At, Length)) == words;
    });
  } catch (const std::exception&) {
    return false;
  }
  return held;
}

bool TScheduleList::ItemReadChanged(TDataItem* Item) const {
  const auto* item = ItemAs<TScheduleItem>(Item);
  return item && item->ReadChanged();
}

std::string TScheduleList::SavedText(TScheduleItem* Item, TScheduleItem* Header) {
  if (!FItemForSave) FItemForSave.reset(New<TScheduleItem>(nullptr));
  FItemForSave->Assign(Item);
  FItemForSave->DisMerge(Header);
  return FItemForSave->GetText();
}

std::string TScheduleList::GetHeader() { return FFileProperty ? FFileProperty->GetText() : std::string(); }

void TScheduleList::SetHeader(const std::string& S) {
  TFileDataList::SetHeader(S);
  ReadHeader(S);
}

std::string TScheduleList::GetTitle() { return FFileProperty ? FFileProperty->Caption() : std::string(); }

void TScheduleList::SetTitle(const std::string& S) {
  TFileDataList::SetTitle(S);
  // A header that could not be read is replaced by a default one that carries the new title.
  if (!FFileProperty || FFileProperty->IsError()) ReadHeader(DefaultScheduleHeader);
  FFileProperty->SetCaption(S);
}

void TScheduleList::MergeAll() {
  for (int32_t i = 0; i < GetCount(); ++i) GetItem(i)->Merge(FFileProperty.get());
}

void TScheduleList::DisMergeAll() {
  for (int32_t i = 0; i < GetCount(); ++i) GetItem(i)->DisMerge(FFileProperty.get());
}

int32_t TScheduleList::ErrorCount() const {
  int32_t count = 0;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (GetItem(i)->IsError()) ++count;
  return count;
}

// The items follow the header line, where the file has one.
int32_t TScheduleList::FirstItemLine() const { return UseHeader() && !(ReadMends() & rmNoHeader) ? 2 : 1; }

bool TScheduleList::ReadChangedLines() const {
  // Asked after every read: the first changed line answers.
  if (FHeaderChanged && FirstItemLine() == 2) return true;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (GetItem(i)->ReadChanged()) return true;
  return false;
}

std::vector<int32_t> TScheduleList::ReadChangedLineNumbers(size_t Most, int32_t& All) const {
  std::vector<int32_t> lines;
  All = 0;
  const int32_t first = FirstItemLine();
  if (FHeaderChanged && first == 2) {
    ++All;
    if (lines.size() < Most) lines.push_back(1);
  }
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (!GetItem(i)->ReadChanged()) continue;
    ++All;
    if (lines.size() < Most) lines.push_back(first + i);
  }
  return lines;
}

// ---------------------------------------------------------------------------------------------
// TScheduleLists

TScheduleLists::TScheduleLists()
    : TFileDataListList(TDataListItemClass::Of<TScheduleList>(), TDataItemClass::Of<TScheduleItem>()) {}

void TScheduleLists::BeforeDestruction() {
  FTrashList.reset();
  TFileDataListList::BeforeDestruction();
}

TScheduleList* TScheduleLists::Add() { return dynamic_cast<TScheduleList*>(TFileDataListList::Add()); }

TScheduleList* TScheduleLists::GetList(int32_t Index) const {
  return dynamic_cast<TScheduleList*>(TFileDataListList::GetList(Index));
}

TScheduleItem* TScheduleLists::GetItem(int32_t Index) const {
  return ItemAs<TScheduleItem>(TFileDataListList::GetItem(Index));
}

int32_t TScheduleLists::ErrorCount() const {
  int32_t count = 0;
  for (int32_t i = 0; i < Count(); ++i) count += GetList(i)->ErrorCount();
  return count;
}

bool TScheduleLists::HoldsItem(const TScheduleItem* Item) const {
  if (!Item) return false;
  for (int32_t b = 0; b < Count(); ++b) {
    const TScheduleList* book = GetList(b);
    for (int32_t i = 0; i < book->GetCount(); ++i)
      if (book->Items(i) == Item) return true;
  }
  return false;
}

TScheduleList* TScheduleLists::Trash() {
  // The trash ticked among the open books takes the items itself: the page shows them at once,
  // and no second copy of the book writes the same file.
  if (TScheduleList* open = GetList(Find(TrashFileName))) return open;
  if (!FTrashList) {
    TOwned<TScheduleList> trash(New<TScheduleList>());
    trash->SetPath(Path());
    RelaySaveErrors(trash.get());
    // A new trash book is saved under the trash file name from its first item on.
    if (!trash->LoadFromFile(TrashFileName)) {
      trash->SetTitle(TrashTitle);
      trash->SetFileName(TrashFileName);
      trash->KnowNoFile();
    }
    FTrashList = std::move(trash);
  } else {
    // The trash book in the list of books may have written the file since.
    FTrashList->ReloadIfChangedOutside();
  }
  return FTrashList.get();
}

std::vector<std::string> TScheduleLists::ReloadChangedBooks() {
  std::vector<std::string> read;
  for (int32_t i = 0; i < Count(); ++i)
    if (GetList(i)->ReloadIfChangedOutside()) read.push_back(GetList(i)->FileName());
  if (FTrashList && FTrashList->ReloadIfChangedOutside()) read.push_back(FTrashList->FileName());
  return read;
}

void TScheduleLists::MoveToTrash(TScheduleItem* Item) {
  if (!Item) return;
  TScheduleList* trash = Trash();
  // An item of the trash itself leaves it for good (an undo still brings it back).
  if (Item->GetDataList() == trash) {
    Item->Free();
    return;
  }
  // The move into the trash is one step with the delete, so that undo takes the item out of the
  // trash again and redo puts it back; the trash kept beside the open books records no steps of its
  // own, and gets this one here.
  TUndoGroup move;
  Item->Changing(-1);
  Item->SetDataList(trash);
  if (!trash->UseUndo()) UndoItemAdded(Item);
  Item->Changed(-1);
}
