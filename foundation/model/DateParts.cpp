#include "foundation/model/DateParts.h"

#include <algorithm>
#include <array>
#include <limits>

#include "foundation/model/DataLists.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

namespace {

// Fields of a date by number: 0 year, 1 month, 2 day.
int32_t& FieldOf(RDate& Date, int Field) { return Field == 0 ? Date.Year : (Field == 1 ? Date.Month : Date.Day); }
int32_t FieldOf(const RDate& Date, int Field) { return Field == 0 ? Date.Year : (Field == 1 ? Date.Month : Date.Day); }

// Texts of the codes that year, month and day share.
struct RCodeText {
  int32_t Code;
  const char* Text;
};
constexpr std::array<RCodeText, 7> CommonCodeTexts{{
    {dcEvery, "0"}, {dcToday, "*"}, {dcFirst, "<"}, {dcLast, ">"}, {dcRangeStart, "["}, {dcRangeEnd, "]"}, {dcUnset, "?"},
}};
// Texts of the codes of the day alone, as written; they are read in any letter case.
constexpr std::array<RCodeText, 8> DayCodeTexts{{
    {dcMonthEnd, "_"}, {dcUnsetWeekly, "?w"}, {dcUnsetNth, "?n"}, {dcUnsetLast, "?b"},
    {dcHoliday, "Hd"}, {dcPHoliday, "Ph"}, {dcVernalEquinox, "Sd"}, {dcAutumnalEquinox, "Ad"},
}};

constexpr std::array<const char*, 7> WeekdayLetters{{"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"}};

// Era letters of the modern eras, by era index from 明治; an era year is read by adding the year
// before its first year.
constexpr std::array<char, 5> EraLetters{{'M', 'T', 'S', 'H', 'R'}};
// The last year an era year may stand for.
constexpr int64_t MaxEraWesternYear = 9999;

const char* CodeText(int32_t Code) {
  for (const RCodeText& c : CommonCodeTexts)
    if (c.Code == Code) return c.Code == dcEvery ? "" : c.Text;
  return nullptr;
}

// Every shared code is one character.
static_assert(std::all_of(CommonCodeTexts.begin(), CommonCodeTexts.end(),
                          [](const RCodeText& C) { return C.Text[0] != 0 && C.Text[1] == 0; }));

bool ReadCode(const std::string& Upper, int32_t& Code) {
  if (Upper.size() != 1) return false;
  for (const RCodeText& c : CommonCodeTexts)
    if (Upper[0] == c.Text[0]) return Code = c.Code, true;
  return false;
}

// The texts of Texts in capitals, made once.
template <size_t N>
std::array<std::string, N> UpperTexts(const std::array<const char*, N>& Texts) {
  std::array<std::string, N> upper;
  for (size_t i = 0; i < N; ++i) upper[i] = UpperCase(Texts[i]);
  return upper;
}

bool ReadDayCode(const std::string& Upper, int32_t& Code) {
  static const std::array<std::string, DayCodeTexts.size()> upper = [] {
    std::array<const char*, DayCodeTexts.size()> texts{};
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = DayCodeTexts[i].Text;
    return UpperTexts(texts);
  }();
  for (size_t i = 0; i < upper.size(); ++i)
    if (Upper == upper[i]) return Code = DayCodeTexts[i].Code, true;
  return false;
}

std::string StepText(int32_t Step) {
  const std::string s = "^";
  if (Step == MaxDateStep) return s + "_";
  if (Step % 7 != 0) return Step == 1 ? s : s + IntToStr(Step);
  const int32_t weeks = Step / 7;
  return s + (weeks == 1 ? "" : (weeks == -1 ? "-" : IntToStr(weeks))) + "w";
}

[[noreturn]] void RaiseFieldError(const std::string& Head, const std::string& Text, const std::string& Tail = "") {
  throw EConvertError(Head + " \"" + Text + "\" が間違っています。" + Tail);
}

std::string FieldHead(int Field) {
  static const char* const Heads[3] = {"年の部分", "月の部分", "日の部分"};
  return Heads[Field];
}

// Splits year, month and day texts: a day alone, month/day or year/month/day.
std::array<std::string, 3> SplitFields(const std::string& S) {
  std::array<std::string, 3> fields;
  const size_t slash = S.find('/');
  if (slash == std::string::npos) {
    fields[2] = S;
    return fields;
  }
  fields[1] = S.substr(0, slash);
  fields[2] = S.substr(slash + 1);
  const size_t second = fields[2].find('/');
  if (second != std::string::npos) {
    fields[0] = fields[1];
    fields[1] = fields[2].substr(0, second);
    fields[2] = fields[2].substr(second + 1);
  }
  return fields;
}

// Cuts the step ("^" to the end) off a field text: an empty count or "+" is 1, "-" is -1, "_" the
// largest step, a trailing "w" counts weeks.
bool CutStep(std::string& Text, int32_t& Step) {
  const size_t caret = Text.find('^');
  if (caret == std::string::npos) return true;
  std::string count = Text.substr(caret + 1);
  Text.erase(caret);
  const bool weeks = !count.empty() && (count.back() == 'w' || count.back() == 'W');
  if (weeks) count.pop_back();
  int64_t value = 0;
  int32_t n = 0;
  if (count.empty() || count == "+") value = 1;
  else if (count == "-") value = -1;
  else if (count == "_") value = MaxDateStep;
  else if (TryStrToInt(count, n)) value = n;
  else return false;
  if (weeks) value *= 7;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
  Step = static_cast<int32_t>(value);
  return true;
}

// Cuts the offset off a field text: it starts at the first "+" after the first character, or else
// at the first "-" after it; a sign in front belongs to the value.
bool CutOffset(std::string& Text, int32_t& Offset) {
  size_t sign = Text.find('+', 1);
  if (sign == std::string::npos) sign = Text.find('-', 1);
  if (sign == std::string::npos || Text.empty()) return true;
  if (!TryStrToInt(Text.substr(sign), Offset)) return false;
  Text.erase(sign);
  return true;
}

// The letter and the era year of a year written with an era, or 0 when it has none.
char EraLetterOf(const RDate& Date, int32_t& EraYear) {
  const bool realDate = Date.Month >= 1 && Date.Month <= 12 && Date.Day >= 1 && Date.Day <= 31;
  if (!realDate) return 0;
  uint8_t era = 0;
  int32_t year = 0;
  DateToEra(Date, era, year);
  // Index 38 is 明治 before the modern calendar, whose era year is still the Western year.
  if (era == EraMeiji - 1) era = EraMeiji;
  if (era < EraMeiji || era > EraReiwa) return 0;
  EraYear = Date.Year - EraToYear(era, 0);
  return EraLetters[era - EraMeiji];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TPartsChange

TPartsChange& TPartsChange::operator=(TNotifyEvent Event) {
  Reset();
  if (Event) FValue = reinterpret_cast<uintptr_t>(new TNotifyEvent(std::move(Event)));
  return *this;
}

void TPartsChange::SetOwner(TDataItem* Owner) {
  Reset();
  if (Owner) FValue = reinterpret_cast<uintptr_t>(Owner) | 1;
}

void TPartsChange::operator()(TObject* Sender) const {
  if (FValue & 1)
    reinterpret_cast<TDataItem*>(FValue & ~uintptr_t{1})->Changed(-1);
  else if (FValue)
    (*reinterpret_cast<const TNotifyEvent*>(FValue))(Sender);
}

void TPartsChange::Reset() {
  if (FValue != 0 && (FValue & 1) == 0) delete reinterpret_cast<TNotifyEvent*>(FValue);
  FValue = 0;
}

// ---------------------------------------------------------------------------------------------
// TDateParts

TDateParts::TDateParts() { Clear(); }

void TDateParts::Clear() {
  FDate = NoDate;
  FShift.reset();
  FIsRelative = false;
  FIsGengo = false;
}

void TDateParts::PutShift(const RDate& Icmt, const RDate& Step) {
  if (Icmt == NoDate && Step == NoDate) {
    FShift.reset();
    return;
  }
  if (!FShift) FShift = std::make_unique<RShift>();
  FShift->Icmt = Icmt;
  FShift->Step = Step;
}

bool TDateParts::Equals(const TDateParts* Value) const {
  return Value && FDate == Value->FDate && Icmt() == Value->Icmt() && Step() == Value->Step() &&
         FIsRelative == Value->FIsRelative && FIsGengo == Value->FIsGengo;
}

void TDateParts::Assign(const TDateParts* Source) {
  if (!Source) return;
  FDate = Source->FDate;
  PutShift(Source->Icmt(), Source->Step());
  FIsGengo = Source->FIsGengo;
  FIsRelative = Source->FIsRelative;
  FIsEnd = Source->FIsEnd;
  DoChange();
}

void TDateParts::Merge(const TDateParts* Value) {
  if (!Value) return;
  // Book defaults fill only what the line left open: an item's own year, month, day, offset or step
  // is never replaced (nothing strips dates before a save, so a replaced field would be written).
  for (int f = 0; f < 3; ++f)
    if (FieldOf(FDate, f) == dcUnset) FieldOf(FDate, f) = FieldOf(Value->FDate, f);
  PutShift(GetIsIcmt() ? Icmt() : Value->Icmt(), GetIsStep() ? Step() : Value->Step());
  DoChange();
}

bool TDateParts::MergeKeeps(const TDateParts* Value) const {
  if (!Value) return true;
  for (int f = 0; f < 3; ++f)
    if (FieldOf(FDate, f) == dcUnset && FieldOf(Value->FDate, f) != dcUnset) return false;
  return (GetIsIcmt() || !Value->GetIsIcmt()) && (GetIsStep() || !Value->GetIsStep());
}

void TDateParts::DisMerge(const TDateParts* Value) {
  if (!Value) return;
  PutShift(GetIsIcmt() && Icmt() == Value->Icmt() ? NoDate : Icmt(),
           GetIsStep() && Step() == Value->Step() ? NoDate : Step());
}

void TDateParts::ReflectCustDate(const RDate& CustDate) {
  // A relative pattern holds counts of years, months and days: a distance of -7 days is no
  // placeholder, whatever the code of the same value means in a date.
  if (FIsRelative) return;
  if (FDate.Year == dcUnset) FDate.Year = CustDate.Year;
  if (FDate.Month == dcUnset) FDate.Month = CustDate.Month;
  const int32_t weekday = WeekdayOf(CustDate);
  switch (FDate.Day) {
    case dcUnset: FDate.Day = CustDate.Day; break;
    case dcUnsetWeekly: FDate.Day = EncodeWeekdayCode(woEveryWeek, weekday); break;
    // The chosen date is the n-th of its weekday in its month.
    case dcUnsetNth: FDate.Day = EncodeWeekdayCode(MonthWeekdayNo(CustDate), weekday); break;
    case dcUnsetLast: FDate.Day = EncodeWeekdayCode(woLast, weekday); break;
    default: break;
  }
}

void TDateParts::SetDate(const RDate& Value) {
  FDate = Value;
  DoChange();
}

void TDateParts::SetIcmt(const RDate& Value) {
  PutShift(Value, Step());
  DoChange();
}

void TDateParts::SetStep(const RDate& Value) {
  PutShift(Icmt(), Value);
  DoChange();
}

void TDateParts::SetIsGengo(bool Value) {
  FIsGengo = Value;
  DoChange();
}

void TDateParts::SetIsRelative(bool Value) {
  if (Value == FIsRelative) return;
  Clear();
  FIsRelative = Value;
  if (!Value) SetDate(EveryDate);
  DoChange();
}

void TDateParts::DoChange() {
  if (OnChange) OnChange(this);
}

// Writing.

// The step follows on every field that has one, an "every" field too: a step on the blank end of a
// range makes the end repeat on its own.
std::string TDateParts::TailText(int32_t Field, std::string Base) const {
  if (FieldOf(Icmt(), Field) != 0) {
    if (Base.empty()) Base = "0";
    Base += Signed(FieldOf(Icmt(), Field));
  }
  if (FieldOf(Step(), Field) != 0) Base += StepText(FieldOf(Step(), Field));
  return Base;
}

// A count is signed when it comes first, so that the text reads as relative; a count of 0 is
// always written "+0", because a bare "0" reads as the every-code.
std::string TDateParts::RelativeFieldText(int32_t Field, bool First) const {
  const int32_t count = FieldOf(FDate, Field);
  return TailText(Field, First || count == 0 ? Signed(count) : IntToStr(count));
}

std::string TDateParts::YearText() const {
  const int32_t year = FDate.Year;
  std::string base;
  int32_t eraYear = 0;
  if (const char* code = CodeText(year)) base = code;
  else if (const char letter = FIsGengo ? EraLetterOf(FDate, eraYear) : 0) base = letter + IntToStr(eraYear);
  else base = IntToStr(year);
  return TailText(0, base);
}

std::string TDateParts::MonthText() const {
  const char* code = CodeText(FDate.Month);
  return TailText(1, code ? code : IntToStr(FDate.Month));
}

std::string TDateParts::DayText() const {
  const int32_t day = FDate.Day;
  std::string base;
  if (day == dcEvery) {
    base = FDate.Year == dcEvery && FDate.Month == dcEvery ? "0" : "";
  } else if (const char* code = CodeText(day)) {
    base = code;
  } else if (day >= dcFirstWeekday && day <= dcLastWeekday) {
    int32_t ordinal = 0;
    int32_t weekday = 0;
    DecodeWeekdayCode(day, ordinal, weekday);
    base = WeekdayLetters[static_cast<size_t>(weekday)];
    if (ordinal == woThisWeek) base += "*";
    else if (ordinal == woLast) base += "_";
    else if (ordinal != woEveryWeek) base += IntToStr(ordinal);
  } else {
    base = IntToStr(day);
    for (const RCodeText& c : DayCodeTexts)
      if (c.Code == day) base = c.Text;
  }
  return TailText(2, base);
}

std::string TDateParts::GetText() const {
  // The empty pattern reads from the empty text only: "0" would read as the every-code.
  if (!FIsRelative && FDate == NoDate && !FShift) return std::string();
  std::array<std::string, 3> parts;
  if (FIsRelative) {
    bool first = true;
    for (int f = 0; f < 3; ++f) {
      if (FieldOf(FDate, f) == 0 && FieldOf(Icmt(), f) == 0 && FieldOf(Step(), f) == 0) continue;
      parts[f] = RelativeFieldText(f, first);
      first = false;
    }
  } else {
    parts = {YearText(), MonthText(), DayText()};
  }
  std::string s;
  if (!parts[0].empty()) s = parts[0] + "/";
  s += parts[1];
  if (!parts[0].empty() || !parts[1].empty()) s += "/";
  s += parts[2];
  if (FIsRelative && s.empty()) s = "+0";
  return s;
}

// Reading.

bool TDateParts::ReadPlainText(const std::string& S) {
  int32_t values[3];
  int count = 0;
  size_t pos = 0;
  for (;;) {
    // A field of 0 is a code or a fault, and a year of ten digits no plain year: the general
    // reading takes them.
    if (count == 3 || !ReadDigitRun(S, pos, 9, values[count]) || values[count] == 0) return false;
    ++count;
    if (pos == S.size()) break;
    if (S[pos++] != '/') return false;
  }
  RDate date = EveryDate;
  date.Day = values[count - 1];
  if (date.Day > 31) return false;
  if (count >= 2) {
    date.Month = values[count - 2];
    if (date.Month > 12) return false;
  }
  if (count == 3) {
    date.Year = values[0];
    if (date.Year <= 99) date.Year += TodayDate.Year - TodayDate.Year % 100;
  }
  Clear();
  FDate = date;
  return true;
}

void CheckDateTextBytes(const std::string& Text) {
  for (const char c : Text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) continue;
    static constexpr char Digits[] = "0123456789ABCDEF";
    throw EConvertError(std::string("文字コード 0x") + Digits[byte >> 4] + Digits[byte & 15] + " は使えません。");
  }
}

void TDateParts::SetText(const std::string& S) {
  CheckDateTextBytes(S);
  if (ReadPlainText(S)) {
    DoChange();
    return;
  }
  Clear();
  if (S.empty()) return;
  FIsRelative = S[0] == '+' || S[0] == '-';
  if (!FIsRelative) FDate = EveryDate;
  const std::array<std::string, 3> fieldTexts = SplitFields(S);
  std::array<std::string, 3> texts = fieldTexts;
  // The fields read before a fault keep their values.
  RDate step = NoDate;
  RDate icmt = NoDate;
  for (int f = 0; f < 3; ++f) {
    const bool read = CutStep(texts[f], FieldOf(step, f));
    PutShift(icmt, step);
    if (!read) RaiseFieldError(std::string("隔") + DateUnitNames[f], fieldTexts[f]);
  }
  // A text whose offset cannot be read is left as it was, for the message.
  for (int f = 0; f < 3; ++f) {
    const bool read = CutOffset(texts[f], FieldOf(icmt, f));
    PutShift(icmt, step);
    if (!read) RaiseFieldError(std::string("加減") + DateUnitNames[f], texts[f]);
  }
  ReadYear(texts[0], fieldTexts[0]);
  ReadMonth(texts[1], fieldTexts[1]);
  ReadDay(texts[2], fieldTexts[2]);
  // An era is written for a real date only: on a pattern of codes its year is a plain year.
  int32_t eraYear = 0;
  if (FIsGengo && !EraLetterOf(FDate, eraYear)) FIsGengo = false;
  DoChange();
}

void TDateParts::ReadYear(const std::string& Base, const std::string& FieldText) {
  if (Base.empty()) return;
  const std::string upper = UpperCase(Base);
  if (ReadCode(upper, FDate.Year)) return;
  int32_t year = 0;
  const size_t letter = std::string(EraLetters.data(), EraLetters.size()).find(upper[0]);
  if (letter != std::string::npos) {
    FIsGengo = true;
    if (!TryStrToInt(Base.substr(1), year)) RaiseFieldError(FieldHead(0), FieldText);
    // An era year gives a year of the calendar; one before or past it (or one that would not
    // even fit the year's number) is a fault of the text, as is a year that would read as a code.
    const int64_t western = int64_t{year} + EraToYear(static_cast<uint8_t>(EraMeiji + letter), 0);
    if (western < 1 || western > MaxEraWesternYear) RaiseFieldError(FieldHead(0), FieldText);
    FDate.Year = static_cast<int32_t>(western);
    return;
  }
  // Year 0 has no text of its own ("0" is every year): "00" and the like are refused.
  if (!TryStrToInt(Base, year) || (!FIsRelative && year == 0)) RaiseFieldError(FieldHead(0), FieldText);
  if (!FIsRelative && year >= 1 && year <= 99) year += TodayDate.Year - TodayDate.Year % 100;
  FDate.Year = year;
}

void TDateParts::ReadMonth(const std::string& Base, const std::string& FieldText) {
  if (Base.empty()) return;
  if (ReadCode(Base, FDate.Month)) return;
  int32_t month = 0;
  if (!TryStrToInt(Base, month) || (!FIsRelative && (month < 1 || month > 12))) RaiseFieldError(FieldHead(1), FieldText);
  FDate.Month = month;
}

void TDateParts::ReadDay(const std::string& Base, const std::string& FieldText) {
  if (Base.empty()) return;
  const std::string upper = UpperCase(Base);
  if (ReadCode(upper, FDate.Day) || ReadDayCode(upper, FDate.Day)) return;
  const char c = Base[0];
  int32_t day = 0;
  if (c == '+' || c == '-' || (c >= '0' && c <= '9')) {
    if (!TryStrToInt(Base, day) || (!FIsRelative && (day < 1 || day > 31)))
      RaiseFieldError(FieldHead(2), FieldText, "(1)");
    FDate.Day = day;
    return;
  }
  static const std::array<std::string, WeekdayLetters.size()> upperWeekdays = UpperTexts(WeekdayLetters);
  const std::string head = upper.substr(0, 2);
  int32_t weekday = 0;
  while (weekday < 7 && upperWeekdays[static_cast<size_t>(weekday)] != head) ++weekday;
  if (weekday == 7) RaiseFieldError(FieldHead(2), FieldText, "(2)");
  const std::string rest = Base.substr(std::min<size_t>(2, Base.size()));
  int32_t ordinal = woEveryWeek;
  if (rest == "*") ordinal = woThisWeek;
  else if (rest == "_") ordinal = woLast;
  else if (!rest.empty() && (!TryStrToInt(rest, ordinal) || ordinal < 0 || ordinal > 5))
    RaiseFieldError(FieldHead(2), FieldText, "(3)");
  FDate.Day = EncodeWeekdayCode(ordinal, weekday);
}
