/*
 * Checks schedule items as objects: their change reports, copying, book defaults, check-off,
 * dragging, icons and sort order. Items are mostly built from a line of text and judged by the
 * line they write back, so the line reader and writer take part in nearly every case. Where a book
 * matters, a small test book supplies the folder and the header item whose defaults are merged
 * into added items. The check-off cases run with a fixed current day, because check dates and
 * follow-up copies are computed from it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "foundation/tests/DatePrint.h"
#include "foundation/tests/ScheduleLines.h"
#include "platform/system/BlockStores.h"
#include "platform/system/SysUtils.h"
#include "testsupport/TestSupport.h"
#include "foundation/tests/TodayFixture.h"

namespace {

// A book as the items see it: a titled list with a folder and a header item.
class TTestBook : public TDataListItem, public TScheduleBookLink {
public:
  TTestBook() : TDataListItem(TDataItemClass::Of<TScheduleItem>()) {}
  std::string ScheduleBookPath() override { return Path; }
  TScheduleItem* ScheduleBookProperty() override { return Header.get(); }
  void SetHeaderLine(const std::string& S) { Header = ReadLine(S); }
  // Reads the line and then merges the header's defaults, so SetHeaderLine has to come before the
  // first Add whose item should take them. A book without a header is allowed: the items then stay
  // as their lines say.
  TScheduleItem* Add(const std::string& S) override {
    auto* item = static_cast<TScheduleItem*>(TDataListItem::Add(S));
    item->MergeProperty();
    return item;
  }
  std::string Path;
  TOwned<TScheduleItem> Header;
};

// The line a book writes for Item: a copy without the defaults of Header.
std::string LineWithout(TScheduleItem* Item, TScheduleItem* Header) {
  // DisMerge removes values from the object it is called on, so it works on a copy and the
  // caller's item keeps its merged defaults.
  TOwned<TScheduleItem> copy = MakeOwned<TScheduleItem>(nullptr);
  copy->Assign(Item);
  copy->DisMerge(Header);
  return copy->GetText();
}

// Counterpart of LineWithout: reading a stripped line through this with the same header must give
// the full item again.
TOwned<TScheduleItem> ReadWith(const std::string& Line, TScheduleItem* Header) {
  TOwned<TScheduleItem> item = ReadLine(Line);
  item->Merge(Header);
  return item;
}

}  // namespace

TEST(ScheduleItem, NewItemIsEmpty) {
  TOwned<TScheduleItem> item = MakeOwned<TScheduleItem>(nullptr);
  // A new item already owns one date entry, although its written text is empty. Times are
  // different: there the list itself is null until something needs it.
  ASSERT_EQ(item->Date()->GetCount(), 1);
  EXPECT_EQ(item->Rank(), 1);
  EXPECT_EQ(item->Time(), nullptr);
  EXPECT_FALSE(item->GetChecked());
  EXPECT_EQ(item->BlockColor(), clDefault);
  EXPECT_EQ(item->GetMainTime(), NoTime);
  EXPECT_EQ(item->GetText(), "");
  EXPECT_TRUE(item->Equals(ReadLine("").get()));
}

// Each setter must report one change with its own number, and -1 stands for changes without a
// number of their own, such as edits made inside a sub-list. The compared flag marks setters that
// check the new value against the old one and stay silent when they are equal.
TEST(ScheduleItem, SettersReportTheirValueNumbers) {
  struct Case { const char* what; std::function<void(TScheduleItem*)> change; int32_t valueNo; bool compared; };
  // The shared lists and pictures are created before the table because its lambdas hold references
  // to them. They must live until the loop has run the last case.
  TOwned<TTimeSetList> times = MakeOwned<TTimeSetList>();
  times->SetText("9:00");
  TOwned<TDateSetList> dates = MakeOwned<TDateSetList>();
  dates->SetText("6/1");
  TOwned<TDateSetListList> conds = MakeOwned<TDateSetListList>();
  conds->Add("1/1");
  TOwned<TViewInfo> view = MakeOwned<TViewInfo>(nullptr);
  TStringList attach;
  attach.Add("a.txt");
  TOwned<TBitmap> bitmap = MakeTestBitmap(2, 2);
  const Case cases[] = {
      {"caption", [](TScheduleItem* i) { i->SetCaption("x"); }, 0, true},
      {"memo", [](TScheduleItem* i) { i->SetMemo("x"); }, 1, true},
      {"comment", [](TScheduleItem* i) { i->SetComment("x"); }, 2, true},
      {"dates", [&](TScheduleItem* i) { i->SetDate(dates.get()); }, 3, false},
      {"times", [&](TScheduleItem* i) { i->SetTime(times.get()); }, 4, false},
      {"conditions", [&](TScheduleItem* i) { i->SetCond(conds.get()); }, 5, false},
      {"notice dates", [&](TScheduleItem* i) { i->SetDisp(dates.get()); }, 6, false},
      {"icon", [&](TScheduleItem* i) { i->SetIcon(bitmap.get()); }, 7, false},
      {"rank", [](TScheduleItem* i) { i->SetRank(3); }, 8, true},
      {"to-do", [](TScheduleItem* i) { i->SetTodo(true); }, 9, true},
      {"personal holiday", [](TScheduleItem* i) { i->SetPHoliday(true); }, 10, true},
      {"view info", [&](TScheduleItem* i) { i->SetViewInfo(view.get()); }, 11, false},
      {"icon file", [](TScheduleItem* i) { i->SetIconFileName("i.bmp"); }, 13, true},
      {"option", [](TScheduleItem* i) { i->SetOption("x"); }, 14, true},
      {"death option", [](TScheduleItem* i) { i->SetOptionDeath("x"); }, 15, true},
      {"number", [](TScheduleItem* i) { i->SetNumStr("1"); }, 16, true},
      {"attachments", [&](TScheduleItem* i) { i->SetAttach(&attach); }, 17, false},
      {"target book", [](TScheduleItem* i) { i->SetSaveFileName("x"); }, 18, true},
      {"input plug-in", [](TScheduleItem* i) { i->SetInputDialog("x"); }, 20, true},
      {"notice times", [&](TScheduleItem* i) { i->SetDispTime(times.get()); }, -1, false},
      {"check date", [](TScheduleItem* i) { i->SetCheckDate({2024, 1, 2}); }, -1, true},
      {"checked", [](TScheduleItem* i) { i->SetChecked(true); }, -1, false},
      {"main time", [](TScheduleItem* i) { i->SetMainTime({8, 0}); }, -1, false},
      {"inside the dates", [](TScheduleItem* i) { i->Date()->GetItem(0)->StartDateParts()->SetDate({2024, 1, 1}); },
       -1, false},
      {"inside the times", [](TScheduleItem* i) { i->CreateTime()->Add("10:00"); }, -1, false},
      {"inside the attachments", [](TScheduleItem* i) { i->CreateAttach()->Add("b.txt"); }, -1, false},
      {"drag", [](TScheduleItem* i) { i->DragDate({2024, 6, 1}, {2024, 5, 3}, 1, 1, nullptr, dcMove); }, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh item for each case keeps an earlier change from making a later one look unchanged.
    TOwned<TScheduleItem> item = ReadLine("2024/5/3 \"c\"");
    ASSERT_EQ(item->Date()->EventsIfAny(), nullptr) << "the item hears its lists without an event block";
    std::vector<int32_t> changed;
    item->Events().OnChange = [&changed](TDataItem*, int32_t n) { changed.push_back(n); };
    c.change(item.get());
    // Comparing the whole vector checks the count as well as the number: a drag, which can alter
    // both dates and times, still has to arrive as a single -1.
    EXPECT_EQ(changed, std::vector<int32_t>{c.valueNo});
    if (!c.compared) continue;
    c.change(item.get());
    EXPECT_EQ(changed.size(), 1u) << "an unchanged value reports nothing";
  }
}

TEST(ScheduleItem, SubObjectsAreCopiesAndNullFreesThem) {
  TOwned<TScheduleItem> a = ReadLine("5/3 9:00 &d(1/1) &x(a.txt) &&(2/2) \"c\"");
  TOwned<TScheduleItem> b = MakeOwned<TScheduleItem>(nullptr);
  b->Assign(a.get());
  EXPECT_TRUE(b->Equals(a.get()));
  // Different pointers show that Assign made its own lists. Otherwise adding b.txt to one item
  // would also lengthen the other's attachments, and freeing them through one item would leave the
  // other with a dangling pointer.
  EXPECT_NE(b->Time(), a->Time());
  EXPECT_NE(b->Attach(), a->Attach());
  b->Attach()->Add("b.txt");
  EXPECT_EQ(a->Attach()->GetCount(), 1);
  EXPECT_FALSE(b->Equals(a.get()));
  b->SetAttach(nullptr);
  b->SetTime(nullptr);
  EXPECT_EQ(b->Attach(), nullptr);
  // Time and attachments are gone with their lists. The rest comes in the writer's fixed order, so
  // the condition now stands before the notice although the line was read the other way round.
  EXPECT_EQ(b->GetText(), "5/3 &&(2/2) &d(1/1) \"c\"");
  // Condition lists that differ only in their rule are not equal.
  EXPECT_FALSE(ReadLine("5/3 &&(2/2) \"c\"")->Equals(ReadLine("5/3 &!(2/2) \"c\"").get()));
  EXPECT_FALSE(ReadLine("5/3 &&+1(2/2) \"c\"")->Equals(ReadLine("5/3 &&(2/2) \"c\"").get()));
  EXPECT_TRUE(ReadLine("5/3 \"c\"")->Equals(ReadLine("5/3 \"c\"").get()));
}

TEST(ScheduleItem, FieldTexts) {
  TOwned<TScheduleItem> item = ReadLine("2024/5/3~2024/5/6 9:05~10:30 \"c|m\"");
  // The six fields are start date, end date, start time, end time, caption and memo. Times are
  // padded to two digits, so 9:05 becomes 09:05, and a missing part leaves its field empty without
  // moving the others.
  EXPECT_EQ(item->GetCommaText(), "2024/5/3,2024/5/6,09:05,10:30,c,m");
  TOwned<TScheduleItem> plain = ReadLine("2024/5/3 \"c\"");
  EXPECT_EQ(plain->GetCommaText(), "2024/5/3,,,,c,");
  // The field numbers count in the order of the comma text, from 0 for the start date to 5 for the
  // memo. Setting a field creates what the item lacked: this one had neither an end date nor a
  // time.
  plain->SetFieldText(0, "2025/1/2");
  plain->SetFieldText(1, "2025/1/4");
  plain->SetFieldText(2, "8:00");
  plain->SetFieldText(3, "9:15");
  // Blanks around a caption or memo are trimmed when it is set as a field.
  plain->SetFieldText(4, "  new  ");
  plain->SetFieldText(5, " memo ");
  EXPECT_EQ(plain->GetCommaText(), "2025/1/2,2025/1/4,08:00,09:15,new,memo");
}

// Book defaults: what equals the header is left out of the line and comes back from the header.
TEST(ScheduleItem, DefaultsAreStrippedAndTakenBack) {
  TOwned<TScheduleItem> header =
      ReadLine("=#C:?/?/? a10:00 &&+2(1/1) &d3(2/2) &i(h.bmp) &x(h.txt) &o(ho) &s(hb) \"Book|hm|hc\"");
  struct Case { std::string line, stripped; };
  const Case cases[] = {
      // Everything equal to the header goes.
      {"#C:2024/5/3 a10:00 &&+2(1/1) &d3(2/2) &i(h.bmp) &x(h.txt) &o(ho) &s(hb) \"c|hm|hc\"", "2024/5/3 \"c\""},
      // A time without the header's alarm stays, and so does a condition with another rule.
      {"2024/5/3 10:00 &&(1/1) \"c\"", "2024/5/3 10:00 &&(1/1) \"c\""},
      {"2024/5/3 x10:00 &!+2(1/1) &d(2/2) \"c\"", "2024/5/3 x10:00 &!+2(1/1) &d(2/2) \"c\""},
      {"A:2024/5/3 &x(o.txt) &o(mine) \"c|own\"", "A:2024/5/3 &x(o.txt) &o(mine) \"c|own\""},
  };
  // Each line makes the full trip: read and merged, stripped to the text a book would store, then
  // read and merged again. The last case has no time, condition or notice, so it takes the
  // header's; stripping removes them again, while its own rank, attachment, option and memo differ
  // from the header and stay.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TOwned<TScheduleItem> item = ReadWith(c.line, header.get());
    const std::string line = LineWithout(item.get(), header.get());
    EXPECT_EQ(line, c.stripped);
    TOwned<TScheduleItem> back = ReadWith(line, header.get());
    EXPECT_TRUE(back->Equals(item.get())) << back->GetText() << " / " << item->GetText();
  }
  // The taken attachments are the item's own copy.
  TOwned<TScheduleItem> item = ReadWith("2024/5/3 \"c\"", header.get());
  ASSERT_NE(item->Attach(), nullptr);
  EXPECT_NE(item->Attach(), header->Attach());
  EXPECT_EQ(item->Attach()->Get(0), "h.txt");
  // The line has no time of its own, so both 10:00 and the alarm flag come from the header's
  // a10:00.
  EXPECT_EQ(item->GetMainTime(), (RTime{10, 0}));
  EXPECT_TRUE(item->Time()->GetItem(0)->Alarm());
}

TEST(ScheduleItem, MergeAndStripReportNothing) {
  TOwned<TScheduleItem> header = ReadLine("=#?/?/? 10:00 \"Book\"");
  TOwned<TScheduleItem> item = ReadLine("2024/5/3 \"c\"");
  int events = 0;
  // The handlers are attached after the line is read, so the counter sees only what merging and
  // stripping do.
  item->Events().OnChanging = [&events](TDataItem*, int32_t) { ++events; };
  item->Events().OnChange = [&events](TDataItem*, int32_t) { ++events; };
  item->Merge(header.get());
  item->DisMerge(header.get());
  // Merging with null or with the item itself must change nothing. The text compared below would
  // show a value left over from any of the four calls.
  item->Merge(nullptr);
  item->Merge(item.get());
  EXPECT_EQ(events, 0);
  EXPECT_EQ(item->GetText(), "2024/5/3 \"c\"");
}

TEST(ScheduleItem, MovingToAnotherBookTradesTheDefaults) {
  TOwned<TDataListList> books =
      MakeOwned<TDataListList>(TDataListItemClass::Of<TTestBook>(), TDataItemClass::Of<TScheduleItem>());
  auto* first = static_cast<TTestBook*>(books->Add());
  auto* second = static_cast<TTestBook*>(books->Add());
  first->SetHeaderLine("=#?/?/? &o(first) \"First\"");
  second->SetHeaderLine("=?/?/? 9:00 \"Second\"");
  TScheduleItem* item = first->Add("2024/5/3 \"c\"");
  // The to-do mark and the option are not in the added line: they come from the first book's
  // header. The move below has to take them away again.
  EXPECT_TRUE(item->Todo());
  EXPECT_EQ(item->Option(), "first");
  // File numbers are positions in the list of books, so 0 is the book the item is already in, and
  // setting it must neither move nor duplicate the item.
  item->SetFileNo(0);
  EXPECT_EQ(first->Count(), 1);
  item->SetFileNo(1);
  ASSERT_EQ(second->Count(), 1);
  // The move hands over the same object, so pointers to the item stay valid. Its defaults are
  // traded on the way: the first header's mark and option go, and the second header's 9:00 comes
  // in.
  EXPECT_EQ(second->GetItem(0), item);
  EXPECT_FALSE(item->Todo());
  EXPECT_EQ(item->Option(), "");
  EXPECT_EQ(item->GetMainTime(), (RTime{9, 0}));
  EXPECT_EQ(item->GetFileNo(), 1);
}

// Where the stores are in use. (Under the sanitizer without them every item is the heap's: the test
// run's second run of the stores' tests runs this case.)
TEST(ScheduleItem, TheStoreBlocksOfAClosedBooksItemsGoBackAtTheClose) {
  if (!BlockStoresInUse()) GTEST_SKIP() << "the block stores are not in use in this run";
  TOwned<TDataListList> books =
      MakeOwned<TDataListList>(TDataListItemClass::Of<TTestBook>(), TDataItemClass::Of<TScheduleItem>());
  auto* book = static_cast<TTestBook*>(books->Add());
  // Items for three blocks of their store. The first may fill the room of items freed before, in
  // blocks that other items still hold; those of the second half lie in blocks taken for the book.
  const size_t count = 3 * HugePageSize / sizeof(TScheduleItem);
  std::set<const char*> blocks;
  for (size_t i = 0; i < count; ++i) {
    TScheduleItem* item = book->Add("2024/5/3 10:00 \"c\"");
    // Items that share a block give the same address, and the set keeps it once. Only the second
    // half is recorded, because the first may share blocks with items from elsewhere, which would
    // keep those blocks in use after the close.
    if (i >= count / 2) blocks.insert(TBlockStore::BlockOf(item));
  }
  // Half of three blocks' worth of items is one and a half blocks, which cannot fit into one, so
  // at least two addresses must turn up.
  ASSERT_GE(blocks.size(), 2u);
  for (const char* block : blocks) ASSERT_TRUE(InBlockStore(block));
  // Closing the book frees its items, so from here on the recorded addresses are only looked up
  // and nothing is read through them.
  books->Close(0);
  for (const char* block : blocks) EXPECT_FALSE(InBlockStore(block));
}

// Makes 2024/5/20 the current day, so that the dates expected below do not depend on when the
// tests run.
class ScheduleItemCheckTest : public TodayFixture {
protected:
  ScheduleItemCheckTest() : TodayFixture({2024, 5, 20}) {}
};

TEST_F(ScheduleItemCheckTest, CheckingAToDoWithACopyRuleLeavesTheNextOne) {
  TOwned<TDataList> book = MakeOwned<TDataList>(TDataItemClass::Of<TScheduleItem>());
  auto* item = static_cast<TScheduleItem*>(book->Add("2024/5/15 \"rent\""));
  TOwned<TDateParts> rule = MakeOwned<TDateParts>();
  // The date and its increments together form the rule written as 0+1/15: one month on, at day 15.
  // Counted from the check on 2024/5/20 this gives 2024/6/15, whereas the item's own date of 5/15
  // plays no part.
  rule->SetDate({dcEvery, dcEvery, 15});
  rule->SetIcmt({0, 1, 0});
  item->SetCheckMakeDate(rule.get());
  int changes = 0;
  item->Events().OnChange = [&changes](TDataItem*, int32_t) { ++changes; };
  item->SetChecked(true);
  // Checking sets the check date and the to-do mark and also adds a copy to the book, yet the item
  // reports it as one change.
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(item->CheckDate(), (RDate{2024, 5, 20}));
  EXPECT_TRUE(item->Todo());
  ASSERT_EQ(book->Count(), 2);
  auto* copy = static_cast<TScheduleItem*>(book->GetItem(1));
  EXPECT_FALSE(copy->GetChecked());
  EXPECT_EQ(copy->Date()->GetMainDate(), (RDate{2024, 6, 15}));
  EXPECT_EQ(copy->Caption(), "rent");
  // The copy carries the rule on, so checking it later can produce the next one in turn.
  ASSERT_NE(copy->CheckMakeDate(), nullptr);
  EXPECT_TRUE(copy->CheckMakeDate()->Equals(rule.get()));

  // Without a book there is nowhere to put a copy: the item is checked and stays as it was.
  TOwned<TScheduleItem> alone = ReadLine("2024/5/15 \"rent\"");
  alone->SetCheckMakeDate(rule.get());
  alone->SetChecked(true);
  EXPECT_TRUE(alone->GetChecked());
  EXPECT_EQ(alone->GetDataList(), nullptr);
  EXPECT_EQ(alone->GetText(), "#2024/5/15 &c(2024/5/20) &k(0+1/15) \"rent\"");
}

// The next copy lies on a real day: a relative rule counts from the day of the check, any other is
// resolved against it; a rule that names no day is told, and no copy is written.
TEST_F(ScheduleItemCheckTest, TheNextCopysDayFollowsTheRule) {
  // A null copy means that the rule leads to no day: 2/30 does not exist, and +8000 years from
  // 2024 would be 10024. For the relative rules the parts add up from 2024/5/20: +1/-1 goes to
  // 6/20 and then back one day to 6/19.
  struct Case { const char* rule; const char* copy; };
  const Case cases[] = {
      {"+7", "2024/5/27"},
      {"+1/-1", "2024/6/19"},
      {"+1//", "2025/5/20"},
      {"0+1/15", "2024/6/15"},
      {"12/24", "2024/12/24"},
      {"?w", nullptr},
      {"2/30", nullptr},
      {"+8000//", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    TOwned<TDataList> book = MakeOwned<TDataList>(TDataItemClass::Of<TScheduleItem>());
    auto* item = static_cast<TScheduleItem*>(book->Add(std::string("2024/5/15 &k(") + c.rule + ") \"todo\""));
    ASSERT_NE(item->CheckMakeDate(), nullptr);
    item->SetChecked(true);
    // The check itself holds even when no copy can be made.
    EXPECT_TRUE(item->GetChecked());
    // The messages are taken in every round, so one case's message is not counted again in the
    // next.
    const std::vector<std::string> messages = TakeFilesMessages();
    if (!c.copy) {
      EXPECT_EQ(book->Count(), 1);
      ASSERT_EQ(messages.size(), 1u);
      // The message has to name the item by its caption, so that the user can tell which to-do got
      // no successor.
      EXPECT_NE(messages[0].find("todo"), std::string::npos) << messages[0];
      continue;
    }
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(book->Count(), 2);
    EXPECT_EQ(static_cast<TScheduleItem*>(book->GetItem(1))->Date()->GetText(), c.copy);
  }
}

TEST_F(ScheduleItemCheckTest, CheckingAndUnchecking) {
  TOwned<TScheduleItem> open = ReadLine("*/*/* \"open\"");
  open->SetChecked(true);
  // Checking an item with an open date pattern fixes it to the day of the check. Otherwise a
  // finished to-do would go on matching every day.
  EXPECT_EQ(open->Date()->GetMainDate(), (RDate{2024, 5, 20}));
  EXPECT_EQ(open->GetText(), "#2024/5/20 &c(2024/5/20) \"open\"");
  TOwned<TScheduleItem> plain = ReadLine("2024/5/3 \"plain\"");
  // Setting the state to unchecked is not a no-op on a plain entry: it turns the entry into an
  // open to-do.
  plain->SetChecked(false);
  EXPECT_TRUE(plain->Todo());
  EXPECT_FALSE(plain->GetChecked());
}

// Only the entry that holds the dragged day 2024/5/3 is affected; 2024/1/1 stays in every case.
// Moving replaces that entry and copying adds one. A length of 3 days from 6/1 is written as
// 2024/6/1~+2.
TEST(ScheduleItem, DraggingDates) {
  struct Case { TDragCommand command; RDate newDate; int32_t newDays; bool withTime; std::string line; };
  const Case cases[] = {
      {dcMove, {2024, 6, 1}, 1, false, "2024/1/1,2024/6/1 \"c\""},
      {dcMove, {2024, 6, 1}, 3, true, "2024/1/1,2024/6/1~+2 a08:00 \"c\""},
      {dcCopy, {2024, 6, 1}, 1, false, "2024/1/1,2024/5/3~2024/5/4,2024/6/1 \"c\""},
      {dcDelete, {2024, 6, 1}, 1, true, "2024/1/1 10:00 \"c\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TOwned<TScheduleItem> item = ReadLine("2024/1/1,2024/5/3~2024/5/4 10:00 \"c\"");
    TOwned<TTimeSetList> times = MakeOwned<TTimeSetList>();
    times->SetText("a8:00");
    // For a move or a copy the time argument replaces the item's times, and null clears them,
    // which is why 10:00 is missing from those lines. A delete ignores both the new date and the
    // time, so 10:00 survives although a8:00 is passed.
    item->DragDate(c.newDate, {2024, 5, 3}, c.newDays, 2, c.withTime ? times->GetItem(0) : nullptr, c.command);
    EXPECT_EQ(item->GetText(), c.line);
  }
}

TEST(ScheduleItem, DatesFromSelectedDays) {
  TOwned<TScheduleItem> item = ReadLine("1/1 \"c\"");
  // Runs of consecutive days become one range, also across the end of a month: 5/31 and 6/1 give
  // 2024/5/31~+1. The lone 5/7 stays a single date.
  item->InputDates({{2024, 5, 1}, {2024, 5, 2}, {2024, 5, 3}, {2024, 5, 7}, {2024, 5, 31}, {2024, 6, 1}});
  EXPECT_EQ(item->Date()->GetText(), "2024/5/1~+2,2024/5/7,2024/5/31~+1");
  // An empty selection leaves the dates alone, so the three entries made above are still there.
  item->InputDates({});
  EXPECT_EQ(item->Date()->GetCount(), 3);
}

TEST(ScheduleItem, AttachmentNames) {
  TOwned<TScheduleItem> item = ReadLine(
      "5/3 &x(C:\\doc\\a.txt|/home/me/b.txt|http://x.jp/p|https://x.jp/q?a=1|mailto:me@x.jp|D:c.txt|file://h/f) \"c\"");
  const char* names[] = {"a.txt", "b.txt", "http://x.jp/p", "https://x.jp/q?a=1", "mailto:me@x.jp", "c.txt",
                         "file://h/f"};
  // File paths are cut to the part after the last slash, backslash or drive colon, while web, mail
  // and file addresses are shown whole.
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(item->AttachName(i), names[i]) << i;
  // An index outside the list gives an empty name instead of an error, and so does an item without
  // any attachments.
  EXPECT_EQ(item->AttachName(7), "");
  EXPECT_EQ(item->AttachName(-1), "");
  EXPECT_EQ(ReadLine("5/3 \"c\"")->AttachName(0), "");
}

TEST(ScheduleItem, IconsComeOnlyFromTheIconFolder) {
  TTempDir dir;
  ForceDirectories(dir.File("Icon"));
  MakeTestBitmap(4, 4)->SaveToFile(dir.File("Icon/i.bmp"));
  // This is a valid picture, so when it fails to load the reason can only be its place outside the
  // icon folder.
  MakeTestBitmap(4, 4)->SaveToFile(dir.File("outside.bmp"));
  WriteFileBytes(dir.Path() / "Icon" / "bad.bmp", "not a picture");
  TOwned<TTestBook> book = MakeOwned<TTestBook>();
  book->Path = dir.SysPath() + "/";
  struct Case { std::string name; bool loads; };
  const Case cases[] = {{"i.bmp", true}, {"../outside.bmp", false}, {"missing.bmp", false}, {"bad.bmp", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TScheduleItem* item = book->Add("5/3 &i(" + c.name + ") \"c\"");
    EXPECT_EQ(item->ErrorMessage(), "");
    // A refused or unreadable icon is no reading error: the item merely has no picture, and it
    // keeps the file name, so writing the line does not lose it.
    EXPECT_EQ(item->GetIcon() != nullptr, c.loads);
    EXPECT_EQ(item->IconFileName(), c.name);
  }
  // Without a book there is no folder to look in, so even a name that loads above gives no icon.
  EXPECT_EQ(ReadLine("5/3 &i(i.bmp) \"c\"")->GetIcon(), nullptr);
  EXPECT_EQ(static_cast<TScheduleItem*>(book->GetItem(0))->IconPath(), dir.SysPath() + "/Icon/");
}

TEST(ScheduleItem, BookOrder) {
  TOwned<TDataList> book = MakeOwned<TDataList>(TDataItemClass::Of<TScheduleItem>());
  // The order belongs to the list and must be set before Sort is called.
  book->SetCompareDataItem(CompareScheduleItems);
  const char* lines[] = {"#A:2024/1/1 \"todo\"",  "2024/5/3 10:00 \"timed\"", "2024/5/3 \"first\"",
                         "2024/5/3 09:30 \"early\"", "C:2024/1/1 \"rank c\"",  "2024/5/3 \"second\"",
                         "A:2025/1/1 \"rank a\"",  "5/3 \"every year\""};
  for (const char* line : lines) book->Add(line);
  book->Sort();
  std::vector<std::string> order;
  for (int32_t i = 0; i < book->Count(); ++i) order.push_back(static_cast<TScheduleItem*>(book->GetItem(i))->Caption());
  // To-dos come last even with rank A. The others go by rank, then entries without a time before
  // timed ones, and those by time, so 09:30 precedes 10:00. The two untimed entries of 2024/5/3
  // keep the order in which they were added.
  EXPECT_EQ(order, (std::vector<std::string>{"rank a", "every year", "first", "second", "early", "timed", "rank c",
                                             "todo"}));
  // A null item compares as equal, so the comparison does not read through it.
  EXPECT_EQ(CompareScheduleItems(book->GetItem(0), nullptr), 0);
}
