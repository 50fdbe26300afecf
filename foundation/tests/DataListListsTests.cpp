#include <gtest/gtest.h>

#include <climits>

#include "foundation/model/DataListLists.h"
#include "foundation/tests/ValueItems.h"

namespace {

using TFindItem = TValueItemOf<TDataListItemItem>;
using Lines = std::vector<std::string>;

class TFruitList : public TDataListItem {
public:
  TFruitList() : TDataListItem(TDataItemClass::Of<TFindItem>()) {}
};

std::string FlagsOf(TFindDataList* list) {
  std::string s;
  for (int32_t i = 0; i < list->Count(); ++i) s += list->GetItem(i)->FindFlg() ? '1' : '0';
  return s;
}

Lines TextsOf(TStrings* strings) { return strings->Strings(); }

struct DataListListTest : testing::Test {
  // Lists titled "A", "B", "C" holding the given texts.
  void Fill(const std::vector<std::string>& texts) {
    const char* titles[] = {"A", "B", "C"};
    for (size_t i = 0; i < texts.size(); ++i) {
      TDataListItem* list = Lists->Add();
      list->SetTitle(titles[i]);
      if (!texts[i].empty()) list->Add(texts[i]);
    }
  }
  void Watch() {
    Lists->OnSetingPre = [this](TObject* s, int32_t n) { Log.push_back(Who(s) + " pre " + std::to_string(n)); };
    Lists->OnSetingDone = [this](TObject* s, int32_t n) { Log.push_back(Who(s) + " done " + std::to_string(n)); };
    Lists->OnChanging = [this](TObject* s) { Log.push_back("changing " + Who(s)); };
    Lists->OnChange = [this](TObject* s) { Log.push_back("change " + Who(s)); };
  }
  std::string Who(TObject* s) {
    if (!s) return "null";
    if (s == Lists.get()) return "lists";
    if (auto* list = dynamic_cast<TDataListItem*>(s)) return list->GetTitle();
    return static_cast<TDataItem*>(s)->GetText();
  }
  TOwned<TDataListList> Lists =
      MakeOwned<TDataListList>(TDataListItemClass::Of<TFruitList>(), TDataItemClass::Of<TFindItem>());
  Lines Log;
};

}  // namespace

TEST(FindDataList, SearchMarksHitsAndReportsProgress) {
  TOwned<TFruitList> list = MakeOwned<TFruitList>();
  list->Add("apple\r\nbanana\r\ngrape");
  Lines events;
  list->OnProgress = [&](int32_t i, int32_t n) { events.push_back(std::to_string(i) + "/" + std::to_string(n)); };
  list->OnFindedAll = [&](TObject*) { events.push_back("all"); };

  list->FindAll("ap");
  EXPECT_EQ(events, (Lines{"0/3", "1/3", "2/3", "0/0", "all"}));
  EXPECT_TRUE(list->Finding());
  EXPECT_EQ(FlagsOf(list.get()), "101");
  EXPECT_EQ(TextsOf(list->FindTexts()), (Lines{"<apple>", "<grape>"}));
  EXPECT_EQ(list->FindTexts()->GetObject(1), list->GetItem(2));
  EXPECT_EQ(list->GetFindItem(1), list->GetItem(2));
  EXPECT_EQ(list->GetFindItem(2), nullptr);

  // A number search looks at the positions and ignores the text.
  list->FindAllBy(1, "apple");
  EXPECT_EQ(FlagsOf(list.get()), "010");
  EXPECT_EQ(list->GetFindItem(0), list->GetItem(1));

  events.clear();
  list->FindAllBy(INT32_MAX, "");
  EXPECT_EQ(events, (Lines{"all"}));
  EXPECT_FALSE(list->Finding());
  EXPECT_EQ(FlagsOf(list.get()), "000");
  EXPECT_EQ(list->GetFindItem(2), list->GetItem(2));
  EXPECT_EQ(list->FindTexts()->Count(), 0);
}

TEST(FindDataList, HitListFollowsItemsWhileSearching) {
  TOwned<TFruitList> list = MakeOwned<TFruitList>();
  list->Add("apple\r\nbanana");
  list->FindAll("apple");
  list->Add("cherry");  // joins the hits without being tested
  EXPECT_EQ(TextsOf(list->FindTexts()), (Lines{"<apple>", "<cherry>"}));
  list->Delete(0);
  EXPECT_EQ(TextsOf(list->FindTexts()), (Lines{"<cherry>"}));

  int cleared = 0;
  list->OnFindedAll = [&](TObject*) { ++cleared; };
  list->Clear();
  EXPECT_EQ(cleared, 1);
  EXPECT_FALSE(list->Finding());
  EXPECT_EQ(list->FindStr(), "");

  list->Add("apple");
  list->FindAll("apple");
  list.reset();  // freeing the items with a search in force leaves the hit list alone
}

TEST(FindDataItem, AssignCopiesTheFlag) {
  TOwned<TFindItem> a = MakeOwned<TFindItem>(nullptr);
  TOwned<TFindItem> b = MakeOwned<TFindItem>(nullptr);
  a->SetValue("a");
  a->SetFindFlg(true);
  b->Assign(a.get());
  EXPECT_TRUE(b->FindFlg());
  EXPECT_EQ(b->GetText(), "a");
}

TEST_F(DataListListTest, RunningNumbersAcrossLists) {
  Fill({"a\r\nb", "", "c\r\nd\r\ne"});
  EXPECT_EQ(Lists->ItemCount(), 5);
  std::string texts;
  for (int32_t i = -1; i <= 5; ++i) texts += Lists->GetItem(i) ? Lists->GetItem(i)->GetText() : "-";
  EXPECT_EQ(texts, "-abcde-");
  EXPECT_EQ(TextsOf(Lists->Titles()), (Lines{"A", "B", "C"}));
  EXPECT_EQ(Lists->Find("B"), 1);
  EXPECT_EQ(Lists->Find("b"), -1);
}

TEST_F(DataListListTest, ListNumbersMoveItemsAndExchangeLists) {
  Fill({"a", "b", "c"});
  auto* a = static_cast<TDataListItemItem*>(Lists->GetList(0)->GetItem(0));
  EXPECT_EQ(a->GetListNo(), 0);
  EXPECT_EQ(a->ListCount(), 3);

  Watch();
  a->SetListNo(2);
  EXPECT_EQ(a->DataList(), Lists->GetList(2));
  EXPECT_EQ(Log, (Lines{"changing a", "change null", "changing null", "change a"}));
  for (int32_t bad : {-1, 3, 2}) a->SetListNo(bad);
  EXPECT_EQ(a->GetListNo(), 2);

  TDataListItem* c = Lists->GetList(2);
  c->SetListNo(0);
  EXPECT_EQ(TextsOf(Lists->Titles()), (Lines{"C", "B", "A"}));
  EXPECT_EQ(a->GetListNo(), 0);
  for (int32_t bad : {-1, 3}) {
    c->SetListNo(bad);
    Lists->Exchange(0, bad);
    Lists->Exchange(bad, 1);
  }
  EXPECT_EQ(TextsOf(Lists->Titles()), (Lines{"C", "B", "A"}));

  TOwned<TFruitList> loose = MakeOwned<TFruitList>();
  auto* item = static_cast<TDataListItemItem*>(loose->Add("x"));
  item->SetListNo(0);
  EXPECT_EQ(item->DataList(), loose.get());
  EXPECT_EQ(item->GetListNo(), -1);
  EXPECT_EQ(item->ListCount(), 0);
  EXPECT_EQ(loose->GetListNo(), -1);
}

TEST_F(DataListListTest, RelaysAndBatches) {
  Fill({"a", "b"});
  Watch();
  static_cast<TFindItem*>(Lists->GetList(1)->GetItem(0))->SetValue("b2");
  Lists->GetList(1)->SetText("x,y");  // a batch of the member list
  EXPECT_EQ(Log, (Lines{"changing b", "change b2", "B done 1"}));

  Log.clear();
  Lists->BeginSeting(-1);
  Lists->BeginSeting(0);
  Lists->GetList(0)->SetText("p");
  Lists->GetList(1)->SetText("q");
  Lists->EndSeting(0);
  Lists->EndSeting(-1);
  EXPECT_EQ(Log, (Lines{"lists pre -1", "lists done -1"}));

  Log.clear();
  Lists->Close(5);
  Lists->Close(0);
  EXPECT_EQ(Log, (Lines{"lists pre 0", "lists done -2"}));
  EXPECT_EQ(TextsOf(Lists->Titles()), (Lines{"B"}));
  EXPECT_EQ(Lists->GetList(0)->GetListNo(), 0);
}
