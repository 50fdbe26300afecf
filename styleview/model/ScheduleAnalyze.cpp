#include "styleview/model/ScheduleAnalyze.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <unordered_set>

#include "foundation/calendar/DateStrs.h"
#include "foundation/calendar/Holidays.h"
#include "foundation/view/MessageBoxes.h"
#include "foundation/text/Strs.h"
#include "platform/system/Prefetch.h"
#include "platform/system/SideBySide.h"
#include "platform/system/SysUtils.h"
#include "foundation/calendar/TimeStrs.h"

namespace {

// Day numbers of the analysis: 64-bit and Gregorian throughout, so that steps and runs far from
// the window neither overflow nor leave the calendar. Months outside 1..12 and days beyond the
// month's end carry on.
int64_t FloorDiv(int64_t A, int64_t B) { return A / B - ((A % B != 0) && ((A < 0) != (B < 0)) ? 1 : 0); }
int64_t CeilDiv(int64_t A, int64_t B) { return -FloorDiv(-A, B); }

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
// The most drafts whose room is kept from one item for the next.
constexpr size_t MaxKeptDrafts = 1 << 16;
// The drafts from which an item counts as large.
constexpr size_t LargeItemDrafts = 1 << 12;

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

// Whether a field of the pattern names the start or the end of the run it is resolved against.
bool NamesRun(const TDateParts* Parts) {
  if (!Parts || Parts->IsRelative()) return false;
  const RDate& d = Parts->Date();
  for (const int32_t field : {d.Year, d.Month, d.Day})
    if (field == dcRangeStart || field == dcRangeEnd) return true;
  return false;
}

// Whether a notice set is placed from each announced run (a relative start or end, or a field
// that names the run's start or end) rather than on dates of its own.
bool FollowsRun(const TDateSet* Set) {
  const TDateParts* start = Set->StartDateParts();
  const TDateParts* end = Set->EndDateParts();
  return start->IsRelative() || (end && end->IsRelative()) || NamesRun(start) || (end && NamesRun(end));
}

// How many years from its announced run a notice set placed from that run can land: -1 when
// there is no bound (a side of dates of its own, or a step).
int64_t NoticeReach(const TDateSet* Set) {
  auto reach = [](const TDateParts* Parts) -> int64_t {
    if (Parts->IsStep()) return -1;
    const RDate& d = Parts->Date();
    const RDate& i = Parts->Icmt();
    if (!Parts->IsRelative()) {
      // Only a year of the run's start or end keeps the side near the run.
      if (d.Year != dcRangeStart && d.Year != dcRangeEnd) return -1;
      return Abs(i.Year) + Abs(i.Month) / 12 + Abs(i.Day) / 365 + 2;
    }
    return Abs(d.Year) + Abs(i.Year) + (Abs(d.Month) + Abs(i.Month)) / 12 + (Abs(d.Day) + Abs(i.Day)) / 365 + 2;
  };
  if (!FollowsRun(Set)) return -1;
  const int64_t start = reach(Set->StartDateParts());
  const int64_t end = Set->EndDateParts() ? reach(Set->EndDateParts()) : 0;
  return start < 0 || end < 0 ? -1 : start + end;
}

// The years on each side of the years kept over which the runs an item's notices announce are
// looked for: as far as its notices reach, at most a century.
constexpr int64_t NoticeYears = 100;
int32_t NoticeMargin(const TDateSetList* Notices) {
  int64_t margin = 1;
  for (int32_t i = 0; i < Notices->GetCount(); ++i) {
    const int64_t reach = NoticeReach(Notices->Items(i));
    if (reach < 0) return NoticeYears;
    margin = std::max(margin, reach + 1);
  }
  return static_cast<int32_t>(std::min(margin, NoticeYears));
}

int64_t DaysOfYears(int64_t FromYear, int64_t ToYear) {
  return std::max<int64_t>(1, DayNumber(ToYear, 12, 31) - DayNumber(FromYear, 1, 1) + 1);
}

// The ranges in the order of their first days, to find the one whose start lies nearest to a day
// among those that do not hold it, the first of a tie (as TScheduleAnalyze::NearestRange does),
// looking outwards from the day.
class TRangeIndex {
public:
  explicit TRangeIndex(const std::vector<TDateRange>& Ranges) {
    FEntries.reserve(Ranges.size());
    for (size_t i = 0; i < Ranges.size(); ++i)
      FEntries.push_back({DayNumber(Ranges[i].StartDate), DayNumber(Ranges[i].EndDate), static_cast<int32_t>(i)});
    std::sort(FEntries.begin(), FEntries.end(),
              [](const REntry& A, const REntry& B) { return A.Start != B.Start ? A.Start < B.Start : A.Index < B.Index; });
  }

  // The index of the nearest range, -1 when none; Steps grows by the ranges looked at.
  int32_t Nearest(const RDate& Date, int64_t& Steps) const {
    const int64_t day = DayNumber(Date);
    const auto holds = [day](const REntry& E) { return day >= std::min(E.Start, E.End) && day <= std::max(E.Start, E.End); };
    const auto startsBefore = [](const REntry& E, int64_t Day) { return E.Start < Day; };
    const auto startsAfter = [](int64_t Day, const REntry& E) { return Day < E.Start; };
    // A range that starts on the day holds it: the search starts on either side of those.
    auto left = std::lower_bound(FEntries.begin(), FEntries.end(), day, startsBefore) - FEntries.begin() - 1;
    auto right = std::upper_bound(FEntries.begin(), FEntries.end(), day, startsAfter) - FEntries.begin();
    const auto count = static_cast<std::ptrdiff_t>(FEntries.size());
    while (left >= 0 || right < count) {
      const int64_t toLeft = left >= 0 ? day - FEntries[static_cast<size_t>(left)].Start : INT64_MAX;
      const int64_t toRight = right < count ? FEntries[static_cast<size_t>(right)].Start - day : INT64_MAX;
      const int64_t distance = std::min(toLeft, toRight);
      int32_t best = -1;
      const auto look = [&](const REntry& E) {
        ++Steps;
        if (!holds(E) && (best < 0 || E.Index < best)) best = E.Index;
      };
      for (; left >= 0 && day - FEntries[static_cast<size_t>(left)].Start == distance; --left)
        look(FEntries[static_cast<size_t>(left)]);
      for (; right < count && FEntries[static_cast<size_t>(right)].Start - day == distance; ++right)
        look(FEntries[static_cast<size_t>(right)]);
      if (best >= 0) return best;
    }
    return -1;
  }

private:
  struct REntry {
    int64_t Start;
    int64_t End;
    int32_t Index;
  };
  std::vector<REntry> FEntries;
};

bool YearIn(const RDate& Date, int32_t FromYear, int32_t ToYear) {
  return Date.Year >= FromYear && Date.Year <= ToYear;
}

// Whether A and B are days of one run of one item.
bool SameRun(const TSchedulePiece& A, const TSchedulePiece& B) {
  if (A.FItem != B.FItem) return false;
  const std::optional<TDateRange> a = A.RunRange();
  const std::optional<TDateRange> b = B.RunRange();
  if (!a || !b) return !a && !b;
  return a->StartDate == b->StartDate && a->EndDate == b->EndDate;
}

// The ages with a name of their own.
std::string AgeName(int64_t N) {
  switch (N) {
    case 60: return "還暦";
    case 70: return "古希";
    case 77: return "喜寿";
    case 80: return "傘寿";
    case 88: return "米寿";
    case 90: return "卒寿";
    case 99: return "白寿";
    case 100: return "百賀";
    default: return std::string();
  }
}

bool IsMemorialYear(int64_t N) {
  static constexpr int64_t Years[] = {2, 6, 12, 16, 22, 24, 26, 32, 36, 49, 99};
  return std::find(std::begin(Years), std::end(Years), N) != std::end(Years);
}

// The value of placeholder Letter for Piece.
std::string PlaceholderValue(char Letter, TSchedulePiece* Piece, int32_t Style) {
  const std::optional<TDateRange> originRange = Piece->OriginRange();
  const RDate origin = originRange ? originRange->StartDate : Piece->FDate;
  const std::optional<TDateRange> run = Piece->RunRange();
  const RDate runStart = run ? run->StartDate : Piece->FDate;
  const RDate runEnd = run ? run->EndDate : Piece->FDate;
  const int64_t n = static_cast<int64_t>(Piece->FDate.Year) - origin.Year;
  const std::string ns = IntToStr(n);
  switch (Letter) {
    case 'a': return IntToStr(n + 1);
    case 'b':
      if (Piece->FIsNotice) return "の誕生日";
      return n == 0 ? "誕生" : n > 0 ? ns + "歳の誕生日" : "";
    case 'c': return n > 0 ? "生誕" + ns + "年" : "";
    case 'd': return IntToStr(origin.Day);
    case 'e': return n > 0 ? ns + "周年記念" : "";
    case 'f': return Piece->IsLastDay() ? "最終日" : UntilDateToStr(runStart, runEnd);
    case 'g': return SchoolGradeToStr(ClampInt(n - 1));
    case 'h': return YearToStr(origin, 9);
    case 'i': return KyurekiToStr(Piece->FDate, 0);
    case 'k': return EtoToStr(origin, 1);
    case 'l': return "残り" + IntToStr(static_cast<int64_t>(Piece->FDayCount) - Piece->DayNo() + 1) + "日";
    case 'm': return IntToStr(origin.Month);
    case 'n': return ns;
    case 'o': return RokuyoToStr(Piece->FDate, 0);
    case 'p': return ZodiacToStr(Piece->FDate, 0);
    case 'q': return "享年" + IntToStr(Piece->FYearSpan) + "歳";
    case 'r': return IntToStr(Piece->FDayCount) + "日間";
    case 's':
      if (Piece->FDayCount <= 1) return "";
      if (Piece->DayNo() == 1) return "初日";
      if (Piece->DayNo() == Piece->FDayCount) return "最終日";
      return IntToStr(Piece->DayNo()) + "日目";
    case 't': return "第" + IntToStr(n + 1) + "回";
    case 'u': return PeriodToStr(runStart, runEnd, 1, Style) + "間";
    case 'v':
      if (n == 0) return "死去";
      return n > 0 ? "没後" + PeriodToStr(origin, Piece->FDate, 0, Style) : "";
    case 'w': {
      if (n == 0) return "結婚記念日";
      if (n < 0) return "";
      const std::string name = WeddingAnniversaryToStr(ClampInt(n));
      return "結婚" + ns + "周年記念" + (name.empty() ? "" : "【" + name + "】");
    }
    case 'x':
      if (n == 1) return "【一周忌】";
      return IsMemorialYear(n) ? "【" + IntToStr(n + 1) + "回忌】" : "";
    case 'y': return IntToStr(runStart.Year);
    case 'z': {
      const std::string name = AgeName(n);
      return name.empty() ? "" : "【" + name + "】";
    }
    default: return "";
  }
}

}  // namespace

namespace {

// Appends the pieces of the items of Book that are personal holidays, or of those that are not,
// for the analysis window, each item told its position.
void AnalyzeBookItems(TScheduleAnalyze& A, TScheduleList* Book, bool PHolidays) {
  for (int32_t i = 0; i < Book->GetCount(); ++i) {
    TScheduleItem* item = Book->Items(i);
    item->PositionHint() = i;
    if (item->PHoliday() == PHolidays) A.AnalyzeItem(item, A.FirstYear() - 1, A.LastYear() + 1);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life and change handling

TScheduleAnalyze::TScheduleAnalyze()
    : FBooks(New<TScheduleLists>()), FFirstYear(TodayDate.Year),
      FWorkerThreads(SideBySideThreads()) {
  FBooks->OnSetingPre = [this](TObject* Sender, int32_t ListNo) { BooksSetingPre(Sender, ListNo); };
  FBooks->OnSetingDone = [this](TObject* Sender, int32_t ListNo) { BooksSetingDone(Sender, ListNo); };
  FBooks->OnChanging = [this](TObject* Sender) { BooksItemChanging(Sender); };
  FBooks->OnChange = [this](TObject* Sender) { BooksItemChanged(Sender); };
}

void TScheduleAnalyze::BeforeDestruction() {
  if (FBooks) {
    FBooks->OnSetingPre = nullptr;
    FBooks->OnSetingDone = nullptr;
    FBooks->OnChanging = nullptr;
    FBooks->OnChange = nullptr;
    FBooks.reset();
  }
  TSchedulePieceList::BeforeDestruction();
}

void TScheduleAnalyze::DoAnalyzing(int32_t BookIndex, TScheduleItem* OldItem, TScheduleItem* NewItem) {
  if (OnAnalyzing) OnAnalyzing(BookIndex, OldItem, NewItem);
}

void TScheduleAnalyze::DoAnalyzed(int32_t BookIndex, TScheduleItem* OldItem, TScheduleItem* NewItem) {
  if (OnAnalyzed) OnAnalyzed(BookIndex, OldItem, NewItem);
}

void TScheduleAnalyze::ShowConditionErrors() {
  // Taken first: each box runs the event loop, and a rebuild may start inside it.
  std::vector<RBadCondition> bad;
  bad.swap(FBadConditions);
  std::vector<RCutItem> cut;
  cut.swap(FCutItems);
  // The lines are read now, while their items are sure to live.
  std::vector<std::string> lines;
  for (const RCutItem& c : cut) {
    const std::string why = c.Why == cutPieces ? "日付が多すぎるため、表示できる数までで打ち切りました"
                                                : "調べる日付が多すぎるため、途中で打ち切りました";
    std::string line = c.Item->FileName() + "： " + c.Item->GetText() + "（" + why + "）";
    if (FToldLines.insert(c.Item->FileName() + '\n' + c.Item->GetText()).second) lines.push_back(std::move(line));
  }
  for (const RBadCondition& condition : bad) ShowErrorMessage(BadConditionMessage + condition.Text + "）", true);
  if (lines.empty()) return;
  if (FCostlyLinesHeld)
    FHeldCostlyLines.insert(FHeldCostlyLines.end(), lines.begin(), lines.end());
  else
    ShowFilesMessage(CostlyLinesText(lines));
}

std::string TScheduleAnalyze::CostlyLinesText(const std::vector<std::string>& Lines) {
  std::string text = "次の予定は日付が多すぎるため、一部しか表示していません。予定帳の行はそのまま残してあります。日付の書き方を見直してください。\r\n";
  for (const std::string& line : Lines) text += "\r\n" + line;
  return text;
}

std::vector<std::string> TScheduleAnalyze::TakeHeldCostlyLines() {
  std::vector<std::string> lines;
  lines.swap(FHeldCostlyLines);
  return lines;
}

void TScheduleAnalyze::NoteBadCondition(const TDateSetList* List, const std::string& Text) {
  // One box per condition list and rebuild.
  const auto known = [List](const RBadCondition& C) { return C.List == List; };
  if (std::none_of(FBadConditions.begin(), FBadConditions.end(), known)) FBadConditions.push_back({List, Text});
}

void TScheduleAnalyze::BooksItemChanging(TObject* Sender) {
  FChangingItem = dynamic_cast<TScheduleItem*>(Sender);
  FChangingPHoliday = FChangingItem && FChangingItem->PHoliday();
  FChangingFileNo = FChangingItem ? FChangingItem->GetFileNo() : -1;
}

void TScheduleAnalyze::BooksItemChanged(TObject* Sender) {
  auto* item = dynamic_cast<TScheduleItem*>(Sender);
  TScheduleItem* old = FChangingItem;
  const bool oldPHoliday = FChangingPHoliday;
  // A deleted item is gone after this notice: nothing keeps it.
  FChangingItem = nullptr;
  FChangingPHoliday = false;
  if (old && item && item->PHoliday() != oldPHoliday) {
    Reanalyze();
    return;
  }
  ReanalyzeItemAs(old, item, oldPHoliday);
}

void TScheduleAnalyze::ReanalyzeItem(TScheduleItem* OldItem, TScheduleItem* NewItem) {
  ReanalyzeItemAs(OldItem, NewItem, OldItem && OldItem->PHoliday());
}

bool TScheduleAnalyze::PiecesWaitForTheBooks() {
  if (!FBooks->Seting()) return false;
  // Books are being opened, read again or closed: their items may be half read, or freed before
  // the batch ends (a read that is stopped). No piece is made of them; the batch's end makes all.
  Clear();
  FRebuildAfterBooks = true;
  return true;
}

void TScheduleAnalyze::ReanalyzeItemAs(TScheduleItem* OldItem, TScheduleItem* NewItem, bool OldPHoliday) {
  DoAnalyzing(-1, OldItem, NewItem);
  if (PiecesWaitForTheBooks()) return;
  if (OldPHoliday || (NewItem && NewItem->PHoliday())) {
    Reanalyze();
    return;
  }
  // The new item's own pieces go too: an item is never expanded twice.
  if (OldItem || NewItem)
    FreePieces([&](TSchedulePiece* P) { return P->FItem && (P->FItem == OldItem || P->FItem == NewItem); });
  const int32_t first = GetCount();
  if (NewItem) {
    AnalyzeItem(NewItem, FFirstYear - 1, LastYear() + 1);
    LinkPiecesFrom(first, -1, NewItem);
  }
  AddContinuations(first);
  HintListPositions();
  DoAnalyzed(-1, OldItem, NewItem);
  ShowConditionErrors();
}

bool TScheduleAnalyze::BookHasPHoliday(int32_t BookIndex) const {
  const TScheduleList* book = FBooks->GetList(BookIndex);
  for (int32_t i = 0; book && i < book->GetCount(); ++i)
    if (book->Items(i)->PHoliday()) return true;
  return false;
}

void TScheduleAnalyze::BooksSetingPre(TObject* Sender, int32_t ListNo) {
  if (OnBookChanging) OnBookChanging(Sender, ListNo);
  // A book opened, read again or closed: what it leaves of the room for the pieces goes with it.
  LetGoOfFreeLists();
  FSetingBookPHoliday = false;
  if (ListNo < 0) {
    // Books opened, read again or closed in one batch, which may free the items of any book: the
    // pieces go now, as the rebuild at the batch's end would let them go, so that a page laid out
    // or painted meanwhile (the window sized anew while a read shows its progress) meets none
    // made of the items being freed.
    DoAnalyzing(-1, nullptr, nullptr);
    Clear();
    return;
  }
  const TScheduleList* book = FBooks->GetList(ListNo);
  if (!book) return;
  FSetingBookPHoliday = BookHasPHoliday(ListNo);
  std::unordered_set<const TScheduleItem*> items;
  for (int32_t i = 0; i < book->GetCount(); ++i) items.insert(book->Items(i));
  DoAnalyzing(ListNo, nullptr, nullptr);
  FreePieces([&](TSchedulePiece* P) { return P->FItem && items.count(P->FItem) != 0; });
}

void TScheduleAnalyze::BooksSetingDone(TObject* Sender, int32_t ListNo) {
  // The personal holidays of a book opened or closed reach the other books' rules only through
  // a whole rebuild.
  const bool pholiday = FSetingBookPHoliday || (ListNo >= 0 && BookHasPHoliday(ListNo));
  FSetingBookPHoliday = false;
  const bool waiting = std::exchange(FRebuildAfterBooks, false);
  if (ListNo == -1 || pholiday || waiting)
    Reanalyze();
  else
    ReanalyzeBook(ListNo);
  if (OnBookChanged) OnBookChanged(Sender, ListNo);
}

void TScheduleAnalyze::ReanalyzeBook(int32_t BookIndex) {
  DoAnalyzing(BookIndex, nullptr, nullptr);
  if (TScheduleList* book = BookIndex >= 0 ? FBooks->GetList(BookIndex) : nullptr) {
    const int32_t first = GetCount();
    AnalyzeBooks({book});
    LinkPieces(BookIndex, nullptr);
    AddContinuations(first);
    HintListPositions();
  }
  DoAnalyzed(BookIndex, nullptr, nullptr);
  ShowConditionErrors();
}

void TScheduleAnalyze::Reanalyze() { SetRange(0, 0, true); }

void TScheduleAnalyze::SetRange(int32_t FirstYear, int32_t YearCount, bool Force) {
  if (FirstYear == FFirstYear && YearCount == FYearCount && !Force) return;
  DoAnalyzing(-1, nullptr, nullptr);
  if (FirstYear > 0) FFirstYear = FirstYear;
  if (YearCount >= 1 && YearCount <= 10)
    FYearCount = YearCount;
  else if (FYearCount == 0)
    FYearCount = 1;
  if (GlobalHoliday) {
    GlobalHoliday->ClearPHoliday();
    GlobalHoliday->Analyze(FFirstYear - 1, LastYear() + 1, true);
  }
  if (PiecesWaitForTheBooks()) return;
  Clear();
  std::vector<TScheduleList*> books;
  for (int32_t b = 0; b < FBooks->Count(); ++b) books.push_back(FBooks->GetList(b));
  AnalyzeBooks(books);
  // A large rebuild links its pieces and finds those to continue side by side; the almanac pieces
  // after them are few.
  std::vector<TSchedulePiece*> continued;
  LinkPiecesSpread(SpreadThreads(static_cast<size_t>(GetCount())), continued);
  const int32_t almanac = GetCount();
  AddAlmanacPieces();
  for (int32_t i = almanac; i < GetCount(); ++i)
    if (Continues(*GetItem(i))) continued.push_back(GetItem(i));
  for (TSchedulePiece* piece : continued) AddContinuation(piece);
  const int32_t count = GetCount();
  const int32_t threads = SpreadThreads(static_cast<size_t>(count));
  RunSideBySide(threads, [&](int32_t K) {
    HintListPositions(static_cast<int32_t>(static_cast<int64_t>(count) * K / threads),
                      static_cast<int32_t>(static_cast<int64_t>(count) * (K + 1) / threads));
  });
  DoAnalyzed(-1, nullptr, nullptr);
  ShowConditionErrors();
}

void TScheduleAnalyze::AnalyzeBooks(const std::vector<TScheduleList*>& Books) {
  const int32_t first = GetCount();
  int32_t middle = first;
  if (!AnalyzeItemsSpread(Books, middle)) {
    for (TScheduleList* book : Books) AnalyzeBookItems(*this, book, true);
    middle = GetCount();
    for (TScheduleList* book : Books) AnalyzeBookItems(*this, book, false);
  }
  if (middle == first || middle == GetCount()) return;
  // Both parts stand in the order of books and items: merged, the pieces take that order.
  auto before = [](const TDataItem* A, const TDataItem* B) {
    const TScheduleItem* a = static_cast<const TSchedulePiece*>(A)->FItem;
    const TScheduleItem* b = static_cast<const TSchedulePiece*>(B)->FItem;
    const int32_t bookA = a->GetFileNo();
    const int32_t bookB = b->GetFileNo();
    return bookA != bookB ? bookA < bookB : a->PositionHint() < b->PositionHint();
  };
  std::inplace_merge(FItems.begin() + first, FItems.begin() + middle, FItems.end(), before);
}

void TScheduleAnalyze::SetWorkers(int32_t Threads, int32_t MinItems) {
  FWorkerThreads = std::max(1, Threads);
  FWorkerMinItems = MinItems;
}

bool TScheduleAnalyze::AnalyzeItemsSpread(const std::vector<TScheduleList*>& Books, int32_t& Middle) {
  // Where each book's items start among the items of all the books, in order.
  std::vector<size_t> starts{0};
  for (const TScheduleList* book : Books) starts.push_back(starts.back() + static_cast<size_t>(book->GetCount()));
  const size_t total = starts.back();
  const int32_t threads = SpreadThreads(total);
  if (threads < 2) return false;
  while (FWorkers.size() < static_cast<size_t>(threads)) {
    TOwned<TScheduleAnalyze> worker(New<TScheduleAnalyze>());
    worker->MakePiecesFor(*this, FWorkers.size());
    FWorkers.push_back(std::move(worker));
  }
  for (const TOwned<TScheduleAnalyze>& worker : FWorkers) worker->SetLineBounds(FPiecesPerDay, FWorkPerDay);
  // The items from Begin to End of all the books, in order: Visit(item, its position in its book).
  auto eachItemIn = [&](size_t Begin, size_t End, const auto& Visit) {
    size_t b = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), Begin) - starts.begin()) - 1;
    // The items lie all over the memory: each is asked for some items ahead of its turn.
    constexpr int32_t Ahead = 8;
    for (size_t at = Begin; at < End; ++b) {
      const size_t last = std::min(End, starts[b + 1]);
      const TDataList& book = *Books[b];
      for (; at < last; ++at) {
        const auto i = static_cast<int32_t>(at - starts[b]);
        if (at + Ahead < last) PrefetchObject(book.GetItem(i + Ahead), sizeof(TScheduleItem));
        Visit(Books[b]->Items(i), i);
      }
    }
  };
  // Every item learns its position, and the personal holidays are found.
  std::vector<std::vector<TScheduleItem*>> holidays(static_cast<size_t>(threads));
  RunSideBySide(threads, [&](int32_t K) {
    const auto k = static_cast<size_t>(K);
    eachItemIn(total * k / static_cast<size_t>(threads), total * (k + 1) / static_cast<size_t>(threads),
               [&](TScheduleItem* Item, int32_t Position) {
                 Item->PositionHint() = Position;
                 if (Item->PHoliday()) holidays[k].push_back(Item);
               });
  });
  // The personal holidays first, on this thread, so that the rules of every other item see all of
  // them; then the other items side by side, each worker into its own list.
  const int32_t from = FirstYear() - 1;
  const int32_t to = LastYear() + 1;
  for (const auto& found : holidays)
    for (TScheduleItem* item : found) AnalyzeItem(item, from, to);
  Middle = GetCount();
  // The items go in runs that the workers take in turn (RunInTurns); a run's pieces lie one after
  // another in its worker's list.
  const size_t runs = std::min(total, static_cast<size_t>(threads) * RunsPerThread);
  std::vector<RWorkerRun> made(runs);
  try {
    RunInTurns(threads, runs, [&](int32_t K, size_t R) {
      TScheduleAnalyze& worker = *FWorkers[static_cast<size_t>(K)];
      RWorkerRun& run = made[R];
      run.Worker = K;
      run.First = worker.GetCount();
      run.FirstBad = worker.FBadConditions.size();
      run.FirstCut = worker.FCutItems.size();
      eachItemIn(total * R / runs, total * (R + 1) / runs, [&](TScheduleItem* Item, int32_t /*Position*/) {
        if (!Item->PHoliday()) worker.AnalyzeItem(Item, from, to);
      });
      run.End = worker.GetCount();
      run.EndBad = worker.FBadConditions.size();
      run.EndCut = worker.FCutItems.size();
    });
  } catch (...) {
    // What the workers made is this list's, to be freed with it; the order no longer matters.
    made.clear();
    for (int32_t k = 0; k < threads; ++k) {
      TScheduleAnalyze& worker = *FWorkers[static_cast<size_t>(k)];
      made.push_back({k, 0, worker.GetCount(), 0, worker.FBadConditions.size(), 0, worker.FCutItems.size()});
    }
    JoinWorkers(threads, made);
    throw;
  }
  JoinWorkers(threads, made);
  return true;
}

void TScheduleAnalyze::JoinWorkers(int32_t Count, const std::vector<RWorkerRun>& Runs) {
  // Each worker's pieces name this list first, side by side; then the runs are joined in order and
  // stand as one thread makes them; so do the failed conditions (a worker notes a condition once,
  // in the first of its runs that meets it, and this list keeps the first of all).
  RunSideBySide(Count, [this](int32_t K) { FWorkers[static_cast<size_t>(K)]->HandItemsTo(*this); });
  std::vector<RItemRun> pieces;
  pieces.reserve(Runs.size());
  for (const RWorkerRun& run : Runs) pieces.push_back({FWorkers[static_cast<size_t>(run.Worker)].get(), run.First, run.End});
  TakeItemsFrom(pieces);
  for (const RWorkerRun& run : Runs) {
    const TScheduleAnalyze& worker = *FWorkers[static_cast<size_t>(run.Worker)];
    for (size_t c = run.FirstBad; c < run.EndBad; ++c) NoteBadCondition(worker.FBadConditions[c].List, worker.FBadConditions[c].Text);
    FCutItems.insert(FCutItems.end(), worker.FCutItems.begin() + static_cast<std::ptrdiff_t>(run.FirstCut),
                     worker.FCutItems.begin() + static_cast<std::ptrdiff_t>(run.EndCut));
  }
  for (int32_t k = 0; k < Count; ++k) {
    FWorkers[static_cast<size_t>(k)]->FBadConditions.clear();
    FWorkers[static_cast<size_t>(k)]->FCutItems.clear();
  }
}

// ---------------------------------------------------------------------------------------------
// Pieces in the list

void TScheduleAnalyze::FreePieces(const std::function<bool(TSchedulePiece*)>& Drop) {
  // The pieces to go move behind the others and are freed from the last, so each leaves the list
  // from its end.
  const auto keep = std::stable_partition(FItems.begin(), FItems.end(), [&](TDataItem* Item) {
    return !Drop(static_cast<TSchedulePiece*>(Item));
  });
  FreeItemsFrom(static_cast<int32_t>(keep - FItems.begin()));
}

TSchedulePiece* TScheduleAnalyze::InsertCopy(int32_t Index, TSchedulePiece* Source) {
  TSchedulePiece* piece = Add("");
  piece->Assign(Source);
  if (Index >= 0 && Index < GetCount() - 1) std::rotate(FItems.begin() + Index, FItems.end() - 1, FItems.end());
  return piece;
}

void TScheduleAnalyze::LinkPieces(int32_t BookIndex, TScheduleItem* Item) { LinkPiecesFrom(0, BookIndex, Item); }

void TScheduleAnalyze::LinkPiecesFrom(int32_t First, int32_t BookIndex, TScheduleItem* Item, int32_t End) {
  TSchedulePiece* head = nullptr;
  TSchedulePiece* previous = nullptr;
  for (int32_t i = std::max(First, 0); i < std::min(GetCount(), End); ++i) {
    TSchedulePiece* piece = GetItem(i);
    if (BookIndex >= 0 && piece->FItem && piece->FItem->GetFileNo() != BookIndex) continue;
    if (Item && piece->FItem != Item) continue;
    if (!piece->FIsSingle && !piece->FIsNotice) {
      if (piece->DayKind() == 1) {
        head = piece;
      } else {
        // The piece walked before may be another item's, or another run's when the first days of
        // this run lie before the window: only a day of the same run is a neighbour, and such a
        // run has no head among the pieces.
        if (previous && !SameRun(*previous, *piece)) previous = nullptr;
        if (head && !SameRun(*head, *piece)) head = nullptr;
        piece->FPrevPiece = previous;
        if (previous) previous->FNextPiece = piece;
      }
      piece->FFirstPiece = head;
    }
    previous = piece;
  }
}

void TScheduleAnalyze::AddContinuations(int32_t First) {
  const int32_t count = GetCount();
  for (int32_t i = std::max(First, 0); i < count; ++i) {
    PrefetchPieces(*this, i, count, false);
    TSchedulePiece* piece = GetItem(i);
    if (Continues(*piece)) AddContinuation(piece);
  }
}

bool TScheduleAnalyze::Continues(const TSchedulePiece& Piece) const {
  const RTime end = Piece.EndTime();
  if (IsNoTime(end) || end.Hour <= 24) return false;
  return AddDays(Piece.FDate, 1).Year <= LastYear() + 1;
}

void TScheduleAnalyze::AddContinuation(TSchedulePiece* Piece) {
  const RTime end = Piece->EndTime();
  const RTime start = Piece->StartTime();
  TSchedulePiece* copy = InsertCopy(GetCount(), Piece);
  copy->FDate = AddDays(Piece->FDate, 1);
  copy->FIsContinued = true;
  copy->SetEndTime(MakeTime(end.Hour - 24, end.Min));
  if (start.Hour - 24 < 0) {
    copy->SetStartTime(ZeroTime);
    copy->FIsStartClipped = true;
  } else {
    copy->SetStartTime(MakeTime(start.Hour - 24, start.Min));
  }
}

int32_t TScheduleAnalyze::SpreadThreads(size_t Count) const {
  const int32_t threads = std::min(FWorkerThreads, StoreSlots - 1);
  return threads >= 2 && Count >= static_cast<size_t>(std::max(FWorkerMinItems, 1)) ? threads : 1;
}

void TScheduleAnalyze::LinkPiecesSpread(int32_t Threads, std::vector<TSchedulePiece*>& Continued) {
  const int32_t count = GetCount();
  // Each part starts at a piece of another item than the piece before, both of an item: the
  // links of one thread alone start there anew as well.
  auto startsItem = [this](int32_t I) {
    const TScheduleItem* item = GetItem(I)->FItem;
    const TScheduleItem* before = GetItem(I - 1)->FItem;
    return item && before && item != before;
  };
  std::vector<int32_t> firsts{0};
  for (int32_t k = 1; k < Threads; ++k) {
    int32_t at = std::max(firsts.back(), static_cast<int32_t>(static_cast<int64_t>(count) * k / Threads));
    while (at > 0 && at < count && !startsItem(at)) ++at;
    firsts.push_back(at);
  }
  firsts.push_back(count);
  std::vector<std::vector<TSchedulePiece*>> found(static_cast<size_t>(Threads));
  RunSideBySide(Threads, [&](int32_t K) {
    const int32_t first = firsts[static_cast<size_t>(K)];
    const int32_t end = firsts[static_cast<size_t>(K + 1)];
    if (first >= end) return;
    LinkPiecesFrom(first, -1, nullptr, end);
    auto& mine = found[static_cast<size_t>(K)];
    for (int32_t i = first; i < end; ++i) {
      PrefetchPieces(*this, i, end, false);
      if (Continues(*GetItem(i))) mine.push_back(GetItem(i));
    }
  });
  for (const auto& part : found) Continued.insert(Continued.end(), part.begin(), part.end());
}

void TScheduleAnalyze::AddAlmanacPieces() {
  if (FAlmanacFilter.none()) return;
  for (int32_t month = 1; month <= 12; ++month) {
    for (int32_t day = 1; day <= 31; ++day) {
      const RDate date{FFirstYear, month, day};
      for (int32_t kind = 1; kind <= 17; ++kind) {
        if (kind == 8 || !FAlmanacFilter.test(kind)) continue;
        std::string text = DateItemToStr(kind, date);
        if (text.empty()) continue;
        TSchedulePiece* piece = Add("");
        piece->FDate = date;
        piece->FTitle = std::move(text);
        piece->FIsHoliday = kind == 7;
        piece->FAlmanacKind = static_cast<uint8_t>(kind);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Expansion

void TScheduleAnalyze::AnalyzeItem(TScheduleItem* Item, int32_t FromYear, int32_t ToYear) {
  FCut = cutNone;
  if (!Item || Item->IsError()) return;
  TDateSetList* notices = Item->Disp();
  const bool withNotices = notices && notices->GetCount() > 0;
  // Kept between items, so that its room is not taken anew for each.
  TDrafts& drafts = FDrafts;
  drafts.clear();
  // The runs the notices announce; the notice drafts point into it until their pieces are made.
  TRanges ranges;
  FShiftSlack = ShiftSlack(Item->Cond());
  // The bounds of the line, in proportion to the days of the years it is expanded for; a draft
  // becomes a piece for each time of the item and one more for each notice time.
  const int64_t days = DaysOfYears(FromYear, ToYear);
  const int64_t copies = std::max(1, Item->Time() ? Item->Time()->GetCount() : 0) +
                         (Item->DispTime() ? Item->DispTime()->GetCount() : 0);
  FDraftBound = static_cast<size_t>(std::max<int64_t>(1, days * FPiecesPerDay / copies));
  FWorkBound = days * FWorkPerDay;
  FWork = 0;
  // The item's own days, as they are with or without notices: walked over a year more on each side.
  FKeepFrom = FromYear;
  FKeepTo = ToYear;
  ExpandDates(Item, FromYear - 1, ToYear + 1, nullptr, drafts);

  if (withNotices && !(Item->Todo() && Item->GetChecked()) && !OverBounds(drafts.size())) {
    // The runs the notices announce, as far from the years kept as a notice can land: walked once
    // more for their first and last days alone, the work bound counting those years too.
    const int32_t margin = NoticeMargin(notices);
    const int32_t a = FromYear - margin;
    const int32_t b = ToYear + margin;
    FKeepFrom = INT32_MAX;
    FKeepTo = INT32_MIN;
    FWorkBound = DaysOfYears(a, b) * FWorkPerDay;
    FWork = 0;
    ExpandDates(Item, a, b, &ranges, drafts);
    FKeepFrom = FromYear;
    FKeepTo = ToYear;
    FShiftSlack = 0;
    FWork = 0;
    std::optional<TRangeIndex> index;
    for (int32_t i = 0; !ranges.empty() && i < notices->GetCount() && !OverBounds(drafts.size()); ++i) {
      TDateSet* set = notices->Items(i);
      const size_t from = drafts.size();
      if (FollowsRun(set)) {
        const int64_t reach = NoticeReach(set);
        for (const auto& range : ranges) {
          // A notice that cannot reach the years wanted from this run need not be looked for.
          const int64_t first = std::min(range.StartDate.Year, range.EndDate.Year);
          const int64_t last = std::max(range.StartDate.Year, range.EndDate.Year);
          if (reach >= 0 && (last + reach < FromYear || first - reach > ToYear)) continue;
          if (OverBounds(drafts.size())) break;
          ExpandDateSet(set, FromYear, &range, nullptr, nullptr, ToYear, drafts);
        }
      } else {
        ExpandDateSet(set, FromYear, nullptr, nullptr, nullptr, ToYear, drafts);
        if (!index) index.emplace(ranges);
        for (size_t k = from; k < drafts.size(); ++k) {
          if (FWork > FWorkBound) {
            // The notices left without their run are not made.
            if (FCut == cutNone) FCut = cutWork;
            drafts.resize(k);
            break;
          }
          const int32_t nearest = index->Nearest(drafts[k].Date, FWork);
          drafts[k].NoticeRange = nearest >= 0 ? &ranges[static_cast<size_t>(nearest)] : nullptr;
        }
      }
      for (size_t k = from; k < drafts.size(); ++k) drafts[k].IsNotice = true;
    }
  }
  FShiftSlack = 0;
  if (FCut != cutNone) FCutItems.push_back({Item, FCut});
  MakeItemPieces(Item, drafts, FromYear, ToYear);
  // The room of an item of very many drafts is not kept for the next.
  if (drafts.capacity() > MaxKeptDrafts) TDrafts().swap(drafts);
}

void TScheduleAnalyze::ExpandDates(TScheduleItem* Item, int32_t FromYear, int32_t ToYear, TRanges* NoticeRanges,
                                   TDrafts& Drafts) {
  TDateSetList* dates = Item->Date();
  for (int32_t i = 0; i < dates->GetCount() && !OverBounds(Drafts.size()); ++i)
    ExpandDateSet(dates->Items(i), FromYear, nullptr, Item->Cond(), NoticeRanges, ToYear, Drafts);

  // The stepped end of a range repeats on its own (death days after a life).
  TDateSet* first = dates->Items(0);
  if (first && first->EndDateParts() && first->EndDateParts()->IsStep() && !OverBounds(Drafts.size())) {
    TOwned<TDateSet> end = MakeOwned<TDateSet>(nullptr);
    end->SetStartDateParts(first->EndDateParts());
    const size_t from = Drafts.size();
    ExpandDateSet(end.get(), FromYear, nullptr, Item->Cond(), NoticeRanges, ToYear, Drafts);
    const int32_t span = ClampInt(static_cast<int64_t>(first->EndDateParts()->Date().Year) -
                                  first->StartDateParts()->Date().Year);
    for (size_t i = from; i < Drafts.size(); ++i) Drafts[i].YearSpan = span;
  }
}

bool TScheduleAnalyze::OverBounds(size_t Drafts) {
  if (FCut == cutNone && Drafts >= FDraftBound) FCut = cutPieces;
  if (FCut == cutNone && FWork > FWorkBound) FCut = cutWork;
  return FCut != cutNone;
}

bool TScheduleAnalyze::Tick(size_t Drafts) {
  ++FWork;
  return OverBounds(Drafts);
}

void TScheduleAnalyze::MakeItemPieces(TScheduleItem* Item, const TDrafts& Drafts, int32_t FromYear, int32_t ToYear) {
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
  // Walked from the last; the copies of a piece for its further times and the notice-time pieces
  // are made at the end of the list, and the pieces put in their order once all are made: each
  // piece followed by its copies, then the notice-time pieces as they were made.
  const int32_t n1 = GetCount();
  std::vector<std::vector<TDataItem*>> copiesOf(static_cast<size_t>(n1 - n0));
  std::vector<TDataItem*> noticePieces;
  std::vector<bool> dropped(static_cast<size_t>(n1 - n0), false);
  for (int32_t i = n1 - 1; i >= n0; --i) {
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
      std::string expanded = ExpandPlaceholders(*templates[death], piece);
      if (expanded == lastTitle.Text())
        piece->FTitle = lastTitle;
      else
        piece->FTitle = std::move(expanded);
    }
    lastTitle = piece->FTitle;

    if (times && times->GetCount() > 0 && !piece->NoticeRange()) {
      piece->ShareTimeSet(sharedTimes[0]);
      for (int32_t t = 1; t < times->GetCount(); ++t) {
        TSchedulePiece* copy = InsertCopy(GetCount(), piece);
        copiesOf[static_cast<size_t>(i - n0)].push_back(copy);
        copy->ShareTimeSet(sharedTimes[t]);
        copy->FItem = Item;
      }
    }

    if (!piece->FIsNotice && noticeTimes && noticeTimes->GetCount() > 0) {
      for (int32_t t = 0; t < noticeTimes->GetCount(); ++t) {
        TTimeSet* set = noticeTimes->Items(t);
        TSchedulePiece* notice = InsertCopy(GetCount(), piece);
        noticePieces.push_back(notice);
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
        dropped[static_cast<size_t>(i - n0)] = true;
        continue;
      }
      piece->FTitle += distance;
    }

    if (Item->PHoliday()) {
      if (GlobalHoliday) GlobalHoliday->AddPHoliday(piece->FDate, piece->GetDisplayName());
      piece->FAlmanacKind = 8;
    }
  }
  if (GetCount() == n1 && std::find(dropped.begin(), dropped.end(), true) == dropped.end()) return;
  // The pieces in their order, the notices without a distance behind them, to be freed.
  std::vector<TDataItem*> order;
  order.reserve(FItems.size() - static_cast<size_t>(n0));
  std::vector<TDataItem*> gone;
  for (size_t j = 0; j < dropped.size(); ++j) {
    TDataItem* piece = FItems[static_cast<size_t>(n0) + j];
    (dropped[j] ? gone : order).push_back(piece);
    order.insert(order.end(), copiesOf[j].begin(), copiesOf[j].end());
  }
  order.insert(order.end(), noticePieces.begin(), noticePieces.end());
  order.insert(order.end(), gone.begin(), gone.end());
  std::copy(order.begin(), order.end(), FItems.begin() + n0);
  FreeItemsFrom(GetCount() - static_cast<int32_t>(gone.size()));
}

// The walk of one date set: the years, then the months of each year, then the visits of each
// month, each visit a run of days. The day step can change at a visit (a run that ends before it
// starts walks backwards; the largest step becomes the run's length), and the change holds for
// every later visit.
struct TScheduleAnalyze::RDateSetWalk {
  RDateSetWalk(TScheduleAnalyze& Owner, TDateSet* Set, int32_t FromYear, int32_t ToYear, const TDateRange* RefRange,
               TDateSetListList* Conds, TRanges* NoticeRanges, TDrafts& Drafts)
      : Owner(Owner), Set(Set), S(Set->StartDateParts()), E(Set->EndDateParts()), FromYear(FromYear),
        ToYear(ToYear), From(FromYear), To(ToYear), RefRange(RefRange), Conds(Conds), NoticeRanges(NoticeRanges),
        Drafts(Drafts), Start(S->Date()), StartIcmt(S->Icmt()), Relative(S->IsRelative()),
        YearStart{FromYear, 1, 1} {}

  TScheduleAnalyze& Owner;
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
  // The days of the years whose drafts are kept.
  int64_t KeepStart = 0;
  int64_t KeepEnd = 0;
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
    Origin = DateSetRange(Set, FromYear);
    WindowStart = DayNumber(From, 1, 1);
    WindowEnd = DayNumber(To, 12, 31);
    RefStart = RefRange ? DayNumber(RefRange->StartDate) : 0;
    RefEnd = RefRange ? DayNumber(RefRange->EndDate) : 0;
    Low = WindowStart - Owner.FShiftSlack;
    High = WindowEnd + Owner.FShiftSlack;
    KeepStart = DayNumber(Owner.FKeepFrom, 1, 1);
    KeepEnd = DayNumber(Owner.FKeepTo, 12, 31);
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
      if (Conds->Items(c)->ShiftDays() != 0 && !Owner.CheckCondition(D, Conds->Items(c), FromYear, ToYear))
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
      if (!Owner.CheckCondition(X, list, FromYear, ToYear)) return false;
      if (list->ShiftDays() != 0) Moved = true;
    }
    return true;
  }

  // The run a visit makes: where its drafts and its notice range start, how many days it took,
  // its first and its last day.
  struct RRun {
    size_t First = 0;
    size_t NoticeRange = SIZE_MAX;
    int32_t Made = 0;
    RDate Start;
    RDate Last;
  };

  // The days of the run from day number V to W (D the first, when DIsDay) that meet the
  // conditions and fall in the window; drafts are made of those in the years kept. Days that
  // cannot reach the window are not tried.
  void RunDays(const RDate& D, int64_t V, int64_t W, bool DIsDay) {
    RRun run;
    run.First = Drafts.size();
    if (TriesConditions())
      WalkRun(run, D, V, W, DIsDay);
    else
      CountRun(run, D, V, W, DIsDay);
    if (run.Made > 0) CloseRun(run);
  }

  // Whether a condition is tried on the days of a run: those that move days are tried on the
  // run's first day alone when the run goes day by day.
  bool TriesConditions() const {
    for (int32_t k = 0; Conds && k < Conds->Count(); ++k)
      if (Conds->Items(k)->ShiftDays() == 0 || (DayStep != 1 && DayStep != -1)) return true;
    return false;
  }

  // The run walked day by day, each day tried against the conditions.
  void WalkRun(RRun& Run, const RDate& D, int64_t V, int64_t W, bool DIsDay) {
    int64_t c = V;
    if (DayStep > 0 && c < Low) c += (Low - c) / DayStep * DayStep;
    if (DayStep < 0 && c > High) c -= (c - High) / -DayStep * -DayStep;
    for (;;) {
      if (DayStep > 0 ? (c > W || c > High) : DayStep < 0 ? (c < W || c < Low) : false) break;
      if (++Owner.FWork > Owner.FWorkBound) break;
      RDate x = c == V && DIsDay ? D : DateOfDayNumber(c);
      bool moved = false;
      const bool ok = MeetsConditions(x, moved);
      // Only a condition that moves the day gives it a new number.
      const int64_t xn = moved ? DayNumber(x) : c;
      if (ok && xn >= WindowStart && xn <= WindowEnd && !(RefRange && xn >= RefStart && xn <= RefEnd) &&
          (moved || (xn >= V && xn <= W)))
        Accept(Run, x, Run.Made + 1);
      if (DayStep == 0) break;
      c += DayStep;
    }
  }

  // The run without conditions: its days are the steps from V that lie between V and W, in the
  // window and outside the reference range. They are counted, not walked; only the days of the
  // years kept are visited. A run that walks backwards takes its first day alone, and only when
  // it ends there.
  void CountRun(RRun& Run, const RDate& D, int64_t V, int64_t W, bool DIsDay) {
    const int64_t step = DayStep > 0 ? DayStep : 1;
    int64_t lo = std::max(V, WindowStart);
    int64_t hi = std::min(W, WindowEnd);
    if (DayStep < 0 && W != V) return;
    if (DayStep <= 0) hi = std::min(hi, V);
    // The steps k (day V + k * step) of the first and the last day in the window.
    const int64_t k0 = CeilDiv(lo - V, step);
    const int64_t k1 = FloorDiv(hi - V, step);
    if (k0 > k1) return;
    // The steps that fall in the reference range.
    int64_t h0 = 1;
    int64_t h1 = 0;
    if (RefRange && RefStart <= RefEnd) {
      h0 = std::max(k0, CeilDiv(RefStart - V, step));
      h1 = std::min(k1, FloorDiv(RefEnd - V, step));
    }
    const int64_t hole = h1 >= h0 ? h1 - h0 + 1 : 0;
    const int64_t made = k1 - k0 + 1 - hole;
    if (made <= 0) return;
    const auto dateOf = [&](int64_t K) {
      const int64_t c = V + K * step;
      return c == V && DIsDay ? D : DateOfDayNumber(c);
    };
    const int64_t first = hole > 0 && h0 == k0 ? h1 + 1 : k0;
    const int64_t last = hole > 0 && h1 == k1 ? h0 - 1 : k1;
    Accept(Run, dateOf(first), 1);
    Run.Made = static_cast<int32_t>(made);
    Run.Last = dateOf(last);
    // The days of the years kept, each with its number in the run.
    const int64_t from = std::max(first + 1, CeilDiv(KeepStart - V, step));
    const int64_t to = std::min(k1, FloorDiv(KeepEnd - V, step));
    for (int64_t k = from; k <= to; ++k) {
      if (hole > 0 && k >= h0 && k <= h1) {
        k = h1;
        continue;
      }
      const int64_t number = k - k0 + 1 - (hole > 0 && k > h1 ? hole : 0);
      Keep(Run, dateOf(k), static_cast<int32_t>(number));
    }
  }

  // Day X taken as day Number of the run (one after the days taken before).
  void Accept(RRun& Run, const RDate& X, int32_t Number) {
    if (Run.Made == 0) {
      Run.Start = X;
      if (NoticeRanges) {
        Run.NoticeRange = NoticeRanges->size();
        NoticeRanges->push_back(TDateRange(X, NoDate));
      }
    }
    Run.Made = Number;
    Run.Last = X;
    Keep(Run, X, Number);
  }

  // A draft of day X, day Number of the run, when its year is kept.
  void Keep(const RRun& Run, const RDate& X, int32_t Number) {
    if (!YearIn(X, Owner.FKeepFrom, Owner.FKeepTo)) return;
    // A large item takes the room of its bound (and of one run past it) at once rather than
    // moving its drafts each time they outgrow their room: only the room written is touched.
    if (Drafts.size() == Drafts.capacity() && Drafts.size() >= LargeItemDrafts) {
      const size_t run = static_cast<size_t>(std::max<int64_t>(0, KeepEnd - KeepStart + 1));
      const size_t bound = std::min(Owner.FDraftBound, Drafts.size() * 16) + run;
      Drafts.reserve(std::max(bound, Drafts.size() * 2));
    }
    RDraft draft;
    draft.Date = X;
    draft.RunStart = Run.Start;
    draft.DayNo = Number;
    draft.IsSingle = DayStep != 1;
    draft.NoticeRange = RefRange;
    draft.OriginStart = Origin.StartDate;
    draft.OriginEnd = Origin.EndDate;
    Drafts.push_back(draft);
  }

  // The drafts of the run learn its end and length, in the order of the calendar.
  void CloseRun(const RRun& Run) {
    for (size_t k = Run.First; k < Drafts.size(); ++k) {
      Drafts[k].RunEnd = Run.Last;
      Drafts[k].DayCount = Run.Made;
    }
    if (DayStep < 0) std::reverse(Drafts.begin() + static_cast<std::ptrdiff_t>(Run.First), Drafts.end());
    if (Run.NoticeRange != SIZE_MAX) (*NoticeRanges)[Run.NoticeRange].EndDate = Run.Last;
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

void TScheduleAnalyze::ExpandDateSet(TDateSet* Set, int32_t FromYear, const TDateRange* RefRange,
                                     TDateSetListList* Conds, TRanges* NoticeRanges, int32_t ToYear,
                                     TDrafts& Drafts) {
  if (!Set || Tick(Drafts.size())) return;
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
      if (Tick(Drafts.size())) return;
      if (!walk.FarOut(walk.Year) && !walk.KeepsNothingOf(walk.Year))
        for (size_t k = 0; k < walk.DayCodeCount; ++k) walk.Visit(walk.DayCodes[k]);
    } while (walk.NextMonth());
    if (!walk.NextYear(yearOfLoop)) break;
  }
}

// ---------------------------------------------------------------------------------------------
// Conditions, ranges and titles

bool TScheduleAnalyze::DateInList(const RDate& X, TDateSetList* List) {
  for (int32_t i = 0; List && i < List->GetCount(); ++i) {
    const TDateSet* set = List->Items(i);
    const TDateParts* start = set->StartDateParts();
    if (start->IsRelative()) return false;
    RDate s0 = ResolveDate(start->Date(), X, nullptr);
    if (s0.Day == 0) continue;
    s0 = IncDateBySpan(s0, start->Icmt());
    const RDate base = s0;
    const RDate pattern = start->Date();
    const RDate step = start->Step();
    auto adjust = [](int32_t& Field, int32_t Pattern, int32_t Step) {
      if (Step != 0 && Pattern > Field) Field = ClampInt(Field + (static_cast<int64_t>(Pattern) - Field) / Step);
    };
    adjust(s0.Year, pattern.Year, step.Year);
    adjust(s0.Month, pattern.Month, step.Month);
    // A day code (the last day, a weekday) is no day of the month to count the steps from.
    if (pattern.Day <= 31) adjust(s0.Day, pattern.Day, step.Day);
    if (pattern.Year == 0 && pattern.Month > X.Month) s0.Year -= 1;
    RDate e0 = s0;
    if (const TDateParts* end = set->EndDateParts()) {
      if (end->IsRelative()) {
        e0 = IncDateBySpan(base, end->Date());
      } else {
        e0 = ResolveDate(end->Date(), base, nullptr);
        if (e0.Day == 0) return false;
      }
      e0 = IncDateBySpan(e0, end->Icmt());
      if (end->Date().Year == 0 && e0.Month >= 1 && e0.Month < s0.Month) e0.Year += 1;
    }
    if (CompareDates(s0, X) <= 0 && CompareDates(X, e0) <= 0) return true;
  }
  return false;
}

bool TScheduleAnalyze::CheckCondition(RDate& X, TDateSetList* List, int32_t FromYear, int32_t ToYear) {
  const int32_t shift = List->ShiftDays();
  if (shift == 0) return DateInList(X, List) == List->Condition();
  if (IsDayByDay(shift)) {
    const int32_t direction = shift < 0 ? -1 : 1;
    const int32_t repeat = std::max(1, List->ShiftRepeat());
    bool matches = DateInList(X, List) == List->Condition();
    // A day the condition does not match stays where it is, however often a move is repeated.
    if (!matches) return YearIn(X, FromYear, ToYear);
    for (int32_t r = 0; r < repeat; ++r) {
      if (r > 0) {
        X = AddDays(X, direction);
        matches = DateInList(X, List) == List->Condition();
      }
      int32_t moves = 0;
      while (matches) {
        ++FWork;
        X = AddDays(X, direction);
        if (!YearIn(X, FromYear, ToYear)) return false;
        if (++moves > MaxShiftMoves) {
          // Said after the rebuild.
          NoteBadCondition(List, List->GetText());
          return false;
        }
        matches = DateInList(X, List) == List->Condition();
      }
    }
    return YearIn(X, FromYear, ToYear);
  }
  if (DateInList(X, List) == List->Condition()) X = AddDays(X, shift);
  return YearIn(X, FromYear, ToYear);
}

TDateRange TScheduleAnalyze::DateSetRange(TDateSet* Set, int32_t Year) {
  TDateRange range;
  const RDate reference{Year, 1, 1};
  auto resolve = [&](const TDateParts* Parts) {
    const RDate date = Parts->Date();
    const RDate icmt = Parts->Icmt();
    return RDate{ClampInt(static_cast<int64_t>(ResolveYear(date, reference, nullptr)) + icmt.Year),
                 ClampInt(static_cast<int64_t>(ResolveMonth(date, reference, nullptr)) + icmt.Month),
                 ClampInt(static_cast<int64_t>(ResolveDate(date, reference, nullptr).Day) + icmt.Day)};
  };
  if (!Set) return range;
  range.StartDate = resolve(Set->StartDateParts());
  range.EndDate = Set->EndDateParts() ? resolve(Set->EndDateParts()) : range.StartDate;
  return range;
}

int32_t TScheduleAnalyze::NearestRange(const RDate& Date, const std::vector<TDateRange>& Ranges) {
  const int64_t day = DayNumber(Date);
  int32_t best = -1;
  int64_t bestDistance = 0;
  for (size_t i = 0; i < Ranges.size(); ++i) {
    const int64_t start = DayNumber(Ranges[i].StartDate);
    const int64_t end = DayNumber(Ranges[i].EndDate);
    if (day >= std::min(start, end) && day <= std::max(start, end)) continue;
    const int64_t distance = start > day ? start - day : day - start;
    if (best < 0 || distance < bestDistance) {
      best = static_cast<int32_t>(i);
      bestDistance = distance;
    }
  }
  return best;
}

std::string TScheduleAnalyze::ExpandPlaceholders(const std::string& Text, TSchedulePiece* Piece) {
  if (Text.find('%') == std::string::npos || !Piece) return Text;
  std::string text = Text;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::string code = std::string("%") + letter;
    const int32_t pos = PosText(code, text);
    if (pos == 0) continue;
    int32_t style = 0;
    const size_t digit = static_cast<size_t>(pos - 1) + 2;
    if (text.size() >= 3 && digit < text.size() && text[digit] >= '0' && text[digit] <= '9') {
      style = text[digit] - '0';
      text.erase(digit, 1);
    }
    text = ReplaceAll(text, code, PlaceholderValue(letter, Piece, style));
  }
  return text;
}
