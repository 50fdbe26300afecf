/*
 * Checks lists of date sets, in which commas separate the sets and "~" separates the start of a
 * range from its end. Texts are read, written and read again, and the tests then edit lists
 * through their main date, through deletion and through merging with a header. Later tests follow
 * change events from a single date pattern up to its list and to a list of lists, and settle who
 * owns a list that is put into a slot or replaced. The fixture fixes today, which patterns with
 * open fields may need to become real dates.
 */
#include <gtest/gtest.h>

#include "foundation/tests/DatePrint.h"
#include "foundation/model/DateSetLists.h"
#include "foundation/tests/TextErrors.h"
#include "foundation/tests/TodayFixture.h"

namespace {

class DateSetTest : public TodayFixture {
protected:
  DateSetTest() : TodayFixture({2026, 6, 10}) {}

  // Hands the new list to the caller. A text that cannot be read makes SetText throw, so the bad
  // texts go through ReadError instead.
  static TOwned<TDateSetList> ReadList(const std::string& Text) {
    TOwned<TDateSetList> list = MakeOwned<TDateSetList>();
    list->SetText(Text);
    return list;
  }

  // The temporary list lives until the whole expression ends, so the raw pointer stays valid while
  // TextError uses it.
  static std::string ReadError(const std::string& Text) { return TextError(MakeOwned<TDateSetList>().get(), Text); }
};

}  // namespace

// Each text is compared with the form the list writes, which may differ: "5/3~" gains an explicit
// "0" for its open end, and "5/3^~5/10" loses a step that says no more than the range does.
TEST_F(DateSetTest, CommaTexts) {
  struct Case { const char* text; const char* written; int32_t count; };
  const Case cases[] = {
      {"5/3", "5/3", 1},
      {"5/3,11/3~11/5", "5/3,11/3~11/5", 2},
      {"2010/5/3~+3", "2010/5/3~+3", 1},
      {"5/3~", "5/3~0", 1},
      {"~5/10", "0~5/10", 1},
      {"5/3^~5/10", "5/3~5/10", 1},
      {"5/3^2~5/10", "5/3^2~5/10", 1},
      {"2010/5/0^~2010/5/9", "2010/5/~2010/5/9", 1},
      {"5/3^", "5/3^", 1},
      {"H22/5/3~+1/0/", "H22/5/3~+1/-1/", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TOwned<TDateSetList> list = ReadList(c.text);
    EXPECT_EQ(list->GetCount(), c.count);
    EXPECT_EQ(list->GetText(), c.written);
    // The written form must itself be stable, so it is read and written once more.
    EXPECT_EQ(ReadList(list->GetText())->GetText(), c.written);
  }
  TOwned<TDateSetList> open = ReadList("5/3~");
  // An open end is still an end: its pattern exists and means every day. Without "~" there would
  // be no end pattern.
  EXPECT_EQ(open->Items(0)->EndDateParts()->Date(), EveryDate);
  EXPECT_TRUE(open->Items(0)->EndDateParts()->IsEnd());
  EXPECT_FALSE(open->Items(0)->StartDateParts()->IsEnd());
  // A range's start step of one day is the range itself: read as no step, as it is written.
  EXPECT_EQ(ReadList("5/3^~5/10")->Items(0)->StartDateParts()->Step(), NoDate);
  EXPECT_EQ(ReadList("5/3^2~5/10")->Items(0)->StartDateParts()->Step(), (RDate{0, 0, 2}));
  EXPECT_EQ(ReadList("5/3~5/10")->Items(0)->StartDateParts()->Step(), NoDate);
}

// The message names the place of the error. From the second set on it gives the set's number, and
// in a range it says whether the start (開始) or the end (終了) is wrong; a lone single date has
// neither.
TEST_F(DateSetTest, ReadingErrors) {
  struct Case { const char* text; const char* message; };
  const Case cases[] = {
      {"5/32", "日の部分 \"32\" が間違っています。(1)"},
      {"5/3,5/32", "2番目の日の部分 \"32\" が間違っています。(1)"},
      {"5/3,x/5/3~5/4", "2番目の開始年の部分 \"x\" が間違っています。"},
      {"5/3~5/x", "終了日の部分 \"x\" が間違っています。(2)"},
      {"1/1,2/2,3/3~13/1", "3番目の終了月の部分 \"13\" が間違っています。"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadError(c.text), c.message) << c.text;
}

// The day count includes both ends: January 30 to February 2 is 4 days, and so is an end of "+3".
// An offset, a step or a missing year makes the set unequal, because it no longer stands for just
// that one stretch of days.
TEST_F(DateSetTest, EqualDateAndDeleteDate) {
  struct Case { const char* text; RDate date; int32_t days; bool equal; };
  const Case cases[] = {
      {"2001/1/30~2001/2/2", {2001, 1, 30}, 4, true},
      {"2001/1/30~2001/2/2", {2001, 1, 30}, 3, false},
      {"2001/1/30~2/2", {2001, 1, 30}, 4, true},
      {"2001/1/30~+3", {2001, 1, 30}, 4, true},
      {"2001/1/30~+3", {2001, 1, 30}, 1, false},
      {"2001/1/30", {2001, 1, 30}, 1, true},
      {"2001/1/30", {2001, 1, 30}, 2, false},
      {"2001/1/30+1", {2001, 1, 30}, 1, false},
      {"2001/1/30~+3^2", {2001, 1, 30}, 4, false},
      {"1/30", {2001, 1, 30}, 1, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadList(c.text)->Items(0)->EqualDate(c.date, c.days), c.equal) << c.text;

  TOwned<TDateSetList> list = ReadList("2001/1/30,5/3,2001/1/30,2001/1/30~+1");
  // Removes one matching set per call, and the later one: of the two single days January 30 the
  // third set goes and the first stays. The range beginning that day is kept because it lasts 2
  // days, not 1.
  list->DeleteDate({2001, 1, 30}, 1);
  EXPECT_EQ(list->GetText(), "2001/1/30,5/3,2001/1/30~+1");
  list->DeleteDate({2001, 1, 30}, 2);
  EXPECT_EQ(list->GetText(), "2001/1/30,5/3");
  // January 31 lies inside no remaining set, and a date without a match leaves the list alone.
  list->DeleteDate({2001, 1, 31}, 1);
  EXPECT_EQ(list->GetCount(), 2);
}

TEST_F(DateSetTest, MainDate) {
  TOwned<TDateSetList> list = MakeOwned<TDateSetList>();
  EXPECT_EQ(list->GetMainDate(), NoDate);
  // An empty list gets its first set here, so a caller need not add one beforehand.
  list->SetMainDate({2024, 2, 29});
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetMainDate(), (RDate{2024, 2, 29}));
  EXPECT_EQ(list->GetText(), "2024/2/29");
}

// Moving an item's first set to another day keeps the distance of its end; what cannot keep it
// is left as it was.
TEST_F(DateSetTest, MovingTheFirstSetKeepsItsLength) {
  // A null moved means the move must be refused. Otherwise the end follows by the same number of
  // days: December 30 to January 2 is 3 days, so a start on February 27 2027 ends on March 2. A
  // relative end such as "+2" already holds the distance and is kept as it is.
  struct Case { const char* text; RDate to; const char* moved; };
  const Case cases[] = {
      {"2026/12/14~2026/12/16", {2026, 12, 24}, "2026/12/24~2026/12/26"},
      {"2026/12/14~2026/12/16", {2026, 12, 2}, "2026/12/2~2026/12/4"},
      {"2026/12/30~2027/1/2,5/3", {2027, 2, 27}, "2027/2/27~2027/3/2,5/3"},
      {"2026/12/14~12/16", {2027, 1, 5}, "2027/1/5~2027/1/7"},
      {"4/1~4/7", {2027, 4, 20}, "2027/4/20~2027/4/26"},
      {"12/30~1/3", {2027, 3, 1}, "2027/3/1~2027/3/5"},
      {"28~3", {2027, 3, 10}, "2027/3/10~2027/3/16"},
      {"2026/12/14~>", {2026, 12, 20}, "2026/12/20~2027/1/6"},
      {"2026/12/14~+2", {2027, 1, 1}, "2027/1/1~+2"},
      {"2026/12/14", {2026, 12, 20}, "2026/12/20"},
      {"+3~+2", {2026, 12, 20}, "2026/12/20~+2"},
      {"2026/12/14~", {2026, 12, 20}, "2026/12/20~0"},
      {"2026/12/14~>/>/>", {2026, 12, 20}, "2026/12/20~>/>/>"},
      {"2026/12/14+1~2026/12/16", {2026, 12, 20}, "2026/12/20+1~2026/12/22"},
      {"", {2026, 12, 20}, "2026/12/20"},
      // Nothing to keep the distance from or to, an end before the start, past the last date.
      {"Su2~2026/12/16", {2026, 12, 20}, nullptr},
      {"2026/12/14~12/Fr_", {2026, 12, 20}, nullptr},
      {"+3~2026/12/16", {2026, 12, 20}, nullptr},
      {"2026/12/16~2026/12/14", {2026, 12, 20}, nullptr},
      {"2/30~3/2", {2027, 2, 20}, nullptr},
      {"2026/12/14~2026/12/24", {2150, 12, 25}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TOwned<TDateSetList> list = ReadList(c.text);
    EXPECT_EQ(list->MoveMainDate(c.to), c.moved != nullptr);
    // A refused move is compared with the text that was read, so those rows must be spelled just
    // as the list writes them.
    EXPECT_EQ(list->GetText(), c.moved ? c.moved : c.text);
  }
}

// Sets are merged by position: the header's first set gives the item's first set its end "+2", and
// the header's second set, which has no partner in the item, is added whole.
TEST_F(DateSetTest, BookDefaultsComeAndGo) {
  TOwned<TDateSetList> header = ReadList("?/?/?~+2,Su");
  TOwned<TDateSetList> item = ReadList("2010/5/3");
  item->Merge(header.get());
  EXPECT_EQ(item->GetText(), "2010/5/3~+2,Su");
  item->DisMerge(header.get());
  // A set the header added stays; a range end equal to the header's goes.
  EXPECT_EQ(item->GetText(), "2010/5/3,Su");

  // The header's "?" fields leave the item's own end.
  TOwned<TDateSetList> own = ReadList("2010/5/3~2010/5/9");
  // This header is a temporary and is gone after the statement, so the check below also shows that
  // the item needs nothing from it any longer.
  own->Merge(ReadList("?/?/?~?/?/?").get());
  EXPECT_EQ(own->GetText(), "2010/5/3~2010/5/9");
  own->Merge(nullptr);
  own->DisMerge(nullptr);
  EXPECT_EQ(own->GetText(), "2010/5/3~2010/5/9");
}

TEST_F(DateSetTest, PartsAndCopies) {
  TOwned<TDateSetList> list = ReadList("2010/5/3,?n~?");
  TDateSet* set = list->Items(0);
  // Part 0 is the start and part 1 the end. A missing end and an index past it both give null, so
  // callers must test the result.
  EXPECT_EQ(set->GetDateParts(1), nullptr);
  EXPECT_EQ(set->GetDateParts(2), nullptr);
  // A new end starts on the start's plain date, or on every day.
  EXPECT_EQ(set->CreateEndDateParts()->Date(), (RDate{2010, 5, 3}));
  EXPECT_TRUE(set->GetDateParts(1)->IsEnd());
  // The pattern is copied, not shared: the end made here is destroyed below, and the second set
  // still has its own start to fill afterwards.
  set->SetDateParts(1, list->Items(1)->StartDateParts());
  EXPECT_EQ(set->GetText(), "2010/5/3~?n");
  // Null for the start changes nothing, as a set keeps its start; the end is removed by the call
  // that follows.
  set->SetDateParts(0, nullptr);
  set->DestroyEndDateParts();
  EXPECT_EQ(set->GetText(), "2010/5/3");

  // June 10 2024 is the second Monday, so "?n" becomes Mo2 and the "?" day becomes 10. The first
  // set has no placeholder and stays.
  list->RefrectCustDate({2024, 6, 10});
  EXPECT_EQ(list->GetText(), "2010/5/3,Mo2~10");

  TOwned<TDateSetList> copy = MakeOwned<TDateSetList>();
  list->SetCondition(false);
  list->SetShiftDays(2147483647);
  list->SetShiftRepeat(3);
  list->SetStyle(2);
  // The copy must carry the settings that the text does not show as well, which is why each one is
  // given a value of its own first and read back below.
  copy->Assign(list.get());
  EXPECT_TRUE(copy->Equals(list.get()));
  EXPECT_EQ(copy->GetText(), list->GetText());
  EXPECT_FALSE(copy->Condition());
  EXPECT_EQ(copy->ShiftDays(), 2147483647);
  EXPECT_EQ(copy->ShiftRepeat(), 3);
  EXPECT_EQ(copy->Style(), 2);
}

TEST_F(DateSetTest, ChangesReachTheList) {
  TOwned<TDateSetList> list = ReadList("5/3~5/5");
  int changing = 0;
  int changed = 0;
  list->Events().OnChanging = [&changing](TObject*) { ++changing; };
  list->Events().OnChange = [&changed](TObject*) { ++changed; };
  // An edit deep inside a set raises OnChange alone; the count of OnChanging is still 0 here.
  // Replacing the set's text raises both, once each.
  list->Items(0)->EndDateParts()->SetDate({-1, 5, 6});
  EXPECT_EQ(changed, 1);
  list->Items(0)->SetText("6/1");
  EXPECT_EQ(changing, 1);
  EXPECT_EQ(changed, 2);
  // The condition is already true, so nothing is raised.
  list->SetCondition(true);
  EXPECT_EQ(changed, 2);
  list->SetShiftDays(1);
  EXPECT_EQ(changing, 2);
  EXPECT_EQ(changed, 3);
}

TEST_F(DateSetTest, ListOfLists) {
  TOwned<TDateSetListList> lists = MakeOwned<TDateSetListList>();
  std::vector<TObject*> changes;
  int changing = 0;
  lists->OnChanging = [&changing](TObject*) { ++changing; };
  // Keeps the senders, not just a count, so the test can check that the list that was added is the
  // one reported.
  lists->OnChange = [&changes](TObject* Sender) { changes.push_back(Sender); };
  TDateSetList* empty = lists->Add("");
  EXPECT_EQ(empty->GetCount(), 0);
  TDateSetList* second = lists->Add("5/3,Hd");
  EXPECT_EQ(lists->Count(), 2);
  EXPECT_EQ(changing, 2);
  ASSERT_EQ(changes.size(), 2U);
  EXPECT_EQ(changes[1], second);
  // A change inside a list reaches the listener directly.
  second->Items(0)->StartDateParts()->SetDate({-1, 5, 4});
  EXPECT_EQ(changes.size(), 3U);
  // Add must leave no half-read list behind when the text is bad, so the count stays at 2.
  EXPECT_THROW(lists->Add("5/32"), EConvertError);
  EXPECT_EQ(lists->Count(), 2);

  TOwned<TDateSetListList> copy = MakeOwned<TDateSetListList>();
  copy->Assign(lists.get());
  EXPECT_TRUE(copy->Equals(lists.get()));
  EXPECT_FALSE(copy->Equals(nullptr));
  copy->RefrectCustDate({2024, 1, 1});
  // Changing the copy must not reach the original, which is why the two are no longer equal.
  copy->Items(1)->SetText("5/5");
  EXPECT_FALSE(copy->Equals(lists.get()));

  // A list put into a slot takes it; the list that was there goes back to the caller.
  TOwned<TDateSetList> replaced(copy->Items(0));
  TDateSetList* fresh = New<TDateSetList>();
  copy->SetItems(0, fresh);
  EXPECT_EQ(copy->Items(0), fresh);
  // Index 5 is outside the list and is ignored, while null for slot 0 removes that slot. The count
  // therefore drops from 2 to 1 and not further.
  copy->SetItems(5, nullptr);
  copy->SetItems(0, nullptr);
  EXPECT_EQ(copy->Count(), 1);
  copy->DeleteDateSetList(3);
  EXPECT_EQ(copy->Items(-1), nullptr);
  copy->Clear();
  EXPECT_EQ(copy->Count(), 0);
}
