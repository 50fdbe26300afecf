/*
 * Checks how times are read from text, written back, shown, compared and changed, from one time
 * (TTimeParts) up to a set with an optional end and flags (TTimeSet) and a comma-separated list of
 * sets (TTimeSetList). Text goes in through SetText and comes back normalised through GetText, so
 * tables pair an input with its written form, display name or error message. Other tests take sets
 * out of a list, change them in place and read the effect from the list's text or its change
 * events.
 */
#include <gtest/gtest.h>

#include "foundation/tests/DatePrint.h"
#include "foundation/tests/TextErrors.h"
#include "foundation/model/TimeSetLists.h"

namespace {

// A bad text raises an Exception that leaves this helper and fails the test, so texts meant to
// fail go through TimesError instead.
TOwned<TTimeSetList> ReadTimes(const std::string& Text) {
  TOwned<TTimeSetList> list = MakeOwned<TTimeSetList>();
  list->SetText(Text);
  return list;
}

// The temporary list lives until the whole return expression is done, so the raw pointer stays
// valid during the call.
std::string TimesError(const std::string& Text) { return TextError(MakeOwned<TTimeSetList>().get(), Text); }

}  // namespace

// With pm the stored hour is the written one plus 12, and 24 counts as 0: 0:30pm is 12:30, while
// 12:30pm becomes 0:30 and is written as 0:30am. A "?" is held as -1. A text without a colon or
// with a four-digit hour gives 0:00 without an error, and a third part is ignored.
TEST(TimeParts, ReadingAndWriting) {
  struct Case { const char* text; RTime time; bool amPm, relative; const char* written; };
  const Case cases[] = {
      {"9:05", {9, 5}, false, false, "09:05"},
      {"9:05am", {9, 5}, true, false, "9:05am"},
      {"AM9:05", {9, 5}, true, false, "9:05am"},
      {"0:30pm", {12, 30}, true, false, "0:30pm"},
      {"12:30pm", {0, 30}, true, false, "0:30am"},
      {"1:15PM", {13, 15}, true, false, "1:15pm"},
      {"?:30", {-1, 30}, false, false, "?:30"},
      {"10:?", {10, -1}, false, false, "10:?"},
      {"123:45", {123, 45}, false, false, "123:45"},
      {"1234:5", {0, 0}, false, false, "00:00"},
      {"9", {0, 0}, false, false, "00:00"},
      {"9:30:15", {9, 30}, false, false, "09:30"},
      {"+1:+30", {1, 30}, false, true, "+1:+30"},
      {"+0:+15", {0, 15}, false, true, "+0:+15"},
      {"-1:-30", {-1, -30}, false, true, "-1:-30"},
      {"", {0, 0}, false, false, "00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TOwned<TTimeParts> p = MakeOwned<TTimeParts>();
    p->SetText(c.text);
    EXPECT_EQ(p->Time(), c.time);
    EXPECT_EQ(p->IsAmPm(), c.amPm);
    EXPECT_EQ(p->IsRelative(), c.relative);
    EXPECT_EQ(p->GetText(), c.written);
  }
}

// The hour is stored before the minute is read, so "9:3x" fails but leaves 9:00. The message
// quotes the part in lower case. An empty minute after a second colon is an error, although a
// missing colon is not.
TEST(TimeParts, ErrorsKeepWhatWasRead) {
  struct Case { const char* text; const char* message; RTime left; };
  const Case cases[] = {
      {"X:30", "時の部分 \"x\" が間違っています。", {0, 0}},
      {"9:3x", "分の部分 \"3x\" が間違っています。", {9, 0}},
      {"9::", "分の部分 \"\" が間違っています。", {9, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TOwned<TTimeParts> p = MakeOwned<TTimeParts>();
    EXPECT_EQ(TextError(p.get(), c.text), c.message);
    EXPECT_EQ(p->Time(), c.left);
  }
}

TEST(TimeParts, SettersNotifyOnChange) {
  TOwned<TTimeParts> p = MakeOwned<TTimeParts>();
  int changes = 0;
  p->OnChange = [&changes](TObject*) { ++changes; };
  // These are the values a new object already holds, so setting them sends no event.
  p->SetTime(ZeroTime);
  p->SetIsAmPm(false);
  p->SetIsRelative(false);
  EXPECT_EQ(changes, 0);
  p->SetTime({9, 0});
  p->SetIsAmPm(true);
  p->SetIsRelative(true);
  EXPECT_EQ(changes, 3);
  TOwned<TTimeParts> q = MakeOwned<TTimeParts>();
  // By now p differs from the untouched q, yet Assign sends no event, unlike the setters.
  p->Assign(q.get());
  p->ReflectCustTime({1, 1});
  p->Clear();
  EXPECT_EQ(changes, 3);
}

// A leading "a" sets the alarm and "x" the attach flag. A relative end keeps its offset in the
// text but is shown as a clock time: 13:00 with +1:+30 displays 14:30. An empty end is dropped,
// while an empty start becomes 00:00.
TEST(TimeSets, CommaTexts) {
  struct Case { const char* text; const char* written; const char* display; bool alarm, attach; };
  const Case cases[] = {
      {"a9:00", "a09:00", "9:00", true, false},
      {"ax9:00~10:30", "ax09:00~10:30", "9:00-10:30", true, true},
      {"x9:00", "x09:00", "9:00", false, true},
      {"a", "a00:00", "0:00", true, false},
      {"13:00~+1:+30", "13:00~+1:+30", "13:00-14:30", false, false},
      {"9:00am~10:30am", "9:00am~10:30am", "9:00am-10:30am", false, false},
      {"9:00~", "09:00", "9:00", false, false},
      {"~9:00", "00:00~09:00", "0:00-9:00", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TOwned<TTimeSetList> list = ReadTimes(c.text);
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetText(), c.written);
    EXPECT_EQ(list->Items(0)->GetDisplayName(), c.display);
    EXPECT_EQ(list->Items(0)->Alarm(), c.alarm);
    EXPECT_EQ(list->Items(0)->Attach(), c.attach);
    // The normalised text has to read back as an equal set, or saving and loading would change it.
    EXPECT_TRUE(ReadTimes(list->GetText())->Equals(list.get()));
  }
  EXPECT_EQ(ReadTimes("a9:00,12:00~13:00")->GetCount(), 2);
}

// The message tells where the bad part sits: a set with "~" says 開始 for its start and 終了 for its
// end, and a bad part in the second set is prefixed with 2番目の.
TEST(TimeSets, ReadingErrors) {
  struct Case { const char* text; const char* message; };
  const Case cases[] = {
      {"b:00", "時の部分 \"b\" が間違っています。"},
      // Only a lower-case "a" and then "x" are flags.
      {"xa9:00", "時の部分 \"a9\" が間違っています。"},
      {"A9:00", "時の部分 \"a9\" が間違っています。"},
      {"9:0x", "分の部分 \"0x\" が間違っています。"},
      {"9:0x~10:00", "開始分の部分 \"0x\" が間違っています。"},
      {"9:00~1x:00", "終了時の部分 \"1x\" が間違っています。"},
      {"9:00,10:00~1x:00", "2番目の終了時の部分 \"1x\" が間違っています。"},
      {"9:00,9:0x", "2番目の分の部分 \"0x\" が間違っています。"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimesError(c.text), c.message) << c.text;
}

TEST(TimeSets, DisplayRangeAndDrag) {
  TOwned<TTimeSetList> list = ReadTimes("10:00~+1:+30,10:00~11:30,ax13:05");
  TTimeSet* relative = list->Items(0);
  TTimeSet* absolute = list->Items(1);
  // The first range is the offset itself, the second is 11:30 minus 10:00; a set without an end
  // has a range of zero.
  EXPECT_EQ(relative->TimeRange(), (RTime{1, 30}));
  EXPECT_EQ(absolute->TimeRange(), (RTime{1, 30}));
  EXPECT_EQ(list->Items(2)->TimeRange(), ZeroTime);
  // Dragging moves the start and keeps the length. The relative end needs no change in the text,
  // while the absolute one moves along from 11:30 to 15:30.
  relative->DragTime({14, 0});
  absolute->DragTime({14, 0});
  EXPECT_EQ(relative->GetDisplayName(), "14:00-15:30");
  EXPECT_EQ(list->GetText(), "14:00~+1:+30,14:00~15:30,ax13:05");
  EXPECT_EQ(absolute->DisplayNameStyle(5), "午後2時00分-午後3時30分");

  struct FlagCase { bool alarm, attach; const char* display; };
  const FlagCase flags[] = {
      {false, false, "13:05"},
      {true, false, "13:05（アラーム）"},
      {false, true, "13:05（関連ファイル起動）"},
      {true, true, "13:05（アラーム／関連ファイル起動）"},
  };
  for (const FlagCase& f : flags) {
    // The same set serves each round, so both flags are set every time to leave nothing from the
    // round before.
    list->Items(2)->SetAlarm(f.alarm);
    list->Items(2)->SetAttach(f.attach);
    EXPECT_EQ(list->Items(2)->DisplayNameWith(), f.display);
  }
}

TEST(TimeSets, PlaceholdersAndMainTime) {
  TOwned<TTimeSetList> list = ReadTimes("?:30,9:00");
  // Only "?" parts are filled: the hour comes from 14:00 but the written 30 minutes stay. NoTime
  // as the end leaves the second set without one.
  list->ReflectCustTime({14, 0}, NoTime);
  EXPECT_EQ(list->GetText(), "14:30,09:00");
  // Passing an end time gives the set an end, but it starts as a copy of 9:00 and holds no "?", so
  // 10:15 is not taken over.
  list->Items(1)->ReflectCustTime({1, 1}, {10, 15});
  EXPECT_EQ(list->Items(1)->GetText(), "09:00~09:00");
  TOwned<TTimeSetList> open = ReadTimes("?:?~?:45");
  // The start draws on the first time and the end on the second, where only the hour is open: 9 is
  // filled in and 45 stays.
  open->ReflectCustTime({8, 10}, {9, 20});
  EXPECT_EQ(open->GetText(), "08:10~09:45");

  TOwned<TTimeSetList> empty = MakeOwned<TTimeSetList>();
  EXPECT_EQ(empty->GetMainTime(), NoTime);
  // Setting the main time of an empty list adds a set to hold it.
  empty->SetMainTime({7, 30});
  ASSERT_EQ(empty->GetCount(), 1);
  EXPECT_EQ(empty->GetMainTime(), (RTime{7, 30}));
}

// Equality decides which times an item keeps when the book's defaults are stripped, so the flags
// and the form of the end take part in it.
TEST(TimeSets, EqualityComparesFlags) {
  struct Case { const char* a; const char* b; bool equal; };
  // The ends +1:00 and 1:00 both hold hour 1 and minute 0, so only the relative form tells them
  // apart. A missing end also differs from an end equal to the start.
  const Case cases[] = {
      {"9:00~10:00", "09:00~10:00", true},
      {"a9:00", "9:00", false},
      {"x9:00", "9:00", false},
      {"ax9:00", "ax9:00", true},
      {"9:00~+1:00", "9:00~1:00", false},
      {"9:00am", "9:00", false},
      {"9:00", "9:00~9:00", false},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadTimes(c.a)->Equals(ReadTimes(c.b).get()), c.equal) << c.a << " " << c.b;
}

TEST(TimeSets, CopiesAndChanges) {
  TOwned<TTimeSetList> list = ReadTimes("ax9:00~+1:00");
  TOwned<TTimeSetList> copy = MakeOwned<TTimeSetList>();
  copy->Assign(list.get());
  EXPECT_TRUE(copy->Equals(list.get()));
  EXPECT_EQ(copy->GetText(), "ax09:00~+1:+0");
  // Null removes the end, but null for the start leaves 9:00 in place, so the set still has a
  // start.
  copy->Items(0)->SetEndTimeParts(nullptr);
  copy->Items(0)->SetStartTimeParts(nullptr);
  EXPECT_EQ(copy->GetText(), "ax09:00");
  list->Assign(copy.get());
  EXPECT_EQ(list->Items(0)->EndTimeParts(), nullptr);

  int changed = 0;
  // The handler sits on the list, so the counts below show that a change in a time part reaches it
  // through its set.
  list->Events().OnChange = [&changed](TObject*) { ++changed; };
  TTimeSet* set = list->Items(0);
  // Making the end takes the start's time and form without a change.
  set->StartTimeParts()->SetIsAmPm(true);
  EXPECT_EQ(changed, 1);
  TTimeParts* end = set->CreateEndTimeParts();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(end->Time(), (RTime{9, 0}));
  EXPECT_TRUE(end->IsAmPm());
  // The end made above reports to the list too, just as the start does.
  end->SetTime({11, 0});
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(list->GetText(), "ax9:00am~11:00am");
  // Clearing a set drops its flags, its end and the am/pm form along with the time.
  set->Clear();
  EXPECT_EQ(set->GetText(), "00:00");
}
