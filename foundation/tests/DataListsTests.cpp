#include <gtest/gtest.h>

#include <climits>

#include "foundation/text/CommaTexts.h"
#include "foundation/model/DataLists.h"

namespace {

// An item holding one text value; its text form is the value, its fields the value's words.
class TTextItem : public TDataItem {
public:
  using TDataItem::TDataItem;
  std::string GetText() override { return FValue; }
  std::string GetDisplayName() override { return "<" + FValue + ">"; }
  std::string GetFieldText(int32_t FieldNo) override {
    if (FieldNo == 0) return FValue;
    if (FieldNo == 1 && !FValue.empty()) return "second field";
    return "@@@";
  }
  void SetValue(const std::string& V) {
    if (V == FValue) return;
    Changing(0);
    FValue = V;
    Changed(0);
  }
  long double SortValue = 0;
  long double GetSortValue() override { return SortValue; }

protected:
  void ReadText(const std::string& S) override {
    if (S == "bad") throw Exception("bad entry");
    SetValue(S);
  }
  void AssignData(TDataItem* Source) override { SetValue(Source->GetText()); }

private:
  std::string FValue;
};

class TOtherItem : public TDataItem {
public:
  using TDataItem::TDataItem;
};

class TTextList : public TDataList {
public:
  TTextList() : TDataList(TDataItemClass::Of<TTextItem>()) {}
  TTextItem* Item(int32_t i) { return static_cast<TTextItem*>(GetItem(i)); }
  std::vector<std::string> Log;

protected:
  void ItemAdded(TDataItem* Item) override { Log.push_back("added " + Item->GetText()); }
  void ItemRemoved(TDataItem* Item) override { Log.push_back("removed " + Item->GetText()); }
  void SetingDone() override { Log.push_back("done"); }
};

// Records the list's and an item's events as text.
struct TEventLog {
  std::vector<std::string> Lines;
  void Watch(TDataList* list) {
    list->Events().OnChanging = [this](TObject* s) { Lines.push_back(std::string("list changing ") + (s ? "item" : "null")); };
    list->Events().OnChange = [this](TObject* s) { Lines.push_back(std::string("list changed ") + (s ? "item" : "null")); };
    list->Events().OnSetingDone = [this](TObject*) { Lines.push_back("list seting done"); };
  }
  void Watch(TDataItem* item) {
    item->Events().OnChanging = [this](TDataItem*, int32_t v) { Lines.push_back("item changing " + std::to_string(v)); };
    item->Events().OnChange = [this](TDataItem*, int32_t v) { Lines.push_back("item changed " + std::to_string(v)); };
    item->Events().OnSetingDone = [this](TObject*) { Lines.push_back("item seting done"); };
  }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(DataItem, IdsAreUniqueAndIncreasing) {
  TOwned<TTextList> list(New<TTextList>());
  const int32_t before = LastDataItemID;
  TDataItem* a = list->Add("a");
  TDataItem* b = list->CreateItem();
  list->SetCount(3);
  EXPECT_EQ(a->ID(), before + 1);
  EXPECT_EQ(b->ID(), before + 2);
  EXPECT_EQ(list->GetItem(1)->ID(), before + 3);
  EXPECT_EQ(list->GetItem(2)->ID(), before + 4);
  EXPECT_EQ(list->GetItem(2)->DataList(), list.get());
  b->Free();
}

TEST(DataItem, SingleChangeNotifiesItemThenList) {
  TOwned<TTextList> list(New<TTextList>());
  auto* item = static_cast<TTextItem*>(list->Add("a"));
  TEventLog log;
  log.Watch(list.get());
  log.Watch(item);
  item->SetValue("b");
  item->SetValue("b");  // no change, no events
  EXPECT_EQ(log.Lines, (Lines{"item changing 0", "list changing item", "item changed 0", "list changed item"}));
}

TEST(DataItem, EventsAreHeldOnlyOnceSetAndFireUntilCleared) {
  TOwned<TTextList> list(New<TTextList>());
  auto* item = static_cast<TTextItem*>(list->Add("a"));
  item->SetValue("b");
  EXPECT_EQ(item->EventsIfAny(), nullptr);
  int calls = 0;
  item->Events().OnChange = [&calls](TDataItem*, int32_t ValueNo) { calls += 1 + ValueNo; };
  item->SetValue("c");
  EXPECT_EQ(calls, 1);
  ASSERT_NE(item->EventsIfAny(), nullptr);
  item->Events().OnChange = nullptr;
  item->SetValue("d");
  EXPECT_EQ(calls, 1);
}

namespace {

// An item that records the list it sees while it is being made.
class TWatchingItem : public TDataItem {
public:
  explicit TWatchingItem(TDataList* List) : TDataItem(List) { Seen.push_back(DataList()); }
  std::vector<TDataList*> Seen;

protected:
  void CreateObjects() override { Seen.push_back(DataList()); }
  void AfterCreate() override { Seen.push_back(DataList()); }
};

}  // namespace

TEST(DataItem, JoinsTheConstructorsListOnlyOnceMadeWhole) {
  TOwned<TTextList> list(New<TTextList>());
  TWatchingItem* item = New<TWatchingItem>(list.get());
  EXPECT_EQ(item->Seen, (std::vector<TDataList*>{nullptr, nullptr, list.get()}));
  EXPECT_EQ(item->GetIndex(), 0);
  EXPECT_EQ(list->Log, (std::vector<std::string>{"added "}));
  // Deleted without Free it leaves the list, and an item deleted before it joins leaves it alone.
  delete item;
  EXPECT_EQ(list->GetCount(), 0);
  delete new TWatchingItem(list.get());
  EXPECT_EQ(list->GetCount(), 0);
}

TEST(DataItem, UpdateAndSetingBracketsReportOneChange) {
  TOwned<TTextList> list(New<TTextList>());
  auto* item = static_cast<TTextItem*>(list->Add("a"));
  TEventLog log;
  log.Watch(list.get());
  log.Watch(item);
  item->BeginUpdate();
  item->BeginSeting();
  item->SetValue("b");
  item->SetValue("c");
  item->EndSeting();
  item->EndUpdate();
  // The seting bracket closes inside the update bracket: its done event comes first.
  EXPECT_EQ(log.Lines, (Lines{"item changing -1", "list changing item", "item seting done", "item changed -1",
                              "list changed item"}));

  log.Lines.clear();
  item->SetText("d");
  EXPECT_EQ(log.Lines, (Lines{"item changing -1", "list changing item", "item changed -1", "list changed item",
                              "item seting done"}));
}

TEST(DataItem, ChangeInsideListBatchIsSilent) {
  TOwned<TTextList> list(New<TTextList>());
  auto* item = static_cast<TTextItem*>(list->Add("a"));
  TEventLog log;
  log.Watch(list.get());
  log.Watch(item);
  list->BeginSeting();
  item->SetValue("b");
  item->SetText("c");
  list->EndSeting();
  EXPECT_EQ(log.Lines, (Lines{"list seting done"}));
}

TEST(DataList, AddSplitsLinesAndNotifiesOnce) {
  TOwned<TTextList> list(New<TTextList>());
  TEventLog log;
  log.Watch(list.get());
  TDataItem* last = list->Add("a\r\n\r\nb");
  EXPECT_EQ(list->Count(), 3);
  EXPECT_EQ(last, list->GetItem(2));
  EXPECT_EQ(list->GetItem(1)->GetText(), "");
  EXPECT_EQ(log.Lines, (Lines{"list changing null", "list changed item"}));
  EXPECT_EQ(list->Log, (Lines{"added ", "added ", "added "}));  // added before their texts are set
  EXPECT_EQ(list->Add("")->GetText(), "");
  EXPECT_EQ(list->Count(), 4);
}

TEST(DataList, AttachAndDetachEvents) {
  TOwned<TTextList> list(New<TTextList>());
  TOwned<TTextList> other(New<TTextList>());
  auto* item = static_cast<TTextItem*>(list->Add("x"));
  TEventLog log;
  log.Watch(list.get());
  other->AddItem(item);
  EXPECT_EQ(list->Count(), 0);
  EXPECT_EQ(other->Count(), 1);
  EXPECT_EQ(item->DataList(), other.get());
  EXPECT_EQ(log.Lines, (Lines{"list changing item", "list changed null"}));
  EXPECT_EQ(list->Status(), dlNone);

  TDataItem* foreign = New<TOtherItem>(nullptr);
  other->AddItem(foreign);
  EXPECT_EQ(foreign->DataList(), nullptr);
  foreign->Free();
}

TEST(DataList, FreeingItemsTakesThemOut) {
  TTextList* list = New<TTextList>();
  list->Add("a");
  list->Add("b");
  list->GetItem(0)->Free();
  EXPECT_EQ(list->Count(), 1);
  EXPECT_EQ(list->GetItem(0)->GetText(), "b");
  list->Add("c");
  list->Log.clear();
  TEventLog log;
  log.Watch(list);
  std::vector<std::string>* removedLog = &list->Log;
  (void)removedLog;
  list->Free();  // frees the items, firing no events
  EXPECT_TRUE(log.Lines.empty());
}

TEST(DataList, DestructionRunsRemovedHooksForEveryItem) {
  std::vector<std::string> seen;
  struct TWatchList : TTextList {
    std::vector<std::string>* Seen = nullptr;
    void ItemRemoved(TDataItem* Item) override { Seen->push_back(Item->GetText()); }
  };
  TWatchList* list = New<TWatchList>();
  list->Seen = &seen;
  list->Add("a");
  list->Add("b");
  list->Free();
  EXPECT_EQ(seen, (Lines{"b", "a"}));
}

TEST(DataList, SetCountFiresNothing) {
  TOwned<TTextList> list(New<TTextList>());
  TEventLog log;
  log.Watch(list.get());
  list->SetCount(3);
  EXPECT_EQ(list->Count(), 3);
  EXPECT_TRUE(list->Log.empty());
  EXPECT_TRUE(log.Lines.empty());
  list->SetCount(1);
  EXPECT_EQ(list->Count(), 1);
}

TEST(DataList, CommaTextRoundTrip) {
  TOwned<TTextList> list(New<TTextList>());
  const std::vector<std::string> values = {"", "plain", "with blank", "a,b", "say \"hi\"", "ctl\x01", "表", "ソ"};
  for (const auto& v : values) static_cast<TTextItem*>(list->Add(""))->SetValue(v);
  const std::string text = list->GetText();
  TOwned<TTextList> back(New<TTextList>());
  back->SetText(text);
  ASSERT_EQ(back->Count(), static_cast<int32_t>(values.size()));
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(back->GetItem(i)->GetText(), values[i]);
  EXPECT_TRUE(back->Equals(list.get()));
}

// Plain texts are split at their commas without a string list: they must come out as the comma
// text of a string list gives them, blanks, quotes and double-byte characters included.
TEST(DataList, CommaEntriesAreThoseOfTheCommaText) {
  const std::vector<std::string> texts = {"",      "1",     "1,2",  "5/3,Mo2,Fr_", "a,",    ",a",  "a,,b",
                                          ",",     ",,",    "a b,c", "\"x,y\",z",   " a, b ", "表,ソ", "2026/1/1~2026/1/3"};
  for (const std::string& text : texts) {
    TStringList list;
    list.SetCommaText(text);
    std::vector<std::string> expected;
    for (int32_t i = 0; i < list.GetCount(); ++i) expected.push_back(list.Get(i));
    EXPECT_EQ(CommaEntries(text), expected) << text;
  }
}

TEST(DataList, SetTextNumbersTheFailingEntry) {
  TOwned<TTextList> list(New<TTextList>());
  try {
    list->SetText("a,b,bad,c");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.HelpContext(), 3);
  }
  EXPECT_EQ(list->Count(), 3);  // the entries before it stay, with the failed one
  EXPECT_FALSE(list->GetSeting());
}

TEST(DataList, SortKeepsCreationOrderForEqualKeys) {
  TOwned<TTextList> list(New<TTextList>());
  for (const char* s : {"b", "a", "b", "a"}) list->Add(s);
  const int32_t firstB = list->GetItem(0)->ID(), secondB = list->GetItem(2)->ID();
  int sorted = 0;
  list->Events().OnSorted = [&](TObject*) { ++sorted; };
  list->Sort();
  EXPECT_EQ(sorted, 1);
  EXPECT_EQ(list->GetItem(2)->ID(), firstB);
  EXPECT_EQ(list->GetItem(3)->ID(), secondB);
  list->Item(0)->SortValue = 5;  // numeric key first
  list->Sort();
  EXPECT_EQ(list->GetItem(3)->GetText(), "a");

  TOwned<TTextList> one(New<TTextList>());
  one->Add("x");
  one->Events().OnSorted = [&](TObject*) { ++sorted; };
  one->Sort();
  EXPECT_EQ(sorted, 2);
}

TEST(DataList, FindIndex) {
  TOwned<TTextList> list(New<TTextList>());
  list->Add("apple");
  list->Add("ア");
  EXPECT_EQ(list->FindIndex(INT32_MAX, ""), -1);
  EXPECT_EQ(list->Find("pp"), 0);
  EXPECT_EQ(list->Find("A"), -1);  // the trail byte of ア
  EXPECT_EQ(list->Find(1), 1);
  EXPECT_EQ(list->FindItem(7), nullptr);
  EXPECT_EQ(list->FindID(list->GetItem(1)->ID()), list->GetItem(1));
}

TEST(DataList, AssignKeepsOwnItems) {
  TOwned<TTextList> a(New<TTextList>()), b(New<TTextList>());
  a->Add("1");
  const int32_t id = a->GetItem(0)->ID();
  b->Add("x");
  b->Add("y");
  b->Add("z");
  a->Assign(b.get());
  EXPECT_EQ(a->Count(), 3);
  EXPECT_EQ(a->GetItem(0)->ID(), id);
  EXPECT_TRUE(a->Equals(b.get()));
  b->SetCount(1);
  a->Assign(b.get());
  EXPECT_EQ(a->Count(), 1);
  EXPECT_EQ(a->GetItem(0)->ID(), id);
  TOwned<TTextList> e1(New<TTextList>()), e2(New<TTextList>());
  EXPECT_TRUE(e1->Equals(e2.get()));
  EXPECT_FALSE(e1->Equals(nullptr));
}

TEST(DataList, IndexesAndTexts) {
  TOwned<TTextList> list(New<TTextList>());
  list->Add("a");
  list->Add("b");
  TDataItem* c = list->Insert(0, "c");
  EXPECT_EQ(c->GetIndex(), 0);
  TEventLog log;
  log.Watch(list.get());
  c->SetIndex(2);
  EXPECT_TRUE(log.Lines.empty());
  EXPECT_EQ(list->GetItem(2), c);
  EXPECT_EQ(list->GetItem(-1), nullptr);
  EXPECT_EQ(list->GetItem(3), nullptr);
  list->Delete(9);
  TStrings* first = list->GetTexts();
  EXPECT_EQ(first->GetText(), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(list->DisplayNames(), first);
  EXPECT_EQ(first->Get(0), "<a>");
  EXPECT_EQ(list->GetCommaTexts()->Get(0), "a,\"second field\"");
  list->Exchange(0, 5);  // out of range: nothing
  list->Exchange(0, 1);
  EXPECT_EQ(list->GetItem(0)->GetText(), "b");
}

TEST(DataItem, LinkedStringsReportItemChanges) {
  TOwned<TTextList> list(New<TTextList>());
  TDataItem* item = list->Add("a");
  TEventLog log;
  log.Watch(item);
  TOwned<TStringList> strings(item->CreateLinkedStrings());
  strings->Add("x");
  EXPECT_EQ(log.Lines, (Lines{"item changing -1", "item changed -1"}));
}
