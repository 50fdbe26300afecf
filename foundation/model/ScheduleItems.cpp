/*
 * Implements a schedule entry: texts, flags, a date list that is there from the start, and
 * optional parts that are allocated when first needed. Many setters go through ChangeValue, which
 * sends one Changing/Changed pair and holds back this item's nested ones through the shared
 * FQuietCount. Merge fills values still at their defaults from a book's property item and DisMerge
 * takes out values equal to it; SetFileNo runs them around a change of file. SetChecked, DragDate
 * and InputDates rewrite the date list between BeginUpdate and EndUpdate. CompareScheduleItems
 * supplies the sort order.
 */
#include "foundation/model/ScheduleItems.h"

#include <cctype>
#include <type_traits>

#include "foundation/calendar/DateStrs.h"
#include "foundation/model/DataListUndos.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"
#include "foundation/calendar/TimeStrs.h"

namespace {

// The list-level values of a date-set list: condition, shift and notice style.
bool SameListValues(const TDateSetList* A, const TDateSetList* B) {
  return A->Condition() == B->Condition() && A->ShiftDays() == B->ShiftDays() &&
         A->ShiftRepeat() == B->ShiftRepeat() && A->Style() == B->Style();
}

// Date-set lists with equal sets and equal list values; both missing counts as equal.
bool SameDateSets(TDateSetList* A, TDateSetList* B) {
  if (!A || !B) return A == B;
  return A->Equals(B) && SameListValues(A, B);
}

bool SameTimeSets(TTimeSetList* A, TTimeSetList* B) {
  if (!A || !B) return A == B;
  return A->Equals(B) && A->Style() == B->Style();
}

bool SameConds(const TDateSetListList* A, const TDateSetListList* B) {
  if (!A || !B) return A == B;
  // With equal counts the loop can index both lists safely. Lists are compared position by
  // position, so the same conditions in another order count as different.
  if (A->Count() != B->Count()) return false;
  for (int32_t i = 0; i < A->Count(); ++i)
    if (!SameDateSets(A->Items(i), B->Items(i))) return false;
  return true;
}

bool SameStrings(const TStrings* A, const TStrings* B) {
  if (!A || !B) return A == B;
  return A->GetText() == B->GetText();
}

bool SameParts(const TDateParts* A, const TDateParts* B) { return EqualOrBothMissing(A, B); }

// "scheme://..." (a letter, then letters, digits, "+", "-" or ".") or "mailto:".
bool IsAddress(const std::string& S) {
  if (S.rfind("mailto:", 0) == 0) return true;
  const size_t sep = S.find("://");
  // A separator at position 0 means there is no scheme at all. The cast matters because the cctype
  // functions are undefined for negative char values, which bytes of non-ASCII text can be.
  if (sep == std::string::npos || sep == 0 || !std::isalpha(static_cast<unsigned char>(S[0]))) return false;
  for (size_t i = 1; i < sep; ++i) {
    const unsigned char c = static_cast<unsigned char>(S[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

// A file name without any folder part.
bool IsBareFileName(const std::string& S) {
  // "Icon/a.bmp" fails because ExtractFileName gives "a.bmp". "." and ".." hold no separator and
  // would pass that test, so they are excluded by name.
  return !S.empty() && S != "." && S != ".." && ExtractFileName(S) == S;
}

// A copy with the list values the plain list copy leaves out.
void CopyInto(TTimeSetList* Own, TTimeSetList* Value) {
  Own->Assign(Value);
  Own->SetStyle(Value->Style());
}
// Two plain TTimeSetList pointers resolve to the non-template overload above, which also copies
// the style; other argument types land here.
template <class T, class S>
void CopyInto(T* Own, S* Value) {
  Own->Assign(Value);
}

// Numbers are not padded: year 2024, month 3, day 5 gives "2024/3/5". DragDate and InputDates
// append a "~+n" length to this text before handing it to the date list.
std::string DateNumbersText(const RDate& Date) {
  return IntToStr(Date.Year) + "/" + IntToStr(Date.Month) + "/" + IntToStr(Date.Day);
}

}  // namespace

TScheduleItem::TScheduleItem(TDataList* DataList) : TFileDataItem(DataList) {}

// The date list is the one sub-object made up front. Methods such as GetFieldText, Merge and
// DragDate use FDate without a null test and depend on this.
void TScheduleItem::CreateObjects() { FDate.reset(Connect(New<TDateSetList>())); }

// FreeAll leaves the date list alone because Clear reuses it, so it has to be released separately
// here.
void TScheduleItem::DestroyObjects() {
  FreeAll();
  FDate.reset();
}

template <class T>
T* TScheduleItem::Connect(T* Object) {
  // Lists derived from TDataList are tied to the item as their owner; other types get callbacks
  // instead. The callbacks capture a bare this, so a connected object must not outlive the item.
  // The pointer is handed back so that the caller can store it in its owning member.
  if constexpr (std::is_base_of_v<TDataList, T>) {
    Object->SetOwnerItem(this);
  } else {
    Object->OnChanging = [this](TObject* Sender) { DoChangingAll(Sender); };
    Object->OnChange = [this](TObject* Sender) { DoChangedAll(Sender); };
  }
  return Object;
}

void TScheduleItem::FreeAll() {
  FTime.reset();
  if (FObjects) {
    FObjects->Cond.reset();
    FObjects->Disp.reset();
    FObjects->DispTime.reset();
    FObjects->ViewInfo.reset();
    FObjects->CheckMakeDate.reset();
    FObjects->Attach.reset();
    FObjects->OriginalIcon.reset();
    FObjects.reset();
  }
}

void TScheduleItem::Clear() {
  FreeAll();
  FIsFileProperty = false;
  FCaption.clear();
  FMemo.clear();
  FRare.reset();
  // The item keeps its date list: cleared, it is as a new list with one new empty set.
  if (!FDate) FDate.reset(Connect(New<TDateSetList>()));
  // Change reflection is off while the list is reset value by value, and is switched on again once
  // the list is complete. An early exit added in between would have to restore it.
  FDate->SetCanReflectChange(false);
  FDate->SetCondition(true);
  FDate->SetShiftDays(0);
  FDate->SetShiftRepeat(0);
  FDate->SetStyle(0);
  // Both branches leave exactly one set: a single existing set is emptied in place, any other
  // count is dropped and replaced by one new set.
  if (FDate->GetCount() == 1) {
    FDate->Items(0)->Clear();
  } else {
    FDate->Clear();
    FDate->Add(std::string());
  }
  FDate->SetCanReflectChange(true);
  // Merge and DisMerge read clDefault, NoDate, false and rank 1 as "not given". A default changed
  // here must be changed there too, or cleared items would no longer take a book's values.
  FBlockColor = clDefault;
  FCheckDate = NoDate;
  FTodo = false;
  FPHoliday = false;
  FRank = 1;
  FIsTimeTailOfData = false;
  FIsEmptyLine = false;
}

const TScheduleItem::RRareTexts& TScheduleItem::Rare() const {
  // Items without rare texts share this one empty block, so reading never allocates. The result is
  // const for that reason; writers go through OwnRare.
  static const RRareTexts none;
  return FRare ? *FRare : none;
}

TScheduleItem::RRareTexts& TScheduleItem::OwnRare() {
  if (!FRare) FRare = std::make_unique<RRareTexts>();
  return *FRare;
}

void TScheduleItem::SetRare(TRareText Text, const std::string& Value) {
  // Storing an empty text in an item without a block does nothing, which avoids an allocation.
  // Once a block exists it stays, even when its texts are all emptied again.
  if (FRare || !Value.empty()) OwnRare().*Text = Value;
}

void TScheduleItem::MakeEmptyLine() {
  Clear();
  // Set after Clear, which resets this flag.
  FIsEmptyLine = true;
}

// Changing

void TScheduleItem::Changing(int32_t ValueNo) {
  // A count rather than a flag, because quiet sections nest: Merge raises it and then calls
  // SetTime, whose ChangeValue raises it again. Messages resume when the outermost section ends.
  if (FQuietCount == 0) TFileDataItem::Changing(ValueNo);
}

void TScheduleItem::Changed(int32_t ValueNo) {
  if (FQuietCount == 0) TFileDataItem::Changed(ValueNo);
}

template <class F>
void TScheduleItem::ChangeValue(int32_t ValueNo, F&& Action) {
  // Changing goes out while the old value is still in place and before the count is raised,
  // otherwise it would silence itself. If Action throws, the count is restored and the exception
  // passes on without a Changed.
  Changing(ValueNo);
  ++FQuietCount;
  try {
    Action();
  } catch (...) {
    --FQuietCount;
    throw;
  }
  --FQuietCount;
  Changed(ValueNo);
}

template <class T>
void TScheduleItem::SetValue(T& Field, const T& Value, int32_t ValueNo) {
  // Storing an equal value is no change and sends no messages.
  if (Field == Value) return;
  ChangeValue(ValueNo, [&] { Field = Value; });
}

void TScheduleItem::SetCaption(const std::string& Value) { SetValue(FCaption, Value, svCaption); }
void TScheduleItem::SetMemo(const std::string& Value) { SetValue(FMemo, Value, svMemo); }
void TScheduleItem::SetRareValue(TRareText Text, const std::string& Value, int32_t ValueNo) {
  if (Rare().*Text == Value) return;
  ChangeValue(ValueNo, [&] { SetRare(Text, Value); });
}

void TScheduleItem::SetComment(const std::string& Value) { SetRareValue(&RRareTexts::Comment, Value, svComment); }
void TScheduleItem::SetOption(const std::string& Value) { SetRareValue(&RRareTexts::Option, Value, svOption); }
void TScheduleItem::SetOptionDeath(const std::string& Value) {
  SetRareValue(&RRareTexts::OptionDeath, Value, svOptionDeath);
}
void TScheduleItem::SetNumStr(const std::string& Value) { SetRareValue(&RRareTexts::NumStr, Value, svNumStr); }
void TScheduleItem::SetSaveFileName(const std::string& Value) {
  SetRareValue(&RRareTexts::SaveFileName, Value, svSaveFileName);
}
void TScheduleItem::SetInputDialog(const std::string& Value) {
  SetRareValue(&RRareTexts::InputDialog, Value, svInputDialog);
}
void TScheduleItem::SetRank(int32_t Value) { SetValue(FRank, Value, svRank); }
void TScheduleItem::SetTodo(bool Value) { SetValue(FTodo, Value, svTodo); }
void TScheduleItem::SetPHoliday(bool Value) { SetValue(FPHoliday, Value, svPHoliday); }
void TScheduleItem::SetCheckDate(const RDate& Value) { SetValue(FCheckDate, Value, -1); }

void TScheduleItem::SetIconFileName(const std::string& Value) {
  if (IconFileName() == Value) return;
  // The name is stored first because LoadIcon reads it back through IconFileName. An empty name
  // drops the loaded picture as well.
  ChangeValue(svIconFileName, [&] {
    SetRare(&RRareTexts::IconFileName, Value);
    if (!Value.empty()) LoadIcon();
    else if (FObjects) FObjects->OriginalIcon.reset();
  });
}

void TScheduleItem::SetDate(TDateSetList* List) {
  // Null is ignored rather than freeing the list, since the item must always have one. There is no
  // equality test, so the messages go out even when the dates are the same.
  if (!List) return;
  ChangeValue(svDate, [&] { FDate->Assign(List); });
}

TScheduleItem::RRareObjects& TScheduleItem::Objects() {
  // Allocates the holder of the optional parts on first use. Code that only frees or looks tests
  // FObjects instead, so that it does not create the holder for nothing.
  if (!FObjects) FObjects = std::make_unique<RRareObjects>();
  return *FObjects;
}

// Null frees Own; anything else is copied into Own, created by Create when missing.
template <class T, class S, class C>
void TScheduleItem::SetOwned(TOwned<T>& Own, S* Value, int32_t ValueNo, C Create) {
  if (!Value && !Own) return;
  ChangeValue(ValueNo, [&] {
    if (!Value) Own.reset();
    else if (static_cast<const void*>(Value) != Own.get()) CopyInto((this->*Create)(), Value);
  });
}

template <class T, class S, class C>
void TScheduleItem::SetRareOwned(TOwned<T> RRareObjects::*Member, S* Value, int32_t ValueNo, C Create) {
  // Tested before Objects() is called: clearing a part that is missing would otherwise allocate
  // the whole holder.
  if (!Value && !RareObject(Member)) return;
  SetOwned(Objects().*Member, Value, ValueNo, Create);
}

void TScheduleItem::SetTime(TTimeSetList* List) { SetOwned(FTime, List, svTime, &TScheduleItem::CreateTime); }
void TScheduleItem::SetDisp(TDateSetList* List) { SetRareOwned(&RRareObjects::Disp, List, svDisp, &TScheduleItem::CreateDisp); }
void TScheduleItem::SetDispTime(TTimeSetList* List) {
  SetRareOwned(&RRareObjects::DispTime, List, -1, &TScheduleItem::CreateDispTime);
}
void TScheduleItem::SetCond(const TDateSetListList* Value) {
  SetRareOwned(&RRareObjects::Cond, Value, svCond, &TScheduleItem::CreateCond);
}
void TScheduleItem::SetViewInfo(TViewInfo* Value) {
  SetRareOwned(&RRareObjects::ViewInfo, static_cast<TDataItem*>(Value), svViewInfo, &TScheduleItem::CreateViewInfo);
}

void TScheduleItem::SetAttach(const TStrings* Value) {
  // Clearing a missing list sends no messages. Past this test a null Value means that a list
  // exists, so there is something to free.
  if (!Value && !AttachList()) return;
  ChangeValue(svAttach, [&] {
    if (!Value) Objects().Attach.reset();
    else if (Value != AttachList()) CreateAttach()->Assign(*Value);
  });
}

void TScheduleItem::SetCheckMakeDate(const TDateParts* Value) {
  // The rule is stored as a copy, and this setter sends neither Changing nor Changed.
  if (!Value) {
    if (FObjects) FObjects->CheckMakeDate.reset();
    return;
  }
  TOwned<TDateParts>& own = Objects().CheckMakeDate;
  if (!own) own.reset(New<TDateParts>());
  if (Value != own.get()) own->Assign(Value);
}

void TScheduleItem::SetIcon(TBitmap* Bitmap) {
  ChangeValue(svIcon, [&] {
    if (!Bitmap) {
      if (FObjects) FObjects->OriginalIcon.reset();
      return;
    }
    if (Bitmap == OriginalIcon()) return;
    TOwned<TBitmap>& own = Objects().OriginalIcon;
    if (!own) own.reset(New<TBitmap>());
    // The pixels are copied, so the caller's bitmap is left as it was and only the copy is made
    // transparent.
    own->Assign(*Bitmap);
    MakeTransparent(own.get());
  });
}

// Sub-objects

template <class T>
T* TScheduleItem::CreateConnected(TOwned<T>& Own) {
  // Existing objects are returned unchanged, so the Create methods can be called whenever the
  // object is needed. A new one is connected before it is stored, so later edits to it reach the
  // item.
  if (!Own) Own.reset(Connect(New<T>()));
  return Own.get();
}

TTimeSetList* TScheduleItem::CreateTime() { return CreateConnected(FTime); }
TDateSetListList* TScheduleItem::CreateCond() { return CreateConnected(Objects().Cond); }
TDateSetList* TScheduleItem::CreateDisp() { return CreateConnected(Objects().Disp); }
TTimeSetList* TScheduleItem::CreateDispTime() { return CreateConnected(Objects().DispTime); }

TStrings* TScheduleItem::CreateAttach() {
  TOwned<TStringList>& own = Objects().Attach;
  if (!own) own.reset(CreateLinkedStrings());
  return own.get();
}

TViewInfo* TScheduleItem::CreateViewInfo() {
  TOwned<TViewInfo>& own = Objects().ViewInfo;
  if (!own) own.reset(New<TViewInfo>(nullptr));
  return own.get();
}

// Copying and comparing

void TScheduleItem::AssignData(TDataItem* Source) {
  TFileDataItem::AssignData(Source);
  auto* src = dynamic_cast<TScheduleItem*>(Source);
  // A source of another type gives only what the base class copied above.
  if (!src || src == this) return;
  FCaption = src->FCaption;
  FMemo = src->FMemo;
  if (src->FRare) OwnRare() = *src->FRare;
  else FRare.reset();
  // Sub-objects go through the setters, which copy the contents, create what is missing here and
  // free what the source lacks. The two items therefore share no objects afterwards. The plain
  // fields around these calls are written directly.
  SetDate(src->FDate.get());
  SetTime(src->FTime.get());
  SetCond(src->Cond());
  SetDisp(src->Disp());
  SetDispTime(src->DispTime());
  SetViewInfo(src->ViewInfo());
  SetAttach(src->AttachList());
  SetCheckMakeDate(src->CheckMakeDate());
  // GetIcon rather than OriginalIcon: it makes the source try to load a picture that it has only
  // named so far.
  SetIcon(src->GetIcon());
  FCheckDate = src->FCheckDate;
  FRank = src->FRank;
  FTodo = src->FTodo;
  FPHoliday = src->FPHoliday;
  FBlockColor = src->FBlockColor;
  FIsFileProperty = src->FIsFileProperty;
  FIsTimeTailOfData = src->FIsTimeTailOfData;
}

bool TScheduleItem::Equals(TDataItem* Value) {
  auto* v = dynamic_cast<TScheduleItem*>(Value);
  if (!v) return false;
  // The loaded icon picture, FIsTimeTailOfData and FIsEmptyLine are left out. A line marked by
  // MakeEmptyLine can therefore still equal the fresh item that IsBlank compares with.
  return Rare() == v->Rare() && FIsFileProperty == v->FIsFileProperty && FCaption == v->FCaption &&
         FMemo == v->FMemo && FCheckDate == v->FCheckDate && FTodo == v->FTodo &&
         FPHoliday == v->FPHoliday && FRank == v->FRank && FBlockColor == v->FBlockColor &&
         SameDateSets(FDate.get(), v->FDate.get()) && SameTimeSets(FTime.get(), v->FTime.get()) &&
         SameConds(Cond(), v->Cond()) && SameDateSets(Disp(), v->Disp()) &&
         SameTimeSets(DispTime(), v->DispTime()) &&
         TViewInfo::EqualViewInfo(ViewInfo(), v->ViewInfo()) &&
         SameParts(CheckMakeDate(), v->CheckMakeDate()) && SameStrings(AttachList(), v->AttachList());
}

bool TScheduleItem::IsBlank() {
  TOwned<TScheduleItem> blank = MakeOwned<TScheduleItem>(nullptr);
  return Equals(blank.get());
}

// Queries

std::string TScheduleItem::GetDisplayName() { return FCaption; }

RTime TScheduleItem::GetMainTime() const { return FTime ? FTime->GetMainTime() : NoTime; }

void TScheduleItem::SetMainTime(const RTime& Time) {
  // One pair of messages covers the whole step: the list's own reflection is off while the time is
  // set, and a missing time list is created only after Changing.
  Changing(-1);
  CreateTime()->SetCanReflectChange(false);
  FTime->SetMainTime(Time);
  FTime->SetCanReflectChange(true);
  Changed(-1);
}

std::string TScheduleItem::GetFieldText(int32_t FieldNo) {
  // Fields show the first set only. Either pointer can be null, which is why the cases test before
  // reading; an absent value gives an empty text, an unknown field number "@@@".
  TDateSet* first = FDate->GetItem(0);
  TTimeSet* firstTime = FTime ? FTime->GetItem(0) : nullptr;
  switch (FieldNo) {
    case 0: return DatePartsToStr(FDate->GetMainDate(), "/", 0, 0, 0, -1);
    case 1:
      return first && first->EndDateParts() ? DatePartsToStr(first->EndDateParts()->Date(), "/", 0, 0, 0, -1)
                                             : std::string();
    case 2: return firstTime ? TimeToStrHM(firstTime->StartTimeParts()->Time()) : std::string();
    case 3:
      return firstTime && firstTime->EndTimeParts() ? TimeToStrHM(firstTime->EndTimeParts()->Time()) : std::string();
    case 4: return FCaption;
    case 5: return FMemo;
    default: return "@@@";
  }
}

void TScheduleItem::SetFieldText(int32_t FieldNo, const std::string& S) {
  switch (FieldNo) {
    case 0: FDate->SetMainDate(StrToDateEx(S)); break;
    case 1: {
      // An empty list first gets a set, so that item 0 exists to take the end date. The time
      // fields below do the same. Field numbers match those of GetFieldText, and unknown ones are
      // ignored.
      if (FDate->GetCount() == 0) FDate->Add(std::string());
      FDate->GetItem(0)->CreateEndDateParts()->SetDate(StrToDateEx(S));
      break;
    }
    case 2:
    case 3: {
      if (CreateTime()->GetCount() == 0) FTime->Add(std::string());
      TTimeSet* set = FTime->GetItem(0);
      TTimeParts* parts = FieldNo == 2 ? set->StartTimeParts() : set->CreateEndTimeParts();
      parts->SetTime(StrToTimeEx(S));
      break;
    }
    case 4: FCaption = Trim(S); break;
    case 5: FMemo = Trim(S); break;
    default: break;
  }
}

// Null when the item is in no list or in one that is not a schedule book link; the callers test
// for it.
TScheduleBookLink* TScheduleItem::Book() const { return dynamic_cast<TScheduleBookLink*>(GetDataList()); }

std::string TScheduleItem::BookPath() const {
  TScheduleBookLink* book = Book();
  return book ? book->ScheduleBookPath() : std::string();
}

std::string TScheduleItem::IconPath() {
  const std::string folder = BookPath();
  // "/data/book" gives "/data/book/Icon/". The trailing delimiter lets LoadIcon append the file
  // name directly. An empty result means there is no folder to look in.
  return folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder) + "Icon" + PathDelim;
}

std::string TScheduleItem::FileTitle() {
  auto* list = dynamic_cast<TDataListItem*>(GetDataList());
  return list ? list->GetTitle() : std::string();
}

void TScheduleItem::MakeTransparent(TBitmap* Bitmap) {
  Bitmap->Transparent = true;
  // The bottom left pixel sets the transparent colour: for a height of 32 that is (0, 31). An
  // empty bitmap has no such pixel.
  if (!Bitmap->Empty()) Bitmap->TransparentColor = Bitmap->GetCanvas()->GetPixel(0, Bitmap->GetHeight() - 1);
}

void TScheduleItem::LoadIcon() {
  // The name comes from the book line: only a plain name inside the icon folder is looked up.
  const std::string& name = IconFileName();
  if (!IsBareFileName(name)) return;
  const std::string folder = IconPath();
  if (folder.empty() || !FileExists(folder + name)) return;
  // Loaded into a temporary and moved into the item only when complete, so a failed load leaves
  // the item's present picture untouched.
  TOwned<TBitmap> icon = MakeOwned<TBitmap>();
  try {
    icon->LoadFromFile(folder + name);
  } catch (const Exception&) {
    return;  // an unreadable picture counts as a missing one
  }
  MakeTransparent(icon.get());
  Objects().OriginalIcon = std::move(icon);
}

TBitmap* TScheduleItem::GetIcon() {
  // Loads on first request. A failure is not remembered, so while the file is missing each call
  // looks for it again.
  if (!OriginalIcon()) LoadIcon();
  return OriginalIcon();
}

std::string TScheduleItem::AttachName(int32_t Index) {
  if (!AttachList() || Index < 0 || Index >= AttachList()->GetCount()) return std::string();
  const std::string& entry = AttachList()->Get(Index);
  // Addresses are returned whole; taking the file name would cut them down to the part after the
  // last slash.
  if (IsAddress(entry)) return entry;
  const std::string name = ExtractFileName(entry);
  // Whatever stands up to the last colon is dropped: "x:report.txt" gives "report.txt".
  const size_t colon = name.rfind(':');
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Book defaults

// A header that could not be read holds no defaults: its fields are only what clearing left.
void TScheduleItem::Merge(TScheduleItem* Value) {
  if (!Value || Value == this || Value->IsError()) return;
  // A blank line must stay blank, so it takes no defaults. The flag is tested first because
  // IsBlank builds a whole item to compare with. Once the line has content of its own, it merges
  // like any other.
  if (FIsEmptyLine && IsBlank()) return;
  ++FQuietCount;
  FDate->Merge(Value->FDate.get());
  // The item's own value wins; a part is copied only where the item has none. Caption and NumStr
  // are not taken over at all, as they belong to the single entry.
  if (!FTime && Value->FTime) SetTime(Value->FTime.get());
  if (!Cond() && Value->Cond()) SetCond(Value->Cond());
  if (!Disp() && Value->Disp()) SetDisp(Value->Disp());
  if (!DispTime() && Value->DispTime()) SetDispTime(Value->DispTime());
  if (!ViewInfo() && Value->ViewInfo()) SetViewInfo(Value->ViewInfo());
  if (!CheckMakeDate() && Value->CheckMakeDate()) SetCheckMakeDate(Value->CheckMakeDate());
  // A header without rare texts, as most are, has none to give.
  if (Value->FRare) {
    // Uses the setter and not take, because the picture has to be loaded along with the name.
    if (IconFileName().empty()) SetIconFileName(Value->IconFileName());
    auto take = [this, Value](TRareText Text) {
      if ((Rare().*Text).empty()) SetRare(Text, Value->Rare().*Text);
    };
    take(&RRareTexts::Option);
    take(&RRareTexts::OptionDeath);
    take(&RRareTexts::SaveFileName);
    take(&RRareTexts::InputDialog);
    take(&RRareTexts::Comment);
  }
  if (!AttachList() && Value->AttachList()) CreateAttach()->Assign(*Value->AttachList());
  if (FMemo.empty()) FMemo = Value->FMemo;
  if (FCheckDate == NoDate) FCheckDate = Value->FCheckDate;
  if (FBlockColor == clDefault) FBlockColor = Value->FBlockColor;
  // Flags can be switched on by the header but not off, as false reads as "not given".
  FTodo = FTodo || Value->FTodo;
  FPHoliday = FPHoliday || Value->FPHoliday;
  // With a header rank of 3, an item of rank 1 becomes 3 and an item of rank 2 stays 2.
  if (FRank == 1) FRank = Value->FRank;
  --FQuietCount;
}

void TScheduleItem::DisMerge(TScheduleItem* Value) {
  if (!Value || Value == this || Value->IsError()) return;
  ++FQuietCount;
  FDate->DisMerge(Value->FDate.get());
  // The own object is tested first, because two missing ones compare as equal. For the parts
  // below, its presence also means that FObjects exists and can be used directly.
  if (FTime && SameTimeSets(FTime.get(), Value->FTime.get())) FTime.reset();
  if (Cond() && SameConds(Cond(), Value->Cond())) FObjects->Cond.reset();
  if (Disp() && SameDateSets(Disp(), Value->Disp())) FObjects->Disp.reset();
  if (DispTime() && SameTimeSets(DispTime(), Value->DispTime())) FObjects->DispTime.reset();
  if (ViewInfo() && Value->ViewInfo() && TViewInfo::EqualViewInfo(ViewInfo(), Value->ViewInfo()))
    FObjects->ViewInfo.reset();
  if (CheckMakeDate() && SameParts(CheckMakeDate(), Value->CheckMakeDate())) FObjects->CheckMakeDate.reset();
  if (AttachList() && SameStrings(AttachList(), Value->AttachList())) FObjects->Attach.reset();
  auto strip = [this, Value](TRareText Text) {
    // The test for a non-empty text keeps OwnRare from allocating a block when both texts are
    // empty.
    if (!(Rare().*Text).empty() && Rare().*Text == Value->Rare().*Text) (OwnRare().*Text).clear();
  };
  // Handled apart from strip because the loaded picture must go together with its name.
  if (!IconFileName().empty() && IconFileName() == Value->IconFileName()) {
    OwnRare().IconFileName.clear();
    if (FObjects) FObjects->OriginalIcon.reset();
  }
  strip(&RRareTexts::Option);
  strip(&RRareTexts::OptionDeath);
  strip(&RRareTexts::SaveFileName);
  strip(&RRareTexts::InputDialog);
  if (!FMemo.empty() && FMemo == Value->FMemo) FMemo.clear();
  strip(&RRareTexts::Comment);
  if (!(FCheckDate == NoDate) && FCheckDate == Value->FCheckDate) FCheckDate = NoDate;
  if (FBlockColor == Value->FBlockColor) FBlockColor = clDefault;
  if (FTodo && Value->FTodo) FTodo = false;
  if (FPHoliday && Value->FPHoliday) FPHoliday = false;
  // Undoes the merge: a rank of 3 that equals the header's goes back to 1. An equal rank the item
  // had itself goes too, and comes back when the same header is merged again.
  if (FRank != 1 && FRank == Value->FRank) FRank = 1;
  --FQuietCount;
}

void TScheduleItem::MergeProperty() {
  // A null property item needs no test here, as Merge returns on null; DisMerge does the same.
  if (TScheduleBookLink* book = Book()) Merge(book->ScheduleBookProperty());
}

void TScheduleItem::DisMergeProperty() {
  if (TScheduleBookLink* book = Book()) DisMerge(book->ScheduleBookProperty());
}

void TScheduleItem::SetFileNo(int32_t Value) {
  if (Value == GetFileNo()) return;
  // The order matters: the defaults merged earlier come out before the number changes, and new
  // ones go in after. Left in place, the old ones would look like the item's own values and keep
  // the new ones out.
  DisMergeProperty();
  TFileDataItem::SetFileNo(Value);
  MergeProperty();
}

// To-do and dates

void TScheduleItem::SetChecked(bool Value) {
  // The check and the copy it makes for the next time are one step. The copy is made once the
  // check is done: its own changes would take the place of the check's in the record of the edit.
  TUndoGroup check;
  BeginUpdate();
  // Set for both values: unchecking removes the check date but leaves the entry a to-do.
  FTodo = true;
  if (!Value) {
    FCheckDate = NoDate;
  } else {
    FCheckDate = TodayDate;
    // A main date of TodayCodeDate is replaced by TodayDate, so that the entry carries the same
    // date as its check.
    if (FDate->GetMainDate() == TodayCodeDate) FDate->SetMainDate(TodayDate);
  }
  EndUpdate();
  if (Value && CheckMakeDate() && GetDataList()) AddNextCopy();
}

// The day of the next copy for a check on CheckDay: a relative rule counts its years, months and
// days from the check; any other rule is resolved against that day, its fixed fields kept. Then the
// rule's offset. NoDate when the rule names no real day.
static RDate NextCopyDate(const TDateParts& Rule, const RDate& CheckDay) {
  // For a check on 2024/3/10, a relative rule of one month gives 2024/4/10, and an offset of three
  // days then makes it 2024/4/13. The early return keeps the offset from being added to NoDate,
  // and the sum is checked again at the end.
  RDate next = Rule.IsRelative() ? IncDateBySpan(CheckDay, Rule.Date()) : ResolveDate(Rule.Date(), CheckDay, nullptr);
  if (next == NoDate) return NoDate;
  next = IncDateBySpan(next, Rule.Icmt());
  return CheckDate(next) == TDateCheck::ckValid ? next : NoDate;
}

void TScheduleItem::AddNextCopy() {
  // Needs a rule, a data list and a check date; SetChecked has made sure of all three. When no
  // date results, the user is told and nothing is added.
  const RDate next = NextCopyDate(*CheckMakeDate(), FCheckDate);
  if (next == NoDate) {
    ShowFilesMessage("「" + FCaption + "」の次の予定の日付 \"" + CheckMakeDate()->GetText() +
                     "\" から日付が決まらないため、次の予定は作りませんでした。");
    return;
  }
  auto* copy = dynamic_cast<TScheduleItem*>(GetDataList()->Add(std::string()));
  if (!copy) return;
  // The copy takes over the check date as well, so it is removed below to leave the new entry
  // open. The rule is copied too and stays, so checking the copy makes the next one in turn.
  copy->Assign(this);
  copy->BeginUpdate();
  copy->FCheckDate = NoDate;
  copy->FDate->SetMainDate(next);
  copy->EndUpdate();
}

void TScheduleItem::DragDate(const RDate& NewDate, const RDate& OldDate, int32_t NewDayCount, int32_t OldDayCount,
                             TTimeSet* TimeSet, TDragCommand DragCommand) {
  BeginUpdate();
  // A move is a delete followed by an add. The delete comes first because the ranges may overlap:
  // moving 3/5-3/7 to 3/6-3/8 the other way round would remove 3/6 and 3/7 again.
  if (DragCommand == dcMove || DragCommand == dcDelete) FDate->DeleteDate(OldDate, OldDayCount);
  if (DragCommand == dcMove || DragCommand == dcCopy) {
    std::string text = DateNumbersText(NewDate);
    // The number after "~+" counts the days following the first: three days from 2024/3/5 give
    // "2024/3/5~+2".
    if (NewDayCount > 1) text += "~+" + IntToStr(NewDayCount - 1);
    FDate->Add(text);
    // With a time set, only the first set of the entry is overwritten. Without one the time list
    // is dropped, so the entry ends up without a time.
    if (TimeSet) {
      if (CreateTime()->GetCount() == 0) FTime->Add(std::string());
      FTime->GetItem(0)->Assign(TimeSet);
    } else {
      FTime.reset();
    }
  }
  EndUpdate();
}

void TScheduleItem::InputDates(const TDates& Dates) {
  // An empty choice leaves the present dates as they are instead of clearing them.
  if (Dates.empty()) return;
  BeginUpdate();
  FDate->Clear();
  size_t runStart = 0;
  // Joins consecutive days into runs. The loop goes one step past the end to write the last run,
  // and the size test keeps Dates[i] from being read there. 3/1, 3/2, 3/3, 3/7 give a run from 3/1
  // with "~+2" at i = 3 and 3/7 alone at i = 4. Day numbers let runs cross month ends; a repeated
  // or earlier date starts a new run, so the dates should come in ascending order.
  for (size_t i = 1; i <= Dates.size(); ++i) {
    if (i < Dates.size() && DateToMJD(Dates[i]) == DateToMJD(Dates[i - 1]) + 1) continue;
    std::string text = DateNumbersText(Dates[runStart]);
    if (i - 1 > runStart) text += "~+" + IntToStr(static_cast<int64_t>(i - 1 - runStart));
    FDate->Add(text);
    runStart = i;
  }
  EndUpdate();
}

// Order

int CompareScheduleItems(TDataItem* Item1, TDataItem* Item2) {
  auto* a = ItemAs<TScheduleItem>(Item1);
  auto* b = ItemAs<TScheduleItem>(Item2);
  // Items of another type compare as equal to everything, which leaves their order to the sort.
  if (!a || !b) return 0;
  auto cmp = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
  // Entries that are not to-dos come first, since false is less than true; then lower ranks, then
  // earlier start dates.
  if (int c = cmp(a->Todo(), b->Todo())) return c;
  if (int c = cmp(a->Rank(), b->Rank())) return c;
  auto startDate = [](TScheduleItem* Item) {
    TDateSet* set = Item->Date()->GetItem(0);
    // An entry without a date set is ordered by the parts of NoDate.
    return set ? set->StartDateParts()->Date() : NoDate;
  };
  const RDate da = startDate(a), db = startDate(b);
  if (int c = cmp(da.Year, db.Year)) return c;
  if (int c = cmp(da.Month, db.Month)) return c;
  if (int c = cmp(da.Day, db.Day)) return c;
  // On the same day, entries without a time list precede those with one. Start times are compared
  // only if both lists hold a set, as item 0 is read without a null test.
  if (int c = cmp(a->Time() != nullptr, b->Time() != nullptr)) return c;
  if (a->Time() && b->Time() && a->Time()->GetCount() > 0 && b->Time()->GetCount() > 0) {
    const RTime ta = a->Time()->GetItem(0)->StartTimeParts()->Time();
    const RTime tb = b->Time()->GetItem(0)->StartTimeParts()->Time();
    if (int c = cmp(ta.Hour, tb.Hour)) return c;
    if (int c = cmp(ta.Min, tb.Min)) return c;
  }
  // Equal items keep their order through the stable sort of the list; their positions move while
  // the sort runs and would break the ordering.
  return 0;
}
