/*
 * Implements the change protocol, ownership and text forms that value objects and their lists
 * share. An item joins its list in AfterConstruction and leaves it in BeforeDestruction; both go
 * through SetDataList to the list's AttachItem and DetachItem, which keep FItems and the item's
 * FDataList in step. A change climbs from the item to its own listener, then to its list, then to
 * the item that owns that list, and so on up. Nested counters on both sides mute that path, so
 * Begin and End calls must pair, also when an error is thrown.
 */
#include "foundation/model/DataLists.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "foundation/text/CommaTexts.h"
#include "platform/system/WorkProgress.h"
#include "platform/system/BlockStores.h"
#include "foundation/text/Strs.h"
#include "platform/system/Prefetch.h"
#include "platform/system/SysUtils.h"

std::atomic<int32_t> LastDataItemID{0};

namespace {

// The next item ID. The workers of a spread analysis (the threads that hold a store slot) each
// take a run of IDs at once and give them out in turn, so that the threads making hundreds of
// thousands of pieces side by side do not meet at the counter for each.
int32_t NextDataItemID() {
  constexpr int32_t Run = 4096;
  thread_local int32_t next = 0;
  thread_local int32_t end = 0;
  // A thread without a store slot takes single IDs, so its items are numbered in the order they
  // are made. Items made by different workers may have IDs that do not follow the time of their
  // making.
  if (ThreadStoreSlot == 0) return ++LastDataItemID;
  if (next == end) {
    // fetch_add gives the value before the addition: with the counter at 10, next becomes 11 and
    // end 4107, so this thread gives out 11 to 4106 and the counter already stands at 4106 for the
    // others.
    next = LastDataItemID.fetch_add(Run) + 1;
    end = next + Run;
  }
  return next++;
}

// The event blocks of the data items that have one.
std::unordered_map<const TDataItem*, std::unique_ptr<TDataItemEvents>>& EventBlocks() {
  // The table is made with new and never destroyed, so an item that goes during program exit can
  // still take its block out of it.
  static auto* blocks = new std::unordered_map<const TDataItem*, std::unique_ptr<TDataItemEvents>>();
  return *blocks;
}

// One copy of each kind of list (item class and order) for all the lists of that kind. Lists are
// made on several threads at once (the items of a large file read side by side), and the kinds are
// few: they stand in a table that only grows, read without a lock, and a new kind is added under
// one.
template <class T>
const T* SharedKind(const TDataItemClass& Class, TListSortCompare Compare) {
  constexpr size_t MaxKinds = 256;
  static std::array<std::atomic<const T*>, MaxKinds> kinds{};
  static std::atomic<size_t> count{0};
  static std::mutex adding;
  auto find = [&](size_t From, size_t To) -> const T* {
    for (size_t i = From; i < To; ++i) {
      const T* k = kinds[i].load(std::memory_order_relaxed);
      // The == of TDataItemClass looks at Create alone, so Accepts is compared here as well.
      if (k->ItemClass == Class && k->ItemClass.Accepts == Class.Accepts && k->Compare == Compare) return k;
    }
    return nullptr;
  };
  // Pairs with the release store of count below: every slot under the count read here is already
  // filled, which is why the slots themselves can be read relaxed.
  const size_t known = count.load(std::memory_order_acquire);
  if (const T* k = find(0, known)) return k;
  const std::lock_guard<std::mutex> lock(adding);
  const size_t now = count.load(std::memory_order_relaxed);
  // Another thread may have added the same kind between the first search and the lock. Only the
  // slots from known to now are new, so only they are searched.
  if (const T* k = find(known, now)) return k;
  if (now == MaxKinds) throw std::length_error("too many kinds of list");
  // Never freed: lists hold the plain pointer for as long as they live.
  const T* made = new T{Class, Compare};
  kinds[now].store(made, std::memory_order_relaxed);
  // The count goes up only after the slot is filled; the other way round, a reader without the
  // lock could meet a null slot.
  count.store(now + 1, std::memory_order_release);
  return made;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TDataItems

void TDataItems::Reallocate(size_t Capacity) {
  // The array of a large book's items is megabytes long: it takes huge pages where it can.
  TDataItem** room = Capacity <= 1 ? nullptr : static_cast<TDataItem**>(TakeLargeRoom(Capacity * sizeof(TDataItem*)));
  // FOne and FMany share one place. A single item is therefore kept in a local until Release has
  // read FMany for the old heap array, and only then written. Capacity must be at least FSize, as
  // all items are copied.
  TDataItem* one = nullptr;
  TDataItem** to = room ? room : &one;
  std::copy(begin(), end(), to);
  Release();
  if (room)
    FMany = room;
  else
    FOne = one;
  FCapacity = static_cast<uint32_t>(std::max<size_t>(Capacity, 1));
}

void TDataItems::Release() {
  // A capacity above 1 is the sole sign that FMany is the valid member. Only the array is given
  // back; the items in it are not freed.
  if (FCapacity > 1) GiveLargeRoom(FMany, FCapacity * sizeof(TDataItem*));
  FCapacity = 1;
}

// ---------------------------------------------------------------------------------------------
// TDataItem

TDataItem::TDataItem(TDataList* DataList) : FDataList(DataList), FJoinPending(DataList != nullptr) {
  FID = NextDataItemID();
}

// With FDataList back to null, SetDataList does not try to detach the item from a list that never
// held it.
void TDataItem::DropPendingList() {
  if (!FJoinPending) return;
  FJoinPending = false;
  FDataList = nullptr;
}

// The sub-objects are made before Clear, which may reset them, and the item joins its list only
// after that, so the list's ItemAdded meets an item with its default values.
void TDataItem::AfterConstruction() {
  CreateObjects();
  Clear();
  TDataList* list = FJoinPending ? FDataList : nullptr;
  DropPendingList();
  // The flag is still false here, so joining fires the list's notifications but not the item's.
  SetDataList(list);
  AfterCreate();
  FCanReflectChange = true;
}

// The item leaves its list first, so that ItemRemoved and the listeners can still read its
// sub-objects.
void TDataItem::BeforeDestruction() {
  SetDataList(nullptr);
  DestroyObjects();
}

TDataItem::~TDataItem() {
  // Deleted without Free: leave the list without notifications rather than dangle in it.
  if (TDataList* list = GetDataList()) list->RemoveSilently(this);
  // The table is keyed by address: a block left behind would be found by a later item made at the
  // same place.
  if (FHasEvents) EventBlocks().erase(this);
}

long double TDataItem::GetSortValue() { return 0; }

std::string TDataItem::GetSortText() { return GetText(); }

std::string TDataItem::GetDisplayName() { return std::string(); }

std::string TDataItem::GetText() { return std::string(); }

std::string TDataItem::GetFieldText(int32_t /*FieldNo*/) { return "@@@"; }

void TDataItem::SetFieldText(int32_t /*FieldNo*/, const std::string& /*S*/) {}

// Asks for fields 0, 1, 2 and on until "@@@" comes, so an override of GetFieldText must give that
// answer at some number or the loop does not end. A real field with that text would cut the rest
// off.
std::string TDataItem::GetCommaText() {
  TStringList fields;
  for (int32_t i = 0;; ++i) {
    const std::string s = GetFieldText(i);
    if (s == "@@@") break;
    fields.Add(s);
  }
  return fields.GetCommaText();
}

// The values that ReadText sets give no notices of their own; listeners hear one change before and
// one after. EndSeting also runs on an error, which keeps the counters paired, and the error then
// goes on to the caller.
void TDataItem::SetText(const std::string& S) {
  BeginSeting();
  try {
    ReadText(S);
  } catch (...) {
    EndSeting();
    throw;
  }
  EndSeting();
}

bool TDataItem::Equals(TDataItem* Value) { return Value && GetText() == Value->GetText(); }

bool TDataItem::Finded(const std::string& S) { return PosText(S, GetText()) > 0; }

// An item in no list has index -1 and so answers to -1.
bool TDataItem::Finded(int32_t N) { return N == GetIndex(); }

void TDataItem::Clear() {}

void TDataItem::Assign(TDataItem* Source) {
  if (!Source) return;
  BeginSeting();
  try {
    AssignData(Source);
  } catch (...) {
    EndSeting();
    throw;
  }
  EndSeting();
}

// Walks the list from the front, so asking every item of a long list for its index costs the
// square of its length.
int32_t TDataItem::GetIndex() const {
  const TDataList* list = GetDataList();
  if (!list) return -1;
  const auto& items = list->FItems;
  const auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : static_cast<int32_t>(it - items.begin());
}

// NewIndex is the place the item has afterwards: moving A to 2 in A, B, C first leaves B, C and
// then gives B, C, A. An index outside the list changes nothing, and no notice is given.
void TDataItem::SetIndex(int32_t NewIndex) {
  TDataList* list = GetDataList();
  if (!list || list->GetCount() < 2) return;
  const int32_t cur = GetIndex();
  if (cur < 0 || NewIndex == cur || NewIndex < 0 || NewIndex >= list->GetCount()) return;
  auto& items = list->FItems;
  items.erase(items.begin() + cur);
  items.insert(items.begin() + NewIndex, this);
}

void TDataItem::SetDataList(TDataList* List) {
  // Set while it is being made, the item no longer waits to join the constructor's list.
  DropPendingList();
  if (List == FDataList) return;
  // The old list lets go before the new one takes the item, so it never stands in two lists.
  // DetachItem and AttachItem set FDataList themselves.
  if (FDataList) FDataList->DetachItem(this);
  if (List) List->AttachItem(this);
}

bool TDataItem::GetCanReflectChange() const {
  // A muted list mutes its items too, which is how one BeginSeting on a list quiets all that
  // happens inside it.
  return FUpdateCount == 0 && FSetingCount == 0 && FCanReflectChange &&
         (!FDataList || FDataList->GetCanReflectChange());
}

void TDataItem::Changing(int32_t ValueNo) {
  if (!GetCanReflectChange()) return;
  // The item's own listener hears the number of the value; the list is told only which item it is.
  if (const TDataItemEvents* events = EventsIfAny(); events && events->OnChanging) events->OnChanging(this, ValueNo);
  if (FDataList) FDataList->ItemChanging(this);
}

void TDataItem::Changed(int32_t ValueNo) {
  if (!GetCanReflectChange()) return;
  if (const TDataItemEvents* events = EventsIfAny(); events && events->OnChange) events->OnChange(this, ValueNo);
  if (FDataList) FDataList->ItemChanged(this);
}

void TDataItem::BeginUpdate() {
  // The notice must come before the counter goes up, as a counter above 0 mutes it. In nested
  // calls only the outermost one gives a notice.
  if (GetCanReflectChange()) Changing(-1);
  ++FUpdateCount;
}

void TDataItem::EndUpdate() {
  --FUpdateCount;
  if (GetCanReflectChange()) Changed(-1);
}

void TDataItem::BeginSeting() {
  // BeginUpdate runs before FSetingCount goes up, or its notice would be muted. EndSeting repeats
  // this test to decide on EndUpdate, so the answer must not change in between: muting or unmuting
  // the list halfway would leave FUpdateCount unbalanced.
  if (FSetingCount == 0 && FCanReflectChange && (!FDataList || FDataList->GetCanReflectChange())) BeginUpdate();
  ++FSetingCount;
}

void TDataItem::EndSeting() {
  --FSetingCount;
  if (FSetingCount == 0 && FCanReflectChange && (!FDataList || FDataList->GetCanReflectChange())) {
    EndUpdate();
    // Comes after the Changed notice of EndUpdate. Under a muted list neither of the two is given.
    if (const TDataItemEvents* events = EventsIfAny(); events && events->OnSetingDone) events->OnSetingDone(this);
  }
}

TDataItemEvents& TDataItem::Events() {
  std::unique_ptr<TDataItemEvents>& events = EventBlocks()[this];
  if (!events) events = std::make_unique<TDataItemEvents>();
  FHasEvents = true;
  return *events;
}

const TDataItemEvents* TDataItem::EventsIfAny() const {
  // The flag spares items without events the lookup; when it is set the entry exists, so the
  // result of find needs no check.
  return FHasEvents ? EventBlocks().find(this)->second.get() : nullptr;
}

void TDataItem::DoChangingAll(TObject* /*Sender*/) { Changing(-1); }

void TDataItem::DoChangedAll(TObject* /*Sender*/) { Changed(-1); }

TStringList* TDataItem::CreateLinkedStrings() {
  TStringList* list = New<TStringList>();
  // Both handlers hold a plain pointer to the item, so the string list must be freed or unhooked
  // before the item goes.
  list->OnChanging = [this](TObject* sender) { DoChangingAll(sender); };
  list->OnChange = [this](TObject* sender) { DoChangedAll(sender); };
  return list;
}

// ---------------------------------------------------------------------------------------------
// TDataList

int DefaultCompareDataItem(TDataItem* Item1, TDataItem* Item2) {
  // A null item counts as equal to anything.
  if (!Item1 || !Item2) return 0;
  const long double v1 = Item1->GetSortValue(), v2 = Item2->GetSortValue();
  if (v1 < v2) return -1;
  if (v1 > v2) return 1;
  const int t = CompareTextLocale(Item1->GetSortText(), Item2->GetSortText());
  if (t != 0) return t;
  if (Item1->ID() < Item2->ID()) return -1;
  if (Item1->ID() > Item2->ID()) return 1;
  return 0;
}

TDataList::TDataList(TDataItemClass DataItemClass)
    : FKind(SharedKind<RListKind>(DataItemClass, DefaultCompareDataItem)), FCanReflectChange(true) {}

TDataList::TDataList() : TDataList(TDataItemClass::Of<TDataItem>()) {}

// Change notices are muted, but ItemRemoved still runs for items that leave one by one, and here
// the derived list still exists to hear it.
void TDataList::BeforeDestruction() {
  FCanReflectChange = false;
  FreeItems();
}

TDataList::~TDataList() {
  // Released without Free: the items still go, silently.
  FCanReflectChange = false;
  while (!FItems.empty()) {
    TDataItem* item = FItems.back();
    FItems.pop_back();
    // With no list named, the item does not try to detach itself from the list being destroyed.
    item->FDataList = nullptr;
    item->Free();
  }
}

TDataItem* TDataList::CreateItem() { return FKind->ItemClass.Create(nullptr); }

void TDataList::SetCount(int32_t NewCount) {
  if (NewCount < 0) NewCount = 0;
  if (NewCount == GetCount()) return;
  if (NewCount < GetCount()) {
    // Each Free takes its item out of FItems through DetachItem. The count is read again at each
    // step, as freeing one item may take others along.
    for (int32_t i = GetCount() - 1; i >= NewCount; --i)
      if (i < GetCount()) FItems[i]->Free();
    return;
  }
  FItems.reserve(NewCount);
  while (GetCount() < NewCount) {
    TDataItem* item = FKind->ItemClass.Create(nullptr);
    // The item is put in by hand: AttachItem does not run, so there is neither an ItemAdded call
    // nor a change notice for items made here.
    item->FDataList = this;
    FItems.push_back(item);
  }
}

// Copies the values of Item into the item already at Index; the caller keeps Item.
void TDataList::SetItem(int32_t Index, TDataItem* Item) {
  if (TDataItem* own = GetItem(Index)) own->Assign(Item);
}

// Text with a carriage return gives one item for each of its lines, and the last one is returned.
// The update bracket turns the joining and reading of all of them into one notice before and one
// after. An item whose text fails to read stays in the list.
TDataItem* TDataList::Add(const std::string& S) {
  FStatus = dlAdding;
  BeginUpdate(nullptr);
  TDataItem* last = nullptr;
  try {
    if (S.find('\r') != std::string::npos) {
      TStringList lines;
      lines.SetText(S);
      for (int32_t i = 0; i < lines.GetCount(); ++i) {
        last = FKind->ItemClass.Create(this);
        last->SetText(lines.Get(i));
      }
    } else {
      last = FKind->ItemClass.Create(this);
      if (!S.empty()) last->SetText(S);
    }
  } catch (...) {
    EndUpdate(last);
    FStatus = dlNone;
    throw;
  }
  // The closing notice goes out while the status is still dlAdding, so a listener can tell an
  // addition from another change.
  EndUpdate(last);
  FStatus = dlNone;
  return last;
}

TDataItem* TDataList::Insert(int32_t Index, const std::string& S) {
  TDataItem* item = FKind->ItemClass.Create(this);
  // The item has joined at the end and moves from there; an Index outside the list leaves it last.
  item->SetIndex(Index);
  if (!S.empty()) item->SetText(S);
  return item;
}

void TDataList::AddItem(TDataItem* Item) {
  // An item of another class, or null, is passed over without an error. An accepted one leaves its
  // former list and belongs to this one.
  if (Item && FKind->ItemClass.Accepts(Item)) Item->SetDataList(this);
}

void TDataList::Delete(int32_t Index) {
  if (TDataItem* item = GetItem(Index)) item->Free();
}

void TDataList::Clear() {
  BeginSeting();
  FreeItems();
  EndSeting();
}

void TDataList::AskAheadOfFree(const TDataItems& Items, int32_t Index) const {
  // Long lists were mostly made long before: each item is asked for some items ahead, and what it
  // holds (AheadOfFree) once the item itself is there.
  constexpr int32_t ItemAhead = 16;
  // At Index 100 item 84 is asked for, and what item 92 holds is asked for too. Item 92 itself was
  // asked for eight steps before, at Index 108, so reading it here should not wait.
  constexpr int32_t HeldAhead = 8;
  if (Index >= ItemAhead) PrefetchObject(Items[static_cast<size_t>(Index - ItemAhead)], 128);
  if (Index >= HeldAhead) AheadOfFree(Items[static_cast<size_t>(Index - HeldAhead)]);
}

void TDataList::FreeItems() {
  if (FItemsLeaveAtOnce) {
    FreeItemsAtOnce();
    return;
  }
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    // Freeing an item may remove others as well, so a position now past the end is skipped.
    if (i >= GetCount()) continue;
    AskAheadOfFree(FItems, i);
    FItems[i]->Free();
  }
  FItems.clear();
}

void TDataList::FreeItemsAtOnce() {
  TDataItems items;
  // The list is already empty while its items are freed. Nothing may join it until the swap back:
  // whatever FItems held by then would be dropped with the local array.
  items.swap(FItems);
  FreeTakenItems(items);
  // The room stays for the next items.
  items.clear();
  FItems.swap(items);
}

void TDataList::FreeTakenItems(TDataItems& Items) { FreeFromLast(Items); }

// Sets no FDataList, so HandItemsTo must have run on the source lists before. Runs of this list
// itself stay where they are, at the front, and so belong first in Runs.
void TDataList::TakeItemsFrom(const std::vector<RItemRun>& Runs) {
  size_t added = 0;
  for (const RItemRun& run : Runs)
    if (run.From != this) added += static_cast<size_t>(std::max(run.End - run.First, 0));
  FItems.reserve(FItems.size() + added);
  for (const RItemRun& run : Runs) {
    if (run.From == this) continue;
    for (int32_t i = run.First; i < run.End; ++i) {
      TDataItem* item = run.From->FItems[static_cast<size_t>(i)];
      FItems.push_back(item);
      ItemAdded(item);
    }
  }
  // Cleared only after all runs are copied, as one list may appear in several runs. The whole list
  // is emptied, so its runs together must cover every item or the rest would be lost.
  for (const RItemRun& run : Runs)
    if (run.From != this) run.From->FItems.clear();
}

void TDataList::HandItemsTo(TDataList& Owner) {
  // Until TakeItemsFrom has run, Owner does not hold these items yet and their GetIndex gives -1.
  for (TDataItem* item : FItems) item->FDataList = &Owner;
}

void TDataList::Exchange(int32_t Index1, int32_t Index2) {
  TDataItem* a = GetItem(Index1);
  TDataItem* b = GetItem(Index2);
  if (!a || !b) return;
  ItemChanging(a);
  ItemChanging(b);
  std::swap(FItems[Index1], FItems[Index2]);
  ItemChanged(FItems[Index1]);
  ItemChanged(FItems[Index2]);
}

// Frees items from the end or adds empty ones until the counts match, then copies value by value.
// Items that remain keep their address and ID: from 5 items to 3, the last two go and the first
// three are overwritten.
void TDataList::Assign(TDataList* Source) {
  if (!Source) return;
  BeginSeting();
  try {
    while (GetCount() > Source->GetCount()) FItems.back()->Free();
    while (GetCount() < Source->GetCount()) Add(std::string());
    for (int32_t i = 0; i < GetCount(); ++i) FItems[i]->Assign(Source->GetItem(i));
  } catch (...) {
    EndSeting();
    throw;
  }
  EndSeting();
}

bool TDataList::Equals(TDataList* Value) {
  if (!Value || Value->GetCount() != GetCount()) return false;
  for (int32_t i = 0; i < GetCount(); ++i)
    if (!FItems[i]->Equals(Value->GetItem(i))) return false;
  return true;
}

int32_t TDataList::FindIndex(int32_t N, const std::string& S) {
  // INT32_MAX and the empty text each mean that this key is not asked for. With both keys given,
  // the first item that answers to either one is found.
  if (N == INT32_MAX && S.empty()) return -1;
  for (int32_t i = 0; i < GetCount(); ++i) {
    TDataItem* item = FItems[i];
    if ((N != INT32_MAX && item->Finded(N)) || (!S.empty() && item->Finded(S))) return i;
  }
  return -1;
}

int32_t TDataList::Find(const std::string& S) { return FindIndex(INT32_MAX, S); }

int32_t TDataList::Find(int32_t N) { return FindIndex(N, std::string()); }

// A search without a match gives -1, which GetItem turns into null.
TDataItem* TDataList::FindItem(const std::string& S) { return GetItem(Find(S)); }

TDataItem* TDataList::FindItem(int32_t N) { return GetItem(Find(N)); }

TDataItem* TDataList::FindID(int32_t ID) {
  for (TDataItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

std::string TDataList::GetItemText(int32_t Index) {
  TDataItem* item = GetItem(Index);
  return item ? item->GetText() : std::string();
}

std::string TDataList::LineText(int32_t Index) { return GetItemText(Index); }

TDataList::RExtras& TDataList::Extras() {
  if (!FExtras) FExtras = std::make_unique<RExtras>();
  return *FExtras;
}

TStringList& TDataList::Texts() {
  RExtras& extras = Extras();
  if (!extras.Texts) extras.Texts.reset(New<TStringList>());
  return *extras.Texts;
}

void TDataList::ClearTexts() { Texts().Clear(); }

// The result is the list's own buffer, shared with GetText, GetCommaTexts and DisplayNames: each
// of these calls refills it, and it goes with the list. Callers must not free it, and should copy
// what they need for longer.
TStrings* TDataList::GetTexts() {
  ClearTexts();
  for (int32_t i = 0; i < GetCount(); ++i) Texts().Add(GetItemText(i));
  return &Texts();
}

std::string TDataList::GetText() { return GetTexts()->GetCommaText(); }

TStrings* TDataList::GetCommaTexts() {
  ClearTexts();
  for (TDataItem* item : FItems) {
    const std::string s = item->GetCommaText();
    // Items without a comma text are left out, so a line number here need not be the item's index.
    if (!s.empty()) Texts().Add(s);
  }
  return &Texts();
}

TStrings* TDataList::DisplayNames() {
  ClearTexts();
  for (TDataItem* item : FItems) Texts().Add(item->GetDisplayName());
  return &Texts();
}

void TDataList::SetText(const std::string& S) {
  BeginSeting();
  try {
    // The old items go before the new text is read; after an error the list holds what was read up
    // to then.
    Clear();
    const std::vector<std::string> entries = CommaEntries(S);
    for (size_t i = 0; i < entries.size(); ++i) {
      try {
        Add(entries[i]);
      } catch (Exception& e) {
        // The error carries the number of its entry, counted from 1: for the third entry i is 2
        // and the context 3. It is set only when the list holds more than one item by then.
        if (GetCount() > 1) e.SetHelpContext(static_cast<int32_t>(i) + 1);
        throw;
      }
    }
  } catch (...) {
    EndSeting();
    throw;
  }
  EndSeting();
}

void TDataList::SetTexts(TStrings* Strings) {
  if (!Strings) return;
  BeginSeting();
  try {
    // Clear and AddStrings open brackets of their own inside this one, so SetingDone runs once, at
    // the outermost end.
    Clear();
    AddStrings(Strings);
  } catch (...) {
    EndSeting();
    throw;
  }
  EndSeting();
}

void TDataList::AddStrings(TStrings* Strings) {
  if (!Strings) return;
  BeginSeting();
  try {
    FItems.reserve(FItems.size() + Strings->GetCount());
    // The progress call comes at i = 4095, 8191 and so on, once in every 4096 lines.
    for (int32_t i = 0; i < Strings->GetCount(); ++i) {
      // A long list lets the program show that it works and stop when asked.
      if ((i & 0xFFF) == 0xFFF) ReportWorkProgress("");
      AddText(Strings->Get(i), i);
    }
    FItems.shrink_to_fit();
  } catch (...) {
    EndSeting();
    throw;
  }
  EndSeting();
}

TDataItem* TDataList::AddText(const std::string& S, int32_t /*LineIndex*/) { return Add(S); }

TDataListEvents& TDataList::Events() {
  RExtras& extras = Extras();
  // A separate flag is needed because the extras are also made for the texts alone.
  extras.HasEvents = true;
  return extras.Events;
}

// Kinds are shared and constant, so the list changes to another one instead of writing to its own.
// The items stay as they are until Sort is called; a null Value makes Sort do nothing.
void TDataList::SetCompareDataItem(TListSortCompare Value) { FKind = SharedKind<RListKind>(FKind->ItemClass, Value); }

void TDataList::Sort() {
  const TListSortCompare compare = GetCompareDataItem();
  if (!compare || GetCount() < 2) return;
  // Stable, so items that compare as 0 keep their present order. No change notice is given, only
  // OnSorted, and that even while the list is muted.
  std::stable_sort(FItems.begin(), FItems.end(), [compare](TDataItem* a, TDataItem* b) { return compare(a, b) < 0; });
  if (const TDataListEvents* events = EventsIfAny(); events && events->OnSorted) events->OnSorted(this);
}

void TDataList::BeginSeting() { ++FSetingCount; }

void TDataList::EndSeting() {
  --FSetingCount;
  // Only the outermost end gets here, and the derived list's SetingDone runs before the listener
  // is called. Unlike an item, the list gives no OnChange of its own for the bracket.
  if (FSetingCount == 0) {
    SetingDone();
    if (const TDataListEvents* events = EventsIfAny(); events && events->OnSetingDone) events->OnSetingDone(this);
  }
}

void TDataList::BeginUpdate(TDataItem* Item) {
  ItemChanging(Item);
  ++FUpdateCount;
}

void TDataList::EndUpdate(TDataItem* Item) {
  --FUpdateCount;
  ItemChanged(Item);
}

void TDataList::ItemChanging(TDataItem* Item) {
  if (!GetCanReflectChange()) return;
  // The owner item passes this on as a change of itself, to its own listener and its own list,
  // which is how a change deep inside climbs to the top.
  if (FOwnerItem) FOwnerItem->DoChangingAll(Item);
  if (const TDataListEvents* events = EventsIfAny(); events && events->OnChanging) events->OnChanging(Item);
}

void TDataList::ItemChanged(TDataItem* Item) {
  if (!GetCanReflectChange()) return;
  if (FOwnerItem) FOwnerItem->DoChangedAll(Item);
  if (const TDataListEvents* events = EventsIfAny(); events && events->OnChange) events->OnChange(Item);
}

void TDataList::AttachItem(TDataItem* Item) {
  // Inside Add the status must stay dlAdding until Add itself ends, so it is reset only when this
  // call set it.
  const bool wasAdding = FStatus == dlAdding;
  FStatus = dlAdding;
  ItemChanging(nullptr);
  FItems.push_back(Item);
  Item->FDataList = this;
  ItemAdded(Item);
  ItemChanged(Item);
  if (!wasAdding) FStatus = dlNone;
}

void TDataList::DetachItem(TDataItem* Item) {
  FStatus = dlDeleting;
  ItemChanging(Item);
  // Runs while the item still stands in FItems and names this list, so an override can still ask
  // for its index. It runs for muted lists too.
  ItemRemoved(Item);
  // Lists free their items from the last, so look from the back.
  const auto it = std::find(FItems.rbegin(), FItems.rend(), Item);
  // base() of a reverse iterator points one place behind its element, hence the step on: for C in
  // A, B, C, next(it).base() points at C itself.
  if (it != FItems.rend()) FItems.erase(std::next(it).base());
  Item->FDataList = nullptr;
  ItemChanged(nullptr);
  FStatus = dlNone;
}

// Called from the item's destructor, when its derived part is already gone, so no hook or listener
// may be handed the item.
void TDataList::RemoveSilently(TDataItem* Item) {
  const auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it != FItems.end()) FItems.erase(it);
  Item->FDataList = nullptr;
}

std::string ListPositionText(const TDataItem* Item) {
  const TDataList* list = Item ? Item->GetDataList() : nullptr;
  // A null Item, an item in no list and the single item of a list all end here, so callers can put
  // the result in front of a message without a check.
  if (!list || list->GetCount() < 2) return std::string();
  return IntToStr(Item->GetIndex() + 1) + "番目の";
}

