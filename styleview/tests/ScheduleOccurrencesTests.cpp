/*
 * Checks the dated pieces a schedule list holds: their order, texts, day numbers, times, copying,
 * icons, colours, search, alarms and exported fields. Most tests share a fixture that keeps the
 * items alive and makes the pieces through the list, so a piece can refer to its item and use the
 * filters and field order of its list. A new piece is bare; a test gives it dates, flags, times
 * and ranges and then asks the piece or the list for a result. List order matters throughout,
 * because sorting falls back on it and searches and alarms report in it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "testsupport/HeldToday.h"
#include "styleview/tests/OccurrenceTestSupport.h"
#include "styleview/model/ScheduleOccurrences.h"
#include "foundation/model/ScheduleLists.h"
#include "platform/system/SysUtils.h"
#include "testsupport/TestSupport.h"

namespace {

// Start may lie after End: the day number test passes May3 and May1 to describe a run walked
// backwards. Callers hand the result on as a temporary that dies with the statement, so a setter
// has to copy the dates.
std::unique_ptr<TDateRange> Range(const RDate& Start, const RDate& End) {
  auto r = std::make_unique<TDateRange>();
  r->StartDate = Start;
  r->EndDate = End;
  return r;
}

// Text forms the tests rely on: "9:00" alone, "9:00~10:00" with an end, "~+1:30" for an end
// counted from the start, and a leading a or x, with which FindAlarms reports the piece. Like a
// range, the result is mostly passed on as a temporary.
TOwned<TTimeSet> Time(const std::string& Text) {
  TOwned<TTimeSet> t = MakeOwned<TTimeSet>(nullptr);
  t->SetText(Text);
  return t;
}

TOwned<TScheduleItem> Item(const std::string& Caption) {
  TOwned<TScheduleItem> item = MakeOwned<TScheduleItem>(nullptr);
  item->SetCaption(Caption);
  return item;
}

// A list of pieces with the items they refer to.
class SchedulePiecesTest : public testing::Test {
protected:
  // Pieces are appended, so the order of these calls is the list position that the last step of
  // the comparison uses. The returned pointer is borrowed from the list and ends with the piece.
  TSchedulePiece* Piece(const RDate& Date, const std::string& Title, TScheduleItem* ForItem = nullptr) {
    TSchedulePiece* p = List->Add("");
    p->FDate = Date;
    p->FTitle = Title;
    p->FItem = ForItem;
    return p;
  }
  // Rank 0 is A and 4 is E, so the default 1 makes a rank B item. The item belongs to no book. Its
  // pointer stays good when the vector grows, since growth moves the owners and not the items.
  TScheduleItem* NewItem(const std::string& Caption, int32_t Rank = 1) {
    Items.push_back(Item(Caption));
    Items.back()->SetRank(Rank);
    return Items.back().get();
  }
  std::vector<TSchedulePiece*> Run(const RDate& Start, int32_t Days, TScheduleItem* ForItem) {
    return AddRun(*List, Start, Days, ForItem);
  }

  // Members are destroyed in reverse order, so List goes first and its pieces never outlive the
  // items kept here. Swapping the two declarations would leave FItem pointers dangling while the
  // pieces are torn down.
  std::vector<TOwned<TScheduleItem>> Items;
  TOwned<TSchedulePieceList> List = MakeOwned<TSchedulePieceList>();
};

const RDate May1{2024, 5, 1};
const RDate May2{2024, 5, 2};
const RDate May3{2024, 5, 3};

}  // namespace

// Each row sets up a pair that the named step decides, with the later steps pulling the other
// way where they can; A must come first, and B after A. The keys of the two pieces tell the same
// where both have an item or neither has.
TEST_F(SchedulePiecesTest, ComparisonDecidesEachStepInTurn) {
  // Needed by the two rows of step 9 alone, which compare book numbers and places within a book.
  // The book added first has the lower number.
  TOwned<TScheduleLists> books = MakeOwned<TScheduleLists>();
  TScheduleList* book0 = books->Add();
  TScheduleList* book1 = books->Add();
  struct TRow {
    const char* Step;
    // A function rather than a finished pair, so a row's pieces are made when the loop reaches it.
    // Pieces of earlier rows stay in the list in front of them, which does not change how the two
    // new ones compare.
    std::function<std::pair<TSchedulePiece*, TSchedulePiece*>()> Make;
  };
  auto notice = [](TSchedulePiece* P) {
    P->FIsNotice = true;
    return P;
  };
  auto timed = [](TSchedulePiece* P, const char* Text) {
    P->SetTimeSet(Time(Text).get());
    return P;
  };
  const std::vector<TRow> rows = {
      {"1 editing item first",
       [&] {
         // Rank 3 against rank 0: without the editing step, the rank step would put the other item
         // first.
         TScheduleItem* editing = NewItem("e", 3);
         editing->SetEditing(true);
         TScheduleItem* other = NewItem("o", 0);
         return std::make_pair(Piece(May1, "e", editing), Piece(May1, "o", other));
       }},
      {"2 holiday before items",
       [&] {
         TSchedulePiece* holiday = Piece(May1, "憲法記念日");
         holiday->FAlmanacKind = 7;
         TScheduleItem* ranked = NewItem("a", 0);
         return std::make_pair(holiday, Piece(May1, "a", ranked));
       }},
      {"2 personal holiday before items",
       [&] {
         // This holiday has an item, of the lowest rank used here, so unlike the row above its
         // keys are compared as well.
         TScheduleItem* ph = NewItem("休", 4);
         TSchedulePiece* holiday = Piece(May1, "休", ph);
         holiday->FAlmanacKind = 8;
         TScheduleItem* ranked = NewItem("a", 0);
         return std::make_pair(holiday, Piece(May1, "a", ranked));
       }},
      {"3 other almanac texts last",
       [&] {
         TSchedulePiece* rokuyo = Piece(May1, "大安");
         rokuyo->FAlmanacKind = 10;
         // A notice of rank E is about as late as an item's piece can come, and it still goes
         // before the almanac text, which has no item.
         TScheduleItem* late = NewItem("e", 4);
         return std::make_pair(notice(Piece(May1, "e", late)), rokuyo);
       }},
      {"4 rank ascending",
       [&] {
         // The rank 2 piece is a to-do with a time, the rank 3 piece neither. Steps 6 and 8 would
         // both put the second one first, so the rank must be looked at before them.
         TScheduleItem* c = NewItem("c", 2);
         c->SetTodo(true);
         TScheduleItem* d = NewItem("d", 3);
         return std::make_pair(timed(Piece(May1, "c", c), "9:00"), Piece(May1, "d", d));
       }},
      {"5 normal before notice",
       [&] {
         TScheduleItem* todo = NewItem("t");
         todo->SetTodo(true);
         return std::make_pair(timed(Piece(May1, "t", todo), "9:00"), notice(Piece(May1, "n", NewItem("n"))));
       }},
      {"6 not to-do first",
       [&] {
         TScheduleItem* todo = NewItem("t");
         todo->SetTodo(true);
         return std::make_pair(timed(Piece(May1, "p", NewItem("p")), "9:00"), Piece(May1, "t", todo));
       }},
      {"6 between notices to-do first",
       [&] {
         // The to-do order is turned round between notices: here the to-do goes first, although
         // its time would put it behind the other notice at step 8.
         TScheduleItem* todo = NewItem("t");
         todo->SetTodo(true);
         return std::make_pair(notice(timed(Piece(May1, "t", todo), "9:00")), notice(Piece(May1, "p", NewItem("p"))));
       }},
      {"6 unchecked to-do before checked",
       [&] {
         TScheduleItem* open = NewItem("o");
         open->SetTodo(true);
         TScheduleItem* done = NewItem("d");
         done->SetTodo(true);
         done->SetCheckDate(May1);
         return std::make_pair(timed(Piece(May1, "o", open), "9:00"), Piece(May1, "d", done));
       }},
      {"7 notice without range first",
       [&] {
         // Made before its partner and without a time, so steps 8 and 10 would both favour the
         // piece with the range. Its partner wins by having no notice range.
         TSchedulePiece* ranged = notice(Piece(May1, "r"));
         ranged->SetNoticeRange(Range(May2, May2).get());
         return std::make_pair(notice(timed(Piece(May1, "n"), "9:00")), ranged);
       }},
      {"7 earlier notice range first",
       [&] {
         TSchedulePiece* early = notice(timed(Piece(May1, "e"), "9:00"));
         early->SetNoticeRange(Range(May2, May3).get());
         TSchedulePiece* late = notice(Piece(May1, "l"));
         late->SetNoticeRange(Range(May3, May3).get());
         return std::make_pair(early, late);
       }},
      {"8 no time first", [&] { return std::make_pair(Piece(May1, "n"), timed(Piece(May1, "t"), "0:00")); }},
      {"8 earlier hour first",
       [&] { return std::make_pair(timed(Piece(May1, "a"), "9:30~10:00"), timed(Piece(May1, "b"), "10:00")); }},
      {"8 earlier minute first",
       [&] { return std::make_pair(timed(Piece(May1, "a"), "9:05~9:30"), timed(Piece(May1, "b"), "9:10")); }},
      {"8 no end first",
       [&] { return std::make_pair(timed(Piece(May1, "a"), "9:00"), timed(Piece(May1, "b"), "9:00~9:30")); }},
      {"9 lower book number first",
       [&] {
         TScheduleItem* second = book1->Add("");
         TScheduleItem* first = book0->Add("");
         return std::make_pair(Piece(May1, "x", first), Piece(May1, "x", second));
       }},
      {"9 earlier item of the book first",
       [&] {
         TScheduleItem* a = book0->Add("");
         TScheduleItem* b = book0->Add("");
         // Made in a statement of its own so that it gets the lower list position and step 10
         // pulls the other way. Inside the make_pair call the positions would be open, since C++
         // leaves the order of evaluating arguments unspecified.
         TSchedulePiece* later = Piece(May1, "x", b);
         return std::make_pair(Piece(May1, "x", a), later);
       }},
      {"10 list position",
       [&] {
         // The separate statement fixes which piece is added first. This row has nothing but the
         // position to decide it.
         TSchedulePiece* a = Piece(May1, "x");
         return std::make_pair(a, Piece(May1, "x"));
       }},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Step);
    const auto [a, b] = row.Make();
    EXPECT_LT(PieceCompare(a, b), 0);
    // Asking in both directions catches a step that answers the same whichever piece comes first,
    // which would make sorting unreliable.
    EXPECT_GT(PieceCompare(b, a), 0);
    // Two rows stop here: the public holiday and the almanac text, each paired with an item's
    // piece. Their order is promised by the comparison but not by the keys.
    if ((a->FItem != nullptr) != (b->FItem != nullptr)) continue;
    RPieceKey ka, kb;
    // PieceKeyOf returns false when a piece has no key, and then there would be nothing meaningful
    // to compare. ASSERT therefore ends the test instead of going on with the row.
    ASSERT_TRUE(PieceKeyOf(PieceOrderWithPositions(a), ka));
    ASSERT_TRUE(PieceKeyOf(PieceOrderWithPositions(b), kb));
    EXPECT_LT(ka, kb);
  }
}

// Values beyond what a key holds leave the piece to the comparison alone; the order of a piece
// taken with the item's part of another piece of the same item is the piece's own.
TEST_F(SchedulePiecesTest, KeysHoldTheUsualRangesAndAnItemsPartIsShared) {
  TScheduleItem* item = NewItem("i");
  TSchedulePiece* a = Piece(May1, "a", item);
  TSchedulePiece* b = Piece(May2, "b", item);
  b->FIsNotice = true;
  b->SetTimeSet(Time("9:00~10:00").get());
  b->SetNoticeRange(Range(May2, May3).get());
  // The order is built for a and then refilled for b. Keeping the item's part is right only
  // because both pieces refer to the same item. The outcome must match an order built for b from
  // the start, in key, in comparison and in item position.
  RPieceOrder shared = PieceOrderWithPositions(a);
  TakePieceOrderWithPositions(b, List.get(), shared);
  const RPieceOrder own = PieceOrderWithPositions(b, List.get());
  RPieceKey ks, ko;
  ASSERT_TRUE(PieceKeyOf(shared, ks));
  ASSERT_TRUE(PieceKeyOf(own, ko));
  EXPECT_EQ(ks, ko);
  EXPECT_EQ(ComparePieceOrders(shared, own), 0);
  EXPECT_EQ(shared.ItemPosition, own.ItemPosition);
  // Back to a piece without notice range or time: nothing of b stays.
  TakePieceOrderWithPositions(a, List.get(), shared);
  RPieceKey ka, kown;
  ASSERT_TRUE(PieceKeyOf(shared, ka));
  ASSERT_TRUE(PieceKeyOf(PieceOrderWithPositions(a, List.get()), kown));
  EXPECT_EQ(ka, kown);

  struct TCase {
    const char* Name;
    std::function<void(RPieceOrder&)> Change;
  };
  const std::vector<TCase> beyond = {
      {"rank 16", [](RPieceOrder& O) { O.Rank = 16; }},
      {"rank -1", [](RPieceOrder& O) { O.Rank = -1; }},
      {"book 16383", [](RPieceOrder& O) { O.FileNo = 16383; }},
      {"hour 256", [](RPieceOrder& O) { O.Start.Hour = 256; }},
      {"minute 64", [](RPieceOrder& O) { O.Start.Min = 64; }},
      {"notice year 16384", [](RPieceOrder& O) { O.NoticeStart.Year = 16384; }},
  };
  for (const TCase& c : beyond) {
    SCOPED_TRACE(c.Name);
    // A fresh copy of b's order, which was shown above to fit a key. With one field changed in it,
    // a refusal can come from that field alone, and changes from earlier rows do not add up.
    RPieceOrder o = own;
    c.Change(o);
    RPieceKey k;
    EXPECT_FALSE(PieceKeyOf(o, k));
  }
  // Pieces without an item got keys in the comparison test, so it is not the lack of an item that
  // matters here. This piece is in no list and has no position to offer.
  TOwned<TSchedulePiece> loose = MakeOwned<TSchedulePiece>(nullptr);
  RPieceKey k;
  EXPECT_FALSE(PieceKeyOf(PieceOrderWithPositions(loose.get()), k));
}

TEST_F(SchedulePiecesTest, SortOrdersByTheComparisonAndKeepsEqualPiecesInOrder) {
  TSchedulePiece* late = Piece(May1, "late");
  late->SetTimeSet(Time("18:00").get());
  TSchedulePiece* rokuyo = Piece(May1, "大安");
  rokuyo->FAlmanacKind = 10;
  TSchedulePiece* first = Piece(May1, "first");
  TSchedulePiece* second = Piece(May1, "second");
  TSchedulePiece* holiday = Piece(May1, "祝日");
  holiday->FAlmanacKind = 7;
  // The pieces were added as late, 大安, first, second, 祝日. The holiday moves to the front by step 2
  // and 大安 to the end by step 3; the timed piece falls behind the two untimed ones by step 8, and
  // those two tie until their positions decide.
  List->Sort();
  std::vector<TSchedulePiece*> order;
  for (int32_t i = 0; i < List->Count(); ++i) order.push_back(List->Items(i));
  EXPECT_EQ(order, (std::vector<TSchedulePiece*>{holiday, first, second, late, rokuyo}));
  // Adding does not sort.
  TSchedulePiece* added = Piece(May1, "added");
  // As a holiday this piece would sort to the front, so finding it at the end shows that the list
  // is sorted on request and not when a piece changes.
  added->FAlmanacKind = 7;
  EXPECT_EQ(List->Items(List->Count() - 1), added);
}

TEST_F(SchedulePiecesTest, DisplayTextPutsTheTimeBeforeOrAfterAndTheDayNumberOnRunDaysOnly) {
  // Two items with the same caption, differing in the tail flag, so a time placed after the
  // caption can come from nothing but that flag.
  TScheduleItem* head = NewItem("会議");
  TScheduleItem* tail = NewItem("会議");
  tail->SetIsTimeTailOfData(true);
  const std::vector<TSchedulePiece*> run = Run(May1, 3, head);
  run[1]->SetTimeSet(Time("9:00~10:30").get());
  TSchedulePiece* single = Piece(May2, "会議", tail);
  single->SetTimeSet(Time("9:00").get());
  TSchedulePiece* notice = Piece(May2, "会議", head);
  notice->FIsNotice = true;
  // A notice that does not count as single, so the missing day number cannot be explained by the
  // single flag; it has to come from the piece being a notice.
  notice->FIsSingle = false;
  struct TCase {
    const char* Name;
    TSchedulePiece* Piece;
    bool WithTime, WithDayNo;
    int32_t Style;
    std::string Text;
  };
  // Style 1 pads the hour to two digits, while -1 keeps the form of the time itself: 9:00 shows as
  // 09:00 or 9:00. The day number is asked for separately and is left out for the single piece and
  // the notice even when it is asked for.
  const std::vector<TCase> cases = {
      {"run day, time before", run[1], true, true, 1, "09:00-10:30 会議（2日目）"},
      {"run day, own time form", run[1], true, true, -1, "9:00-10:30 会議（2日目）"},
      {"run day, no time asked", run[1], false, true, 1, "会議（2日目）"},
      {"run day, no day number asked", run[1], true, false, 1, "09:00-10:30 会議"},
      {"first run day without time", run[0], true, true, 1, "会議（1日目）"},
      {"single, time after", single, true, true, 1, "会議 09:00"},
      {"notice, no day number", notice, true, true, 1, "会議"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Piece->DisplayText(c.WithTime, c.WithDayNo, c.Style), c.Text);
  }
  // These texts build on each other: the display name has the time in its own form and no day
  // number, GetText puts the date in front, and RunText adds the span and the day on lines of
  // their own. RunText is empty outside a run.
  EXPECT_EQ(run[1]->GetDisplayName(), "9:00-10:30 会議");
  EXPECT_EQ(run[1]->GetText(), "2024/5/2 9:00-10:30 会議");
  EXPECT_EQ(run[1]->RunText(), "9:00-10:30 会議\r\n2024/5/1 から 2024/5/3 までの 3日間\r\n2日目");
  EXPECT_EQ(single->RunText(), "");
  EXPECT_EQ(notice->RunText(), "");
}

TEST_F(SchedulePiecesTest, DayNumbersCountFromTheChronologicallyFirstDay) {
  TScheduleItem* item = NewItem("旅行");
  const std::vector<TSchedulePiece*> forward = Run(May1, 3, item);
  // Day kinds are 1 for the first day, 2 for a day in between and 3 for the last. In a run of
  // three days they happen to equal the day numbers. A piece outside a run has kind 0.
  std::vector<int32_t> days, kinds;
  for (TSchedulePiece* p : forward) {
    days.push_back(p->DayNo());
    kinds.push_back(p->DayKind());
  }
  EXPECT_EQ(days, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(kinds, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(forward[0]->LastPiece(), forward[2]);

  // Walked backwards from 3 May: made in the order 3, 2, 1 May, the last one made is day 1.
  const RDate dates[3] = {May3, May2, May1};
  std::vector<int32_t> backward;
  for (int32_t i = 0; i < 3; ++i) {
    TSchedulePiece* p = Piece(dates[i], "x", item);
    p->SetRunRange(Range(May3, May1).get());
    // FDayNo counts in the order of making, so 3 May gets 1 and 1 May gets 3. Because the run
    // range goes backwards, DayNo turns this round and gives 3, 2, 1, and the first day is the
    // piece made last.
    p->FDayNo = i + 1;
    p->FDayCount = 3;
    p->FIsSingle = false;
    backward.push_back(p->DayNo());
    EXPECT_EQ(p->IsFirstDay(), i == 2);
    EXPECT_EQ(p->IsLastDay(), i == 0);
  }
  EXPECT_EQ(backward, (std::vector<int32_t>{3, 2, 1}));

  TSchedulePiece* loose = Piece(May1, "x");
  // A leftover number on a piece outside a run must not leak out: DayNo still answers 1, and the
  // piece is not taken for a first day.
  loose->FDayNo = 5;
  EXPECT_EQ(loose->DayNo(), 1);
  EXPECT_EQ(loose->DayKind(), 0);
  EXPECT_FALSE(loose->IsFirstDay());
}

TEST_F(SchedulePiecesTest, TimesOfThePieceAndTheirSetters) {
  TSchedulePiece* p = Piece(May1, "x");
  EXPECT_EQ(p->StartTime(), NoTime);
  EXPECT_EQ(p->EndTime(), NoTime);
  // Without a time set there is nothing to change, so both setters do nothing and do not create
  // one. A time has to come in through SetTimeSet first.
  p->SetStartTime(MakeTime(8, 0));
  p->SetEndTime(MakeTime(9, 0));
  EXPECT_EQ(p->TimeSet(), nullptr);

  // The end is 1:30 after the start: 23:40 plus 1:30 is 25:10. The hour runs on past 24 and does
  // not wrap, so the end still compares as later than the start.
  TOwned<TTimeSet> relative = Time("23:40~+1:30");
  p->SetTimeSet(relative.get());
  relative->StartTimeParts()->SetTime(MakeTime(1, 0));  // the piece holds a copy
  EXPECT_EQ(p->StartTime(), MakeTime(23, 40));
  EXPECT_EQ(p->EndTime(), MakeTime(25, 10));
  // Setting the end replaces the relative form with a fixed time, so a later change of the start
  // no longer moves it.
  p->SetEndTime(MakeTime(24, 30));
  EXPECT_EQ(p->EndTime(), MakeTime(24, 30));
  EXPECT_FALSE(p->TimeSet()->EndTimeParts()->IsRelative());
  // Midnight is a real time here and must stay distinct from NoTime.
  p->SetStartTime(MakeTime(0, 0));
  EXPECT_EQ(p->StartTime(), MakeTime(0, 0));
  p->SetTimeSet(nullptr);
  EXPECT_EQ(p->TimeSet(), nullptr);

  TSchedulePiece* noEnd = Piece(May1, "y");
  noEnd->SetTimeSet(Time("9:00").get());
  // A time without an end stays without one. The setter changes an existing end but does not add a
  // new one.
  noEnd->SetEndTime(MakeTime(10, 0));
  EXPECT_EQ(noEnd->EndTime(), NoTime);
}

TEST_F(SchedulePiecesTest, AssignCopiesTheDataAndLeavesTheTargetsOwnFlags) {
  TScheduleItem* item = NewItem("x");
  TSchedulePiece* head = Piece(May1, "head", item);
  TSchedulePiece* source = Piece(May2, "源", item);
  // The source gets values that differ from those of a new piece, so a field that Assign forgets
  // shows up below. The flags that Assign must leave alone are set as well; otherwise their
  // staying unset on the copy would prove nothing.
  source->SetTimeSet(Time("a9:00~10:00").get());
  source->SetOriginRange(Range(RDate{2000, 5, 2}, RDate{2000, 5, 2}).get());
  source->SetRunRange(Range(May1, May3).get());
  source->SetNoticeRange(Range(May3, May3).get());
  source->SetNoticeTime(MakeTime(7, 15));
  source->FYearSpan = 24;
  source->FDayNo = 2;
  source->FDayCount = 3;
  source->FIsSingle = false;
  source->FFirstPiece = head;
  source->FNextPiece = head;
  source->FIsHoliday = true;
  source->FIsNotice = true;
  source->FPrevPiece = head;
  source->FAlmanacKind = 8;
  source->FIsContinued = true;
  source->FIsStartClipped = true;
  source->SetFindFlg(true);

  TSchedulePiece* copy = Piece(NoDate, "");
  copy->Assign(source);
  EXPECT_EQ(copy->FDate, May2);
  EXPECT_EQ(copy->FTitle, "源");
  EXPECT_EQ(copy->FItem, item);
  ASSERT_NE(copy->TimeSet(), nullptr);
  EXPECT_EQ(copy->TimeSet()->GetText(), "a09:00~10:00");
  ASSERT_TRUE(copy->OriginRange().has_value());
  EXPECT_EQ(copy->OriginRange()->StartDate, (RDate{2000, 5, 2}));
  ASSERT_TRUE(copy->RunRange().has_value());
  EXPECT_EQ(copy->RunRange()->EndDate, May3);
  ASSERT_TRUE(copy->NoticeRange().has_value());
  EXPECT_EQ(copy->NoticeRange()->StartDate, May3);
  EXPECT_EQ(copy->NoticeTime(), MakeTime(7, 15));
  EXPECT_EQ(copy->FYearSpan, 24);
  EXPECT_EQ(copy->FDayNo, 2);
  EXPECT_EQ(copy->FDayCount, 3);
  EXPECT_FALSE(copy->FIsSingle);
  EXPECT_EQ(copy->FFirstPiece, head);
  EXPECT_EQ(copy->FNextPiece, head);
  EXPECT_TRUE(copy->FIsHoliday);
  EXPECT_TRUE(copy->FindFlg());
  // Kept: the copy's own notice flag, previous link, almanac kind and continuation flags.
  EXPECT_FALSE(copy->FIsNotice);
  EXPECT_EQ(copy->FPrevPiece, nullptr);
  EXPECT_EQ(copy->FAlmanacKind, 0);
  EXPECT_FALSE(copy->FIsContinued);
  EXPECT_FALSE(copy->FIsStartClipped);

  // The time may be shared; a change of one piece's time leaves the other's as it was.
  copy->SetStartTime(MakeTime(8, 0));
  copy->SetEndTime(MakeTime(8, 30));
  // OwnTimeSet is the way to write to a time that may be shared. Clearing the alarm through it
  // drops the leading a from the copy's text, while the source keeps its own.
  copy->OwnTimeSet()->SetAlarm(false);
  EXPECT_EQ(source->TimeSet()->GetText(), "a09:00~10:00");
  EXPECT_EQ(copy->TimeSet()->GetText(), "08:00~08:30");
  TSchedulePiece* second = Piece(NoDate, "");
  second->Assign(source);
  // The same check from the other side: now the source changes, and the piece that was assigned
  // from it must keep 9:00.
  source->SetStartTime(MakeTime(9, 30));
  EXPECT_EQ(second->StartTime(), MakeTime(9, 0));
  // The notice data is the copy's own too.
  source->SetNoticeRange(Range(May1, May1).get());
  source->SetNoticeTime(MakeTime(6, 0));
  EXPECT_EQ(second->NoticeRange()->StartDate, May3);
  EXPECT_EQ(second->NoticeTime(), MakeTime(7, 15));

  // A source without time and ranges takes them away.
  copy->Assign(Piece(May3, "bare"));
  EXPECT_EQ(copy->TimeSet(), nullptr);
  EXPECT_FALSE(copy->OriginRange().has_value());
  EXPECT_FALSE(copy->RunRange().has_value());
  EXPECT_FALSE(copy->NoticeRange().has_value());
  EXPECT_EQ(copy->NoticeTime(), NoTime);
}

TEST(SharedText, CopiesShareOneTextUntilOneChanges) {
  TSharedText a("会議");
  TSharedText b = a;
  // Compares addresses and not contents: after a copy both objects refer to the same string. The
  // append that follows has to split b off first, or a would change with it.
  EXPECT_EQ(&a.Text(), &b.Text());
  b += "（延期）";
  EXPECT_EQ(a, "会議");
  EXPECT_EQ(b, "会議（延期）");
  a += "";
  // The empty text is a case of its own: it must still give a readable Text(), survive being
  // copied, and take an append on one copy without filling the other.
  a = std::string();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.Text(), "");
  b = a;
  EXPECT_TRUE(b.IsEmpty());
  b += "x";
  EXPECT_EQ(b, "x");
  EXPECT_TRUE(a.IsEmpty());
}

// A piece packs the dates of its ranges where their fields are small and holds any other range
// apart: every range reads back as set, on the piece and on a copy, through changes of form.
TEST_F(SchedulePiecesTest, RangesReadBackExactlyWhateverTheirDates) {
  // The third row holds the limits of a 16-bit year and of an 8-bit month and day. The next three
  // go beyond them, first in the year, then in the month, then in the day among others. The last
  // row is small again.
  const TDateRange cases[] = {
      {May1, May3},
      {NoDate, NoDate},
      {RDate{-32768, -128, 127}, RDate{32767, 127, -128}},
      {RDate{32768, 1, 1}, May1},
      {May1, RDate{2026, 200, 1}},
      {RDate{INT32_MIN, INT32_MAX, -129}, RDate{2026, 5, 128}},
      {May2, May3},
  };
  // One piece takes the rows in turn, so its ranges change from the packed form to the separate
  // one and back. A fresh piece for each row would not test leftovers of the other form.
  TSchedulePiece* piece = Piece(May1, "p");
  for (const TDateRange& c : cases) {
    piece->SetOriginRange(&c);
    piece->SetRunRange(&c);
    piece->SetNoticeRange(&c);
    TSchedulePiece* copy = Piece(NoDate, "");
    copy->Assign(piece);
    for (const TSchedulePiece* p : {piece, copy}) {
      for (const std::optional<TDateRange>& r : {p->OriginRange(), p->RunRange(), p->NoticeRange()}) {
        ASSERT_TRUE(r.has_value()) << c.StartDate.Year;
        EXPECT_EQ(r->StartDate, c.StartDate);
        EXPECT_EQ(r->EndDate, c.EndDate);
      }
    }
  }
  // Row 3 has the year 32768, so the run range is held apart when it is removed. Removing it must
  // leave the neighbours alone: the origin range still ends on 3 May, from the last row.
  piece->SetRunRange(&cases[3]);
  piece->SetRunRange(nullptr);
  EXPECT_FALSE(piece->RunRange().has_value());
  EXPECT_EQ(piece->OriginRange()->EndDate, May3);
}

TEST_F(SchedulePiecesTest, IconsFollowTheItemStateAndTheFlags) {
  EnsureQtApp();
  TOwned<TBitmap> picture = MakeTestBitmap(4, 4);
  struct TCase {
    const char* Name;
    std::function<void(TScheduleItem*)> Setup;
    bool Notice, Alarm;
    TScheduleIcons Flags;
    TScheduleIconRow Icons;
  };
  const TScheduleIcons all = AllScheduleIcons();
  auto attach = [](TScheduleItem* I, int32_t Count) {
    // CreateAttach is called again for every file, so the row with two attachments also relies on
    // a repeated call keeping the files already there.
    for (int32_t i = 0; i < Count; ++i) I->CreateAttach()->Add("file" + IntToStr(i) + ".txt");
  };
  // The rows give the icons in the order they are drawn up. An own icon stands in for the memo
  // icon and for a single attachment, but two attachments still show theirs. A checked to-do
  // changes its icon. A notice loses state, rank, memo and attachment icons and keeps the alarm.
  const std::vector<TCase> cases = {
      {"plain rank B", [](TScheduleItem*) {}, false, false, all, {siRankB}},
      {"rank E has no rank icon", [](TScheduleItem* I) { I->SetRank(4); }, false, false, all, {}},
      {"open to-do", [](TScheduleItem* I) { I->SetTodo(true); }, false, false, all, {siTodo, siRankB}},
      {"checked to-do",
       [](TScheduleItem* I) {
         I->SetTodo(true);
         I->SetCheckDate(May1);
       },
       false, false, all, {siChecked, siRankB}},
      {"checked to-do as notice",
       [](TScheduleItem* I) {
         I->SetTodo(true);
         I->SetCheckDate(May1);
       },
       true, false, all, {}},
      {"memo", [](TScheduleItem* I) { I->SetMemo("m"); }, false, false, all, {siRankB, siMemo}},
      {"memo hidden by an own icon",
       [&](TScheduleItem* I) {
         I->SetMemo("m");
         I->SetIcon(picture.get());
       },
       false, false, all, {siOriginal, siRankB}},
      {"one attachment", [&](TScheduleItem* I) { attach(I, 1); }, false, false, all, {siRankB, siAttach}},
      {"one attachment with an own icon",
       [&](TScheduleItem* I) {
         attach(I, 1);
         I->SetIcon(picture.get());
       },
       false, false, all, {siOriginal, siRankB}},
      {"two attachments with an own icon",
       [&](TScheduleItem* I) {
         attach(I, 2);
         I->SetIcon(picture.get());
       },
       false, false, all, {siOriginal, siRankB, siAttach}},
      {"memo and attachment as notice",
       [&](TScheduleItem* I) {
         I->SetMemo("m");
         attach(I, 1);
         I->SetRank(0);
       },
       true, true, all, {siAlarm}},
      {"alarm", [](TScheduleItem* I) { I->SetRank(3); }, false, true, all, {siRankD, siAlarm}},
      {"flags select",
       [&](TScheduleItem* I) {
         I->SetTodo(true);
         I->SetMemo("m");
       },
       false, true, TScheduleIcons{siMemo, siAlarm}, {siMemo, siAlarm}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScheduleItem* item = NewItem("x");
    c.Setup(item);
    TSchedulePiece* p = Piece(May1, "x", item);
    p->FIsNotice = c.Notice;
    p->SetTimeSet(Time(c.Alarm ? "a9:00" : "9:00").get());
    EXPECT_EQ(p->Icons(c.Flags), c.Icons);
  }
  // The alarm flag alone is not enough: a piece without an item has no icons, whatever its time
  // says.
  TSchedulePiece* almanac = Piece(May1, "大安");
  almanac->SetTimeSet(Time("a9:00").get());
  EXPECT_TRUE(almanac->Icons(all).empty());
}

TEST_F(SchedulePiecesTest, BlockColourComesFromTheCaptionBytes) {
  // "会議" is 4 bytes, the first 0x89: (4 + 137) mod 9 = 6 (a signed first byte would go wrong).
  EXPECT_EQ(Piece(May1, "t", NewItem("会議"))->BlockColor(), BlockColors[6]);
  // One byte of value 97: (1 + 97) mod 9 = 8, the highest index the caption rule can give.
  EXPECT_EQ(Piece(May1, "t", NewItem("a"))->BlockColor(), BlockColors[(1 + 'a') % 9]);
  // Titles and dates differ while the captions agree, so the colour stays the same for an item
  // wherever its pieces appear.
  EXPECT_EQ(Piece(May1, "x", NewItem("会議"))->BlockColor(), Piece(May3, "y", NewItem("会議"))->BlockColor());
  // An empty caption has no first byte to read and must end at index 0.
  EXPECT_EQ(Piece(May1, "t", NewItem(""))->BlockColor(), BlockColors[0]);

  const TRandomSource saved = RandomSource();
  std::vector<int32_t> ranges;
  int32_t next = 0;
  RandomSource() = [&](int32_t Range) {
    ranges.push_back(Range);
    return next++;
  };
  TSchedulePiece* almanac = Piece(May1, "大安");
  std::vector<TColor> colours;
  for (int i = 0; i < 3; ++i) colours.push_back(almanac->BlockColor());
  // The source is shared by the whole program, so it is put back before anything else can draw
  // from it.
  RandomSource() = saved;
  EXPECT_EQ(colours, (std::vector<TColor>{BlockColors[0], BlockColors[1], BlockColors[2]}));
  EXPECT_EQ(ranges, (std::vector<int32_t>{8, 8, 8}));
}

TEST_F(SchedulePiecesTest, FindAppliesFiltersTextAndDate) {
  List->FFilterDate = May2;
  TScheduleItem* rankA = NewItem("会議", 0);
  rankA->SetMemo("資料を持参");
  TSchedulePiece* single = Piece(May2, "会議", rankA);
  // The filters have flags for ranks A to D and none for E, so the run, the notice and the
  // personal holiday can be let through only by other flags.
  TScheduleItem* rankE = NewItem("旅行", 4);
  const std::vector<TSchedulePiece*> run = Run(May1, 3, rankE);
  TScheduleItem* todo = NewItem("提出", 1);
  todo->SetTodo(true);
  TSchedulePiece* todoPiece = Piece(May2, "提出", todo);
  TSchedulePiece* notice = Piece(May2, "旅行まであと1日", rankE);
  notice->FIsNotice = true;
  TScheduleItem* ph = NewItem("休み", 4);
  ph->SetPHoliday(true);
  TSchedulePiece* holiday = Piece(May2, "休み", ph);
  TSchedulePiece* almanac = Piece(May2, "大安");
  // Neither single nor the first day of a run, so the piece falls under the filter for other days
  // even though it belongs to no run.
  almanac->FIsSingle = false;
  TSchedulePiece* nextYear = Piece(RDate{2025, 5, 2}, "会議", rankA);

  auto hits = [&](const std::string& Text) {
    std::vector<TSchedulePiece*> found;
    for (int32_t i = 0; i < List->Count(); ++i)
      if (List->Items(i)->Finded(Text)) found.push_back(List->Items(i));
    return found;
  };
  // Switches every filter off before turning on the wanted one, so the result does not depend on
  // which filter the previous row left on.
  auto only = [&](std::function<void()> Switch) {
    for (bool* f : {&List->FShowSingle, &List->FShowFirstDay, &List->FShowOtherDays, &List->FShowRankA,
                    &List->FShowRankB, &List->FShowRankC, &List->FShowRankD, &List->FShowTodo, &List->FShowNotice,
                    &List->FShowPHoliday})
      *f = false;
    Switch();
  };
  using V = std::vector<TSchedulePiece*>;
  // Every filter on, same year: everything of 2024; "@@@" searches no text.
  EXPECT_EQ(hits("@@@"), (V{single, run[0], run[1], run[2], todoPiece, notice, holiday, almanac}));
  EXPECT_EQ(hits("会議"), (V{single}));
  EXPECT_EQ(hits("持参"), (V{single}));  // in the memo
  EXPECT_EQ(hits("あと"), (V{notice}));

  struct TFilterCase {
    const char* Name;
    bool* Flag;
    V Hits;
  };
  // One matching flag is enough to let a piece through. The to-do therefore appears under single,
  // under rank B and under to-do, each time with the other flags off.
  const std::vector<TFilterCase> filters = {
      {"single", &List->FShowSingle, V{single, todoPiece, notice, holiday}},
      {"first day", &List->FShowFirstDay, V{run[0]}},
      {"other days", &List->FShowOtherDays, V{run[1], run[2], almanac}},
      {"rank A", &List->FShowRankA, V{single}},
      {"rank B", &List->FShowRankB, V{todoPiece}},
      {"to-do", &List->FShowTodo, V{todoPiece}},
      {"notice", &List->FShowNotice, V{notice}},
      {"personal holiday", &List->FShowPHoliday, V{holiday}},
  };
  for (const TFilterCase& f : filters) {
    SCOPED_TRACE(f.Name);
    only([&] { *f.Flag = true; });
    EXPECT_EQ(hits("@@@"), f.Hits);
  }

  // Date modes against 2 May 2024: the year, the year and month, the day.
  only([&] { List->FShowSingle = true; });
  TSchedulePiece* june = Piece(RDate{2024, 6, 2}, "会議", rankA);
  struct TDateCase {
    int32_t Mode;
    V Hits;
  };
  // The piece of 2 June passes in year mode and drops out once the month counts. Modes 1 and 2
  // give the same hits here because the single pieces of May 2024 lie on the 2nd.
  for (const TDateCase& d : {TDateCase{0, V{single, todoPiece, notice, holiday, june}},
                             TDateCase{1, V{single, todoPiece, notice, holiday}},
                             TDateCase{2, V{single, todoPiece, notice, holiday}}}) {
    SCOPED_TRACE(d.Mode);
    List->FFilterDateMode = d.Mode;
    EXPECT_EQ(hits("@@@"), d.Hits);
  }
  // The day mode from the last row still holds. A piece of the run lies on 1 May, but it is not
  // single, so nothing passes.
  List->FFilterDate = May1;
  EXPECT_EQ(hits("@@@"), V{});
  List->FFilterDate = RDate{2025, 5, 2};
  EXPECT_EQ(hits("@@@"), V{nextYear});

  // The list's find collects the hits.
  List->FFilterDateMode = 0;
  // The filter date is still in 2025, so of the pieces titled 会議 the year mode leaves the one from
  // that year, and the count is 1.
  List->FindAll("会議");
  EXPECT_EQ(List->FindTexts()->GetCount(), 1);

  // A piece in no list passes filters and date, only the text counts.
  TOwned<TSchedulePiece> loose = MakeOwned<TSchedulePiece>(nullptr);
  loose->FTitle = "会議";
  loose->FIsSingle = false;
  EXPECT_TRUE(loose->Finded("@@@"));
  EXPECT_TRUE(loose->Finded("会"));
  EXPECT_FALSE(loose->Finded("旅行"));
}

TEST_F(SchedulePiecesTest, FindAlarmsTakesEveryPieceDueThisMinuteInListOrder) {
  // FindAlarms looks at today's pieces, so the date is held at 2 May while this object lives. The
  // piece of 1 May has the right time and alarm flag and must still be passed over.
  TToday today(May2);
  auto timed = [&](const RDate& Date, const char* Time, const char* Title) {
    TSchedulePiece* p = Piece(Date, Title);
    // The leading colons reach the helper function, because the parameter of the same name hides
    // it here.
    p->SetTimeSet(::Time(Time).get());
    return p;
  };
  timed(May1, "a9:00", "yesterday");
  timed(May2, "9:00", "no flag");
  TSchedulePiece* attach = timed(May2, "x9:00", "attachments");
  TSchedulePiece* alarm = timed(May2, "a9:00", "alarm");
  // Due in its starting minute: it is reported at 9:01 and no longer at 9:02, though its time runs
  // until 9:30.
  TSchedulePiece* later = timed(May2, "a9:01~9:30", "later");
  Piece(May2, "no time");
  using TDue = std::vector<TSchedulePiece*>;
  struct TCase {
    const char* Name;
    RTime Now;
    TDue Due;
  };
  for (const TCase& c : {TCase{"two due together", MakeTime(9, 0), {attach, alarm}},
                         TCase{"a minute later", MakeTime(9, 1), {later}},
                         TCase{"nothing due", MakeTime(9, 2), {}}}) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(List->FindAlarms(c.Now), c.Due);
  }
  // Freeing a piece also takes it out of its list; otherwise the next search would run into a dead
  // pointer.
  attach->Free();
  EXPECT_EQ(List->FindAlarms(MakeTime(9, 0)), TDue{alarm});
}

TEST_F(SchedulePiecesTest, FieldTextsDescribeARunFromItsFirstPiece) {
  TOwned<TScheduleLists> books = MakeOwned<TScheduleLists>();
  TScheduleList* book = books->Add();
  book->SetTitle("仕事");
  TScheduleItem* item = book->Add("");
  item->SetCaption("研修");
  item->SetMemo("一行目\r\n二行目");
  const std::vector<TSchedulePiece*> run = Run(May1, 3, item);
  for (TSchedulePiece* p : run) p->SetTimeSet(Time("9:00~+1:30").get());
  // The end goes out as the relative 01:30 and not as 10:30, and the line break of the memo is
  // dropped so that the record stays on one line.
  EXPECT_EQ(run[0]->GetCommaText(), "20240501,20240503,09:0000,01:3000,True,False,,,研修,一行目二行目,仕事");
  // Later days of a run answer "@@@" for a field and an empty record, so a run is written once,
  // from its first piece.
  EXPECT_EQ(run[1]->GetFieldText(0), "@@@");
  EXPECT_EQ(run[1]->GetCommaText(), "");

  TSchedulePiece* notice = Piece(RDate{2024, 4, 28}, "研修まであと3日", item);
  notice->FIsNotice = true;
  // For a notice the first fields describe the event announced: its range and the notice time
  // 9:00. The piece's own date, 28 April, and its own start, 8:30, move to the later fields.
  notice->SetNoticeRange(Range(May1, May3).get());
  notice->SetTimeSet(Time("8:30~9:00").get());
  notice->SetNoticeTime(MakeTime(9, 0));
  EXPECT_EQ(notice->GetCommaText(), "20240501,20240503,09:0000,,True,True,20240428,08:3000,研修まであと3日,一行目二行目,仕事");

  TSchedulePiece* almanac = Piece(May2, "大安");
  EXPECT_EQ(almanac->GetCommaText(), "20240502,20240502,,,False,False,,,大安,,");

  // Maps a position to a field number: position 0 reads the title and position 1 the start date,
  // while 99 is no known field and gives "@@@".
  List->FFieldOrder = {8, 0, 99};
  EXPECT_EQ(almanac->GetFieldText(0), "大安");
  EXPECT_EQ(almanac->GetFieldText(1), "20240502");
  EXPECT_EQ(almanac->GetFieldText(2), "@@@");
  EXPECT_EQ(almanac->GetFieldText(3), "");  // past the map: field 3 itself
}
