/*
 * Checks how analysed schedule books become day lists of entries with a lane, a kind and a slot.
 * Most tests write book lines to a temporary folder, let the analysis turn the items into pieces,
 * have the table fill its day lists from those pieces under the current options, and compare the
 * days as short strings. Analysis therefore comes before the fill, and options have to be set
 * before the rebuild that is to use them. Partial updates and threaded fills are compared with a
 * plain rebuild. The later tests build a single day list, single entries or screen positions by
 * hand, without any book.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/system/BlockStores.h"
#include "testsupport/HeldToday.h"
#include "foundation/calendar/Holidays.h"
#include "styleview/tests/OptionTestSupport.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/options/ScheduleOptions.h"
#include "styleview/table/SchedulePositionInfos.h"
#include "styleview/table/ScheduleTables.h"
#include "platform/system/SysUtils.h"
#include "styleview/tests/ScheduleTestSupport.h"
#include "testsupport/TestSupport.h"
#include "foundation/model/ViewInfos.h"

namespace {

using TTexts = std::vector<std::string>;

// A piece without an item, such as an almanac text, has no caption to borrow and shows its own
// title.
std::string Caption(const TSchedulePiece* P) { return P->FItem ? P->FItem->Caption() : P->FTitle.Text(); }

// An entry in one line: lane, kind, slot and what it shows ("-" for a filler).
std::string Describe(const TTableItem* E) {
  // "L0 K1 O2 R3" is lane 0, a bar (kind 1), slot 2, caption R3. In the expected texts below K2 is
  // a list entry and K3 an entry of the time area.
  return "L" + IntToStr(E->FLane) + " K" + IntToStr(E->FKind) + " O" + IntToStr(E->FOrder) + " " +
         (E->FPiece ? Caption(E->FPiece) : "-");
}

TTexts Sorted(TTexts Texts) {
  std::sort(Texts.begin(), Texts.end());
  return Texts;
}

// The result is sorted because ShownInMay sorts too, so expected texts can be combined in any
// order.
TTexts With(TTexts Base, const TTexts& More) {
  Base.insert(Base.end(), More.begin(), More.end());
  return Sorted(Base);
}

// Takes out one occurrence for each text in Less. A text that is not in Base fails the test, so a
// misspelt expectation cannot pass unnoticed.
TTexts Without(TTexts Base, const TTexts& Less) {
  for (const std::string& s : Less) {
    auto it = std::find(Base.begin(), Base.end(), s);
    EXPECT_NE(it, Base.end()) << s;
    if (it != Base.end()) Base.erase(it);
  }
  return Sorted(Base);
}

// Books in a temporary data folder, analysed for 2026 with today fixed to 2026-05-01, and the day
// tables of one part over that analysis.
class ScheduleTablesTest : public testing::Test {
protected:
  // The table gets plain pointers to the analysis and the option, so a test that replaces Option
  // has to set Table.FOption again before the next rebuild.
  ScheduleTablesTest() : Today(RDate{2026, 5, 1}) {
    Option = MakePart<TScheduleOption>();
    A = MakeOwned<TScheduleAnalyze>();
    A->Books()->SetPath(Folder.SysPath() + "/");
    Table.FAnalyze = A.get();
    Table.FOption = Option.get();
  }
  // GlobalHoliday is shared beyond one fixture. Personal holidays left in it by a test's books
  // would otherwise still be there for the next test.
  ~ScheduleTablesTest() override {
    if (GlobalHoliday) GlobalHoliday->ClearPHoliday();
  }

  TScheduleList* Open(const std::string& Title, const TTexts& Lines) { return OpenTestBook(*A, Folder, Title, Lines); }
  // The range is analysed first because the rebuild reads its result. The table needs this
  // explicit rebuild in tests that do not call Relay.
  void Analyze() {
    A->SetRange(2026, 1, true);
    Table.Rebuild();
  }
  // Relays the analysis' notices to the table as the schedule view does.
  void Relay() {
    // A book's entries have to go while the book is still known, so they are removed on the notice
    // that comes before the change. A negative number names no single book and is ignored.
    A->OnBookChanging = [this](TObject*, int32_t Book) {
      if (Book >= 0) Table.RemoveBook(Book);
    };
    // Runs before pieces are replaced. With neither item given the whole analysis is about to
    // change and the table is emptied; an edited or deleted item arrives as Old and loses its
    // entries. A new item alone has nothing to remove.
    A->OnAnalyzing = [this](int32_t Book, TScheduleItem* Old, TScheduleItem* New) {
      if (Book != -1) return;
      if (!Old && !New) Table.ClearAll();
      else if (Old) Table.RemoveItem(Old);
    };
    // The counterpart after the change: everything is rebuilt, or one book is filled in, or one
    // item. A deletion has Old but no New and falls through, since its entries went in
    // OnAnalyzing.
    A->OnAnalyzed = [this](int32_t Book, TScheduleItem* Old, TScheduleItem* New) {
      if (Book == -1 && !Old && !New) Table.Rebuild();
      else if (Book >= 0) Table.Fill(Book, nullptr);
      else if (New) Table.Fill(-1, New);
    };
  }

  TTexts Day(const RDate& Date) const { return Day(Table, Date); }
  static TTexts Day(const TScheduleTable& T, const RDate& Date) {
    TTexts texts;
    // A date outside the table has no list and gives the same empty result as a day without
    // entries. Tests that must tell the two apart ask GetDayList directly.
    if (const TTableList* list = T.GetDayList(Date))
      for (int32_t i = 0; i < list->GetCount(); ++i) texts.push_back(Describe(list->GetItem(i)));
    return texts;
  }
  // Every day with entries, in slot order.
  static TTexts Snapshot(const TScheduleTable& T) {
    // Puts the date in front of each entry, so that two tables can be compared whole, fillers and
    // slots included.
    return TableEntries(T, [](const TTableItem* E) {
      return IntToStr(E->FDate.Month) + "/" + IntToStr(E->FDate.Day) + " " + Describe(E);
    });
  }
  // The pieces shown in May 2026, sorted: "5/10 caption", with the kinds other than list entries
  // and notices marked.
  TTexts ShownInMay() const {
    TTexts texts;
    for (int32_t day = 1; day <= 31; ++day) {
      // The list is used without a null check, so the table must have been rebuilt for a range
      // that covers May 2026.
      const TTableList* list = Table.GetDayList(RDate{2026, 5, day});
      for (int32_t i = 0; i < list->GetCount(); ++i) {
        const TTableItem* e = list->GetItem(i);
        // Fillers carry no piece and show nothing; they only hold a slot.
        if (!e->FPiece) continue;
        std::string s = "5/" + IntToStr(day) + " " + Caption(e->FPiece);
        if (e->FKind == tkBar) s += " bar";
        if (e->FKind == tkTime) s += " time";
        if (e->FPiece->FIsNotice) s += " notice";
        texts.push_back(s);
      }
    }
    return Sorted(texts);
  }

  // The order of these members matters. Today is fixed before anything else is made and released
  // last, and Table, declared last, is destroyed while the analysis and the option it points to
  // still exist.
  TToday Today;
  TTempDir Folder;
  TOwned<TScheduleOption> Option;
  TOwned<TScheduleAnalyze> A;
  TScheduleTable Table;
};

}  // namespace

// Every kind of object that lives in a store (items and their date and time sets, pieces, day-table
// entries) lies in one where the stores are in use, and comes from the heap where they are not:
// under the sanitizer, which then sees each of them freed or leaked.
TEST_F(ScheduleTablesTest, StoredObjectsLieInTheStoresOnlyWhereTheyAreInUse) {
  // The item has both a date range and a time range, so that one line yields an object of each
  // kind listed below, the end time included. 11 May is the middle day of the run.
  TScheduleList* book = Open("b0", {"2026/5/10~2026/5/12 10:00~11:00 \"Range\""});
  Analyze();
  TScheduleItem* item = book->Items(0);
  const TTableItem* entry = Table.FindByItem(RDate{2026, 5, 11}, item);
  ASSERT_NE(entry, nullptr);
  struct RObject {
    const char* Kind;
    const void* Object;
  };
  const RObject objects[] = {
      {"item", item},
      {"date list", item->Date()},
      {"date set", item->Date()->Items(0)},
      {"time list", item->Time()},
      {"time set", item->Time()->Items(0)},
      {"end time", item->Time()->Items(0)->EndTimeParts()},
      {"piece", entry->FPiece},
      {"entry", entry},
  };
  for (const RObject& o : objects) {
    // Compared for equality, so it checks both directions: in a store when stores are in use, and
    // outside them when they are not.
    EXPECT_EQ(InBlockStore(o.Object), BlockStoresInUse()) << o.Kind;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer owns just what its own heap handed out, so its answer has to be the opposite
    // of the store's.
    EXPECT_EQ(__sanitizer_get_ownership(o.Object) != 0, !BlockStoresInUse()) << o.Kind;
#endif
  }
}

TEST_F(ScheduleTablesTest, FiltersAndTodayRulesDecideWhatIsShown) {
  Open("b0", {
                 "2026/5/10 \"Plain\"",
                 "A:2026/5/10 \"RankA\"",
                 "C:2026/5/10 \"RankC\"",
                 "D:2026/5/10 \"RankD\"",
                 "D:2026/5/1 \"RankDToday\"",
                 "E:2026/5/1 \"RankEToday\"",
                 "#2026/5/10 \"Todo\"",
                 "2026/5/10 9:00 \"Timed\"",
                 "2026/5/12 22:00~25:30 \"Late\"",
                 "2026/5/20 &d(-3) \"Later\"",
                 "2026/5/3 &d(-2) \"Soon\"",
                 "2026/5/1 10:00 &d(-0:-30) \"Meet\"",
             });
  // Lets the holiday texts, almanac kind 7, into the analysis. The option's own almanac filter
  // then decides in the table which of them are shown.
  A->FAlmanacFilter.set(7);
  // 3 May 2026 is a Sunday. As 4 and 5 May are holidays themselves, the substitute holiday falls
  // on 6 May.
  const TTexts holidays = {"5/3 憲法記念日", "5/4 みどりの日", "5/5 こどもの日", "5/6 振替休日"};
  // With today at 1 May, rank D shows on that day but not on 10 May, and rank E not even today.
  // "Soon" is due on 3 May with a notice two days ahead, which is today, so the notice shows. The
  // notice of "Later" would fall on 17 May and is left out.
  const TTexts base = With(holidays, {"5/1 Meet", "5/1 RankDToday", "5/1 Soon notice", "5/3 Soon", "5/10 Plain",
                                      "5/10 RankA", "5/10 RankC", "5/10 Todo", "5/10 Timed", "5/12 Late",
                                      "5/20 Later"});
  using TSet = std::function<void(TScheduleOption&)>;
  using TGet = TByteSet& (TScheduleOption::*)();
  // Packs a filter getter and its text into a setter for the case table. The assignment replaces
  // the whole set, so "0,1" leaves exactly those two values whatever the default held.
  auto filter = [](TGet Get, const char* Text) -> TSet {
    return [Get, Text](TScheduleOption& O) { (O.*Get)() = TextToByteSet(Text); };
  };
  struct TCase {
    const char* Name;
    TSet Set;
    TTexts Shown;
  };
  // Each case is written as its difference from the default result. Rank values count from 0 for
  // A, and "Plain", which has no rank letter, stays with ranks A and B. "Late" ends at 25:30, that
  // is 1:30 on 13 May, so the time area shows it on both days while the list shows it on 12 May
  // alone.
  const std::vector<TCase> cases = {
      {"defaults", [](TScheduleOption&) {}, base},
      {"ranks A and B", filter(&TScheduleOption::GetRankFilter, "0,1"), Without(base, {"5/10 RankC", "5/1 RankDToday"})},
      {"no to-dos", filter(&TScheduleOption::GetTodoFilter, "0"), Without(base, {"5/10 Todo"})},
      {"to-dos only: almanac texts have no item and stay", filter(&TScheduleOption::GetTodoFilter, "1"),
       With(holidays, {"5/10 Todo"})},
      {"no times", filter(&TScheduleOption::GetTimeFilter, "0"), Without(base, {"5/1 Meet", "5/10 Timed", "5/12 Late"})},
      {"no notices", filter(&TScheduleOption::GetDispFilter, "0"), Without(base, {"5/1 Soon notice"})},
      {"no almanac texts", filter(&TScheduleOption::GetAlmanacFilter, "0"), Without(base, holidays)},
      {"holidays only", filter(&TScheduleOption::GetAlmanacFilter, "7"), holidays},
      {"notices on every day", [](TScheduleOption& O) { O.SetDispOnlyToday(false); },
       With(base, {"5/17 Later notice"})},
      {"ranks D and E on every day", [](TScheduleOption& O) { O.SetDRankOnlyToday(false); },
       With(base, {"5/10 RankD"})},
      {"time area: timed pieces there, the clipped continuation and the timed notice of today too",
       [](TScheduleOption& O) { O.SetTimeAreaVisible(true); },
       With(Without(base, {"5/1 Meet", "5/10 Timed", "5/12 Late"}),
            {"5/1 Meet time", "5/1 Meet time notice", "5/10 Timed time", "5/12 Late time", "5/13 Late time"})},
      {"every set empty filters nothing",
       [](TScheduleOption& O) {
         // An empty set lets every value pass, which brings in the rank E item of today. "RankD"
         // on 10 May still stays away, because the today rule is a separate setting and not one of
         // these sets.
         for (TGet get : std::initializer_list<TGet>{&TScheduleOption::GetTodoFilter, &TScheduleOption::GetRankFilter,
                          &TScheduleOption::GetTimeFilter, &TScheduleOption::GetDispFilter,
                          &TScheduleOption::GetAlmanacFilter})
           (O.*get)().reset();
       },
       With(base, {"5/1 RankEToday"})},
  };
  // One analysis serves all the cases, since the options tested here take effect when the table is
  // filled.
  A->SetRange(2026, 1, true);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new option for each case keeps one case's settings out of the next. The table has to be
    // pointed at it before Rebuild, as the previous option is gone.
    Option = MakePart<TScheduleOption>();
    Table.FOption = Option.get();
    c.Set(*Option);
    Table.Rebuild();
    EXPECT_EQ(ShownInMay(), c.Shown);
  }
}

TEST_F(ScheduleTablesTest, BooksBeyondTheLanesShareTheLastLane) {
  // With three lanes, books 0 and 1 get a lane each and books 2 to 5 share lane 2. Book 5 also has
  // a run, to show that bars follow the same rule.
  for (int32_t book = 0; book < 6; ++book) {
    TTexts lines = {"2026/5/10 \"B" + IntToStr(book) + "\""};
    if (book == 5) lines.push_back("2026/5/11~2026/5/12 \"Run5\"");
    Open("b" + IntToStr(book), lines);
  }
  Option->SetGroupDivideCount(3);
  Analyze();
  EXPECT_EQ(Day({2026, 5, 10}), (TTexts{"L0 K2 O0 B0", "L1 K2 O0 B1", "L2 K2 O0 B2", "L2 K2 O0 B3", "L2 K2 O0 B4",
                                        "L2 K2 O0 B5"}));
  EXPECT_EQ(Day({2026, 5, 11}), (TTexts{"L2 K1 O0 Run5"}));
  EXPECT_EQ(Table.GetDayList({2026, 5, 10})->FLaneCount, 3);
  // Within the shared lane the entries stand in book order, so the last one is B5 and index 0 is
  // B2.
  EXPECT_EQ(Caption(Table.FindEntry({2026, 5, 10}, flLastLane, tkList, fiLast)->FPiece), "B5");
  EXPECT_EQ(Caption(Table.FindEntry({2026, 5, 10}, flLastLane, tkList, 0)->FPiece), "B2");
  EXPECT_EQ(Caption(Table.FindEntry({2026, 5, 10}, flFirstLane, fkAny, fiFirst)->FPiece), "B0");

  // A list keeps the lane count it was made with until the next rebuild.
  Option->SetGroupDivideCount(2);
  Table.ClearAll();
  Table.Fill(-1, nullptr);
  EXPECT_EQ(Table.GetDayList({2026, 5, 10})->FLaneCount, 3);
  // The refill uses two lanes, so nothing is placed beyond lane 1. The list still counts three,
  // and the wildcard for the last lane looks in lane 2, which is empty.
  EXPECT_EQ(Table.FindEntry({2026, 5, 10}, flLastLane, tkList, fiFirst), nullptr);
  Table.Rebuild();
  EXPECT_EQ(Table.GetDayList({2026, 5, 10})->FLaneCount, 2);
  // Now the last lane is lane 1, shared by books 1 to 5, and B1 comes first in it.
  EXPECT_EQ(Caption(Table.FindEntry({2026, 5, 10}, flLastLane, tkList, fiFirst)->FPiece), "B1");
}

// R1 holds slot 0 and R2 slot 1 on 11 June only; R3 runs 10-12 June and must keep one slot.
TEST_F(ScheduleTablesTest, ARunIsPaddedToOneSlotOverAllItsDays) {
  // The bracketed date after the exclusion mark takes a day out of a run: R1 covers 9 and 11 June,
  // R2 covers 11 and 13 June.
  Open("b0", {"2026/6/9~2026/6/11 &!(2026/6/10) \"R1\"", "2026/6/11~2026/6/13 &!(2026/6/12) \"R2\"",
              "2026/6/10~2026/6/12 \"R3\""});
  Analyze();
  EXPECT_EQ(Day({2026, 6, 9}), (TTexts{"L0 K1 O0 R1"}));
  // R3 is the one run on this day, yet it needs slot 2 because slots 0 and 1 are taken on 11 June.
  // Two fillers hold the places above it.
  EXPECT_EQ(Day({2026, 6, 10}), (TTexts{"L0 K1 O0 -", "L0 K1 O1 -", "L0 K1 O2 R3"}));
  EXPECT_EQ(Day({2026, 6, 11}), (TTexts{"L0 K1 O0 R1", "L0 K1 O1 R2", "L0 K1 O2 R3"}));
  EXPECT_EQ(Day({2026, 6, 12}), (TTexts{"L0 K1 O0 -", "L0 K1 O1 -", "L0 K1 O2 R3"}));
  // R2 keeps slot 1 from 11 June, so its second day needs one filler although R3 has ended.
  EXPECT_EQ(Day({2026, 6, 13}), (TTexts{"L0 K1 O0 -", "L0 K1 O1 R2"}));

  // Without the arrow rows the run days are list entries and nothing is padded.
  Option->SetArrowAreaVisible(false);
  Table.Rebuild();
  EXPECT_EQ(Day({2026, 6, 10}), (TTexts{"L0 K2 O0 R3"}));

  Option->SetArrowAreaVisible(true);
  Table.Rebuild();
  TTableList* day = Table.GetDayList({2026, 6, 12});
  day->RemoveFillers();
  // Removing fillers does not renumber: R3 keeps slot 2, while its rank, counted from the entries
  // really present, drops to 0.
  EXPECT_EQ(Day({2026, 6, 12}), (TTexts{"L0 K1 O2 R3"}));
  EXPECT_EQ(day->GetItem(0)->RankInLane(), 0);
}

// The fill of empty lists orders every day as the list's own sort: by the keys of the pieces in a
// lane that only items share, by the pieces' order where almanac texts share the lane.
TEST_F(ScheduleTablesTest, AFillOrdersEveryDayAsTheListsOwnSort) {
  Open("b0", {"2026/5/3 \"Plain\"", "A:2026/5/3 \"RankA\"", "C:2026/5/3 9:00 \"RankC\"", "#2026/5/3 \"Todo\"",
              "2026/5/3 8:00~9:00 \"Early\"", "2026/5/3 8:00 \"EarlyNoEnd\"", "2026/5/2~2026/5/4 \"Run\"",
              "2026/5/6 &d(-3) \"Soon\"", "2026/5/7 &d(-4) 7:00 \"SoonTimed\""});
  Open("b1", {"2026/5/3 \"B1\"", "2026/5/3 7:30 \"B1Timed\"", "B:2026/5/4 \"B1Later\"", "A:2026/5/4 \"B1First\""});
  // Many pieces of one lane on 8 May, a few timed; the first item edited after the analysis, so
  // that its pieces come last in the analysis but first in the order of the day.
  TTexts many;
  // Every tenth item is timed, which makes 8 timed and 72 untimed ones. All but the two renamed
  // below share a caption, so order cannot come from the text.
  for (int32_t i = 0; i < 80; ++i) many.push_back("2026/5/8" + std::string(i % 10 == 0 ? " 9:00" : "") + " \"M\"");
  TScheduleList* b2 = Open("b2", many);
  A->FAlmanacFilter.set(7);
  A->FAlmanacFilter.set(10);
  // An empty set filters nothing, so both almanac kinds admitted to the analysis reach the table.
  Option->GetAlmanacFilter().reset();
  Option->SetDispOnlyToday(false);
  Option->SetGroupDivideCount(2);
  Analyze();
  b2->Items(0)->SetCaption("M0");
  b2->Items(1)->SetCaption("M1");
  // Relay is not in use here, so the edits reached the analysis but not the table until this
  // rebuild.
  Table.Rebuild();
  const TTexts may8 = Day({2026, 5, 8});
  // 80 items and one almanac text in lane 0, which takes index 0. The 72 untimed items follow at 1
  // to 72, starting with M1, and the 8 timed ones at 73 to 80. M0 is timed and comes first of
  // those, at 73.
  ASSERT_EQ(may8.size(), 81u);
  EXPECT_EQ(may8[1], "L1 K2 O0 M1");
  EXPECT_EQ(may8[2], "L1 K2 O0 M");
  EXPECT_EQ(may8[73], "L1 K2 O0 M0");
  // 3 May: a holiday and a rokuyo text in lane 0 beside the items of the first book.
  const TTexts may3 = Day({2026, 5, 3});
  EXPECT_EQ(may3.front(), "L0 K1 O0 Run");
  EXPECT_NE(std::find(may3.begin(), may3.end(), "L0 K2 O0 憲法記念日"), may3.end());
  // The spot checks above pin a few places; this covers the order of the remaining days.
  ExpectDaysInTheirOwnOrder(Table);
}

// A fill spread over threads makes the entries a fill on one thread makes, with the icons of items
// whose picture could not be read with the book: the fill reads it (on the calling thread alone).
TEST_F(ScheduleTablesTest, AFillSpreadOverThreadsEqualsAFillOnOne) {
  // "Year" gives every day of 2026 an entry whose icon must be read, and "Gone" names a picture
  // that is not created at any point in the test. The loops add two items on ten days of each
  // month, 240 in all, so that entries are spread over the whole year.
  TTexts lines{"2026/1/1~2026/12/31 &i(i.bmp) \"Year\"", "2026/3/1~2026/3/5 \"Run\"", "2026/5/3 &i(missing.bmp) \"Gone\""};
  for (int32_t month = 1; month <= 12; ++month)
    for (int32_t day = 1; day <= 28; day += 3) {
      const std::string date = "2026/" + IntToStr(month) + "/" + IntToStr(day);
      lines.push_back(date + " &i(i.bmp) \"I\"");
      lines.push_back(date + " 9:00 \"T\"");
    }
  TScheduleList* book = Open("b0", lines);
  // The picture comes after the book was read.
  ForceDirectories(Folder.File("Icon"));
  MakeTestBitmap(4, 4)->SaveToFile(Folder.File("Icon/i.bmp"));
  auto describe = [](const TTableItem* E) {
    // Marks entries that carry the item's own picture, so a fill that missed the late picture
    // would differ in the text.
    const bool own = std::find(E->FIcons.begin(), E->FIcons.end(), siOriginal) != E->FIcons.end();
    return IntToStr(E->FDate.Month) + "/" + IntToStr(E->FDate.Day) + " " + Describe(E) + (own ? " own icon" : "");
  };
  A->SetWorkers(3, 1);
  Analyze();
  // Kept as text because the next analysis replaces the entries it describes.
  const TTexts spread = TableEntries(Table, describe);
  A->SetWorkers(1, 0);
  Analyze();
  EXPECT_EQ(spread, TableEntries(Table, describe));
  const TTexts may3 = Day({2026, 5, 3});
  ASSERT_FALSE(may3.empty());
  // The two tests together show that the picture that turned up late was read, and that one which
  // cannot be found leaves the entry without an own icon instead of dropping it.
  EXPECT_NE(std::find(spread.begin(), spread.end(), "5/3 L0 K1 O0 Year own icon"), spread.end());
  EXPECT_NE(std::find(spread.begin(), spread.end(), "5/3 L0 K2 O0 Gone"), spread.end());

  // A table made side by side, then changed by an edit, is emptied side by side (each thread's
  // days on one thread, the days the edit touched afterwards on this one) and made again the same.
  Relay();
  A->SetWorkers(3, 1);
  Analyze();
  // With Relay in place each Add goes straight into the filled table as a change to single days,
  // before the Analyze below empties and refills it.
  book->Add("2026/5/3 \"New\"");
  book->Add("2026/3/2~2026/3/4 \"Run2\"");
  Analyze();
  const TTexts changed = TableEntries(Table, describe);
  // The same books with both new items are analysed once more on one thread, as the reference for
  // the spread result.
  A->SetWorkers(1, 0);
  Analyze();
  EXPECT_EQ(changed, TableEntries(Table, describe));
  EXPECT_NE(std::find(changed.begin(), changed.end(), "5/3 L0 K2 O0 New"), changed.end());
}

TEST_F(ScheduleTablesTest, DayListsCoverTheAnalysedYearsWithOneOnEachSide) {
  // Before the first rebuild the table has no lists at all, even for a valid date.
  EXPECT_EQ(Table.GetDayList({2026, 5, 1}), nullptr);
  Open("b0", {"2/28 \"A\""});
  Analyze();
  // Each month has 31 lists whatever its length, so a year has 12 * 31 = 372, and 2025 to 2027
  // make three years. That is why 31 February has a list, which stays empty.
  EXPECT_EQ(Table.ListCount(), 3 * 372);
  struct TCase {
    RDate Date;
    bool HasList;
  };
  const TCase cases[] = {
      {{2025, 1, 1}, true},  {{2027, 12, 31}, true}, {{2026, 2, 31}, true},  {{2024, 12, 31}, false},
      {{2028, 1, 1}, false}, {{2026, 13, 1}, false}, {{2026, 0, 1}, false},  {{2026, 4, 0}, false},
      {{2026, 4, 32}, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(IntToStr(c.Date.Year) + "/" + IntToStr(c.Date.Month) + "/" + IntToStr(c.Date.Day));
    EXPECT_EQ(Table.GetDayList(c.Date) != nullptr, c.HasList);
    // A missing list and an empty one give the same answer, so callers may look up an entry
    // without checking the date first.
    EXPECT_EQ(Table.FindEntry(c.Date, flFirstLane, fkAny, fiFirst), nullptr);
  }
  EXPECT_EQ(Table.GetDayList({2026, 2, 31})->GetCount(), 0);
  // The line has no year, so the item recurs on 28 February of each year the table covers, the
  // years on either side included.
  EXPECT_EQ(Day({2026, 2, 28}), (TTexts{"L0 K2 O0 A"}));
  EXPECT_EQ(Day({2025, 2, 28}), (TTexts{"L0 K2 O0 A"}));
  EXPECT_EQ(Day({2027, 2, 28}), (TTexts{"L0 K2 O0 A"}));

  // A shorter analysis frees the lists beyond it; ClearAll keeps the lists.
  A->SetRange(2026, 1, true);
  Table.ClearAll();
  EXPECT_EQ(Table.ListCount(), 3 * 372);
  EXPECT_TRUE(Day({2026, 2, 28}).empty());
}

TEST_F(ScheduleTablesTest, PartialUpdatesEqualAFullRebuild) {
  TScheduleList* b0 = Open("b0", {"2026/5/10 \"A\"", "2026/6/1~2026/6/3 \"R1\"", "2026/6/2~2026/6/4 \"R2\"",
                                  "2026/5/10 9:00 \"T\""});
  TScheduleList* b1 = Open("b1", {"2026/5/10 \"B\"", "2026/5/11 \"C\"", "2026/5/12 \"F\""});
  Option->SetGroupDivideCount(1);
  // Has to be set before the first analysis: from here on the table is kept up to date through the
  // notices alone.
  Relay();
  Analyze();
  // R1 runs from 1 to 3 June and R2 from 2 to 4 June. R2 takes slot 1 where they overlap and keeps
  // it on 4 June, behind a filler.
  ASSERT_EQ(Day({2026, 6, 4}), (TTexts{"L0 K1 O0 -", "L0 K1 O1 R2"}));
  struct TStep {
    const char* Name;
    std::function<void()> Change;
  };
  // The steps build on each other and cannot be reordered freely. b1 is used by the first and
  // fourth steps and must not be used after the fifth closes its book.
  const std::vector<TStep> steps = {
      {"an item edited", [&] { b1->Items(0)->SetCaption("B2"); }},
      {"a padded run edited", [&] { b0->Items(2)->SetCaption("R2b"); }},
      {"an item added", [&] { b0->Add("2026/5/10 \"D\""); }},
      {"an item deleted", [&] { b1->Delete(2); }},
      {"a book closed", [&] { A->Books()->Close(1); }},
      {"a book opened", [&] {
         Open("b1", {"2026/5/11 \"E\""});
       }},
      // Its run is padded to the third slot on its last day, which no other run reaches.
      {"a book with a padded run opened", [&] {
         // On 3 June R1 and R2 hold slots 0 and 1, so R3 gets slot 2. On 5 June it stands alone
         // and needs two fillers, which have to go again when this book is closed.
         Open("b2", {"2026/6/3~2026/6/5 \"R3\""});
       }},
      {"a book with a padded run closed", [&] { A->Books()->Close(2); }},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    s.Change();
    // The reference is built from the same analysis but receives no notices, so a difference means
    // that a partial update left something behind or missed something.
    TScheduleTable fresh;
    fresh.FAnalyze = A.get();
    fresh.FOption = Option.get();
    fresh.Rebuild();
    EXPECT_EQ(Snapshot(Table), Snapshot(fresh));
  }
  // B2 went when its book was closed, and the timed item comes after the untimed ones.
  EXPECT_EQ(Day({2026, 5, 10}), (TTexts{"L0 K2 O0 A", "L0 K2 O0 D", "L0 K2 O0 T"}));
  EXPECT_EQ(Day({2026, 5, 11}), (TTexts{"L0 K2 O0 E"}));
  EXPECT_EQ(Day({2026, 6, 4}), (TTexts{"L0 K1 O0 -", "L0 K1 O1 R2b"}));
}

TEST_F(ScheduleTablesTest, APlacedPieceMovesToItsNewDay) {
  Open("b0", {"A:2026/5/10 \"A\"", "2026/5/12~2026/5/13 \"R\""});
  Analyze();
  TSchedulePiece* piece = Table.FindEntry({2026, 5, 10}, 0, tkList, 0)->FPiece;
  // 2030 lies outside the table. The call returns null and the piece keeps its entry on the old
  // day.
  EXPECT_EQ(Table.PlacePiece(piece, {2030, 1, 1}, 0, tkBar), nullptr);
  EXPECT_EQ(Day({2026, 5, 10}), (TTexts{"L0 K2 O0 A"}));

  // A successful move removes the old entry, adds one on the new day and changes the piece's own
  // date. R already holds bar slot 0 there, so A is placed in slot 1.
  TTableItem* placed = Table.PlacePiece(piece, {2026, 5, 12}, 0, tkBar);
  ASSERT_NE(placed, nullptr);
  EXPECT_TRUE(Day({2026, 5, 10}).empty());
  EXPECT_EQ(Day({2026, 5, 12}), (TTexts{"L0 K1 O0 R", "L0 K1 O1 A"}));
  EXPECT_EQ(piece->FDate, (RDate{2026, 5, 12}));
  // The placed entry gets its view at once, here that of rank A, without another fill.
  EXPECT_EQ(placed->FViewInfo, Option->GetScheduleRankAInfo());
  EXPECT_EQ(Table.FindByPiece(piece), placed);
  EXPECT_EQ(Table.FindByItem({2026, 5, 12}, piece->FItem), placed);
  Table.RemovePiece(piece);
  EXPECT_EQ(Day({2026, 5, 12}), (TTexts{"L0 K1 O0 R"}));
}

namespace {

// One day list of two lanes made by hand (labels in brackets):
//   0 [a] lane 0 bar         1 [f] lane 0 filler      2 [b] lane 0 list   3 [c] lane 0 list
//   4 [d] lane 0 time        5 [g] lane 1 filler      6 [e] lane 1 almanac bar (no item)
//   7 [h] lane 1 list
class TableListTest : public testing::Test {
protected:
  // The order of the Add calls fixes the indexes in the sketch above. Entry e differs from the
  // fillers in having a piece, though one without an item, which matters to lookups that look for
  // an item.
  TableListTest() {
    Item = MakeOwned<TScheduleItem>(nullptr);
    List->FLaneCount = 2;
    Add("a", 0, tkBar, true);
    Add("f", 0, tkBar, false);
    Add("b", 0, tkList, true);
    Add("c", 0, tkList, true);
    Add("d", 0, tkTime, true);
    Add("g", 1, tkBar, false);
    TTableItem* e = Add("e", 1, tkBar, true);
    e->FPiece->FItem = nullptr;
    Add("h", 1, tkList, true);
  }
  TTableItem* Add(const std::string& Label, int32_t Lane, uint8_t Kind, bool WithPiece) {
    TTableItem* e = List->AddEntry();
    e->FLane = Lane;
    e->FKind = Kind;
    if (WithPiece) {
      e->FPiece = Pieces->Add("");
      e->FPiece->FTitle = Label;
      e->FPiece->FItem = Item.get();
    }
    Labels.push_back(Label);
    return e;
  }
  // Labels runs parallel to List, so a label is right only as long as no entry has been inserted,
  // removed or moved.
  std::string Label(const TTableItem* E) const { return E ? Labels[E->GetIndex()] : "null"; }
  // An unknown label gives the index just past the end, for which GetItem returns null.
  TTableItem* Entry(const std::string& L) const {
    return List->GetItem(static_cast<int32_t>(std::find(Labels.begin(), Labels.end(), L) - Labels.begin()));
  }

  // Entries point to pieces and pieces to the item, so the list is declared after both and
  // destroyed before them.
  TOwned<TScheduleItem> Item;
  TOwned<TSchedulePieceList> Pieces = MakeOwned<TSchedulePieceList>();
  TOwned<TTableList> List = MakeOwned<TTableList>();
  TTexts Labels;
};

}  // namespace

TEST_F(TableListTest, FindEntryWithItsWildcards) {
  struct TCase {
    int32_t Lane, Kind, Index;
    const char* Found;
  };
  // An index counts within the lane and kind asked for. With any kind, index 1 of lane 0 is the
  // filler f, as fillers count too. Lowest and highest kind are taken over the whole list: the
  // highest is 3, and lane 1 has no entry of it, so the answer there is null rather than h. For
  // the lowest kind in lane 1, g and e have no item and the search goes on to h.
  const TCase cases[] = {
      {0, tkList, 0, "b"},          {0, tkList, 1, "c"},          {0, tkList, 2, "null"},
      {0, tkList, fiFirst, "b"},    {0, tkList, fiLast, "c"},     {0, tkList, fiNone, "null"},
      {0, tkList, -4, "null"},      {0, fkAny, 1, "f"},           {0, fkAny, fiLast, "d"},
      {flFirstLane, tkBar, fiLast, "f"}, {flLastLane, tkBar, fiFirst, "g"}, {flLastLane, tkList, 0, "h"},
      {1, tkTime, fiFirst, "null"}, {5, tkList, 0, "null"},
      // The lowest kind present is 1, the highest 3; entries without item give way to the next
      // entry of the list that has one.
      {0, fkLowest, fiFirst, "a"},  {0, fkLowest, 1, "b"},        {1, fkLowest, fiFirst, "h"},
      {0, fkHighest, fiFirst, "d"}, {1, fkHighest, fiFirst, "null"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(IntToStr(c.Lane) + " " + IntToStr(c.Kind) + " " + IntToStr(c.Index));
    EXPECT_EQ(Label(List->FindEntry(c.Lane, c.Kind, c.Index)), c.Found);
  }
  TOwned<TTableList> empty = MakeOwned<TTableList>();
  EXPECT_EQ(empty->FindEntry(0, fkAny, fiFirst), nullptr);
  EXPECT_EQ(List->CountInLane(0, tkBar), 2);
  // Both g and e count, the filler as well as the bar without an item.
  EXPECT_EQ(List->CountInLane(1, tkBar), 2);
  // The rank is the position among entries of the same lane and kind: c follows b, e follows the
  // filler g, and h is the first list entry of lane 1.
  EXPECT_EQ(Entry("c")->RankInLane(), 1);
  EXPECT_EQ(Entry("e")->RankInLane(), 1);
  EXPECT_EQ(Entry("h")->RankInLane(), 0);
}

TEST_F(TableListTest, NeighbourStepsThroughTheKindsOfItsLane) {
  struct TCase {
    const char* From;
    int32_t Direction;
    const char* Found;
  };
  // Direction 1 steps back and 2 forward, across kinds but not out of the lane: c leads on to d,
  // and h has nothing after it. Fillers are passed over, so b goes back to a and not to f.
  // Direction 4 leads from a bar to the first list entry, a to b and e to h. 0 and 5 are no
  // directions and give null.
  const TCase cases[] = {
      {"c", 1, "b"}, {"c", 3, "b"}, {"b", 1, "a"},    {"a", 1, "null"}, {"a", 4, "b"},    {"b", 2, "c"},
      {"c", 2, "d"}, {"d", 1, "c"}, {"d", 2, "null"}, {"h", 1, "e"},    {"h", 2, "null"}, {"e", 4, "h"},
      {"b", 0, "null"}, {"b", 5, "null"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.From) + " " + IntToStr(c.Direction));
    EXPECT_EQ(Label(Entry(c.From)->Neighbour(c.Direction)), c.Found);
  }
  // An entry that belongs to no list has no neighbours, and its rank is -1.
  TOwned<TTableItem> loose(New<TTableItem>());
  EXPECT_EQ(loose->Neighbour(1), nullptr);
  EXPECT_EQ(loose->RankInLane(), -1);
}

TEST_F(TableListTest, BarsAreNumberedOverAllLanesAndSortedByLaneKindAndSlot) {
  // Added in reverse, the sort puts them back.
  TOwned<TTableList> list = MakeOwned<TTableList>();
  for (int32_t i = List->GetCount() - 1; i >= 0; --i) {
    TTableItem* e = list->AddEntry();
    e->FLane = List->GetItem(i)->FLane;
    e->FKind = List->GetItem(i)->FKind;
    // The pieces are shared with the fixture's list and not copied.
    e->FPiece = List->GetItem(i)->FPiece;
  }
  list->NumberBars();
  TTexts orders;
  for (int32_t i = 0; i < list->GetCount(); ++i) orders.push_back(IntToStr(list->GetItem(i)->FOrder));
  // In the reversed order h, e, g, d, c, b, f, a the bars are numbered as they come: e 0, g 1, f
  // 2, a 3. The count does not restart when lane 1 gives way to lane 0, and entries of other kinds
  // stay at 0.
  EXPECT_EQ(orders, (TTexts{"0", "0", "1", "0", "0", "0", "2", "3"}));
  list->Sort();
  TTexts sorted;
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    const TTableItem* e = list->GetItem(i);
    sorted.push_back("L" + IntToStr(e->FLane) + " K" + IntToStr(e->FKind) + " O" + IntToStr(e->FOrder) + " " +
                     (e->FPiece ? e->FPiece->FTitle.Text() : "-"));
  }
  // In lane 0 the filler with slot 2 now stands before a with slot 3. b comes before c although c
  // was added first and both have slot 0, so the order of adding does not settle a tie.
  EXPECT_EQ(sorted, (TTexts{"L0 K1 O2 -", "L0 K1 O3 a", "L0 K2 O0 b", "L0 K2 O0 c", "L0 K3 O0 d", "L1 K1 O0 e",
                            "L1 K1 O1 -", "L1 K2 O0 h"}));
}

TEST_F(TableListTest, RemovalsOfFillersPiecesAndItems) {
  // These pointers are fetched before the first change, because the labels stop matching the
  // indexes once the filler is inserted.
  TTableItem* a = Entry("a");
  TTableItem* e = Entry("e");
  TSchedulePiece* c = Entry("c")->FPiece;
  TTableItem* filler = List->InsertFiller({2026, 1, 2}, 1, 0);
  // The filler goes to the front of the list although it belongs to lane 1; placing it by lane is
  // left to a sort.
  EXPECT_EQ(List->GetItem(0), filler);
  EXPECT_EQ(Describe(filler), "L1 K1 O0 -");
  EXPECT_EQ(filler->FDate, (RDate{2026, 1, 2}));
  List->RemoveFillers();
  // Nine entries less f, g and the inserted filler.
  EXPECT_EQ(List->GetCount(), 6);
  List->RemovePiece(c);
  EXPECT_EQ(List->GetCount(), 5);
  EXPECT_EQ(List->FindByPiece(c), nullptr);
  EXPECT_EQ(List->FindByItem(Item.get()), a);
  // Entry e has a piece without an item, yet a search for null does not find it.
  EXPECT_EQ(List->FindByItem(nullptr), nullptr);
  List->RemoveItem(Item.get());
  // a, b, d and h share the item and go together. e has none and stays.
  ASSERT_EQ(List->GetCount(), 1);
  EXPECT_EQ(List->GetItem(0), e);
  EXPECT_EQ(List->GetItem(1), nullptr);
}

TEST(ScheduleTables, EntryViewsTakeTheFirstRuleThatApplies) {
  auto option = MakePart<TScheduleOption>();
  TScheduleTable table;
  table.FOption = option.get();
  TOwned<TSchedulePieceList> pieces = MakeOwned<TSchedulePieceList>();
  TOwned<TViewInfo> shown(New<TViewInfo>());
  // The status matters for notices: an own view info with status 1 is passed over there, one with
  // status 2 is used.
  shown->SetStatus(1);
  TOwned<TViewInfo> screenOnly(New<TViewInfo>());
  screenOnly->SetStatus(2);
  const TScheduleOption& o = *option;
  struct TCase {
    const char* Name;
    bool WithItem;
    int32_t Rank;
    const TViewInfo* Own;
    bool Notice, Holiday, PHoliday;
    uint8_t Kind;
    const TViewInfo* View;
  };
  // Several rows meet more than one rule, to fix which comes first: an own view info beats the
  // personal holiday, and a personal holiday or a notice beats rank A. Rank E takes the view of
  // rank C. In the rows where an own view info applies, the null in the last column is not used;
  // in the last row it means that there is no special view.
  const TCase cases[] = {
      {"own view info", true, 0, shown.get(), false, false, true, tkList, nullptr},
      {"notice: own view info only with status 2", true, 1, shown.get(), true, false, false, tkList,
       o.GetScheduleDispInfo()},
      {"notice with an own view info of status 2", true, 1, screenOnly.get(), true, false, false, tkList, nullptr},
      {"national holiday", false, 1, nullptr, false, true, false, tkList, o.GetScheduleHolidayInfo()},
      {"personal holiday", true, 0, nullptr, false, false, true, tkList, o.GetSchedulePHolidayInfo()},
      {"other almanac text", false, 1, nullptr, false, false, false, tkList, o.GetScheduleAlmanacInfo()},
      {"notice", true, 0, nullptr, true, false, false, tkList, o.GetScheduleDispInfo()},
      {"rank A", true, 0, nullptr, false, false, false, tkList, o.GetScheduleRankAInfo()},
      {"rank C", true, 2, nullptr, false, false, false, tkList, o.GetScheduleRankCInfo()},
      {"rank E", true, 4, nullptr, false, false, false, tkBar, o.GetScheduleRankCInfo()},
      {"rank B in the time area", true, 1, nullptr, false, false, false, tkTime, o.GetTimeScheduleInfo()},
      {"rank B elsewhere", true, 1, nullptr, false, false, false, tkList, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TOwned<TScheduleItem> item = MakeOwned<TScheduleItem>(nullptr);
    item->SetRank(c.Rank);
    item->SetPHoliday(c.PHoliday);
    if (c.Own) item->SetViewInfo(const_cast<TViewInfo*>(c.Own));
    TSchedulePiece* piece = pieces->Add("");
    piece->FItem = c.WithItem ? item.get() : nullptr;
    piece->FIsNotice = c.Notice;
    piece->FIsHoliday = c.Holiday;
    // Pieces with an item have almanac kind 0. Among those without, 7 goes with the holiday flag
    // and 1 stands for another almanac text.
    piece->FAlmanacKind = c.WithItem ? 0 : (c.Holiday ? 7 : 1);
    TOwned<TTableItem> entry(New<TTableItem>());
    entry->FPiece = piece;
    entry->FKind = c.Kind;
    table.SetEntryView(entry.get());
    // An own view info is the item's copy.
    EXPECT_EQ(entry->FViewInfo, c.Own && (!c.Notice || c.Own->GetStatus() == 2) ? item->ViewInfo() : c.View);
    EXPECT_EQ(entry->FIcons, piece->Icons(option->GetIconVisibles()));
    // The item ends with this round of the loop while the piece stays in the list, so the pointer
    // is cleared first.
    piece->FItem = nullptr;
  }
  TOwned<TTableItem> filler(New<TTableItem>());
  // An icon is put in beforehand to show that an entry without a piece has its icons cleared and
  // not just left alone.
  filler->FIcons = {siTodo};
  table.SetEntryView(filler.get());
  EXPECT_TRUE(filler->FIcons.empty());
  EXPECT_EQ(filler->FViewInfo, nullptr);
}

TEST(SchedulePositionInfos, SortedPositionsFindIconsBeforeTheEntryUnderThem) {
  TOwned<TScheduleItem> item = MakeOwned<TScheduleItem>(nullptr);
  TOwned<TSchedulePieceList> pieces = MakeOwned<TSchedulePieceList>();
  TOwned<TTableList> day = MakeOwned<TTableList>();
  TTableItem* first = day->AddEntry();
  TTableItem* second = day->AddEntry();
  first->FPiece = pieces->Add("");
  first->FPiece->FItem = item.get();
  // This piece gets no item, so its position must not turn up in the rectangles asked for by item
  // below.
  second->FPiece = pieces->Add("");
  TOwned<TSchedulePositionInfoList> positions = MakeOwned<TSchedulePositionInfoList>();
  // The first rectangle is the one hit by a point, the second the one GetItemRects returns. They
  // differ here, 100 against 120 wide, so that a mix-up would show.
  positions->AddPosition({0, 0, 100, 20}, {0, 0, 120, 20}, pkList, siNone, first, false);
  positions->AddPosition({0, 0, 100, 20}, {0, 0, 100, 20}, pkList, siNone, second, true);
  positions->AddPosition({2, 2, 12, 12}, {2, 2, 12, 12}, pkList, siRankA, first, true);
  positions->AddPosition({0, 30, 100, 40}, {0, 30, 100, 40}, pkBarBody, siNone, first, true);
  // Unsorted, the entry added earlier hides the icon drawn on it. Sort has to run before positions
  // are looked up.
  EXPECT_EQ(positions->PositionAt({5, 5})->FIcon, siNone);
  positions->Sort();
  EXPECT_EQ(positions->PositionAt({5, 5})->FIcon, siRankA);
  // Both entries cover this point, and after the sort the later entry of the day is found first.
  EXPECT_EQ(positions->PositionAt({50, 15})->FTableItem, second);
  // The right and bottom edges belong to the rectangle: (100, 20) is a hit and x = 101 is not,
  // although the second rectangle of the first entry reaches to 120.
  EXPECT_EQ(positions->PositionAt({100, 20})->FTableItem, second);
  EXPECT_EQ(positions->PositionAt({101, 20}), nullptr);
  EXPECT_FALSE(positions->GetItem(2)->FFullyShown);
  // The icon's rectangle is left out, and both the list and the bar position of the item are
  // returned. Asking for null gives nothing, even though the second entry has no item.
  EXPECT_EQ(positions->GetItemRects(item.get()), (TRects{{0, 0, 120, 20}, {0, 30, 100, 40}}));
  EXPECT_TRUE(positions->GetItemRects(nullptr).empty());
}
