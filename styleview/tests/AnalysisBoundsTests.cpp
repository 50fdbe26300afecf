// A line costs what the page can show: the expansion equals the kept one for every line under its
// bounds (the default data, the pattern tables and generated lines of fixed seeds), and a line over
// them stops there, is named once and leaves the other lines whole, on any number of threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "foundation/calendar/DateStrs.h"
#include "foundation/calendar/Holidays.h"
#include "platform/system/Cp932.h"
#include "platform/system/SysUtils.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/tests/KeptExpansion.h"
#include "styleview/tests/ScheduleTestSupport.h"
#include "testsupport/HeldToday.h"
#include "testsupport/TestSupport.h"

namespace {

std::string BoundsDateText(const RDate& Date) {
  return IntToStr(Date.Year) + "/" + IntToStr(Date.Month) + "/" + IntToStr(Date.Day);
}

std::string BoundsRangeText(const std::optional<TDateRange>& Range) {
  return Range ? BoundsDateText(Range->StartDate) + "~" + BoundsDateText(Range->EndDate) : std::string("-");
}

// Everything a piece of an item holds, in one line.
std::string BoundsPieceLine(TSchedulePiece* P) {
  const RTime notice = P->NoticeTime();
  return BoundsDateText(P->FDate) + " " + P->FTitle.Text() + " time:" + (P->TimeSet() ? P->TimeSet()->GetText() : "-") +
         " origin:" + BoundsRangeText(P->OriginRange()) + " run:" + BoundsRangeText(P->RunRange()) +
         " notice:" + BoundsRangeText(P->NoticeRange()) + " at:" + IntToStr(notice.Hour) + ":" + IntToStr(notice.Min) +
         " day:" + IntToStr(P->FDayNo) + "/" + IntToStr(P->FDayCount) + (P->FIsSingle ? " single" : "") +
         (P->FIsNotice ? " isnotice" : "") + " span:" + IntToStr(P->FYearSpan) + " kind:" + IntToStr(P->FAlmanacKind);
}

std::vector<std::string> BoundsPieceLines(TSchedulePieceList& List) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < List.GetCount(); ++i) lines.push_back(BoundsPieceLine(List.Items(i)));
  return lines;
}

// Book lines of random date patterns, ranges, steps, offsets, conditions, times and notices.
class TBoundsLineMaker {
public:
  explicit TBoundsLineMaker(uint32_t Seed) : FRandom(Seed) {}

  std::string Line() {
    std::string line = Below(12) == 0 ? "#" : "";
    line += Set();
    if (Below(4) == 0) line += "," + Set();
    if (Below(5) == 0) line += " " + Pick({"09:00", "09:00~10:30", "23:00~25:30", "10:00,14:00"});
    if (Below(5) == 0)
      line += " " + Pick({"&&(Sa,Su)", "&!(Hd)", "&&>(Sa,Su)", "&&<(Hd)", "&&+1(Su)", "&!(5/1~5/10)", "&&(Mo,We)",
                          "&!>2(Sa,Su)", "&&(2026/0/0)", "&!(1/1~3/31)"});
    if (Below(3) == 0) {
      line += " &d(" + NoticeSet();
      if (Below(4) == 0) line += "," + NoticeSet();
      line += ")";
    }
    if (Below(8) == 0) line += " " + Pick({"&d(09:00)", "&d(-0:-30)", "&d2(a09:00~09:30)"});
    if (Below(6) == 0) line += " " + Pick({"&o(%n歳)", "&o(*%s)", "&o(%l)"});
    return line + " \"予定\"";
  }

private:
  int Below(int N) { return static_cast<int>(FRandom() % static_cast<uint32_t>(N)); }
  std::string Pick(std::initializer_list<const char*> Texts) { return *(Texts.begin() + Below(static_cast<int>(Texts.size()))); }

  std::string Offset() { return Below(7) == 0 ? Pick({"+1", "-1", "+2", "-7"}) : ""; }
  std::string Step() { return Below(6) == 0 ? Pick({"^", "^2", "^-1", "^3", "^_"}) : ""; }
  std::string DayStep() { return Below(6) == 0 ? Pick({"^", "^2", "^w", "^2w", "^-1", "^_", "^-w", "^10"}) : ""; }

  std::string Year() {
    return Pick({"2026", "2025", "2027", "2024", "2030", "2020", "1999", "1900", "202", "1583", "2150", "0", "*", "<",
                 ">", "?", "H30", "S50", "2026", "2026"}) +
           Offset() + Step();
  }
  std::string Month() {
    return Pick({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "0", "*", "<", ">", "[", "]", "5", "12"}) +
           Offset() + Step();
  }
  std::string Day() {
    return Pick({"1", "3", "10", "15", "20", "28", "29", "30", "31", "0", "_", "Mo", "Tu2", "We_", "Fr*", "Sa", "Su3",
                 "Hd", "Sd", "Ad", "Ph", "<", ">", "*", "[", "]", "17"}) +
           Offset() + DayStep();
  }
  std::string Absolute() {
    switch (Below(4)) {
      case 0: return Day();
      case 1: return Month() + "/" + Day();
      default: return Year() + "/" + Month() + "/" + Day();
    }
  }
  std::string Relative() {
    const std::string sign = Below(3) == 0 ? "-" : "+";
    switch (Below(5)) {
      case 0: return sign + IntToStr(Below(400));
      case 1: return sign + IntToStr(Below(3)) + "/" + IntToStr(Below(13)) + "/" + IntToStr(Below(40));
      case 2: return sign + IntToStr(Below(13)) + "/" + IntToStr(Below(40)) + DayStep();
      case 3: return "+0";
      default: return sign + IntToStr(Below(40));
    }
  }
  std::string End() { return Below(2) == 0 ? Absolute() : Relative(); }
  std::string Set() {
    switch (Below(8)) {
      case 0:
      case 1: return Absolute() + "~" + End();
      case 2: return Absolute() + "~";
      case 3: return "~" + Absolute();
      case 4: return Relative();
      default: return Absolute();
    }
  }
  std::string NoticeSet() {
    switch (Below(6)) {
      case 0: return Absolute();
      case 1: return Relative() + "~" + Relative();
      case 2: return Absolute() + "~" + Relative();
      default: return Relative();
    }
  }

  std::mt19937 FRandom;
};

// The lines of the pattern tables and of the costly lines found.
const std::vector<std::string>& TableLines() {
  static const std::vector<std::string> lines{
      "5/1 \"A\"", "*/5/1 \"A\"", "5/20~5/10 \"A\"", "12/20~1/10 \"A\"", "2026/4/1~2026/4/3 \"A\"", "2026/5/Mo \"A\"",
      "2026/5/Mo2,2026/5/Fr_ \"A\"", "2030^-2/5/3 \"A\"", "2026/5/1^_~2026/5/31 \"A\"", "2026^_/5/1 \"A\"",
      "2026/5^_/1 \"A\"", "2026/5^-2147483647/1 \"A\"", "2026/5/1~+2147483647 &&(2026/5/2~2026/5/3) \"A\"",
      "2026/5/20^_~2026/5/10 \"A\"", "2026/5/0 &&(Sa,Su) \"A\"", "2026/5/1~2026/5/5 &!(Sa,Su) \"A\"",
      "2026/5/2 &&>(Sa,Su) \"A\"", "2026/5/3 &&<(Sa,Su) \"A\"", "2026/5/2 &&>2(Sa,Su) \"A\"", "2026/5/3 &&+1(Su) \"A\"",
      "2026/5/4 &&+1(Su) \"A\"", "2026/5/10 &d(-7) \"A\"", "5/10 09:00 &d(09:00) \"A\"", "1990/5/3~2020/6/1^ \"A\"",
      "2000/5/3 &o(%n歳) \"A\"", "12/31 23:00~25:30 \"A\"", "Mo &d(-365~-1) \"x\"", "0~+10 \"x\"", "0~ \"x\"",
      "9/Ad &&<2(1/1) \"A\"", "Mo &&(Hd) \"A\"", "2026/0/0 &&(Sa,Su) \"A\"", "1/1~2100/12/31 \"x\"",
      "2020/0/17~2027/1/3 \"x\"", "5/3 &d([~+10) \"x\"", "5/3 &d(-1~+0) \"x\"", "Fr_ &d(-3,-1) \"x\"",
      "2026/5/1~+30 &d(-7~-1) 09:00,18:00 &d(-0:-30) \"x\"",
  };
  return lines;
}

class AnalysisBoundsTest : public testing::Test {
protected:
  AnalysisBoundsTest() : Today(RDate{2026, 5, 1}) {
    A = MakeOwned<TScheduleAnalyze>();
    A->Books()->SetPath(Folder.SysPath() + "/");
    Loose = MakeOwned<TScheduleLists>();
    Loose->SetPath(Folder.SysPath() + "/");
  }
  ~AnalysisBoundsTest() override {
    A.reset();
    if (GlobalHoliday) GlobalHoliday->ClearPHoliday();
  }

  // A book of Lines in a list of books of its own, not analysed.
  TScheduleList* LooseBook(const std::string& Title, const std::vector<std::string>& Lines) {
    std::string text = "=?/?/? \"" + Title + "\"\r\n";
    for (const std::string& line : Lines) text += line + "\r\n";
    WriteFileBytes(Folder.Path() / (Title + ".vld"), text);
    EXPECT_TRUE(Loose->OpenFile(Title, true, DataFileExt));
    return static_cast<TScheduleList*>(Loose->FindList(Title));
  }

  // The pieces of Item over FromYear..ToYear as the analysis makes them and, unless the analysis
  // stopped the item at its bounds, as the kept expansion made them.
  enum TBoth { bothCut, bothMade };
  TBoth Both(TScheduleItem* Item, int32_t FromYear, int32_t ToYear, std::vector<std::string>& Made,
             std::vector<std::string>& Kept) {
    GlobalHoliday->ClearPHoliday();
    A->Clear();
    A->AnalyzeItem(Item, FromYear, ToYear);
    if (A->LastItemCut() != TScheduleAnalyze::cutNone) return bothCut;
    Made = BoundsPieceLines(*A);
    GlobalHoliday->ClearPHoliday();
    TKeptExpansion kept(*A, 400000);
    kept.AnalyzeItem(Item, FromYear, ToYear);
    EXPECT_FALSE(kept.Stopped()) << Item->GetText();
    Kept = BoundsPieceLines(kept);
    return bothMade;
  }

  TToday Today;
  TTempDir Folder;
  // The books whose items are expanded one by one; no analysis follows them.
  TOwned<TScheduleLists> Loose;
  TOwned<TScheduleAnalyze> A;
};

}  // namespace

// Every line under the bounds gives the pieces the kept expansion gives, over one year shown and
// over ten: the default data, the pattern tables and lines generated with fixed seeds.
TEST_F(AnalysisBoundsTest, EveryLineUnderTheBoundsKeepsItsPieces) {
  // The default data and the tables under the bounds of the program; the generated lines under
  // bounds that the sanitizer build reaches in good time.
  std::vector<std::pair<TScheduleList*, int32_t>> books;
  for (const auto& entry : std::filesystem::directory_iterator(VELMORA_DATA_DIR "/Source")) {
    if (entry.path().extension() != ".vld") continue;
    std::filesystem::copy_file(entry.path(), Folder.Path() / entry.path().filename());
    const std::string title = SystemFileName(entry.path().stem().string());
    ASSERT_TRUE(Loose->OpenFile(title, true, DataFileExt));
    books.push_back({static_cast<TScheduleList*>(Loose->FindList(title)), TScheduleAnalyze::PiecesPerDay});
  }
  books.push_back({LooseBook("table", TableLines()), TScheduleAnalyze::PiecesPerDay});
  for (const uint32_t seed : {1u, 2u, 3u}) {
    TBoundsLineMaker maker(seed);
    std::vector<std::string> lines;
    for (int i = 0; i < 120; ++i) lines.push_back(maker.Line());
    books.push_back({LooseBook("generated" + IntToStr(static_cast<int32_t>(seed)), lines), 4});
  }
  int32_t compared = 0, skipped = 0, withNotices = 0, withConditions = 0, withTimes = 0;
  for (const auto& [from, to] : {std::pair{2025, 2027}, std::pair{2019, 2030}}) {
    GlobalHoliday->Analyze(from, to, true);
    for (const auto& [book, pieces] : books) {
      // The large lines of the tables take one window.
      if (pieces == TScheduleAnalyze::PiecesPerDay && from != 2025) continue;
      A->SetLineBounds(pieces, pieces == TScheduleAnalyze::PiecesPerDay ? TScheduleAnalyze::WorkPerDay : 40);
      for (int32_t i = 0; i < book->GetCount(); ++i) {
        TScheduleItem* item = book->Items(i);
        if (item->IsError()) continue;
        std::vector<std::string> made, kept;
        if (Both(item, from, to, made, kept) != bothMade) {
          ++skipped;
          continue;
        }
        EXPECT_EQ(made, kept) << book->FileName() << ": " << item->GetText() << " over " << from << "~" << to;
        ++compared;
        withNotices += item->Disp() && item->Disp()->GetCount() > 0 && !made.empty() ? 1 : 0;
        withConditions += item->Cond() && item->Cond()->Count() > 0 && !made.empty() ? 1 : 0;
        withTimes += item->Time() && item->Time()->GetCount() > 0 && !made.empty() ? 1 : 0;
      }
    }
  }
  // The lines compared are many and of every kind; few go over the bounds.
  EXPECT_GT(compared, 600);
  EXPECT_LT(skipped, compared / 10);
  EXPECT_GT(withNotices, 40);
  EXPECT_GT(withConditions, 40);
  EXPECT_GT(withTimes, 40);
}

// Lines of a repeat, a condition that moves its days and a notice make at most a few pieces a day:
// under the bounds of the program none is cut, over one year shown, three or ten, and each gives
// the pieces of the kept expansion.
TEST_F(AnalysisBoundsTest, RepeatsWithMovesAndNoticesAreNeverCut) {
  const std::vector<std::string> repeats{"Mo", "Fr_", "Su2", "5/3", "2026/1/5^2w", "Tu,Th", "2026/4/29~+6"};
  const std::vector<std::string> conditions{"&&>(Hd)", "&!<(Hd)", "&&<(Sa,Su)", "&&>2(Hd)", "&!>(Mo,We,Fr)",
                                            "&&+1(Hd)"};
  const std::vector<std::string> notices{"&d(-3)", "&d([/[/[-7)", "&d(-1~+0)", "&d(]/]/]+1)", "&d2(-30,-1)"};
  std::vector<std::string> lines;
  for (const std::string& repeat : repeats)
    for (const std::string& condition : conditions)
      for (const std::string& notice : notices) lines.push_back(repeat + " " + condition + " " + notice + " \"R\"");
  TScheduleList* book = LooseBook("combined", lines);
  int32_t withNotices = 0;
  for (const int32_t years : {1, 3, 10}) {
    SCOPED_TRACE(years);
    const int32_t from = 2025;
    const int32_t to = 2026 + years;
    GlobalHoliday->Analyze(from, to, true);
    for (int32_t i = 0; i < book->GetCount(); ++i) {
      TScheduleItem* item = book->Items(i);
      std::vector<std::string> made, kept;
      ASSERT_EQ(Both(item, from, to, made, kept), bothMade) << item->GetText() << " over " << from << "~" << to;
      EXPECT_EQ(made, kept) << item->GetText() << " over " << from << "~" << to;
      withNotices += std::any_of(made.begin(), made.end(),
                                 [](const std::string& Line) { return Line.find(" isnotice") != std::string::npos; });
    }
  }
  // Nearly every line shows notices.
  EXPECT_GT(withNotices, static_cast<int32_t>(lines.size()) * 3 * 9 / 10);
}

// Lines that would make hundreds of thousands of pieces stop at the bounds: each keeps its own
// days and at most the bound of pieces, the other lines stay whole, and the lines are named once in
// one message (the book, the line as written, why); an analysis held for the start keeps them for
// its box. One thread or several give the same.
TEST_F(AnalysisBoundsTest, ALineOverTheBoundsStopsThereAndIsNamedOnce) {
  const std::vector<std::string> lines{"5/3 &d(0~+10) \"x\"", "2026/5/10 \"y\"", "202/0/17~2027/1/3 \"z\"",
                                       "0 &!(Sa,Su) &!(Hd) &d(-1) \"w\"", "202/0/17~2027/1/3 &&(2000/1/1) \"t\""};
  const char* tooMany = "日付が多すぎるため、表示できる数までで打ち切りました";
  const auto named = [](TScheduleItem* Item, const char* Why) { return "book.vld： " + Item->GetText() + "（" + Why + "）"; };
  OpenTestBook(*A, Folder, "book", lines);
  TScheduleList* book = static_cast<TScheduleList*>(A->Books()->FindList("book"));
  const std::string expected = TScheduleAnalyze::CostlyLinesText(
      {named(book->Items(0), tooMany), named(book->Items(2), tooMany),
       named(book->Items(4), "調べる日付が多すぎるため、途中で打ち切りました")});
  // The days of 2025 to 2027, each with at most its share of pieces, and a run more.
  const int64_t bound = (int64_t{DateToMJD(RDate{2027, 12, 31})} - DateToMJD(RDate{2025, 1, 1}) + 1) * TScheduleAnalyze::PiecesPerDay;
  std::vector<std::string> oneThread;
  for (const int32_t threads : {1, 3}) {
    SCOPED_TRACE(threads);
    TakeFilesMessages();
    A = MakeOwned<TScheduleAnalyze>();
    A->Books()->SetPath(Folder.SysPath() + "/");
    A->SetWorkers(threads, 1);
    ASSERT_TRUE(A->Books()->OpenFile("book", true, DataFileExt));
    EXPECT_EQ(TakeFilesMessages(), std::vector<std::string>{expected});
    std::map<std::string, int64_t> pieces;
    std::vector<std::string> days;
    for (int32_t i = 0; i < A->GetCount(); ++i) {
      TSchedulePiece* p = A->Items(i);
      ++pieces[p->FItem->Caption()];
      if (!p->FIsNotice && (p->FItem->Caption() == "x" || p->FItem->Caption() == "y"))
        days.push_back(BoundsDateText(p->FDate) + " " + p->FItem->Caption());
    }
    EXPECT_EQ(days, (std::vector<std::string>{"2025/5/3 x", "2026/5/3 x", "2027/5/3 x", "2026/5/10 y"}));
    for (const char* caption : {"x", "z"}) {
      EXPECT_GT(pieces[caption], bound - 1100) << caption;
      EXPECT_LE(pieces[caption], bound + 1100) << caption;
    }
    // A line of conditions and notices over two centuries stays under the bounds; one that tries
    // the days of the window again for each of many runs stops.
    EXPECT_GT(pieces["w"], 500);
    EXPECT_EQ(pieces["t"], 0);
    if (threads == 1)
      oneThread = BoundsPieceLines(*A);
    else
      EXPECT_EQ(BoundsPieceLines(*A), oneThread);
    // Told once: another window does not name the lines again.
    A->SetRange(2025, 2, true);
    EXPECT_EQ(TakeFilesMessages(), std::vector<std::string>{});
  }
  // A line added later is named alone; held, it waits for the start's box.
  book = static_cast<TScheduleList*>(A->Books()->FindList("book"));
  TScheduleItem* added = book->Add("1900/0/17~2027/1/3 \"v\"");
  EXPECT_EQ(TakeFilesMessages(), std::vector<std::string>{TScheduleAnalyze::CostlyLinesText({named(added, tooMany)})});
  A->SetCostlyLinesHeld(true);
  added = book->Add("1901/0/17~2027/1/3 \"u\"");
  EXPECT_EQ(TakeFilesMessages(), std::vector<std::string>{});
  EXPECT_EQ(A->TakeHeldCostlyLines(), std::vector<std::string>{named(added, tooMany)});
  EXPECT_EQ(A->TakeHeldCostlyLines(), std::vector<std::string>{});
}
