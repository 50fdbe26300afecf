#include "styleview/tests/KeptExpansion.h"

#include <algorithm>
#include <array>
#include <optional>

#include "foundation/calendar/DateStrs.h"
#include "foundation/calendar/TimeStrs.h"
#include "foundation/text/Strs.h"

namespace kept_expansion {

// Day numbers of the analysis: 64-bit and Gregorian throughout, so that steps and runs far from
// the window neither overflow nor leave the calendar. Months outside 1..12 and days beyond the
// month's end carry on.
int64_t FloorDiv(int64_t A, int64_t B) { return A / B - ((A % B != 0) && ((A < 0) != (B < 0)) ? 1 : 0); }

int64_t DayNumber(int64_t Year, int64_t Month, int64_t Day) {
  const int64_t carry = FloorDiv(Month - 1, 12);
  int64_t y = Year + carry;
  const int64_t m = Month - carry * 12;
  y -= m <= 2 ? 1 : 0;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe + Day - 1;
}

int64_t DayNumber(const RDate& Date) { return DayNumber(Date.Year, Date.Month, Date.Day); }

int32_t ClampInt(int64_t Value) {
  return static_cast<int32_t>(std::clamp<int64_t>(Value, INT32_MIN + 1, INT32_MAX - 1));
}

RDate DateOfDayNumber(int64_t N) {
  const int64_t era = FloorDiv(N, 146097);
  const int64_t doe = N - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp + (mp < 10 ? 3 : -9);
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return RDate{ClampInt(y), static_cast<int32_t>(m), static_cast<int32_t>(d)};
}

RDate AddDays(const RDate& Date, int64_t Days) { return DateOfDayNumber(DayNumber(Date) + Days); }

// The day-by-day shifts of conditions.
constexpr int32_t ShiftToPast = -2147483647;
constexpr int32_t ShiftToFuture = 2147483647;
// The moves of one repetition of a day-by-day shift before the condition counts as faulty.
constexpr int32_t MaxShiftMoves = 10000;
// Years beyond the window after which the month and year loops stop looking for runs.
constexpr int64_t FarYears = 12000;
// The largest distance, in days, by which the window is widened for moves of conditions.
constexpr int64_t MaxShiftSlack = 160000;

bool IsDayByDay(int32_t Shift) { return Shift == ShiftToPast || Shift == ShiftToFuture; }

// How far the conditions can move a date: dates farther from the window need not be tried.
int64_t ShiftSlack(TDateSetListList* Conds) {
  int64_t slack = 0;
  for (int32_t i = 0; Conds && i < Conds->Count(); ++i) {
    const TDateSetList* list = Conds->Items(i);
    const int32_t shift = list->ShiftDays();
    if (shift == 0) continue;
    if (IsDayByDay(shift))
      slack += static_cast<int64_t>(std::max(1, list->ShiftRepeat())) * (MaxShiftMoves + 2);
    else
      slack += shift < 0 ? -static_cast<int64_t>(shift) : shift;
  }
  return std::min(slack, MaxShiftSlack);
}

int64_t Abs(int64_t Value) { return Value < 0 ? -Value : Value; }

// Whether a notice set is placed from each announced run: a relative side, or a field of the
// run's start or end.
bool FollowsRun(const TDateSet* Set) {
  const auto follows = [](const TDateParts* Parts) {
    if (!Parts) return false;
    if (Parts->IsRelative()) return true;
    const RDate& d = Parts->Date();
    for (const int32_t field : {d.Year, d.Month, d.Day})
      if (field == dcRangeStart || field == dcRangeEnd) return true;
    return false;
  };
  return follows(Set->StartDateParts()) || follows(Set->EndDateParts());
}

// How many years from its announced run a notice set placed from that run can land: -1 when
// there is no bound.
int64_t NoticeReach(const TDateSet* Set) {
  if (!FollowsRun(Set)) return -1;
  auto reach = [](const TDateParts* Parts) -> int64_t {
    if (!Parts) return 0;
    if (Parts->IsStep()) return -1;
    const RDate& d = Parts->Date();
    const RDate& i = Parts->Icmt();
    if (Parts->IsRelative())
      return Abs(d.Year) + Abs(i.Year) + (Abs(d.Month) + Abs(i.Month)) / 12 + (Abs(d.Day) + Abs(i.Day)) / 365 + 2;
    if (d.Year != dcRangeStart && d.Year != dcRangeEnd) return -1;
    return Abs(i.Year) + Abs(i.Month) / 12 + Abs(i.Day) / 365 + 2;
  };
  const int64_t start = reach(Set->StartDateParts());
  const int64_t end = reach(Set->EndDateParts());
  return start < 0 || end < 0 ? -1 : start + end;
}

// The years on each side over which the announced runs are looked for.
int32_t NoticeMargin(const TDateSetList* Notices) {
  int64_t margin = 1;
  for (int32_t i = 0; i < Notices->GetCount(); ++i) {
    const int64_t reach = NoticeReach(Notices->Items(i));
    if (reach < 0) return 100;
    margin = std::max(margin, reach + 1);
  }
  return static_cast<int32_t>(std::min<int64_t>(margin, 100));
}

bool YearIn(const RDate& Date, int32_t FromYear, int32_t ToYear) {
  return Date.Year >= FromYear && Date.Year <= ToYear;
}


}  // namespace kept_expansion

using namespace kept_expansion;

TSchedulePiece* TKeptExpansion::InsertCopy(int32_t Index, TSchedulePiece* Source) {
  TSchedulePiece* piece = Add("");
  piece->Assign(Source);
  if (Index >= 0 && Index < GetCount() - 1) std::rotate(FItems.begin() + Index, FItems.end() - 1, FItems.end());
  return piece;
}

void TKeptExpansion::AnalyzeItem(TScheduleItem* Item, int32_t FromYear, int32_t ToYear) {
  FStopped = false;
  if (!Item || Item->IsError()) return;
  TDateSetList* notices = Item->Disp();
  const bool withNotices = notices && notices->GetCount() > 0;
  // Kept between items, so that its room is not taken anew for each.
  TDrafts& drafts = FDrafts;
  drafts.clear();
  // The runs the notices announce; the notice drafts point into it until their pieces are made.
  TRanges ranges;
  FShiftSlack = ShiftSlack(Item->Cond());
  // The item's own days over a year more on each side; then, with notices, the runs they
  // announce over the years they can reach, no day of those kept.
  FKeepFrom = FromYear;
  FKeepTo = ToYear;
  ExpandDates(Item, FromYear - 1, ToYear + 1, nullptr, drafts);
  if (withNotices && !(Item->Todo() && Item->GetChecked())) {
    const int32_t margin = NoticeMargin(notices);
    FKeepFrom = INT32_MAX;
    FKeepTo = INT32_MIN;
    ExpandDates(Item, FromYear - margin, ToYear + margin, &ranges, drafts);
    FKeepFrom = FromYear;
    FKeepTo = ToYear;
    FShiftSlack = 0;
    for (int32_t i = 0; !ranges.empty() && i < notices->GetCount(); ++i) {
      TDateSet* set = notices->Items(i);
      const size_t from = drafts.size();
      if (FollowsRun(set)) {
        const int64_t reach = NoticeReach(set);
        for (const auto& range : ranges) {
          // A notice that cannot reach the years wanted from this run need not be looked for.
          const int64_t first = std::min(range.StartDate.Year, range.EndDate.Year);
          const int64_t last = std::max(range.StartDate.Year, range.EndDate.Year);
          if (reach >= 0 && (last + reach < FromYear || first - reach > ToYear)) continue;
          ExpandDateSet(set, FromYear, &range, nullptr, nullptr, ToYear, drafts);
        }
      } else {
        ExpandDateSet(set, FromYear, nullptr, nullptr, nullptr, ToYear, drafts);
        for (size_t k = from; k < drafts.size(); ++k) {
          const int32_t nearest = TScheduleAnalyze::NearestRange(drafts[k].Date, ranges);
          drafts[k].NoticeRange = nearest >= 0 ? &ranges[nearest] : nullptr;
        }
      }
      for (size_t k = from; k < drafts.size(); ++k) drafts[k].IsNotice = true;
    }
  }
  FShiftSlack = 0;
  if (!FStopped) MakeItemPieces(Item, drafts, FromYear, ToYear);
}

void TKeptExpansion::ExpandDates(TScheduleItem* Item, int32_t FromYear, int32_t ToYear, TRanges* NoticeRanges,
                                 TDrafts& Drafts) {
  TDateSetList* dates = Item->Date();
  for (int32_t i = 0; i < dates->GetCount(); ++i)
    ExpandDateSet(dates->Items(i), FromYear, nullptr, Item->Cond(), NoticeRanges, ToYear, Drafts);
  // The stepped end of a range repeats on its own (death days after a life).
  TDateSet* first = dates->Items(0);
  if (first && first->EndDateParts() && first->EndDateParts()->IsStep()) {
    TOwned<TDateSet> end = MakeOwned<TDateSet>(nullptr);
    end->SetStartDateParts(first->EndDateParts());
    const size_t from = Drafts.size();
    ExpandDateSet(end.get(), FromYear, nullptr, Item->Cond(), NoticeRanges, ToYear, Drafts);
    const int32_t span = ClampInt(static_cast<int64_t>(first->EndDateParts()->Date().Year) -
                                  first->StartDateParts()->Date().Year);
    for (size_t i = from; i < Drafts.size(); ++i) Drafts[i].YearSpan = span;
  }
}

void TKeptExpansion::MakeItemPieces(TScheduleItem* Item, const TDrafts& Drafts, int32_t FromYear, int32_t ToYear) {
  const int32_t n0 = GetCount();
  for (const RDraft& draft : Drafts) {
    if (!YearIn(draft.Date, FromYear, ToYear)) continue;
    TSchedulePiece* piece = Add("");
    piece->FDate = draft.Date;
    const TDateRange origin(draft.OriginStart, draft.OriginEnd);
    piece->SetOriginRange(&origin);
    const TDateRange run(draft.RunStart, draft.RunEnd);
    piece->SetRunRange(&run);
    piece->SetNoticeRange(draft.NoticeRange);
    piece->FDayNo = draft.DayNo;
    piece->FDayCount = draft.DayCount;
    piece->FIsSingle = draft.IsSingle;
    piece->FIsNotice = draft.IsNotice;
    piece->FYearSpan = draft.YearSpan;
  }
  // Most items have no day in the window: nothing more of them is read.
  if (GetCount() == n0) return;

  TDateSet* firstSet = Item->Date()->Items(0);
  const bool deathWithoutOption =
      Item->Option().empty() && !Item->OptionDeath().empty() && firstSet && !firstSet->EndDateParts();
  TTimeSetList* times = Item->Time();
  TTimeSetList* noticeTimes = Item->DispTime();
  TDateSetList* notices = Item->Disp();
  // The pieces of one time of the item share one copy of it.
  std::vector<TShared<TTimeSet>> sharedTimes;
  for (int32_t t = 0; times && t < times->GetCount() && GetCount() > n0; ++t)
    sharedTimes.push_back(TSchedulePiece::SharedCopy(times->Items(t)));
  // The title of the piece walked before: the next one shares it when it reads the same.
  TSharedText lastTitle;
  // The item's two title templates, with the option or with the death option, made when first
  // needed; one without placeholders is every piece's title, made once.
  std::optional<std::string> templates[2];
  TSharedText plainTitles[2];
  // Walked from the last: copies go in right after their piece and notice-time pieces at the
  // end, so the pieces still to be walked keep their places, and the new ones are not walked.
  for (int32_t i = GetCount() - 1; i >= n0; --i) {
    TSchedulePiece* piece = GetItem(i);
    piece->FItem = Item;
    const int death = piece->IsYearSpanPiece() || deathWithoutOption ? 1 : 0;
    if (!templates[death]) {
      const std::string& option = death ? Item->OptionDeath() : Item->Option();
      const std::string& title = templates[death].emplace(
          option.find('*') != std::string::npos ? ReplaceAll(option, "*", Item->Caption()) : Item->Caption() + option);
      if (title.find('%') == std::string::npos) plainTitles[death] = title;
    }
    if (!plainTitles[death].IsEmpty()) {
      piece->FTitle = plainTitles[death];
    } else {
      std::string expanded = TScheduleAnalyze::ExpandPlaceholders(*templates[death], piece);
      if (expanded == lastTitle.Text())
        piece->FTitle = lastTitle;
      else
        piece->FTitle = std::move(expanded);
    }
    lastTitle = piece->FTitle;

    if (times && times->GetCount() > 0 && !piece->NoticeRange()) {
      piece->ShareTimeSet(sharedTimes[0]);
      for (int32_t t = 1; t < times->GetCount(); ++t) {
        TSchedulePiece* copy = InsertCopy(i + t, piece);
        copy->ShareTimeSet(sharedTimes[t]);
        copy->FItem = Item;
      }
    }

    if (!piece->FIsNotice && noticeTimes && noticeTimes->GetCount() > 0) {
      for (int32_t t = 0; t < noticeTimes->GetCount(); ++t) {
        TTimeSet* set = noticeTimes->Items(t);
        TSchedulePiece* notice = InsertCopy(GetCount(), piece);
        notice->FIsNotice = true;
        const std::optional<TDateRange> run = piece->RunRange();
        notice->SetNoticeRange(run ? &*run : nullptr);
        if (piece->TimeSet()) notice->SetNoticeTime(piece->StartTime());
        if (!set->StartTimeParts()->IsRelative()) {
          notice->SetTimeSet(set);
        } else if (piece->TimeSet()) {
          notice->SetStartTime(AddTime(piece->StartTime(), set->StartTimeParts()->Time()));
          notice->OwnTimeSet()->SetAlarm(set->Alarm());
          notice->OwnTimeSet()->SetAttach(set->Attach());
        }
        if (notice->TimeSet() && notice->TimeSet()->EndTimeParts()) notice->OwnTimeSet()->DestroyEndTimeParts();
        notice->FTitle += piece->TimeSet()
                              ? " " + TimeDistanceToStr(notice->StartTime(), notice->NoticeTime(), noticeTimes->Style())
                              : std::string("は本日です。");
      }
    }

    if (piece->FIsNotice) {
      const std::optional<TDateRange> range = piece->NoticeRange();
      const std::string distance =
          RangeDistanceToStr(piece->FDate, range ? &*range : nullptr, notices ? notices->Style() : 0);
      if (distance.empty()) {
        piece->Free();
        continue;
      }
      piece->FTitle += distance;
    }

    if (Item->PHoliday()) {
      piece->FAlmanacKind = 8;
    }
  }
}

// The walk of one date set: the years, then the months of each year, then the visits of each
// month, each visit a run of days. The day step can change at a visit (a run that ends before it
// starts walks backwards; the largest step becomes the run's length), and the change holds for
// every later visit.
struct TKeptExpansion::RDateSetWalk {
  RDateSetWalk(TKeptExpansion& Owner, TDateSet* Set, int32_t FromYear, int32_t ToYear, const TDateRange* RefRange,
               TDateSetListList* Conds, TRanges* NoticeRanges, TDrafts& Drafts)
      : Owner(Owner), Set(Set), S(Set->StartDateParts()), E(Set->EndDateParts()), FromYear(FromYear),
        ToYear(ToYear), From(FromYear), To(ToYear), RefRange(RefRange), Conds(Conds), NoticeRanges(NoticeRanges),
        Drafts(Drafts), Start(S->Date()), StartIcmt(S->Icmt()), Relative(S->IsRelative()),
        YearStart{FromYear, 1, 1} {}

  TKeptExpansion& Owner;
  TDateSet* Set;
  const TDateParts* S;
  const TDateParts* E;
  // The window of years, as given and widened.
  int32_t FromYear;
  int32_t ToYear;
  int64_t From;
  int64_t To;
  const TDateRange* RefRange;
  TDateSetListList* Conds;
  TRanges* NoticeRanges;
  TDrafts& Drafts;
  // The start's pattern and increment, and whether it counts from the reference (or today).
  RDate Start;
  RDate StartIcmt;
  bool Relative;
  RDate YearStart;

  // The steps between visits; a negative step walks backwards.
  int64_t YearStep = 0;
  int64_t MonthStep = 0;
  int64_t DayStep = 0;
  bool Backwards = false;
  // The year and month reached, and the last of each the walk visits.
  int64_t Year = 0;
  int64_t LastYear = 0;
  int64_t Month = 0;
  int64_t LastMonth = 0;

  // The window in day numbers, the reference range excluded from it, and the days a run tries.
  TDateRange Origin;
  int64_t WindowStart = 0;
  int64_t WindowEnd = 0;
  int64_t RefStart = 0;
  int64_t RefEnd = 0;
  int64_t Low = 0;
  int64_t High = 0;
  // At most the five weeks of a month.
  std::array<int32_t, 5> DayCodes{};
  size_t DayCodeCount = 0;

  // The steps of the start; a pattern of every year, month or day steps by one.
  void SetSteps() {
    YearStep = S->Step().Year;
    MonthStep = S->Step().Month;
    DayStep = S->Step().Day;
    if (E && YearStep == 0 && MonthStep == 0 && DayStep == 0) DayStep = 1;
    if (!Relative) {
      if (Start.Year == dcEvery) YearStep = 1;
      if (Start.Month == dcEvery) MonthStep = 1;
      if (Start.Day == dcEvery) DayStep = 1;
    }
  }

  // The first year, moved by whole steps next to the window; false when nothing can reach it.
  bool SetFirstYear() {
    Year = Relative ? static_cast<int64_t>(RefRange ? RefRange->StartDate.Year : TodayDate.Year) + Start.Year
                    : ResolveYear(Start, YearStart, RefRange);
    Year += StartIcmt.Year;
    if (YearStep > 0 && Year < From) Year = From - ((From - Year) % YearStep);
    if (YearStep < 0 && Year > To) Year = To + ((Year - To) % YearStep);
    Backwards = YearStep < 0 || MonthStep < 0 || DayStep < 0;
    return Year <= To || Backwards;
  }

  // The year of the end pattern, before its increment and the window's bounds.
  int64_t EndYear() const {
    const RDate eDate = E->Date();
    if (Start.Year == dcEvery && eDate.Year == dcEvery) return To;
    if (!E->IsRelative()) return ResolveYear(eDate, RDate{ClampInt(Year), 12, 31}, RefRange);
    if (RefRange) return static_cast<int64_t>(RefRange->EndDate.Year) + eDate.Year;
    if (eDate.Year == dcEvery) return Year;
    if (Start.Year != dcEvery && YearStep < 1) return YearStep < 0 ? From : Year + eDate.Year;
    return To;
  }

  // The last year; false when the walk cannot reach the window.
  bool SetLastYear() {
    if (E) {
      LastYear = EndYear() + E->Icmt().Year;
      if (YearStep > 0) LastYear = std::min(LastYear, To);
      if (YearStep < 0) LastYear = std::max(LastYear, From);
    } else {
      LastYear = YearStep >= 1 ? To : YearStep < 0 ? From : Year;
    }
    if (!(LastYear >= From || Backwards)) return false;
    if (LastYear >= From && YearStep == 0 && MonthStep == 0 && DayStep == 1) Year = std::max(From, Year);
    return true;
  }

  // The window in day numbers, widened by the moves of the conditions, and the day codes of a
  // month: weekly codes visit the first to the fifth such weekday of the month.
  void SetWindow() {
    Origin = TScheduleAnalyze::DateSetRange(Set, FromYear);
    WindowStart = DayNumber(From, 1, 1);
    WindowEnd = DayNumber(To, 12, 31);
    RefStart = RefRange ? DayNumber(RefRange->StartDate) : 0;
    RefEnd = RefRange ? DayNumber(RefRange->EndDate) : 0;
    Low = WindowStart - Owner.FShiftSlack;
    High = WindowEnd + Owner.FShiftSlack;
    if (!Relative && Start.Day >= 40 && Start.Day <= 46)
      for (int32_t k = 0; k < 5; ++k) DayCodes[DayCodeCount++] = 47 + 7 * k + (Start.Day - 40);
    else
      DayCodes[DayCodeCount++] = Start.Day;
  }

  bool FarOut(int64_t AYear) const { return AYear < From - FarYears || AYear > To + FarYears; }

  // Whether every run of the walk lies in the month it visits: a start of its own (no reference,
  // no offset, not today's week), no end, no condition, no notice range collected, and a day step
  // of 0 or 1 that no visit changes. Such a walk keeps nothing of a year outside the years kept.
  bool RunsStayInMonth() const {
    if (E || Relative || S->GetIsIcmt() || RefRange || NoticeRanges || (Conds && Conds->Count() > 0)) return false;
    if (Backwards || (DayStep != 0 && DayStep != 1)) return false;
    if (Start.Day >= dcFirstWeekday && Start.Day <= dcLastWeekday) {
      int32_t ordinal = 0;
      int32_t weekday = 0;
      DecodeWeekdayCode(Start.Day, ordinal, weekday);
      if (ordinal == woThisWeek) return false;
    }
    return true;
  }
  // The visits of AYear can be left out: what they would find is dropped as outside the years kept.
  // A year before From - 1 is still visited: a visit there moves its start (see Visit), which can
  // turn the day step for the later visits.
  bool KeepsNothingOf(int64_t AYear) const {
    return InMonth && AYear >= From - 1 && (AYear < Owner.FKeepFrom || AYear > Owner.FKeepTo);
  }
  bool InMonth = false;

  // The first month of the year reached; a relative start can move the year too.
  void SetFirstMonth() {
    if (Relative) {
      int32_t yy = ClampInt(Year);
      int32_t mm = RefRange ? RefRange->StartDate.Month : TodayDate.Month;
      AddYearMonth(yy, mm, 0, Start.Month);
      Year = yy;
      Month = mm;
    } else {
      Month = ResolveMonth(RDate{ClampInt(Year), Start.Month, 1}, YearStart, RefRange);
    }
    int32_t yy = ClampInt(Year);
    int32_t mm = ClampInt(Month);
    AddYearMonth(yy, mm, 0, StartIcmt.Month);
    Year = yy;
    Month = mm;
  }

  // The month of the end pattern, before its increment and the year's bounds.
  int64_t EndMonth() const {
    const RDate eDate = E->Date();
    if (Start.Month == dcEvery && eDate.Month == dcEvery) return 12;
    if (!E->IsRelative()) return ResolveMonth(eDate, RDate{ClampInt(Year), ClampInt(Month), 31}, RefRange);
    if (RefRange) return static_cast<int64_t>(RefRange->EndDate.Month) + eDate.Month;
    if (eDate.Month == dcEvery) return Month;
    if (Start.Month == dcEvery) return 12;
    return MonthStep >= 1 ? 12 : MonthStep < 0 ? 1 : eDate.Month + Month;
  }

  // The last month of the year reached.
  void SetLastMonth() {
    if (E) {
      LastMonth = EndMonth() + E->Icmt().Month;
      if (MonthStep > 0) LastMonth = std::min<int64_t>(LastMonth, 12);
      if (MonthStep < 0) LastMonth = std::max<int64_t>(LastMonth, 1);
    } else {
      LastMonth = MonthStep > 0 ? 12 : MonthStep < 0 ? 1 : Month;
    }
  }

  // The first day of a visit of the month reached, D; false when the code names no day of the
  // month or a condition that moves days rejects it.
  bool VisitStart(int32_t Code, RDate& D) {
    if (Relative) {
      const int32_t day = RefRange ? RefRange->StartDate.Day : TodayDate.Day;
      D = AddDays(RDate{ClampInt(Year), ClampInt(Month), day}, Start.Day);
    } else {
      D = ResolveDate(RDate{ClampInt(Year), ClampInt(Month), Code}, RDate{ClampInt(Year), 1, 1}, RefRange);
      if (D.Day <= 0 || D.Day > DaysInMonthOf(D.Year, D.Month)) return false;
    }
    if (StartIcmt.Day != 0) D = AddDays(D, StartIcmt.Day);
    if (DayStep != 1 && DayStep != -1) return true;
    for (int32_t c = 0; Conds && c < Conds->Count(); ++c)
      if (Conds->Items(c)->ShiftDays() != 0 && !Owner.FAnalyze.CheckCondition(D, Conds->Items(c), FromYear, ToYear))
        return false;
    return true;
  }

  // The last day R of the run that starts on D; false when the end pattern names no day.
  bool RunEnd(const RDate& D, RDate& R) const {
    if (!E) {
      R = D;
      if (DayStep > 0) R.Day = DaysInMonthOf(R.Year, R.Month);
      if (DayStep < 0) R.Day = 1;
      return true;
    }
    if (E->IsRelative()) {
      R = IncDateBySpan(RefRange ? RefRange->EndDate : D, E->Date());
    } else {
      R = ResolveDate(E->Date(), D, RefRange);
      if (R.Day == 0) return false;
    }
    R = IncDateBySpan(R, E->Icmt());
    return true;
  }

  // One visit of the month reached: the run from its start to its end, its days and its close.
  void Visit(int32_t Code) {
    RDate d;
    RDate r;
    if (!VisitStart(Code, d) || !RunEnd(d, r)) return;
    if (YearStep > 0) {
      if (d.Year < From - 1) d.Year = ClampInt(From - 1);
      if (r.Year > To + 1) r.Year = ClampInt(To + 1);
    } else if (YearStep < 0) {
      if (d.Year > To + 1) d.Year = ClampInt(To + 1);
      if (r.Year < From - 1) r.Year = ClampInt(From - 1);
    }
    const int64_t v = DayNumber(d);
    const int64_t w = r == d ? v : DayNumber(r);
    // The first day of the visit is d itself when d is a real day of the calendar.
    const bool dIsDay =
        d.Year >= 0 && d.Month >= 1 && d.Month <= 12 && d.Day >= 1 && d.Day <= DaysInMonthOf(d.Year, d.Month);
    if (w < v && DayStep > 0) DayStep = -DayStep;
    if (DayStep == MaxDateStep) DayStep = w - v;
    RunDays(d, v, w, dIsDay);
  }

  // Whether X meets the conditions the run's days are tried against; Moved tells that one moved it.
  bool MeetsConditions(RDate& X, bool& Moved) {
    for (int32_t k = 0; Conds && k < Conds->Count(); ++k) {
      TDateSetList* list = Conds->Items(k);
      if (list->ShiftDays() != 0 && (DayStep == 1 || DayStep == -1)) continue;
      if (!Owner.FAnalyze.CheckCondition(X, list, FromYear, ToYear)) return false;
      if (list->ShiftDays() != 0) Moved = true;
    }
    return true;
  }

  // The days of the run from day number V to W (D the first, when DIsDay) that meet the
  // conditions and fall in the window, as drafts; days that cannot reach the window are not tried.
  void RunDays(const RDate& D, int64_t V, int64_t W, bool DIsDay) {
    const size_t runFirst = Drafts.size();
    // The notice range of the run, when one is collected: its place in NoticeRanges.
    size_t noticeRange = SIZE_MAX;
    int32_t made = 0;
    int64_t c = V;
    if (DayStep > 0 && c < Low) c += (Low - c) / DayStep * DayStep;
    if (DayStep < 0 && c > High) c -= (c - High) / -DayStep * -DayStep;
    for (;;) {
      if (DayStep > 0 ? (c > W || c > High) : DayStep < 0 ? (c < W || c < Low) : false) break;
      RDate x = c == V && DIsDay ? D : DateOfDayNumber(c);
      bool moved = false;
      const bool ok = MeetsConditions(x, moved);
      // Only a condition that moves the day gives it a new number.
      const int64_t xn = moved ? DayNumber(x) : c;
      if (ok && xn >= WindowStart && xn <= WindowEnd && !(RefRange && xn >= RefStart && xn <= RefEnd) &&
          (moved || (xn >= V && xn <= W))) {
        RDraft draft;
        draft.Date = x;
        draft.RunStart = made == 0 ? x : Drafts[runFirst].RunStart;
        draft.DayNo = ++made;
        draft.IsSingle = DayStep != 1;
        draft.NoticeRange = RefRange;
        draft.OriginStart = Origin.StartDate;
        draft.OriginEnd = Origin.EndDate;
        Drafts.push_back(draft);
        if (made == 1 && NoticeRanges) {
          noticeRange = NoticeRanges->size();
          NoticeRanges->push_back(TDateRange(x, NoDate));
        }
      }
      if (DayStep == 0) break;
      c += DayStep;
    }
    if (made > 0) CloseRun(runFirst, made, noticeRange);
  }

  // The drafts of a run from RunFirst on learn its end and length, in the order of the calendar;
  // then those outside the years kept go.
  void CloseRun(size_t RunFirst, int32_t Made, size_t NoticeRange) {
    const RDate last = Drafts.back().Date;
    for (size_t k = RunFirst; k < Drafts.size(); ++k) {
      Drafts[k].RunEnd = last;
      Drafts[k].DayCount = Made;
    }
    if (DayStep < 0) std::reverse(Drafts.begin() + static_cast<std::ptrdiff_t>(RunFirst), Drafts.end());
    if (NoticeRange != SIZE_MAX) (*NoticeRanges)[NoticeRange].EndDate = last;
    // Days outside the years kept would be freed at once: once the run is counted, they go.
    const int32_t keepFrom = Owner.FKeepFrom;
    const int32_t keepTo = Owner.FKeepTo;
    Drafts.erase(std::remove_if(Drafts.begin() + static_cast<std::ptrdiff_t>(RunFirst), Drafts.end(),
                                [&](const RDraft& D) { return !YearIn(D.Date, keepFrom, keepTo); }),
                 Drafts.end());
  }

  // Moves to the next month; false when the year's months are done.
  bool NextMonth() {
    Month += MonthStep;
    if (E && YearStep == 0) {
      const int64_t carry = FloorDiv(Month - 1, 12);
      Year += carry;
      Month -= carry * 12;
    }
    if (MonthStep == 0 || Month < 1 || Month > 12) return false;
    if (E) {
      const bool passed =
          YearStep == 0
              ? (MonthStep > 0 ? (Year > LastYear || (Year == LastYear && Month > LastMonth))
                               : (Year < LastYear || (Year == LastYear && Month < LastMonth)))
              : (MonthStep > 0 ? Month > LastMonth : Month < LastMonth);
      if (passed) return false;
    }
    // A walk of months that has left the window far behind finds nothing more.
    return !LeftFarBehind(MonthStep);
  }

  // The walk, going the way of Step, has left the window far behind.
  bool LeftFarBehind(int64_t Step) const {
    return (Step > 0 && Year > To + FarYears) || (Step < 0 && Year < From - FarYears);
  }

  // Moves to the next year from YearOfLoop, the year the loop began with; false when the walk
  // is done, and a year that does not move on ends it.
  bool NextYear(int64_t YearOfLoop) {
    if (YearStep == 0) return false;
    const int64_t next = Year + YearStep;
    if (Sign(next - YearOfLoop) != Sign(YearStep)) return false;
    Year = next;
    if (YearStep > 0 ? Year > LastYear : Year < LastYear) return false;
    return !LeftFarBehind(YearStep);
  }
};

void TKeptExpansion::ExpandDateSet(TDateSet* Set, int32_t FromYear, const TDateRange* RefRange,
                                     TDateSetListList* Conds, TRanges* NoticeRanges, int32_t ToYear,
                                     TDrafts& Drafts) {
  if (!Set) return;
  RDateSetWalk walk(*this, Set, FromYear, ToYear, RefRange, Conds, NoticeRanges, Drafts);
  walk.SetSteps();
  if (!walk.SetFirstYear() || !walk.SetLastYear()) return;
  walk.SetWindow();
  walk.InMonth = walk.RunsStayInMonth();
  for (;;) {
    const int64_t yearOfLoop = walk.Year;
    walk.SetFirstMonth();
    walk.SetLastMonth();
    do {
      if (Drafts.size() > FMaxDrafts) {
        FStopped = true;
        return;
      }
      if (!walk.FarOut(walk.Year) && !walk.KeepsNothingOf(walk.Year))
        for (size_t k = 0; k < walk.DayCodeCount; ++k) walk.Visit(walk.DayCodes[k]);
    } while (walk.NextMonth());
    if (!walk.NextYear(yearOfLoop)) break;
  }
}

