#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/HeldToday.h"
#include "foundation/calendar/DateStrs.h"
#include "foundation/calendar/Holidays.h"
#include "foundation/view/MessageBoxes.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "platform/system/SysUtils.h"
#include "platform/system/WorkProgress.h"
#include "styleview/tests/ScheduleTestSupport.h"
#include "foundation/tests/ScheduleLines.h"
#include "testsupport/TestSupport.h"
#include "foundation/calendar/TimeStrs.h"

namespace {

std::string DateText(const RDate& Date) { return DatePartsToStr(Date, "/", 0, 0, 0, -1); }

// A piece in one line: its date, title, time and run, and what marks it.
std::string Describe(TSchedulePiece* P) {
  std::string s = DateText(P->FDate) + " " + P->FTitle.Text();
  if (P->TimeSet()) s += " @" + P->TimeSet()->GetDisplayName();
  if (!P->FIsSingle) s += " [" + IntToStr(P->DayNo()) + "/" + IntToStr(P->FDayCount) + "]";
  if (P->FIsNotice) s += " notice";
  if (P->FIsContinued) s += P->FIsStartClipped ? " continued clipped" : " continued";
  if (P->FAlmanacKind) s += " kind" + IntToStr(P->FAlmanacKind);
  return s;
}

// Books in a temporary data folder, opened by an analysis with today fixed to 2026-05-01 (a
// Friday).
class ScheduleAnalyzeTest : public testing::Test {
protected:
  ScheduleAnalyzeTest() : Today(RDate{2026, 5, 1}) {
    A = MakeOwned<TScheduleAnalyze>();
    A->Books()->SetPath(Folder.SysPath() + "/");
    A->OnAnalyzing = [this](int32_t Book, TScheduleItem* Old, TScheduleItem* New) {
      Log.push_back("analyzing " + IntToStr(Book) + Name(Old) + Name(New));
    };
    A->OnAnalyzed = [this](int32_t Book, TScheduleItem* Old, TScheduleItem* New) {
      Log.push_back("analyzed " + IntToStr(Book) + Name(Old) + Name(New));
    };
  }
  ~ScheduleAnalyzeTest() override {
    A.reset();
    if (GlobalHoliday) GlobalHoliday->ClearPHoliday();
  }

  static std::string Name(TScheduleItem* Item) { return Item ? " " + Item->Caption() : " -"; }

  // Writes a book of Lines and opens it after the books already open.
  TScheduleList* Open(const std::string& Title, const std::vector<std::string>& Lines) {
    return OpenTestBook(*A, Folder, Title, Lines);
  }

  // One book of Lines, expanded for Years years from 2026.
  void Expand(const std::vector<std::string>& Lines, int32_t Years = 1) {
    Open("book", Lines);
    A->SetRange(2026, Years, true);
  }

  std::vector<std::string> Texts(int32_t Year = 0) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < A->GetCount(); ++i)
      if (Year == 0 || A->Items(i)->FDate.Year == Year) texts.push_back(Describe(A->Items(i)));
    return texts;
  }
  std::vector<std::string> SortedTexts() {
    std::vector<std::string> texts = Texts();
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  // The pieces as a full rebuild makes them.
  std::vector<std::string> RebuiltTexts() {
    A->Reanalyze();
    return SortedTexts();
  }

  TToday Today;
  TTempDir Folder;
  TOwned<TScheduleAnalyze> A;
  std::vector<std::string> Log;
};

struct TExpandCase {
  const char* Name;
  std::vector<std::string> Lines;
  std::vector<std::string> Pieces;  // those of 2026 in list order
};

}  // namespace

TEST_F(ScheduleAnalyzeTest, DatePatternsConditionsAndLoopGuardsGiveTheirDays) {
  const std::vector<TExpandCase> cases = {
      {"year left open: every year", {"5/1 \"A\""}, {"2026/5/1 A"}},
      {"this year only", {"*/5/1 \"A\""}, {"2026/5/1 A"}},
      {"end before start: nothing", {"5/20~5/10 \"A\""}, {}},
      {"year-less end before start: nothing", {"12/20~1/10 \"A\""}, {}},
      {"a run", {"2026/4/1~2026/4/3 \"A\""}, {"2026/4/1 A [1/3]", "2026/4/2 A [2/3]", "2026/4/3 A [3/3]"}},
      {"weekday visits", {"2026/5/Mo \"A\""}, {"2026/5/4 A", "2026/5/11 A", "2026/5/18 A", "2026/5/25 A"}},
      {"n-th and last weekday", {"2026/5/Mo2,2026/5/Fr_ \"A\""}, {"2026/5/11 A", "2026/5/29 A"}},
      {"negative year step walks back", {"2030^-2/5/3 \"A\""}, {"2026/5/3 A"}},
      {"last day step: first and last day", {"2026/5/1^_~2026/5/31 \"A\""}, {"2026/5/1 A", "2026/5/31 A"}},
      {"last step in the year field", {"2026^_/5/1 \"A\""}, {"2026/5/1 A"}},
      {"last step in the month field", {"2026/5^_/1 \"A\""}, {"2026/5/1 A"}},
      {"huge negative month step", {"2026/5^-2147483647/1 \"A\""}, {"2026/5/1 A"}},
      {"far relative range", {"2026/5/1~+2147483647 &&(2026/5/2~2026/5/3) \"A\""}, {"2026/5/2 A [1/2]", "2026/5/3 A [2/2]"}},
      {"\"^_\" on a backwards run", {"2026/5/20^_~2026/5/10 \"A\""}, {}},
      {"condition must match", {"2026/5/0 &&(Sa,Su) \"A\""}, {"2026/5/2 A [1/10]", "2026/5/3 A [2/10]", "2026/5/9 A [3/10]"}},
      {"condition must not match", {"2026/5/1~2026/5/5 &!(Sa,Su) \"A\""}, {"2026/5/1 A [1/3]", "2026/5/4 A [2/3]", "2026/5/5 A [3/3]"}},
      {"moved forward past the weekend", {"2026/5/2 &&>(Sa,Su) \"A\""}, {"2026/5/4 A"}},
      {"moved back before the weekend", {"2026/5/3 &&<(Sa,Su) \"A\""}, {"2026/5/1 A"}},
      {"moved twice", {"2026/5/2 &&>2(Sa,Su) \"A\""}, {"2026/5/5 A"}},
      {"moved by a day count", {"2026/5/3 &&+1(Su) \"A\""}, {"2026/5/4 A"}},
      {"not moved when not matching", {"2026/5/4 &&+1(Su) \"A\""}, {"2026/5/4 A"}},
      {"condition range from a stepped weekday",
       {"2026/5/1~2026/5/12 &&(Mo^w~+1) \"A\""},
       {"2026/5/4 A [1/4]", "2026/5/5 A [2/4]", "2026/5/11 A [3/4]", "2026/5/12 A [4/4]"}},
  };
  for (const TExpandCase& c : cases) {
    SCOPED_TRACE(c.Name);
    A = MakeOwned<TScheduleAnalyze>();
    A->Books()->SetPath(Folder.SysPath() + "/");
    Expand(c.Lines);
    std::vector<std::string> got = Texts(2026);
    if (std::string(c.Name) == "condition must match") got.resize(std::min<size_t>(got.size(), 3));
    EXPECT_EQ(got, c.Pieces);
  }
}

// Read, written and read again is the same item with the same pieces over two years, and the
// second write is byte for byte the first: for lines of every piece of the grammar and of random
// bytes, header lines among them. A line that cannot be read is written as it was.
TEST_F(ScheduleAnalyzeTest, ALineReadWrittenAndReadAgainIsTheSameItem) {
  const auto pieces = [this](TScheduleItem* Item) {
    A->Clear();
    A->AnalyzeItem(Item, 2026, 2027);
    std::vector<std::string> texts;
    for (int32_t i = 0; i < A->GetCount(); ++i) texts.push_back(Describe(A->Items(i)));
    A->Clear();
    return texts;
  };
  const auto check = [&](const std::string& Line) {
    SCOPED_TRACE(Line);
    TOwned<TScheduleItem> item = ReadLine(Line);
    const std::string written = item->GetText();
    if (item->IsError()) {
      EXPECT_EQ(written, Line);
      return;
    }
    TOwned<TScheduleItem> back = ReadLine(written);
    SCOPED_TRACE(written);
    ASSERT_EQ(back->ErrorMessage(), "");
    EXPECT_FALSE(back->ReadChanged());
    EXPECT_TRUE(back->Equals(item.get()));
    EXPECT_EQ(back->GetText(), written);
    EXPECT_EQ(pieces(back.get()), pieces(item.get()));
  };
  // Steps on the blank fields of a range's end, and a step the first write kept only half of.
  for (const char* line : {"5/1~5/^ \"x\"", "2026/5/1~^ \"x\"", "2026/5/1~/^/10 \"x\"", "2026/5/1~2026/5/^w \"x\"",
                           "0^25/3/SU^~1 \"x\"", "=?/?/?~+1 \"t\""})
    check(line);
  for (const uint32_t seed : {1u, 2u, 3u}) {
    TGrammarLines lines(seed);
    for (int32_t i = 0; i < 700; ++i) check(lines.Line());
  }
}

TEST_F(ScheduleAnalyzeTest, TheWindowKeepsTheYearsAroundIt) {
  Expand({"5/1 \"A\""}, 2);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"2025/5/1 A", "2026/5/1 A", "2027/5/1 A", "2028/5/1 A"}));
  EXPECT_EQ(A->LastYear(), 2027);
  A->SetRange(2026, 11, true);
  EXPECT_EQ(A->YearCount(), 2);
  A->SetRange(0, 0, true);
  EXPECT_EQ(A->FirstYear(), 2026);
}

TEST_F(ScheduleAnalyzeTest, RunDaysAreNumberedAndLinked) {
  Expand({"2026/4/1~2026/4/3 \"A\""});
  ASSERT_EQ(A->GetCount(), 3);
  TSchedulePiece* first = A->Items(0);
  TSchedulePiece* middle = A->Items(1);
  TSchedulePiece* last = A->Items(2);
  EXPECT_EQ(middle->FPrevPiece, first);
  EXPECT_EQ(middle->FNextPiece, last);
  EXPECT_EQ(first->FNextPiece, middle);
  EXPECT_EQ(last->FFirstPiece, first);
  EXPECT_EQ(first->RunRange()->EndDate, (RDate{2026, 4, 3}));
  EXPECT_EQ(middle->DayKind(), 2);
}

// Each piece of a run as "date<previous>next^first", the linked pieces by their dates.
std::vector<std::string> Chains(TScheduleAnalyze& A) {
  auto at = [](const TSchedulePiece* P) { return P ? DateText(P->FDate) : std::string("-"); };
  std::vector<std::string> chains;
  for (int32_t i = 0; i < A.GetCount(); ++i) {
    TSchedulePiece* p = A.Items(i);
    chains.push_back(at(p) + "<" + at(p->FPrevPiece) + ">" + at(p->FNextPiece) + "^" + at(p->FFirstPiece));
  }
  return chains;
}

// A run is linked within itself: the piece walked before it, of another item, another run of the
// same item or an almanac piece, is no neighbour of a run whose first days lie before the window,
// and the find list's end date of each item is its own.
TEST_F(ScheduleAnalyzeTest, RunsAreLinkedWithinTheirOwnRunOnly) {
  const std::vector<TExpandCase> cases = {
      {"after a single item",
       {"2026/3/26 \"single\"", "2024/12/30~2025/1/3 \"range\""},
       {"2026/3/26<->-^-", "2025/1/1<->2025/1/2^-", "2025/1/2<2025/1/1>2025/1/3^-", "2025/1/3<2025/1/2>-^-"}},
      {"after a whole run of another item",
       {"2026/4/1~2026/4/2 \"A\"", "2024/12/31~2025/1/2 \"B\""},
       {"2026/4/1<->2026/4/2^2026/4/1", "2026/4/2<2026/4/1>-^2026/4/1", "2025/1/1<->2025/1/2^-",
        "2025/1/2<2025/1/1>-^-"}},
      {"after another run of the same item",
       {"2026/4/1~2026/4/2,2024/12/31~2025/1/2 \"A\""},
       {"2026/4/1<->2026/4/2^2026/4/1", "2026/4/2<2026/4/1>-^2026/4/1", "2025/1/1<->2025/1/2^-",
        "2025/1/2<2025/1/1>-^-"}},
  };
  for (const TExpandCase& c : cases) {
    SCOPED_TRACE(c.Name);
    A = MakeOwned<TScheduleAnalyze>();
    A->Books()->SetPath(Folder.SysPath() + "/");
    Open(c.Name, c.Lines);
    A->SetRange(2026, 1, true);  // the pieces of 2025 to 2027
    EXPECT_EQ(Chains(*A), c.Pieces);
  }

  // The find list: each item's first piece ends on its own last day.
  A = MakeOwned<TScheduleAnalyze>();
  A->Books()->SetPath(Folder.SysPath() + "/");
  TScheduleList* book = Open("book", cases[0].Lines);
  A->SetRange(2026, 1, true);
  ASSERT_EQ(A->GetCount(), 4);
  EXPECT_EQ(A->Items(0)->GetFieldText(1), "20260326");
  EXPECT_EQ(A->Items(1)->GetFieldText(1), "20250103");
  // The range deleted, nothing leads to its pieces.
  book->Delete(1);
  EXPECT_EQ(Chains(*A), (std::vector<std::string>{"2026/3/26<->-^-"}));
  EXPECT_EQ(A->Items(0)->GetFieldText(1), "20260326");
}

TEST_F(ScheduleAnalyzeTest, TimesNoticesAndContinuations) {
  const std::vector<TExpandCase> cases = {
      {"each time set a piece, right after the first",
       {"2026/5/10 9:00,13:00 \"A\"", "2026/5/11 \"B\""},
       {"2026/5/10 A @9:00", "2026/5/10 A @13:00", "2026/5/11 B"}},
      {"past midnight continues the next day",
       {"2026/5/10 22:00~25:30 \"A\""},
       {"2026/5/10 A @22:00-25:30", "2026/5/11 A @0:00-1:30 continued clipped"}},
      {"a relative end past midnight", {"2026/5/10 23:00~+2:+0 \"A\""},
       {"2026/5/10 A @23:00-25:00", "2026/5/11 A @0:00-1:00 continued clipped"}},
      {"24:30 does not continue", {"2026/5/10 22:00~24:30 \"A\""}, {"2026/5/10 A @22:00-24:30"}},
      {"a notice time on an item without time", {"2026/5/10 &d(9:00) \"A\""},
       {"2026/5/10 A", "2026/5/10 Aは本日です。 @9:00 notice"}},
      {"a notice inside the run is dropped", {"2026/5/10~2026/5/12 &d(+1) \"A\""},
       {"2026/5/10 A [1/3]", "2026/5/11 A [2/3]", "2026/5/12 A [3/3]"}},
  };
  for (const TExpandCase& c : cases) {
    SCOPED_TRACE(c.Name);
    A = MakeOwned<TScheduleAnalyze>();
    A->Books()->SetPath(Folder.SysPath() + "/");
    Expand(c.Lines);
    EXPECT_EQ(Texts(2026), c.Pieces);
  }
}

// The pieces of an item with the same title keep one text; a notice's longer title is its own.
TEST_F(ScheduleAnalyzeTest, PiecesOfAnItemShareTheirTitle) {
  Expand({"2026/5/10~2026/5/12 &d(-2) \"長い題の予定です\""});
  std::vector<TSchedulePiece*> plain;
  TSchedulePiece* notice = nullptr;
  for (int32_t i = 0; i < A->GetCount(); ++i) {
    TSchedulePiece* p = A->Items(i);
    if (p->FIsNotice)
      notice = p;
    else
      plain.push_back(p);
  }
  ASSERT_EQ(plain.size(), 3u);
  ASSERT_NE(notice, nullptr);
  for (TSchedulePiece* p : plain) EXPECT_EQ(&p->FTitle.Text(), &plain[0]->FTitle.Text());
  EXPECT_EQ(plain[0]->FTitle, "長い題の予定です");
  EXPECT_NE(notice->FTitle.Text(), "長い題の予定です");
  EXPECT_EQ(notice->FTitle.Text().rfind("長い題の予定です", 0), 0u);
}

TEST_F(ScheduleAnalyzeTest, AdvanceNoticesAnnounceTheirOccurrence) {
  Expand({"2026/5/10 10:00 &d(-7) &d(-0:-30) \"A\""});
  std::vector<std::string> texts = Texts(2026);
  std::optional<TDateRange> run;
  TSchedulePiece* notice = nullptr;
  TSchedulePiece* timeNotice = nullptr;
  for (int32_t i = 0; i < A->GetCount(); ++i) {
    TSchedulePiece* p = A->Items(i);
    if (p->FIsNotice && p->FDate == RDate{2026, 5, 3}) notice = p;
    if (p->FIsNotice && p->FDate == RDate{2026, 5, 10}) timeNotice = p;
    if (!p->FIsNotice) run = p->RunRange();
  }
  ASSERT_TRUE(notice && timeNotice && run);
  EXPECT_EQ(notice->FTitle, "A" + RangeDistanceToStr(RDate{2026, 5, 3}, &*run, 0));
  EXPECT_NE(notice->FTitle.Text().find("まであと"), std::string::npos);
  EXPECT_EQ(notice->NoticeRange()->StartDate, (RDate{2026, 5, 10}));
  EXPECT_EQ(timeNotice->StartTime(), MakeTime(9, 30));
  EXPECT_EQ(timeNotice->NoticeTime(), MakeTime(10, 0));
  EXPECT_EQ(timeNotice->FTitle, "A " + TimeDistanceToStr(MakeTime(9, 30), MakeTime(10, 0), 0));
}

TEST_F(ScheduleAnalyzeTest, BirthToDeathAddsYearlyDeathDays) {
  Expand({"1950/5/3~2020^/8/1 &o(%n歳) &q(の命日%q%x) \"祖父\""});
  EXPECT_EQ(Texts(2026), (std::vector<std::string>{"2026/8/1 祖父の命日享年70歳【7回忌】"}));
  EXPECT_EQ(A->Items(0)->FYearSpan, 70);
}

TEST_F(ScheduleAnalyzeTest, BirthdayTemplatesCountFromTheOrigin) {
  Open("book", {"2025^/5/3 &o(%n歳 %b) \"太郎\"", "5/3 &o(%y*) \"年\""});
  A->SetRange(2025, 2, true);
  EXPECT_EQ(Texts(2025), (std::vector<std::string>{"2025/5/3 太郎0歳 誕生", "2025/5/3 2025年"}));
  EXPECT_EQ(Texts(2026)[0], "2026/5/3 太郎1歳 1歳の誕生日");
}

TEST_F(ScheduleAnalyzeTest, PlaceholdersTakeTheirValuesFromThePiece) {
  TOwned<TScheduleAnalyze> list = MakeOwned<TScheduleAnalyze>();
  TSchedulePiece* p = list->Add("");
  auto range = [](const RDate& Start, const RDate& End) {
    auto r = std::make_unique<TDateRange>();
    r->StartDate = Start;
    r->EndDate = End;
    return r;
  };
  p->SetOriginRange(range(RDate{1966, 5, 3}, RDate{1966, 5, 3}).get());
  p->SetRunRange(range(RDate{2026, 5, 2}, RDate{2026, 5, 4}).get());
  p->FDate = RDate{2026, 5, 3};
  p->FDayNo = 2;
  p->FDayCount = 3;
  p->FIsSingle = false;
  p->FYearSpan = 70;
  struct TCase {
    const char* Text;
    std::string Expected;
  };
  const std::vector<TCase> cases = {
      {"%n", "60"},
      {"%a", "61"},
      {"%b", "60歳の誕生日"},
      {"%c", "生誕60年"},
      {"%e", "60周年記念"},
      {"%m/%d", "5/3"},
      {"%q", "享年70歳"},
      {"%r", "3日間"},
      {"%s", "2日目"},
      {"%l", "残り2日"},
      {"%t", "第61回"},
      {"%u3", PeriodToStr(RDate{2026, 5, 2}, RDate{2026, 5, 4}, 1, 3) + "間"},
      {"%u", PeriodToStr(RDate{2026, 5, 2}, RDate{2026, 5, 4}, 1, 0) + "間"},
      {"%v", "没後" + PeriodToStr(RDate{1966, 5, 3}, RDate{2026, 5, 3}, 0, 0)},
      {"%w", "結婚60周年記念【" + WeddingAnniversaryToStr(60) + "】"},
      {"%x", ""},
      {"%y", "2026"},
      {"%z", "【還暦】"},
      {"%j%Z", "%Z"},
      {"%n歳 %n", "60歳 60"},
      {"%f", UntilDateToStr(RDate{2026, 5, 2}, RDate{2026, 5, 4})},
  };
  for (const TCase& c : cases) EXPECT_EQ(TScheduleAnalyze::ExpandPlaceholders(c.Text, p), c.Expected) << c.Text;

  p->FDate = RDate{1966, 5, 3};
  EXPECT_EQ(TScheduleAnalyze::ExpandPlaceholders("%b%v%w", p), "誕生死去結婚記念日");
  p->FDate = RDate{1967, 5, 3};
  EXPECT_EQ(TScheduleAnalyze::ExpandPlaceholders("%x", p), "【一周忌】");
  p->FDate = RDate{1968, 5, 3};
  EXPECT_EQ(TScheduleAnalyze::ExpandPlaceholders("%x", p), "【3回忌】");
  p->FIsNotice = true;
  EXPECT_EQ(TScheduleAnalyze::ExpandPlaceholders("%b", p), "の誕生日");
}

TEST_F(ScheduleAnalyzeTest, AlmanacPiecesCoverTheFirstYearOnly) {
  Open("book", {});
  A->FAlmanacFilter.set(7);
  A->SetRange(2026, 3, true);
  ASSERT_GT(A->GetCount(), 10);
  for (int32_t i = 0; i < A->GetCount(); ++i) {
    EXPECT_EQ(A->Items(i)->FDate.Year, 2026);
    EXPECT_TRUE(A->Items(i)->FIsHoliday);
  }
  EXPECT_EQ(Texts(2026)[0], "2026/1/1 元日 kind7");
}

// The personal holidays are known to the rules of every other item, in a book before or after
// theirs, in a whole rebuild as in the rebuild of one item; the pieces keep the order of books and
// items. A personal holiday on the equinox (2024/9/22) does not move the equinox; a condition on
// the personal holidays moves it back a day.
TEST_F(ScheduleAnalyzeTest, PersonalHolidaysAreRecordedAndSeenByEveryOtherRule) {
  const std::vector<std::string> holidays = {"@2024/5/7 \"休み\"", "@9/22 \"秋休み\""};
  const std::vector<std::string> work = {"0 &&(Ph) \"出勤\"", "9/Ad &&<(Ph) \"前日\""};
  const std::vector<std::string> shownHolidays = {"2024/5/7 休み kind8", "2024/9/22 秋休み kind8"};
  const std::vector<std::string> shownWork = {"2024/5/7 出勤 [1/1]", "2024/9/22 出勤 [1/1]", "2024/9/21 前日"};
  for (const bool holidaysFirst : {true, false}) {
    SCOPED_TRACE(holidaysFirst ? "holidays first" : "holidays last");
    A = MakeOwned<TScheduleAnalyze>();
    A->Books()->SetPath(Folder.SysPath() + "/");
    if (holidaysFirst) Open("holidays", holidays);
    TScheduleList* book = Open("work", work);
    if (!holidaysFirst) Open("holidays", holidays);
    A->SetRange(2024, 1, true);
    EXPECT_TRUE(GlobalHoliday->IsPHoliday(RDate{2024, 5, 7}));
    std::vector<std::string> shown = holidaysFirst ? shownHolidays : shownWork;
    const std::vector<std::string>& then = holidaysFirst ? shownWork : shownHolidays;
    shown.insert(shown.end(), then.begin(), then.end());
    EXPECT_EQ(Texts(2024), shown);
    book->Items(1)->SetCaption("前の日");
    EXPECT_EQ(SortedTexts(), RebuiltTexts());
  }
}

// ---------------------------------------------------------------------------------------------
// Changes

TEST_F(ScheduleAnalyzeTest, ItemChangesRebuildThatItemAsAFullRebuildWould) {
  TScheduleList* book = Open("book", {"2026/5/10 \"A\"", "2026/4/1~2026/4/3 \"B\""});
  A->SetRange(2026, 1, true);
  struct TStep {
    const char* Name;
    std::function<void()> Change;
    std::vector<std::string> Log;
  };
  const std::vector<TStep> steps = {
      {"added (none, New)", [&] { book->Add("2026/6/1 \"C\""); }, {"analyzing -1 - C", "analyzed -1 - C"}},
      {"edited (Item, Item)", [&] { book->Items(1)->SetCaption("D"); }, {"analyzing -1 D D", "analyzed -1 D D"}},
      {"deleted (Old, none)", [&] { book->Delete(0); }, {"analyzing -1 A -", "analyzed -1 A -"}},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.Name);
    Log.clear();
    s.Change();
    EXPECT_EQ(Log, s.Log);
    const std::vector<std::string> partial = SortedTexts();
    EXPECT_EQ(partial, RebuiltTexts());
  }
  EXPECT_EQ(Texts(2026), (std::vector<std::string>{"2026/4/1 D [1/3]", "2026/4/2 D [2/3]", "2026/4/3 D [3/3]",
                                                   "2026/6/1 C"}));
}

TEST_F(ScheduleAnalyzeTest, OnAnalyzingComesBeforeAnyPieceGoes) {
  TScheduleList* book = Open("book", {"2026/5/10 \"A\""});
  A->SetRange(2026, 1, true);
  std::vector<int32_t> counts;
  A->OnAnalyzing = [&](int32_t, TScheduleItem*, TScheduleItem*) { counts.push_back(A->GetCount()); };
  book->Items(0)->SetCaption("B");
  A->SetRange(2026, 1, true);
  A->Books()->Close(0);
  ASSERT_EQ(counts.size(), 4u);
  EXPECT_EQ(counts[0], 1);
  EXPECT_EQ(counts[1], 1);
  EXPECT_EQ(counts[2], 1);
  EXPECT_EQ(A->GetCount(), 0);
}

TEST_F(ScheduleAnalyzeTest, ABookClosedAndReopenedGivesTheFullRebuild) {
  Open("one", {"2026/5/10 \"A\""});
  Open("two", {"2026/5/11~2026/5/12 \"B\"", "5/13 \"C\""});
  A->SetRange(2026, 1, true);
  const std::vector<std::string> before = SortedTexts();
  Log.clear();
  A->Books()->Close(1);
  EXPECT_EQ(Log, (std::vector<std::string>{"analyzing 1 - -", "analyzing -2 - -", "analyzed -2 - -"}));
  EXPECT_EQ(SortedTexts(), RebuiltTexts());
  EXPECT_TRUE(A->Books()->OpenFile("two", true, DataFileExt));
  EXPECT_EQ(SortedTexts(), before);
  EXPECT_EQ(SortedTexts(), RebuiltTexts());
}

// A rebuild asked while a book is read (the page laid out for other years while the read shows its
// progress, an item changed meanwhile) makes no pieces of the items half read: a read that is
// stopped frees them. The pieces after it are those of the book as it stayed, alone or with other
// books read in the same batch.
TEST_F(ScheduleAnalyzeTest, ARebuildWhileABookIsReadMakesNoPiecesOfItsHalfReadItems) {
  TScheduleList* book = Open("book", {"2026/5/3 \"before\""});
  TScheduleList* other = Open("other", {"2026/5/5 \"other\""});
  std::string big = "=?/?/? \"book\"\r\n";
  for (int32_t i = 0; i < 20000; ++i) big += "2026/5/4 \"read\"\r\n";
  WriteFileBytes(Folder.Path() / "book.vld", big);
  const struct {
    const char* Name;
    bool Batch;
    std::function<void()> Meanwhile;
  } cases[] = {
      {"other years", false, [this] { A->SetRange(2026, 2, true); }},
      {"an item changed", false, [other] { other->Items(0)->SetText("2026/5/6 \"other\""); }},
      {"other years in a batch", true, [this] { A->SetRange(2026, 1, true); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    A->SetRange(2026, 1, true);
    int32_t reports = 0;
    WorkProgressHandler() = [&](const std::string&) {
      if (++reports == 1)
        c.Meanwhile();
      else
        throw EAbort("中止しました");
    };
    if (c.Batch) A->Books()->BeginSeting(-1);
    EXPECT_THROW(book->LoadFromFile("book.vld"), EAbort);
    if (c.Batch) A->Books()->EndSeting(-1);
    WorkProgressHandler() = nullptr;
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(book->Count(), 1);
    for (int32_t i = 0; i < A->GetCount(); ++i)
      if (const TScheduleItem* item = A->Items(i)->FItem) EXPECT_NE(item->Caption(), "read");
    EXPECT_EQ(SortedTexts(), RebuiltTexts());
  }
}

// Opening or closing a book with a personal holiday rebuilds everything: the holiday leaves, or
// reaches, the other books' rules at once.
TEST_F(ScheduleAnalyzeTest, ABookWithAPersonalHolidayRebuildsEverythingWhenClosedOrOpened) {
  Open("holidays", {"@2026/5/7 \"休み\""});
  Open("work", {"0 &&(Ph) \"出勤\""});
  A->SetRange(2026, 1, true);
  ASSERT_EQ(Texts(2026).size(), 2u);
  A->Books()->Close(0);
  EXPECT_FALSE(GlobalHoliday->IsPHoliday(RDate{2026, 5, 7}));
  EXPECT_TRUE(Texts(2026).empty());
  EXPECT_TRUE(A->Books()->OpenFile("holidays", true, DataFileExt));
  EXPECT_TRUE(GlobalHoliday->IsPHoliday(RDate{2026, 5, 7}));
  EXPECT_EQ(SortedTexts(), RebuiltTexts());
}

TEST_F(ScheduleAnalyzeTest, PersonalHolidayChangesRebuildEverything) {
  TScheduleList* book = Open("book", {"2026/5/7 \"休み\"", "0 &&(Ph) \"出勤\""});
  A->SetRange(2026, 1, true);
  EXPECT_EQ(Texts(2026), (std::vector<std::string>{"2026/5/7 休み"}));
  book->Items(0)->SetPHoliday(true);
  EXPECT_EQ(SortedTexts(), RebuiltTexts());
  EXPECT_EQ(Texts(2026), (std::vector<std::string>{"2026/5/7 休み kind8", "2026/5/7 出勤 [1/1]"}));
  // A deletion takes the flag the item had before the change.
  Log.clear();
  book->Delete(0);
  EXPECT_EQ(Log.front(), "analyzing -1 休み -");
  EXPECT_FALSE(GlobalHoliday->IsPHoliday(RDate{2026, 5, 7}));
  EXPECT_TRUE(Texts(2026).empty());
}

TEST_F(ScheduleAnalyzeTest, AnEditKeepsThePartAfterMidnight) {
  TScheduleList* book = Open("book", {"2026/5/10 22:00~25:30 \"夜勤\""});
  A->SetRange(2026, 1, true);
  book->Items(0)->SetCaption("夜勤2");
  EXPECT_EQ(Texts(2026), (std::vector<std::string>{"2026/5/10 夜勤2 @22:00-25:30",
                                                   "2026/5/11 夜勤2 @0:00-1:30 continued clipped"}));
  book->Add("2026/6/10 23:00~26:00 \"B\"");
  EXPECT_EQ(SortedTexts(), RebuiltTexts());
}

// Runs Work, closing every box that comes meanwhile and handing its text to Seen.
template <class W, class S>
void CloseBoxesDuring(const W& Work, const S& Seen) {
  QTimer poll;
  QPointer<QWidget> last;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == last) return;
    last = modal;
    const std::vector<std::string> labels = LabelTexts(modal);
    const std::string text = labels.empty() ? std::string() : labels.back();
    modal->close();
    if (text != "end") Seen(text);
  });
  poll.start(5);
  Work();
  // A box of its own last: the boxes before it have all come and gone.
  ShowInfoMessage("end", false);
  poll.stop();
}

// A condition that keeps matching shows its box once per rebuild, after the rebuild, however
// many dates tried it (a notice on dates of its own has the runs looked for over a century, where
// the moves run past 10000 days).
TEST_F(ScheduleAnalyzeTest, AFaultyConditionShowsOneBoxAfterTheRebuild) {
  EnsureQtApp();
  std::vector<std::string> boxes;
  std::vector<std::string> log;
  A->OnAnalyzed = [&log](int32_t, TScheduleItem*, TScheduleItem*) { log.push_back("analyzed"); };
  CloseBoxesDuring(
      [&] {
        Open("book", {"2026/5/10,2026/5/11,2026/5/12 &d(5/1) &&>(1900/1/1~2200/12/31) \"A\""});
        A->SetRange(2026, 1, true);
      },
      [&](const std::string& Text) {
        boxes.push_back(Text);
        log.push_back("box");
      });
  // Opening the book rebuilt it, then the whole window was rebuilt.
  const std::string text = "条件が正しくありません！（1900/1/1~2200/12/31）";
  EXPECT_EQ(boxes, (std::vector<std::string>{text, text}));
  EXPECT_EQ(log, (std::vector<std::string>{"analyzed", "box", "analyzed", "box"}));
  EXPECT_TRUE(Texts(2026).empty());
}

// Items with faulty conditions spread over worker threads: the boxes come in the order of the
// items, one per item, as from one thread.
TEST_F(ScheduleAnalyzeTest, FaultyConditionsShowInTheOrderOfTheItemsOnAnyNumberOfThreads) {
  EnsureQtApp();
  std::vector<std::string> lines, expected;
  for (int32_t i = 0; i < 12; ++i) {
    const std::string range = std::to_string(1900 + i) + "/1/1~2200/12/31";
    lines.push_back("2026/5/10 &d(5/1) &&>(" + range + ") \"A" + std::to_string(i) + "\"");
    if (i % 4 == 1) lines.push_back("2026/6/" + std::to_string(i) + " \"plain\"");
    expected.push_back("条件が正しくありません！（" + range + "）");
  }
  CloseBoxesDuring([&] { Open("book", lines); }, [](const std::string&) {});
  for (const int32_t threads : {1, 3}) {
    SCOPED_TRACE(threads);
    A->SetWorkers(threads, 1);
    std::vector<std::string> boxes;
    CloseBoxesDuring([&] { A->SetRange(2026, 1, true); }, [&](const std::string& Text) { boxes.push_back(Text); });
    EXPECT_EQ(boxes, expected);
  }
}

// Notices placed from each run of their item, and moves of conditions, against days worked out
// here from the rules: a notice written with the run's start or end ("[", "]") or a relative
// offset lands that far from each occurrence (a range: from its start or its end), with or without
// a style and a notice time; a notice does not change the days of an item whose condition moves
// them; a move repeated N times moves only the days its condition matches. Two years shown.
TEST_F(ScheduleAnalyzeTest, NoticesFollowEachRunAndRepeatedMovesOnlyMoveMatchingDays) {
  GlobalHoliday->Analyze(2025, 2028, true);
  const auto holiday = [](const RDate& Date) { return GlobalHoliday->IsHoliday(Date); };
  const auto add = [](const RDate& Date, int32_t Days) { return IncDateEx(Date, 0, 0, Days); };
  // The Mondays of 2025 to 2028.
  std::vector<RDate> mondays;
  for (RDate d{2025, 1, 6}; d.Year <= 2028; d = add(d, 7)) mondays.push_back(d);
  // Moved forward past the holidays, Times times (a further time starts a day on).
  const auto forward = [&](RDate Date, int32_t Times) {
    if (!holiday(Date)) return Date;
    for (int32_t t = 0; t < Times; ++t) {
      if (t > 0) Date = add(Date, 1);
      while (holiday(Date)) Date = add(Date, 1);
    }
    return Date;
  };
  // Moved back to the holiday on or before it.
  const auto backToHoliday = [&](RDate Date) {
    while (!holiday(Date)) Date = add(Date, -1);
    return Date;
  };
  struct TCase {
    std::string Line;
    std::vector<RDate> Days;        // the occurrences, one day each
    int32_t NoticeOffset;           // a notice this many days from each occurrence
    bool NoticeTime = false;        // and a notice-time piece on each occurrence
  };
  const auto each = [&](const std::function<RDate(const RDate&)>& Move) {
    std::vector<RDate> days;
    for (const RDate& m : mondays) days.push_back(Move(m));
    return days;
  };
  const RDate dec20{2026, 12, 20};
  const std::vector<TCase> cases = {
      {"2026/12/20 &d([/[/[-2) \"T\"", {dec20}, -2},
      {"2026/12/20 &d(-2) \"T\"", {dec20}, -2},
      {"2026/12/20 &d3([/[/[-2) &d(09:00) \"T\"", {dec20}, -2, true},
      {"Mo &d([/[/[-3) \"T\"", each([](const RDate& M) { return M; }), -3},
      {"Mo &d(]/]/]+1) \"T\"", each([](const RDate& M) { return M; }), 1},
      {"Mo &&>(Hd) &d(-3) \"T\"", each([&](const RDate& M) { return forward(M, 1); }), -3},
      {"Mo &&>2(Hd) \"T\"", each([&](const RDate& M) { return forward(M, 2); }), 0},
      {"Mo &&>2(Hd) &d([/[/[-3) \"T\"", each([&](const RDate& M) { return forward(M, 2); }), -3},
      {"Mo &!<(Hd) \"T\"", each(backToHoliday), 0},
      {"Mo &!<(Hd) &d(-3) \"T\"", each(backToHoliday), -3},
  };
  const auto shown = [](const RDate& Date) { return Date.Year == 2026 || Date.Year == 2027; };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    A = MakeOwned<TScheduleAnalyze>();
    A->Books()->SetPath(Folder.SysPath() + "/");
    Expand({c.Line}, 2);
    std::vector<std::string> got;
    for (int32_t i = 0; i < A->GetCount(); ++i) {
      TSchedulePiece* p = A->Items(i);
      if (!shown(p->FDate)) continue;
      got.push_back(DateText(p->FDate) + (p->FIsNotice ? (p->TimeSet() ? " notice time" : " notice") : ""));
    }
    std::sort(got.begin(), got.end());
    std::vector<std::string> expected;
    for (const RDate& d : c.Days) {
      if (shown(d)) expected.push_back(DateText(d));
      if (shown(d) && c.NoticeTime) expected.push_back(DateText(d) + " notice time");
      if (c.NoticeOffset != 0 && shown(add(d, c.NoticeOffset))) expected.push_back(DateText(add(d, c.NoticeOffset)) + " notice");
    }
    std::sort(expected.begin(), expected.end());
    // The pieces missing and those too many, each day as often as it is missing or too many.
    std::vector<std::string> missing, extra;
    std::set_difference(expected.begin(), expected.end(), got.begin(), got.end(), std::back_inserter(missing));
    std::set_difference(got.begin(), got.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    EXPECT_EQ(missing, std::vector<std::string>{});
    EXPECT_EQ(extra, std::vector<std::string>{});
    EXPECT_EQ(A->LastItemCut(), TScheduleAnalyze::cutNone);
  }
}
