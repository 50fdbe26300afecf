// The analysis kept current through a long session of changes gives what a fresh analysis of the
// same books gives: randomised sessions of fixed seeds (additions, deletions, edits, moves to
// another book, undo and redo, books closed and opened again, style switches and page steps)
// compared piece by piece with a fresh analysis, run with its own holiday calendar as a new start
// of the program would, every few dozen steps and after the last.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/system/Cp932.h"
#include "foundation/model/DataListUndos.h"
#include "testsupport/HeldToday.h"
#include "foundation/calendar/Holidays.h"
#include "styleview/model/ScheduleAnalyze.h"
#include "styleview/table/ScheduleTables.h"
#include "styleview/tests/ScheduleTestSupport.h"
#include "platform/system/SysUtils.h"
#include "testsupport/TestSupport.h"

namespace {

std::string SessionDate(const RDate& D) { return IntToStr(D.Year) + "/" + IntToStr(D.Month) + "/" + IntToStr(D.Day); }

std::string SessionRange(const std::optional<TDateRange>& R) {
  return R ? SessionDate(R->StartDate) + "~" + SessionDate(R->EndDate) : "-";
}

// A piece by its date, book and item, time and kind: what tells it from the other pieces of a
// list whatever the order of the list.
std::string PieceKey(const TSchedulePiece* P) {
  if (!P) return "-";
  std::string key = SessionDate(P->FDate);
  if (P->FItem) key += " " + IntToStr(P->FItem->GetFileNo()) + ":" + IntToStr(P->FItem->GetIndex());
  key += " " + (P->TimeSet() ? P->TimeSet()->GetText() : std::string("-"));
  key += P->FIsNotice ? " notice" : "";
  key += P->FIsContinued ? " continued" : "";
  return key;
}

// A piece by its content alone, so that two analyses can be compared whatever the order of their
// lists: its key, texts, day numbers, flags, ranges, the pieces it links and its find-list dates.
std::string DescribePiece(TSchedulePiece* P) {
  std::string s = PieceKey(P) + " title=" + P->FTitle.Text() + " kind=" + IntToStr(P->FAlmanacKind);
  s += " day=" + IntToStr(P->FDayNo) + "/" + IntToStr(P->FDayCount) + "/" + IntToStr(P->DayKind());
  s += " flags=" + IntToStr(P->FIsSingle) + IntToStr(P->FIsHoliday) + IntToStr(P->FIsStartClipped);
  s += " span=" + IntToStr(P->FYearSpan) + " origin=" + SessionRange(P->OriginRange()) +
       " run=" + SessionRange(P->RunRange()) + " notice=" + SessionRange(P->NoticeRange());
  s += " links=" + PieceKey(P->FFirstPiece) + "," + PieceKey(P->FPrevPiece) + "," + PieceKey(P->FNextPiece);
  // The find list's start and end dates (the end read through the links).
  s += " fields=" + P->GetFieldText(0) + "|" + P->GetFieldText(1);
  return s;
}

std::vector<std::string> DescribeInOrder(TScheduleAnalyze& A) {
  std::vector<std::string> all;
  for (int32_t i = 0; i < A.GetCount(); ++i) all.push_back(DescribePiece(A.Items(i)));
  return all;
}

std::vector<std::string> DescribeAll(TScheduleAnalyze& A) {
  std::vector<std::string> all = DescribeInOrder(A);
  std::sort(all.begin(), all.end());
  return all;
}

// The day tables filled from A, every day's entries in their order: lane, kind, slot and piece.
std::vector<std::string> DescribeTables(TScheduleAnalyze& A) {
  TScheduleTable table;
  table.FAnalyze = &A;
  table.Rebuild();
  return TableEntries(table, [](const TTableItem* E) {
    return SessionDate(E->FDate) + " " + IntToStr(E->FLane) + "/" + IntToStr(E->FKind) + "/" + IntToStr(E->FOrder) +
           " " + (E->FPiece ? DescribePiece(E->FPiece) : std::string("filler"));
  });
}

// Where Kept and Fresh first differ, readable; empty when they are equal.
std::string FirstDifference(const std::vector<std::string>& Kept, const std::vector<std::string>& Fresh) {
  if (Kept == Fresh) return std::string();
  const size_t i = static_cast<size_t>(std::mismatch(Kept.begin(), Kept.end(), Fresh.begin(), Fresh.end()).first - Kept.begin());
  return "at " + IntToStr(static_cast<int64_t>(i)) + " of " + IntToStr(static_cast<int64_t>(Kept.size())) + "/" +
         IntToStr(static_cast<int64_t>(Fresh.size())) + ": kept " + Cp932ToUtf8(i < Kept.size() ? Kept[i] : "-") +
         ", fresh " + Cp932ToUtf8(i < Fresh.size() ? Fresh[i] : "-");
}

// Every link of a piece leads to a piece of the list, of the same item and of the same run.
void ExpectLinksStayInTheirRun(TScheduleAnalyze& A) {
  std::unordered_set<const TSchedulePiece*> live;
  for (int32_t i = 0; i < A.GetCount(); ++i) live.insert(A.Items(i));
  for (int32_t i = 0; i < A.GetCount(); ++i) {
    TSchedulePiece* p = A.Items(i);
    for (TSchedulePiece* link : {p->FFirstPiece, p->FPrevPiece, p->FNextPiece}) {
      if (!link) continue;
      ASSERT_TRUE(live.count(link)) << "a link of " << PieceKey(p) << " leads to a freed piece";
      EXPECT_EQ(link->FItem, p->FItem) << PieceKey(p) << " -> " << PieceKey(link);
      EXPECT_EQ(SessionRange(link->RunRange()), SessionRange(p->RunRange())) << PieceKey(p);
    }
  }
}

// The holiday calendar of a new start of the program while it lives; the kept one is put back.
class TOwnHolidays {
public:
  TOwnHolidays() : FKept(GlobalHoliday) { GlobalHoliday = New<THoliday>(); }
  ~TOwnHolidays() {
    GlobalHoliday->Free();
    GlobalHoliday = FKept;
  }
  TOwnHolidays(const TOwnHolidays&) = delete;
  TOwnHolidays& operator=(const TOwnHolidays&) = delete;

private:
  THoliday* FKept;
};

// The lines the session adds and edits to: runs across the turn of the year and cut by the
// window, several times a day, past midnight, notices of dates and of times, conditions that
// move days, the equinox days, national and personal holidays, steps, a life with its death days,
// days of every year (past midnight on New Year's Eve too) and fixed days past midnight.
std::string RandomLine(std::mt19937& R) {
  auto below = [&R](int N) { return static_cast<int>(R() % static_cast<uint32_t>(N)); };
  const std::string y = IntToStr(2023 + below(7));
  const std::string m = IntToStr(1 + below(12));
  const std::string d = IntToStr(1 + below(28));
  const std::string y1 = IntToStr(2024 + below(7));
  const std::string caption = " \"予定" + IntToStr(below(1000)) + "\"";
  switch (below(31)) {
    case 0: return y + "/" + m + "/" + d + caption;
    case 1: return y + "/12/" + IntToStr(28 + below(4)) + "~" + y1 + "/1/" + IntToStr(1 + below(4)) + caption;
    case 2: return m + "/" + d + "~+" + IntToStr(1 + below(5)) + caption;
    case 3: return "12/30~+4" + caption;
    case 4: return "9/Ad" + caption;
    case 5: return "3/Sd" + caption;
    case 6: return "9/Ad &&<2(1/1)" + caption;
    case 7: return "9/Ad &!+5(2/2) &d2(1/1)" + caption;
    case 8: return "Mo &&(Hd)" + caption;
    case 9: return "Sa &&(Ph)" + caption;
    case 10: return "@" + y + "/" + m + "/" + d + caption;
    case 11: return "@9/" + IntToStr(21 + below(4)) + caption;
    case 12: return "@" + m + "/" + d + "~+2" + caption;
    case 13: return m + "/" + d + " 22:00~25:30" + caption;
    case 14: return y + "/" + m + "/" + d + " 9:00,13:00" + caption;
    case 15: return y + "/" + m + "/" + d + "~" + y + "/" + m + "/" + IntToStr(29 + below(3)) + " 9:00,13:00" + caption;
    case 16: return m + "/" + d + " &d(-7)" + caption;
    case 17: return y + "/" + m + "/" + d + " 10:00 &d(-0:-30)" + caption;
    case 18: return IntToStr(2020 + below(4)) + "/5/3~" + y + "^/8/1 &o(%n歳) &q(の命日%q%x)" + caption;
    case 19: return y + "^2/" + m + "/" + d + caption;
    case 20: return "Mo" + IntToStr(1 + below(5)) + caption;
    case 21: return "#" + y + "/" + m + "/" + d + caption;
    case 22: return y + "/" + m + "/" + d + "^w~" + y1 + "/" + m + "/" + d + caption;
    case 23: return y + "/" + m + "/0 &&(Sa,Su)" + caption;
    case 24: return m + "/" + d + " &&>(Sa,Su)" + caption;
    case 26: return m + "/Su" + IntToStr(1 + below(5)) + caption;
    case 27: return m + "/" + d + " 9:00,13:00" + caption;
    case 28: return "12/31 22:00~25:30" + caption;
    case 29: return y + "/12/31 23:00~26:00" + caption;
    case 30: return "2/29" + caption;
    default: return "3/Sd+1 &d(-1)" + caption;
  }
}

// One random session: its seed, its length in steps, and the threads over which the kept analysis
// spreads its whole rebuilds (the fresh one never does).
struct RSession {
  uint32_t Seed;
  int Steps;
  int32_t Threads;
};

// The sessions, each a case of its own, half of them with the rebuilds spread over threads. Where
// the block stores hand out the objects, as in the program people run, a freed piece's slot is
// soon taken again and a fault shows as a kept analysis that differs from a fresh one; without
// them, under the sanitizer, any use of a freed object is reported at once. Under the sanitizer
// every step costs many times more: there the sessions run half as long, so that no case comes
// near the watch's limit on a busy machine.
std::vector<RSession> Sessions() {
  const int steps = UnderSanitizer ? 250 : 500;
  std::vector<RSession> sessions;
  for (uint32_t seed = 1; seed <= 4; ++seed) sessions.push_back({seed, steps, seed % 2 == 0 ? 3 : 1});
  return sessions;
}

class AnalysisSessionTest : public testing::TestWithParam<RSession> {
protected:
  AnalysisSessionTest() : Today(RDate{2026, 5, 1}) {}
  ~AnalysisSessionTest() override {
    A.reset();
    if (DataListUndo) DataListUndo->Clear();
    if (GlobalHoliday) GlobalHoliday->ClearPHoliday();
  }

  // The pieces of a fresh analysis of the books as they lie on disk, opened in the same order,
  // for the same years and almanac kinds, with a holiday calendar of its own.
  std::vector<std::string> Fresh() {
    std::vector<std::string> pieces;
    WithFresh([&](TScheduleAnalyze& F) { pieces = DescribeAll(F); });
    return pieces;
  }

  void WithFresh(const std::function<void(TScheduleAnalyze&)>& Use) {
    TOwnHolidays holidays;
    TOwned<TScheduleAnalyze> fresh = MakeOwned<TScheduleAnalyze>();
    // On this thread alone, whatever way the kept analysis expands.
    fresh->SetWorkers(1, 0);
    fresh->Books()->SetPath(Folder.SysPath() + "/");
    for (int32_t b = 0; b < A->Books()->Count(); ++b)
      EXPECT_TRUE(fresh->Books()->OpenFile(A->Books()->GetList(b)->FileTitle(), true, DataFileExt));
    fresh->FAlmanacFilter = A->FAlmanacFilter;
    fresh->SetRange(A->FirstYear(), A->YearCount(), true);
    Use(*fresh);
  }

  // After a page step the kept analysis stands in the order of a fresh one, piece by piece, and
  // the day tables filled from either are the same.
  void ExpectSameOrderAsFresh(const std::string& Step) {
    SCOPED_TRACE(Cp932ToUtf8(Step));
    const std::vector<std::string> kept = DescribeInOrder(*A);
    const std::vector<std::string> keptTables = DescribeTables(*A);
    WithFresh([&](TScheduleAnalyze& F) {
      EXPECT_EQ(FirstDifference(kept, DescribeInOrder(F)), "") << "pieces";
      EXPECT_EQ(FirstDifference(keptTables, DescribeTables(F)), "") << "day tables";
    });
  }

  // The kept analysis against a fresh one; the steps that led there are told on a failure.
  void ExpectSameAsFresh(const std::vector<std::string>& Steps) {
    std::string told;
    for (size_t i = Steps.size() > 12 ? Steps.size() - 12 : 0; i < Steps.size(); ++i) told += "\n  " + Steps[i];
    SCOPED_TRACE("step " + IntToStr(static_cast<int64_t>(Steps.size())) + ", the last steps:" + Cp932ToUtf8(told));
    ExpectLinksStayInTheirRun(*A);
    const std::vector<std::string> kept = DescribeAll(*A);
    const std::vector<std::string> fresh = Fresh();
    std::vector<std::string> onlyKept, onlyFresh;
    std::set_difference(kept.begin(), kept.end(), fresh.begin(), fresh.end(), std::back_inserter(onlyKept));
    std::set_difference(fresh.begin(), fresh.end(), kept.begin(), kept.end(), std::back_inserter(onlyFresh));
    // The first few pieces that differ, readable.
    for (std::vector<std::string>* only : {&onlyKept, &onlyFresh}) {
      only->resize(std::min<size_t>(only->size(), 4));
      for (std::string& text : *only) text = Cp932ToUtf8(text);
    }
    EXPECT_EQ(onlyKept, onlyFresh) << "kept " << kept.size() << " pieces, fresh " << fresh.size();
  }

  // Three books of random lines, then Steps random steps of a person's session; the kept analysis
  // spreads every whole rebuild over Threads threads.
  void RunSession(uint32_t Seed, int Steps, int32_t Threads) {
    std::mt19937 r(Seed);
    auto below = [&r](int N) { return static_cast<int>(r() % static_cast<uint32_t>(N)); };
    A = MakeOwned<TScheduleAnalyze>();
    A->SetWorkers(Threads, 1);
    A->Books()->SetPath(Folder.SysPath() + "/");
    for (const char* title : {"one", "two", "three"}) {
      std::vector<std::string> lines;
      for (int i = 0; i < 8; ++i) lines.push_back(RandomLine(r));
      OpenTestBook(*A, Folder, title, lines);
    }
    A->SetRange(2026, 1, true);
    std::vector<std::string> done;
    while (static_cast<int>(done.size()) < Steps) {
      TScheduleLists* books = A->Books();
      const int32_t bookNo = below(books->Count());
      TScheduleList* book = books->GetList(bookNo);
      const int32_t count = book->GetCount();
      TScheduleItem* item = count > 0 ? book->Items(below(count)) : nullptr;
      std::string step;
      switch (below(12)) {
        case 0:
        case 1:
          step = "add " + RandomLine(r);
          book->Add(step.substr(4));
          break;
        case 2:
        case 7:
          if (!item) continue;
          step = "delete " + item->GetText();
          book->Delete(item->GetIndex());
          break;
        case 3:
        case 4: {
          if (!item) continue;
          const std::string line = RandomLine(r);
          step = "edit " + item->GetText() + " to " + line;
          item->SetText(line);
          break;
        }
        case 5: {
          if (!item || books->Count() < 2) continue;
          const int32_t to = (bookNo + 1 + below(books->Count() - 1)) % books->Count();
          step = "move " + item->GetText() + " to book " + IntToStr(to);
          item->SetFileNo(to);
          break;
        }
        case 6:
          // Undone, and at times done again.
          step = "undo";
          DataListUndo->Undo();
          if (below(2) == 0) break;
          step = "undo and redo";
          DataListUndo->Redo();
          break;
        case 8: {
          const std::string title = book->FileTitle();
          step = "close and reopen " + title;
          books->Close(bookNo);
          EXPECT_TRUE(books->OpenFile(title, true, DataFileExt));
          break;
        }
        case 9: {
          // Another style: other almanac kinds, another number of years.
          A->FAlmanacFilter.reset();
          for (int32_t kind : {0, 7, 8, 9}) A->FAlmanacFilter.set(kind, below(2) == 1);
          const int32_t years = 1 + below(3);
          step = "style of " + IntToStr(years) + " years";
          A->SetRange(A->FirstYear(), years, true);
          break;
        }
        default: {
          // Mostly a year on or back, at times several years.
          const int32_t years = below(4) == 0 ? 2 + below(3) : 1;
          const int32_t first = A->FirstYear() + (below(2) == 0 ? -years : years);
          step = "page to " + IntToStr(first);
          A->SetRange(first, A->YearCount(), false);
          ExpectSameOrderAsFresh(step);
          break;
        }
      }
      done.push_back(step);
      if (done.size() % 50 == 0) ExpectSameAsFresh(done);
      if (HasFailure()) return;
    }
    ExpectSameAsFresh(done);
  }

  TToday Today;
  TTempDir Folder;
  TOwned<TScheduleAnalyze> A;
};

}  // namespace

TEST_P(AnalysisSessionTest, TheKeptAnalysisEqualsAFreshOneThroughoutARandomSession) {
  RunSession(GetParam().Seed, GetParam().Steps, GetParam().Threads);
}

INSTANTIATE_TEST_SUITE_P(Sessions, AnalysisSessionTest, testing::ValuesIn(Sessions()),
                         [](const testing::TestParamInfo<RSession>& Info) {
                           return "Seed" + std::to_string(Info.param.Seed) + "Of" + std::to_string(Info.param.Steps) +
                                  "Steps";
                         });
