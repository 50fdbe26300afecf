/*
 * Works out which days are holidays and under which caption. The constructor loads an optional
 * holiday list; Analyze then sizes a table of day cells for a span of years, and FillTables fills
 * it either from that list or, when the list is empty, from the rule rows. Private holidays are
 * written over the result last, and the cells they cover are kept aside so that GetNationalCell
 * can still find them. Queries only read the table, so a year must have been analysed before its
 * days show any holiday.
 */
#include "foundation/calendar/Holidays.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/system/AppPaths.h"
#include "platform/system/Cp932.h"

// Rows 1 and 2 name the substitute and the citizens' holiday and match no date themselves.
// Rows after 46 follow the laws from 2016 on (山の日, the new 天皇誕生日, the enthronement days
// of 2019, スポーツの日 and the moved days of 2020 and 2021).
const std::array<RHoliday, HolidayRuleCount> HolidayRules{{
    {"振替休日", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"国民の休日", 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"四方拝", 1, 1, 1878, 6, 1, 1948, 7, 19, 0},
    {"元始祭", 1, 3, 1873, 10, 14, 1948, 7, 19, 0},
    {"新年宴会", 1, 5, 1873, 10, 14, 1948, 7, 19, 0},
    {"神武天皇祭", 1, 29, 1873, 1, 29, 1873, 10, 13, 0},
    {"孝明天皇祭", 1, 30, 1873, 10, 14, 1912, 7, 29, 0},
    {"紀元節", 2, 11, 1873, 10, 14, 1948, 7, 19, 0},
    {"春季皇霊祭", 3, 0, 1878, 6, 1, 1948, 7, 19, 1},
    {"神武天皇祭", 4, 3, 1873, 10, 14, 1948, 7, 19, 0},
    {"天長節", 4, 29, 1927, 4, 29, 1948, 7, 18, 0},
    {"天皇誕生日", 4, 29, 1948, 7, 19, 1989, 2, 16, 0},
    {"明治天皇祭", 7, 30, 1912, 7, 30, 1926, 12, 24, 0},
    {"天長節", 8, 31, 1912, 7, 30, 1913, 10, 30, 0},
    {"神嘗祭", 9, 17, 1873, 10, 14, 1879, 7, 4, 0},
    {"秋期皇霊祭", 9, 0, 1878, 6, 1, 1948, 7, 19, 2},
    {"神嘗祭", 10, 17, 1879, 7, 5, 1948, 7, 19, 0},
    {"天長節", 10, 31, 1913, 10, 31, 1927, 4, 28, 0},
    {"新嘗祭", 11, 23, 1873, 10, 14, 1948, 7, 19, 0},
    {"天長節", 11, 3, 1873, 1, 4, 1912, 7, 29, 0},
    {"明治節", 11, 3, 1927, 10, 1, 1948, 7, 19, 0},
    {"大正天皇祭", 12, 25, 1926, 12, 25, 1948, 7, 19, 0},
    {"元日", 1, 1, 1948, 7, 20, 9999, 12, 31, 0},
    {"成人の日", 1, 15, 1948, 7, 20, 1999, 12, 31, 0},
    {"成人の日", 1, 0, 2000, 1, 1, 9999, 12, 31, 3},
    {"建国記念の日", 2, 11, 1966, 12, 9, 9999, 12, 31, 0},
    {"春分の日", 3, 0, 1948, 7, 20, 9999, 12, 31, 1},
    {"みどりの日", 4, 29, 1989, 2, 17, 2006, 12, 31, 0},
    {"昭和の日", 4, 29, 2007, 1, 1, 9999, 12, 31, 0},
    {"憲法記念日", 5, 3, 1948, 7, 20, 9999, 12, 31, 0},
    {"みどりの日", 5, 4, 2007, 1, 1, 9999, 12, 31, 0},
    {"こどもの日", 5, 5, 1948, 7, 20, 9999, 12, 31, 0},
    {"海の日", 7, 20, 1996, 7, 20, 2002, 12, 31, 0},
    {"海の日", 7, 0, 2003, 1, 1, 2019, 12, 31, 5},
    {"敬老の日", 9, 15, 1966, 6, 25, 2002, 12, 31, 0},
    {"敬老の日", 9, 0, 2003, 1, 1, 9999, 12, 31, 6},
    {"秋分の日", 9, 0, 1948, 7, 20, 9999, 12, 31, 2},
    {"体育の日", 10, 10, 1966, 6, 25, 1999, 12, 31, 0},
    {"体育の日", 10, 0, 2000, 1, 1, 2019, 12, 31, 4},
    {"文化の日", 11, 3, 1948, 7, 20, 9999, 12, 31, 0},
    {"勤労感謝の日", 11, 23, 1948, 7, 20, 9999, 12, 31, 0},
    {"天皇誕生日", 12, 23, 1989, 2, 17, 2018, 12, 31, 0},
    {"結婚の儀", 4, 10, 1959, 4, 10, 1959, 4, 10, 0},
    {"大喪の礼", 2, 24, 1989, 2, 24, 1989, 2, 24, 0},
    {"即位礼正殿の儀", 11, 12, 1990, 11, 12, 1990, 11, 12, 0},
    {"結婚の儀", 6, 9, 1993, 6, 9, 1993, 6, 9, 0},
    {"山の日", 8, 11, 2016, 1, 1, 2019, 12, 31, 0},
    {"山の日", 8, 10, 2020, 8, 10, 2020, 8, 10, 0},
    {"山の日", 8, 8, 2021, 8, 8, 2021, 8, 8, 0},
    {"山の日", 8, 11, 2022, 1, 1, 9999, 12, 31, 0},
    {"天皇誕生日", 2, 23, 2020, 1, 1, 9999, 12, 31, 0},
    {"天皇の即位の日", 5, 1, 2019, 5, 1, 2019, 5, 1, 0},
    {"即位礼正殿の儀", 10, 22, 2019, 10, 22, 2019, 10, 22, 0},
    {"スポーツの日", 7, 24, 2020, 7, 24, 2020, 7, 24, 0},
    {"スポーツの日", 7, 23, 2021, 7, 23, 2021, 7, 23, 0},
    {"スポーツの日", 10, 0, 2022, 1, 1, 9999, 12, 31, 4},
    {"海の日", 7, 23, 2020, 7, 23, 2020, 7, 23, 0},
    {"海の日", 7, 22, 2021, 7, 22, 2021, 7, 22, 0},
    {"海の日", 7, 0, 2022, 1, 1, 9999, 12, 31, 5},
}};

// Null until HolidayModule at the end is constructed. The helpers in Dates.cpp test for that and
// then find no holiday.
THoliday* GlobalHoliday = nullptr;

namespace {

// Every month gets 31 slots, so a cell's place is plain arithmetic; the slots of days that do not
// exist keep number 0.
constexpr int32_t CellsPerYear = 12 * 31;
// These numbers are row numbers of HolidayRules counted from 1 and are stored in the cells as
// HolidayNo. Moving the first rows means changing them too, and MarkCitizensHoliday relies on
// "none" (0) and the substitute (1) lying below all other numbers.
constexpr uint16_t SubstituteHolidayNo = 1;
constexpr uint16_t CitizensHolidayNo = 2;
constexpr int32_t FirstBuiltInRow = 3;

// Substitute holidays exist from 1973-04-12 on, citizens' holidays from 1986 on; from 2007 a
// substitute holiday moves past the holidays that follow the Sunday.
const int32_t FirstSubstituteMJD = EncodeMJD(1973, 4, 12);
const int32_t FirstCitizensMJD = EncodeMJD(1986, 1, 1);
constexpr int32_t LaterSubstituteYear = 2007;

// Reads a number the way the holiday list writes it: blanks, an optional sign and digits.
bool ReadNumber(const std::string& Text, int32_t& Value) {
  // Only leading blanks are skipped: " 5" gives 5, while "5 " and "5/" fail. On failure Value
  // keeps what it had, which ReadField uses for its default. Callers pass at most four characters,
  // so the sum stays small.
  size_t i = Text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  const bool negative = Text[i] == '-';
  if (Text[i] == '+' || Text[i] == '-') ++i;
  if (i >= Text.size()) return false;
  int64_t v = 0;
  for (; i < Text.size(); ++i) {
    if (Text[i] < '0' || Text[i] > '9') return false;
    v = v * 10 + (Text[i] - '0');
  }
  Value = static_cast<int32_t>(negative ? -v : v);
  return true;
}

int32_t ReadField(const std::string& Line, size_t Pos, size_t Length, int32_t Default) {
  int32_t value = Default;
  // The length test comes first because substr throws when the position lies beyond the end of a
  // short line.
  if (Pos >= Line.size() || !ReadNumber(Line.substr(Pos, Length), value)) return Default;
  return value;
}

uint8_t ReadSmallField(const std::string& Line, size_t Pos) {
  // Two characters can give -9 to 99. Negative values become 99 like unreadable ones, which fits
  // the byte and is no month or day, so CellIndex rejects the date.
  const int32_t value = ReadField(Line, Pos, 2, 99);
  return static_cast<uint8_t>(value < 0 ? 99 : value);
}

// "2011/01/10 成人の日": year, month and day at fixed places, the caption from the 12th character.
RManualHoliday ReadHolidayLine(const std::string& Line) {
  // A line without a readable date still yields an entry. It marks no day but holds its place,
  // because cells refer to the list by line number.
  RManualHoliday h;
  h.Year = ReadField(Line, 0, 4, 9999);
  h.Month = ReadSmallField(Line, 5);
  h.Day = ReadSmallField(Line, 8);
  if (Line.size() > 11) h.Caption = Line.substr(11);
  return h;
}

// Approximates the equinox day from a constant per period, a yearly drift of 0.242194 days and one
// day taken back per leap year. Autumn 2024: 23.2488 + 0.242194 * 44 - 11 = 22.9, so the 22nd.
// Years outside 1851 to 2150 get a fixed day.
int32_t EquinoxDay(int32_t Year, bool Autumnal) {
  long double c = 0;
  if (Year >= 1851 && Year <= 1899) c = Autumnal ? 22.2588L : 19.8277L;
  else if (Year >= 1900 && Year <= 1979) c = Autumnal ? 23.2588L : 20.8357L;
  else if (Year >= 1980 && Year <= 2099) c = Autumnal ? 23.2488L : 20.8431L;
  else if (Year >= 2100 && Year <= 2150) c = Autumnal ? 24.2488L : 21.851L;
  else return Autumnal ? 23 : 20;
  // Truncation rounds toward zero, so years before 1980 count from 1983 to get the effect of
  // rounding down: 1979 gives -4 / 4 = -1 and 1976 gives -1.75, also cut to -1.
  const long double d = Year <= 1979 ? 1983 : 1980;
  return static_cast<int32_t>(std::trunc(c + 0.242194L * (Year - 1980) - std::trunc((Year - d) / 4)));
}

// The N-th Monday of Month in Year.
RDate NthMonday(int32_t Year, int32_t Month, int32_t N) {
  RDate date = MakeDate(Year, Month, 1);
  // Direction 1 stays put when the 1st is itself a Monday. In January 2024 the 1st is one, so the
  // second Monday is 1 + 7 = the 8th.
  MoveToWeekday(1, date, 1);
  return IncDateEx(date, 0, 0, 7 * (N - 1));
}

// A month or a day for a private holiday; 0 (no day) when it does not fit.
uint8_t ByteOrZero(int32_t Value) { return static_cast<uint8_t>(Value >= 0 && Value <= 255 ? Value : 0); }

// The date on which Rule falls in Year.
RDate RuleDate(const RHoliday& Rule, int32_t Year) {
  switch (Rule.CalcNo) {
    case 1: return MakeDate(Year, Rule.Month, EquinoxDay(Year, false));
    case 2: return MakeDate(Year, Rule.Month, EquinoxDay(Year, true));
    case 3:
    case 4: return NthMonday(Year, Rule.Month, 2);
    case 5:
    case 6: return NthMonday(Year, Rule.Month, 3);
    default: return MakeDate(Year, Rule.Month, Rule.Day);
  }
}

// Tests the holiday's own date against the row's term, both ends included. 29 April 1948 therefore
// matches the row ending 1948-07-18 and not the one starting a day later. The test n > 0 rejects
// the 0 that DateToMJD returns for fields out of range.
bool RuleHolds(const RHoliday& Rule, const RDate& Date) {
  const int32_t n = DateToMJD(Date);
  return n > 0 && n >= EncodeMJD(Rule.StartYear, Rule.StartMonth, Rule.StartDay) &&
         n <= EncodeMJD(Rule.EndYear, Rule.EndMonth, Rule.EndDay);
}

}  // namespace

RHolidayInfo MakeHolidayInfo(uint16_t Number, THolidayKind Kind) { return RHolidayInfo{Number, Kind}; }

THoliday::THoliday() { ReadHolidayList(); }

void THoliday::ReadHolidayList() {
  const std::string fileName = ProgramFolder() + HolidayListFileName;
  std::error_code ec;
  // The error-code overload reports a failed lookup as false instead of throwing.
  if (!std::filesystem::is_regular_file(NativeFileName(fileName), ec)) return;
  TStringList lines;
  try {
    lines.LoadFromFile(fileName);
  } catch (const Exception&) {
    return;  // an unreadable list counts as none: the built-in rules apply
  }
  // Every line is added, even one with no readable date. A single line is enough to make the list
  // non-empty, and FillTables then leaves out the built-in rules altogether.
  for (int32_t i = 0; i < lines.Count(); ++i) FManualHoliday.push_back(ReadHolidayLine(lines[i]));
}

// Makes the table cover TopYear to BottomYear; 0 stands for today's year and for TopYear
// respectively. A span already covered returns at once unless ForceExecute is set. Otherwise the
// table is replaced, not extended: after 2010 to 2012, a request for 2013 leaves only 2013.
void THoliday::Analyze(int32_t TopYear, int32_t BottomYear, bool ForceExecute) {
  if (TopYear == 0) TopYear = TodayDate.Year;
  if (BottomYear == 0) BottomYear = TopYear;
  if (BottomYear < TopYear) return;
  if (!(TopYear < FAnalyzeTopYear || BottomYear > FAnalyzeBottomYear || ForceExecute)) return;
  FAnalyzeTopYear = TopYear;
  FAnalyzeBottomYear = BottomYear;
  // The years are subtracted in 64 bits so that a wide span cannot overflow before the size is
  // formed.
  FDateTable.assign(static_cast<size_t>(static_cast<int64_t>(BottomYear) - TopYear + 1), TYearTable{});
  FillTables();
}

void THoliday::FillTables() {
  for (TYearTable& table : FDateTable) table.fill(MakeHolidayInfo(0, hkAuto));
  if (!FManualHoliday.empty()) {
    // A line number beyond the 16-bit cell cannot be told apart and marks nothing.
    const size_t lines = std::min<size_t>(FManualHoliday.size(), std::numeric_limits<uint16_t>::max());
    for (size_t i = 0; i < lines; ++i) {
      const RManualHoliday& h = FManualHoliday[i];
      // Numbers start at 1 because 0 means no holiday. When two lines name the same date, the
      // later one stays.
      SetCell(MakeDate(h.Year, h.Month, h.Day), MakeHolidayInfo(static_cast<uint16_t>(i + 1), hkManual));
    }
  } else {
    // Runs backwards so that the following January is already filled when the last days of a year
    // look at their neighbours.
    for (int32_t y = FAnalyzeBottomYear; y >= FAnalyzeTopYear; --y) FillRules(y);
  }
  // The saved cells are keyed by an index relative to the first analysed year and belong to the
  // old contents, so they must go before private holidays are marked again.
  FCoveredCells.clear();
  for (size_t n = 0; n < FPrivateHoliday.size(); ++n) MarkPrivateHoliday(n);
}

// Marks the rules' holidays of Year first, so that a substitute holiday passes over every holiday
// that follows its Sunday whatever the order of the rows; then the substitute holidays (later rows
// first) and the citizens' holidays.
void THoliday::FillRules(int32_t Year) {
  std::vector<RDate> sundays;
  // Rows run downwards, so if two fell on one day the lower row number would stay in the cell.
  for (int32_t row = HolidayRuleCount; row >= FirstBuiltInRow; --row) {
    const RHoliday& rule = HolidayRules[static_cast<size_t>(row - 1)];
    const RDate date = RuleDate(rule, Year);
    if (!RuleHolds(rule, date)) continue;
    SetCell(date, MakeHolidayInfo(static_cast<uint16_t>(row), hkAuto));
    // The Sunday itself must lie on or after the starting day. Substitutes are only collected
    // here, since marking them now could miss holidays of rows still to come.
    if (WeekdayOf(date) == 0 && DateToMJD(date) >= FirstSubstituteMJD) sundays.push_back(date);
  }
  for (const RDate& date : sundays) MarkSubstitute(date);
  for (RDate date = MakeDate(Year, 1, 1); date.Year == Year; date = IncDateEx(date, 0, 0, 1))
    MarkCitizensHoliday(date);
}

// Sunday 3 May 2015 is followed by holidays on the 4th and 5th, so its substitute lands on the
// 6th. Before 2007 it is the next day without a search. The loop ends at the table's edge at the
// latest, where GetCell reports no holiday.
void THoliday::MarkSubstitute(const RDate& Date) {
  RDate next = IncDateEx(Date, 0, 0, 1);
  if (Date.Year >= LaterSubstituteYear) {
    while (GetCell(next).HolidayNo != 0) next = IncDateEx(next, 0, 0, 1);
  }
  SetCell(next, MakeHolidayInfo(SubstituteHolidayNo, hkAuto));
}

// A day between two holidays (a substitute holiday does not count) that is not a Sunday.
void THoliday::MarkCitizensHoliday(const RDate& Date) {
  // The test for an empty cell needs the substitutes in place: in 1998, 3 May is a Sunday, so 4
  // May already holds its substitute and is left alone. In 2009, 22 September lies between the
  // 21st and the equinox on the 23rd and is marked.
  if (DateToMJD(Date) < FirstCitizensMJD || WeekdayOf(Date) == 0 || GetCell(Date).HolidayNo != 0) return;
  // One comparison rejects both an ordinary day (0) and a substitute (1).
  if (GetCell(IncDateEx(Date, 0, 0, -1)).HolidayNo <= SubstituteHolidayNo) return;
  if (GetCell(IncDateEx(Date, 0, 0, 1)).HolidayNo <= SubstituteHolidayNo) return;
  SetCell(Date, MakeHolidayInfo(CitizensHolidayNo, hkAuto));
}

// The stored number is the base plus the position in FPrivateHoliday, from which
// GetPHolidayCaption finds the entry again. With several entries on one date the last one shows.
void THoliday::MarkPrivateHoliday(size_t Index) {
  const int64_t number = PrivateHolidayBase + static_cast<int64_t>(Index);
  if (number > std::numeric_limits<uint16_t>::max()) return;  // no number left to tell it apart
  const RManualHoliday& h = FPrivateHoliday[Index];
  const RDate date = MakeDate(h.Year, h.Month, h.Day);
  const int64_t i = CellIndex(date);
  if (i < 0) return;
  const RHolidayInfo cell = GetCell(date);
  // Only the first private holiday on a day saves the cell beneath; a later one finds a private
  // cell there and must not save that as the national one.
  if (cell.Kind != hkPrivate) FCoveredCells.emplace(i, cell);
  SetCell(date, MakeHolidayInfo(static_cast<uint16_t>(number), hkPrivate));
}

// Empties the list only. Cells already marked keep their private kind until the table is filled
// again, so follow this with Analyze and ForceExecute to remove them.
void THoliday::ClearPHoliday() { FPrivateHoliday.clear(); }

void THoliday::AddPHoliday(const RDate& Date, const std::string& S) {
  RManualHoliday h;
  h.Year = Date.Year;
  h.Month = ByteOrZero(Date.Month);
  h.Day = ByteOrZero(Date.Day);
  h.Caption = S;
  FPrivateHoliday.push_back(h);
  // Marks the day at once if its year is analysed; otherwise the entry waits in the list for the
  // next FillTables.
  MarkPrivateHoliday(FPrivateHoliday.size() - 1);
}

// The one gate to the table: -1 for a year outside the span or a day that does not exist. With
// 2010 as first year, 11 February 2012 gives 2 * 372 + 31 + 10 = 785, which GetCell splits into
// year 2 and cell 41.
int64_t THoliday::CellIndex(const RDate& Date) const {
  if (FDateTable.empty() || Date.Year < FAnalyzeTopYear || Date.Year > FAnalyzeBottomYear) return -1;
  if (Date.Month < 1 || Date.Month > 12 || Date.Day < 1 || Date.Day > DaysInMonthOf(Date.Year, Date.Month))
    return -1;
  return (static_cast<int64_t>(Date.Year) - FAnalyzeTopYear) * CellsPerYear + (Date.Month - 1) * 31 +
         (Date.Day - 1);
}

RHolidayInfo THoliday::GetCell(const RDate& Date) const {
  const int64_t i = CellIndex(Date);
  if (i < 0) return RHolidayInfo{};
  return FDateTable[static_cast<size_t>(i / CellsPerYear)][static_cast<size_t>(i % CellsPerYear)];
}

// Looks beneath a private holiday, so ResolveDate still finds an equinox on a day someone has
// taken off.
RHolidayInfo THoliday::GetNationalCell(const RDate& Date) const {
  const RHolidayInfo cell = GetCell(Date);
  if (cell.Kind != hkPrivate) return cell;
  const auto covered = FCoveredCells.find(CellIndex(Date));
  return covered != FCoveredCells.end() ? covered->second : MakeHolidayInfo(0, hkAuto);
}

void THoliday::SetCell(const RDate& Date, const RHolidayInfo& Cell) {
  const int64_t i = CellIndex(Date);
  if (i < 0) return;
  FDateTable[static_cast<size_t>(i / CellsPerYear)][static_cast<size_t>(i % CellsPerYear)] = Cell;
}

uint16_t THoliday::GetHolidayNo(const RDate& Date) const { return GetCell(Date).HolidayNo; }

THolidayKind THoliday::GetHolidayKind(const RDate& Date) const { return GetCell(Date).Kind; }

std::string THoliday::GetHolidayCaption(const RDate& Date) const {
  const RHolidayInfo cell = GetCell(Date);
  if (cell.HolidayNo == 0 || cell.Kind == hkPrivate) return std::string();
  // A table is filled from one source only, so the list being non-empty decides whether the number
  // is a line or a rule row.
  if (!FManualHoliday.empty()) {
    const size_t line = cell.HolidayNo;
    return line <= FManualHoliday.size() ? FManualHoliday[line - 1].Caption : std::string();
  }
  return cell.HolidayNo <= HolidayRuleCount ? HolidayRules[cell.HolidayNo - 1U].Caption : std::string();
}

std::string THoliday::GetPHolidayCaption(const RDate& Date) const {
  const RHolidayInfo cell = GetCell(Date);
  if (cell.Kind != hkPrivate) return std::string();
  const size_t index = static_cast<size_t>(cell.HolidayNo - PrivateHolidayBase);
  // The bounds test covers cells still marked after ClearPHoliday has emptied the list.
  return index < FPrivateHoliday.size() ? FPrivateHoliday[index].Caption : std::string();
}

// A private holiday hides a national one lying under it, so this is false for such a day;
// GetNationalCell sees both.
bool THoliday::IsHoliday(const RDate& Date) const {
  const RHolidayInfo cell = GetCell(Date);
  return cell.HolidayNo > 0 && cell.Kind != hkPrivate;
}

bool THoliday::IsPHoliday(const RDate& Date) const { return GetCell(Date).Kind == hkPrivate; }

namespace {

// Creates the program's holiday calendar at start and frees it at the end.
struct THolidayModule {
  // Construction loads the list but analyses no year, so it does not need TodayDate, whose
  // initialisation in Dates.cpp has no fixed order relative to this.
  THolidayModule() { GlobalHoliday = New<THoliday>(); }
  ~THolidayModule() { FreeAndNil(GlobalHoliday); }
  THolidayModule(const THolidayModule&) = delete;
  THolidayModule& operator=(const THolidayModule&) = delete;
} HolidayModule;

}  // namespace
