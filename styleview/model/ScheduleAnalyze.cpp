#include "styleview/model/ScheduleAnalyze.h"

#include <algorithm>
#include <unordered_set>

#include "foundation/calendar/DateStrs.h"
#include "foundation/calendar/Holidays.h"
#include "foundation/view/MessageBoxes.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"
#include "foundation/calendar/TimeStrs.h"

namespace {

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

// How many years from its announced run a notice set relative to that run can land: -1 when
// there is no bound (an absolute start or end, or a step).
int64_t NoticeReach(const TDateSet* Set) {
  const TDateParts* start = Set->StartDateParts();
  const TDateParts* end = Set->EndDateParts();
  if (!start->IsRelative() || start->IsStep() || (end && (!end->IsRelative() || end->IsStep()))) return -1;
  auto reach = [](const TDateParts* Parts) {
    const RDate& d = Parts->Date();
    const RDate& i = Parts->Icmt();
    return Abs(d.Year) + Abs(i.Year) + (Abs(d.Month) + Abs(i.Month)) / 12 + (Abs(d.Day) + Abs(i.Day)) / 365 + 2;
  };
  return reach(start) + (end ? reach(end) : 0);
}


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

TScheduleAnalyze::TScheduleAnalyze() : FBooks(New<TScheduleLists>()), FFirstYear(TodayDate.Year) {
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
  std::vector<std::string> texts;
  texts.swap(FBadConditionTexts);
  FBadConditions.clear();
  for (const std::string& text : texts) ShowErrorMessage(BadConditionMessage + text + "）", true);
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

void TScheduleAnalyze::ReanalyzeItemAs(TScheduleItem* OldItem, TScheduleItem* NewItem, bool OldPHoliday) {
  DoAnalyzing(-1, OldItem, NewItem);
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
  FSetingBookPHoliday = false;
  if (ListNo < 0) return;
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
  if (ListNo == -1 || pholiday)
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
  Clear();
  std::vector<TScheduleList*> books;
  for (int32_t b = 0; b < FBooks->Count(); ++b) books.push_back(FBooks->GetList(b));
  AnalyzeBooks(books);
  LinkPieces(-1, nullptr);
  AddAlmanacPieces();
  AddContinuations(0);
  HintListPositions();
  DoAnalyzed(-1, nullptr, nullptr);
  ShowConditionErrors();
}

void TScheduleAnalyze::AnalyzeBooks(const std::vector<TScheduleList*>& Books) {
  const int32_t first = GetCount();
  for (TScheduleList* book : Books) AnalyzeBookItems(*this, book, true);
  const int32_t middle = GetCount();
  for (TScheduleList* book : Books) AnalyzeBookItems(*this, book, false);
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

void TScheduleAnalyze::LinkPiecesFrom(int32_t First, int32_t BookIndex, TScheduleItem* Item) {
  TSchedulePiece* head = nullptr;
  TSchedulePiece* previous = nullptr;
  for (int32_t i = std::max(First, 0); i < GetCount(); ++i) {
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
    TSchedulePiece* piece = GetItem(i);
    const RTime end = piece->EndTime();
    if (IsNoTime(end) || end.Hour <= 24) continue;
    const RDate next = AddDays(piece->FDate, 1);
    if (next.Year > LastYear() + 1) continue;
    const RTime start = piece->StartTime();
    TSchedulePiece* copy = InsertCopy(GetCount(), piece);
    copy->FDate = next;
    copy->FIsContinued = true;
    copy->SetEndTime(MakeTime(end.Hour - 24, end.Min));
    if (start.Hour - 24 < 0) {
      copy->SetStartTime(ZeroTime);
      copy->FIsStartClipped = true;
    } else {
      copy->SetStartTime(MakeTime(start.Hour - 24, start.Min));
    }
  }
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
  if (!Item || Item->IsError()) return;
  TDateSetList* notices = Item->Disp();
  const bool withNotices = notices && notices->GetCount() > 0;
  const int32_t margin = withNotices ? 100 : 1;
  const int32_t a = FromYear - margin;
  const int32_t b = ToYear + margin;
  TRanges ranges;
  TRanges* collect = withNotices ? &ranges : nullptr;
  TDrafts drafts;
  FKeepFrom = FromYear;
  FKeepTo = ToYear;
  FShiftSlack = ShiftSlack(Item->Cond());
  TDateSetList* dates = Item->Date();
  for (int32_t i = 0; i < dates->GetCount(); ++i) ExpandDateSet(dates->Items(i), a, nullptr, Item->Cond(), collect, b, drafts);

  // The stepped end of a range repeats on its own (death days after a life).
  TDateSet* first = dates->Items(0);
  if (first && first->EndDateParts() && first->EndDateParts()->IsStep()) {
    TOwned<TDateSet> end = MakeOwned<TDateSet>(nullptr);
    end->SetStartDateParts(first->EndDateParts());
    const size_t from = drafts.size();
    ExpandDateSet(end.get(), a, nullptr, Item->Cond(), collect, b, drafts);
    const int32_t span = ClampInt(static_cast<int64_t>(first->EndDateParts()->Date().Year) -
                                  first->StartDateParts()->Date().Year);
    for (size_t i = from; i < drafts.size(); ++i) drafts[i].YearSpan = span;
  }

  FShiftSlack = 0;
  if (withNotices && !ranges.empty() && !(Item->Todo() && Item->GetChecked())) {
    for (int32_t i = 0; i < notices->GetCount(); ++i) {
      TDateSet* set = notices->Items(i);
      const size_t from = drafts.size();
      const bool relative =
          set->StartDateParts()->IsRelative() || (set->EndDateParts() && set->EndDateParts()->IsRelative());
      if (relative) {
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
          const int32_t nearest = NearestRange(drafts[k].Date, ranges);
          drafts[k].NoticeRange = nearest >= 0 ? &ranges[nearest] : nullptr;
        }
      }
      for (size_t k = from; k < drafts.size(); ++k) drafts[k].IsNotice = true;
    }
  }
  MakeItemPieces(Item, drafts, FromYear, ToYear);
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
  // Walked from the last: copies go in right after their piece and notice-time pieces at the
  // end, so the pieces still to be walked keep their places, and the new ones are not walked.
  for (int32_t i = GetCount() - 1; i >= n0; --i) {
    TSchedulePiece* piece = GetItem(i);
    piece->FItem = Item;
    const std::string& option = piece->IsYearSpanPiece() || deathWithoutOption ? Item->OptionDeath() : Item->Option();
    const std::string title =
        option.find('*') != std::string::npos ? ReplaceAll(option, "*", Item->Caption()) : Item->Caption() + option;
    std::string expanded = ExpandPlaceholders(title, piece);
    if (expanded == lastTitle.Text()) {
      piece->FTitle = lastTitle;
    } else {
      piece->FTitle = std::move(expanded);
      lastTitle = piece->FTitle;
    }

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
      if (GlobalHoliday) GlobalHoliday->AddPHoliday(piece->FDate, piece->GetDisplayName());
      piece->FAlmanacKind = 8;
    }
  }
}

void TScheduleAnalyze::ExpandDateSet(TDateSet* Set, int32_t FromYear, const TDateRange* RefRange,
                                     TDateSetListList* Conds, TRanges* NoticeRanges, int32_t ToYear,
                                     TDrafts& Drafts) {
  if (!Set) return;
  const TDateParts* S = Set->StartDateParts();
  const TDateParts* E = Set->EndDateParts();
  const int64_t a = FromYear;
  const int64_t b = ToYear;
  const RDate sDate = S->Date();
  const RDate sIcmt = S->Icmt();
  const bool sRelative = S->IsRelative();

  // 1. Steps.
  int64_t sy = S->Step().Year;
  int64_t sm = S->Step().Month;
  int64_t sd = S->Step().Day;
  if (E && sy == 0 && sm == 0 && sd == 0) sd = 1;
  if (!sRelative) {
    if (sDate.Year == dcEvery) sy = 1;
    if (sDate.Month == dcEvery) sm = 1;
    if (sDate.Day == dcEvery) sd = 1;
  }
  const RDate yearStart{FromYear, 1, 1};

  // 2, 3. The first year.
  int64_t y0 = sRelative ? static_cast<int64_t>(RefRange ? RefRange->StartDate.Year : TodayDate.Year) + sDate.Year
                         : ResolveYear(sDate, yearStart, RefRange);
  y0 += sIcmt.Year;
  if (sy > 0 && y0 < a) y0 = a - ((a - y0) % sy);
  if (sy < 0 && y0 > b) y0 = b + ((y0 - b) % sy);
  const bool backwards = sy < 0 || sm < 0 || sd < 0;
  if (!(y0 <= b || backwards)) return;

  // 4, 5. The last year.
  int64_t yf;
  if (E) {
    const RDate eDate = E->Date();
    if (sDate.Year != dcEvery || eDate.Year != dcEvery) {
      if (E->IsRelative()) {
        if (RefRange)
          yf = static_cast<int64_t>(RefRange->EndDate.Year) + eDate.Year;
        else if (eDate.Year == dcEvery)
          yf = y0;
        else if (sDate.Year != dcEvery && sy < 1)
          yf = sy < 0 ? a : y0 + eDate.Year;
        else
          yf = b;
      } else {
        yf = ResolveYear(eDate, RDate{ClampInt(y0), 12, 31}, RefRange);
      }
    } else {
      yf = b;
    }
    yf += E->Icmt().Year;
    if (sy > 0) yf = std::min(yf, b);
    if (sy < 0) yf = std::max(yf, a);
  } else {
    yf = sy >= 1 ? b : sy < 0 ? a : y0;
  }
  if (!(yf >= a || backwards)) return;
  if (yf >= a && sy == 0 && sm == 0 && sd == 1) y0 = std::max(a, y0);

  const TDateRange origin = DateSetRange(Set, FromYear);
  const int64_t windowStart = DayNumber(a, 1, 1);
  const int64_t windowEnd = DayNumber(b, 12, 31);
  const int64_t refStart = RefRange ? DayNumber(RefRange->StartDate) : 0;
  const int64_t refEnd = RefRange ? DayNumber(RefRange->EndDate) : 0;
  const int64_t low = windowStart - FShiftSlack;
  const int64_t high = windowEnd + FShiftSlack;

  // Weekly day codes visit the first to the fifth such weekday of the month.
  std::vector<int32_t> dayCodes;
  if (!sRelative && sDate.Day >= 40 && sDate.Day <= 46)
    for (int32_t k = 0; k < 5; ++k) dayCodes.push_back(47 + 7 * k + (sDate.Day - 40));
  else
    dayCodes.push_back(sDate.Day);

  auto farOut = [&](int64_t Year) { return Year < a - FarYears || Year > b + FarYears; };

  // 6. Years.
  int64_t y = y0;
  for (;;) {
    const int64_t yearOfLoop = y;
    int64_t m;
    if (sRelative) {
      int32_t yy = ClampInt(y);
      int32_t mm = RefRange ? RefRange->StartDate.Month : TodayDate.Month;
      AddYearMonth(yy, mm, 0, sDate.Month);
      y = yy;
      m = mm;
    } else {
      m = ResolveMonth(RDate{ClampInt(y), sDate.Month, 1}, yearStart, RefRange);
    }
    {
      int32_t yy = ClampInt(y);
      int32_t mm = ClampInt(m);
      AddYearMonth(yy, mm, 0, sIcmt.Month);
      y = yy;
      m = mm;
    }
    int64_t mf;
    if (E) {
      const RDate eDate = E->Date();
      if (sDate.Month != dcEvery || eDate.Month != dcEvery) {
        if (E->IsRelative()) {
          if (RefRange)
            mf = static_cast<int64_t>(RefRange->EndDate.Month) + eDate.Month;
          else if (eDate.Month == dcEvery)
            mf = m;
          else if (sDate.Month == dcEvery)
            mf = 12;
          else
            mf = sm >= 1 ? 12 : sm < 0 ? 1 : eDate.Month + m;
        } else {
          mf = ResolveMonth(eDate, RDate{ClampInt(y), ClampInt(m), 31}, RefRange);
        }
      } else {
        mf = 12;
      }
      mf += E->Icmt().Month;
      if (sm > 0) mf = std::min<int64_t>(mf, 12);
      if (sm < 0) mf = std::max<int64_t>(mf, 1);
    } else {
      mf = sm > 0 ? 12 : sm < 0 ? 1 : m;
    }

    // Months.
    for (;;) {
      if (!farOut(y)) {
        for (const int32_t code : dayCodes) {
          // Start of the visit.
          RDate d;
          if (sRelative) {
            const int32_t day = RefRange ? RefRange->StartDate.Day : TodayDate.Day;
            d = AddDays(RDate{ClampInt(y), ClampInt(m), day}, sDate.Day);
          } else {
            d = ResolveDate(RDate{ClampInt(y), ClampInt(m), code}, RDate{ClampInt(y), 1, 1}, RefRange);
            if (d.Day <= 0 || d.Day > DaysInMonthOf(d.Year, d.Month)) continue;
          }
          if (sIcmt.Day != 0) d = AddDays(d, sIcmt.Day);
          if (sd == 1 || sd == -1) {
            bool ok = true;
            for (int32_t c = 0; ok && Conds && c < Conds->Count(); ++c)
              if (Conds->Items(c)->ShiftDays() != 0) ok = CheckCondition(d, Conds->Items(c), FromYear, ToYear);
            if (!ok) continue;
          }
          // End of the run.
          RDate r;
          if (E) {
            if (E->IsRelative()) {
              r = IncDateBySpan(RefRange ? RefRange->EndDate : d, E->Date());
            } else {
              r = ResolveDate(E->Date(), d, RefRange);
              if (r.Day == 0) continue;
            }
            r = IncDateBySpan(r, E->Icmt());
          } else {
            r = d;
            if (sd > 0) r.Day = DaysInMonthOf(r.Year, r.Month);
            if (sd < 0) r.Day = 1;
          }
          if (sy > 0) {
            if (d.Year < a - 1) d.Year = ClampInt(a - 1);
            if (r.Year > b + 1) r.Year = ClampInt(b + 1);
          } else if (sy < 0) {
            if (d.Year > b + 1) d.Year = ClampInt(b + 1);
            if (r.Year < a - 1) r.Year = ClampInt(a - 1);
          }
          const int64_t v = DayNumber(d);
          const int64_t w = r == d ? v : DayNumber(r);
          // The first day of the visit is d itself when d is a real day of the calendar.
          const bool dIsDay = d.Year >= 0 && d.Month >= 1 && d.Month <= 12 && d.Day >= 1 &&
                              d.Day <= DaysInMonthOf(d.Year, d.Month);
          if (w < v && sd > 0) sd = -sd;
          if (sd == MaxDateStep) sd = w - v;

          // Days of the run; days that cannot reach the window are not tried.
          const size_t runFirst = Drafts.size();
          // The notice range of the run, when one is collected: its place in NoticeRanges.
          size_t noticeRange = SIZE_MAX;
          int32_t made = 0;
          int64_t c = v;
          if (sd > 0 && c < low) c += (low - c) / sd * sd;
          if (sd < 0 && c > high) c -= (c - high) / -sd * -sd;
          for (;;) {
            if (sd > 0 ? (c > w || c > high) : sd < 0 ? (c < w || c < low) : false) break;
            RDate x = c == v && dIsDay ? d : DateOfDayNumber(c);
            bool ok = true;
            bool moved = false;
            for (int32_t k = 0; ok && Conds && k < Conds->Count(); ++k) {
              TDateSetList* list = Conds->Items(k);
              if (list->ShiftDays() != 0 && (sd == 1 || sd == -1)) continue;
              ok = CheckCondition(x, list, FromYear, ToYear);
              if (ok && list->ShiftDays() != 0) moved = true;
            }
            // Only a condition that moves the day gives it a new number.
            const int64_t xn = moved ? DayNumber(x) : c;
            if (ok && xn >= windowStart && xn <= windowEnd && !(RefRange && xn >= refStart && xn <= refEnd) &&
                (moved || (xn >= v && xn <= w))) {
              RDraft draft;
              draft.Date = x;
              draft.RunStart = made == 0 ? x : Drafts[runFirst].RunStart;
              draft.DayNo = ++made;
              draft.IsSingle = sd != 1;
              draft.NoticeRange = RefRange;
              draft.OriginStart = origin.StartDate;
              draft.OriginEnd = origin.EndDate;
              Drafts.push_back(draft);
              if (made == 1 && NoticeRanges) {
                noticeRange = NoticeRanges->size();
                NoticeRanges->push_back(TDateRange(x, NoDate));
              }
            }
            if (sd == 0) break;
            c += sd;
          }
          if (made > 0) {
            const RDate last = Drafts.back().Date;
            for (size_t k = runFirst; k < Drafts.size(); ++k) {
              Drafts[k].RunEnd = last;
              Drafts[k].DayCount = made;
            }
            if (sd < 0) std::reverse(Drafts.begin() + static_cast<std::ptrdiff_t>(runFirst), Drafts.end());
            if (noticeRange != SIZE_MAX) (*NoticeRanges)[noticeRange].EndDate = last;
            // Days outside the years kept would be freed at once: once the run is counted, they go.
            Drafts.erase(std::remove_if(Drafts.begin() + static_cast<std::ptrdiff_t>(runFirst), Drafts.end(),
                                        [&](const RDraft& D) { return !YearIn(D.Date, FKeepFrom, FKeepTo); }),
                         Drafts.end());
          }
        }
      }
      // Next month.
      m += sm;
      if (E && sy == 0) {
        const int64_t carry = FloorDiv(m - 1, 12);
        y += carry;
        m -= carry * 12;
      }
      if (sm == 0 || m < 1 || m > 12) break;
      if (E) {
        const bool passed = sy == 0 ? (sm > 0 ? (y > yf || (y == yf && m > mf)) : (y < yf || (y == yf && m < mf)))
                                    : (sm > 0 ? m > mf : m < mf);
        if (passed) break;
      }
      // A walk of months that has left the window far behind finds nothing more.
      if ((sm > 0 && y > b + FarYears) || (sm < 0 && y < a - FarYears)) break;
    }

    // Next year; a year that does not move on ends the loop.
    if (sy == 0) break;
    const int64_t next = y + sy;
    if (Sign(next - yearOfLoop) != Sign(sy)) break;
    y = next;
    if (sy > 0 ? y > yf : y < yf) break;
    if ((sy > 0 && y > b + FarYears) || (sy < 0 && y < a - FarYears)) break;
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
    adjust(s0.Day, pattern.Day, step.Day);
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
    for (int32_t r = 0; r < repeat; ++r) {
      if (r > 0) X = AddDays(X, direction);
      int32_t moves = 0;
      while (DateInList(X, List) == List->Condition()) {
        X = AddDays(X, direction);
        if (!YearIn(X, FromYear, ToYear)) return false;
        if (++moves > MaxShiftMoves) {
          // One box per condition list and rebuild, after the rebuild.
          if (std::find(FBadConditions.begin(), FBadConditions.end(), List) == FBadConditions.end()) {
            FBadConditions.push_back(List);
            FBadConditionTexts.push_back(List->GetText());
          }
          return false;
        }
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
