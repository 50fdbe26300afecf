/*
 * Turns dates into Japanese and English text. Small field routines (year, month, day, weekday,
 * week number, calendar items) take a date, a style number and a preview flag. Whole-date styles,
 * the one-line summary and the labelled list are built by calling those routines and joining the
 * results. Templates are expanded by running the same routines from a letter table, which is why
 * they share one signature. Distances between dates are computed field by field and also as a
 * plain day count. The routines keep no state of their own; holiday captions come from
 * GlobalHoliday, and the parser starts from TodayDate.
 */
#include "foundation/calendar/DateStrs.h"

#include "foundation/calendar/TimeStrs.h"

#include <cstdlib>

#include "foundation/calendar/Holidays.h"
#include "foundation/calendar/Kyurekis.h"
#include "foundation/text/Strs.h"
#include "foundation/calendar/SunRise.h"
#include "platform/system/SysUtils.h"

const std::array<const char*, 7> DateCodeWords = {"毎", "今", "永久過去", "永久未来", "開始", "終了", "設定"};

const std::array<const char*, 12> MonthNames = {"睦月", "如月", "弥生", "卯月", "皐月", "水無月",
                                                "文月", "葉月", "長月", "神無月", "霜月", "師走"};
const std::array<const char*, 12> MonthReadings = {"むつき", "きさらぎ", "やよい", "うげつ",     "さつき", "みなづき",
                                                   "ふみづき", "はづき", "ながつき", "かんなづき", "しもつき", "しわす"};
// Styles 12 and 13 of MonthToStr cut the first three letters from these names, so each must have
// at least three.
const std::array<const char*, 12> MonthEnglishNames = {"January", "February", "March",     "April",   "May",      "June",
                                                       "July",    "August",   "September", "October", "November", "December"};

const std::array<const char*, 7> WeekdayNames = {"日", "月", "火", "水", "木", "金", "土"};
const std::array<const char*, 7> WeekdayEnglishNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                        "Thursday", "Friday", "Saturday"};

const std::array<const char*, 6> RokuyoNames = {"先勝", "友引", "先負", "仏滅", "大安", "赤口"};

const std::array<const char*, 24> SolarTermNames = {"小寒", "大寒", "立春", "雨水", "啓蟄", "春分", "清明", "穀雨",
                                                    "立夏", "小満", "芒種", "夏至", "小暑", "大暑", "立秋", "処暑",
                                                    "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};

// Starts at 亥 because the index is (year - 1863) % 12, which gives 0 for 1863. Reordering this
// table means changing that base year in EtoToStr.
const std::array<const char*, 12> EtoSigns = {"亥", "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌"};
const std::array<const char*, 12> EtoReadings = {"い", "ね", "うし", "とら", "う", "たつ",
                                                 "み", "うま", "ひつじ", "さる", "とり", "いぬ"};

const std::array<const char*, 12> ZodiacNames = {"山羊", "水瓶", "魚", "牡羊", "牡牛", "双子",
                                                 "蟹",   "獅子", "乙女", "天秤", "蠍", "射手"};

// Parallel to EraLetters: the same index must mean the same era in both. A forgotten entry would
// compile and leave a null pointer at the end, which would then reach std::string.
const std::array<const char*, EraReiwa + 1> EraNames = {
    "天正", "文祿", "慶長", "元和", "寛永", "正保", "慶安", "承應", "明暦", "萬治", "寛文",
    "延寶", "天和", "貞享", "元禄", "寶永", "正徳", "亨保", "元文", "寛保", "延享", "寛延",
    "寶暦", "明和", "安永", "天明", "寛政", "享和", "文化", "文政", "天保", "弘化", "嘉永",
    "安政", "萬延", "文久", "元治", "慶應", "明治", "明治", "大正", "昭和", "平成", "令和"};
// The two 明治 entries of EraNames, at 38 and 39, differ here: "m" for the first and "M" for the
// second.
const std::array<const char*, EraReiwa + 1> EraLetters = {
    "G", "G", "G", "G", "G", "G", "G", "G", "G", "G", "G", "G", "G", "G", "G",
    "G", "G", "G", "G", "G", "G", "G", "G", "G", "G", "G", "G", "G", "G", "G",
    "G", "G", "G", "G", "G", "G", "G", "G", "m", "M", "T", "S", "H", "R"};

// The years are consecutive up to 15 and then go in steps of five, so the table is searched by
// Years and not indexed.
const std::array<RAnniversaryName, 24> AnniversaryNames = {{
    {1, "紙"},     {2, "綿"},     {3, "革"},       {4, "花"},       {5, "木"},         {6, "鉄"},
    {7, "銅"},     {8, "青銅"},   {9, "陶器"},     {10, "錫"},      {11, "鋼鉄"},       {12, "絹"},
    {13, "レース"}, {14, "象牙"},  {15, "水晶"},     {20, "磁器"},    {25, "銀"},         {30, "真珠"},
    {35, "さんご"}, {40, "ルビー"}, {45, "サファイア"}, {50, "金"},      {55, "エメラルド"}, {60, "ダイヤモンド"},
}};

namespace {

// Values shown in previews.
constexpr int32_t SampleEraYear = 99;
constexpr int32_t SampleMonth = 12;
constexpr int32_t SampleDay = 30;
constexpr int32_t SampleOrdinal = 5;
constexpr int32_t SampleWeekday = 3;
constexpr int32_t SampleMonthWeek = 5;
constexpr int32_t SampleYearWeek = 50;
// An index from 0 into EtoSigns and EtoReadings, giving 戌.
constexpr int32_t SampleEto = 11;
// A sign number from 1, unlike the neighbouring samples that index from 0; ZodiacToStr subtracts
// 1, giving 射手.
constexpr int32_t SampleZodiac = 12;
// An index from 0 into SolarTermNames, giving 寒露.
constexpr int32_t SampleSolarTerm = 18;

// The last year before the modern calendar, which has no era texts.
constexpr int32_t LastOldCalendarYear = 1872;

// The range matches the seven entries of DateCodeWords. Callers test it before FieldCodeWord, so a
// new code word needs both changed together.
bool IsFieldCode(int32_t Value) { return Value >= -7 && Value <= -1; }

// Value must have passed IsFieldCode: -1 maps to index 0 (毎) and -7 to index 6 (設定). Any other
// value would index outside the table.
std::string FieldCodeWord(int32_t Value) { return DateCodeWords[static_cast<size_t>(-Value - 1)]; }

std::string BlankPadded(int64_t Number) { return IntToText(Number, 2, 0, false, false, false); }

// A decimal integer with an optional sign and nothing around it.
bool TryDecimalToInt(const std::string& Text, int32_t& Value) {
  // Skips one leading sign so that the loop can insist on digits alone. This settles the accepted
  // form here, whatever else TryStrToInt may take.
  size_t i = !Text.empty() && (Text[0] == '+' || Text[0] == '-') ? 1 : 0;
  // Rejects an empty text and a lone sign, which the loop would otherwise let through for having
  // no characters to check.
  if (i == Text.size()) return false;
  for (; i < Text.size(); ++i)
    if (Text[i] < '0' || Text[i] > '9') return false;
  // The sign is passed on with the digits, so "-1" gives a negative value.
  return TryStrToInt(Text, Value);
}

// The era of a date of the modern calendar; false for earlier years and for a date whose fields
// hold pattern codes, which has no era.
bool ModernEraOf(const RDate& Date, uint8_t& Era, int32_t& EraYear) {
  // The year is tested first, so pattern codes, which are negative, and old years are turned away
  // before the calendar check. DateToEra is called only for a valid date from 1873 on.
  if (Date.Year <= LastOldCalendarYear || CheckDate(Date) != TDateCheck::ckValid) return false;
  DateToEra(Date, Era, EraYear);
  // Callers index EraNames and EraLetters with Era, so an index beyond the tables counts as no
  // era.
  return Era < EraNames.size();
}

bool IsMonthNumber(int32_t Month) { return Month >= 1 && Month <= 12; }

// Ordinal and weekday of a day code 33..88.
void SplitWeekdayCode(int32_t Code, int32_t& Ordinal, int32_t& Weekday) {
  // The codes form eight groups of seven, Sunday first: 33..39 give ordinal -1, 40..46 give 0,
  // 47..81 give 1 to 5, and 82..88 give 6. For example 48 is 15 past the start: 15 / 7 - 1 = 1 and
  // 15 % 7 = 1, the first Monday.
  Ordinal = (Code - 33) / 7 - 1;
  Weekday = (Code - 33) % 7;
}

// Ordinal -1 prints as this week, 0 as every week, 1 to 5 as a numbered week and 6 as the last
// one. Code 48 becomes 第1月曜.
std::string WeekdayCodeToStr(int32_t Code, bool Sample) {
  int32_t ordinal = 0;
  int32_t weekday = 0;
  SplitWeekdayCode(Code, ordinal, weekday);
  if (Sample) {
    weekday = SampleWeekday;
    // A preview replaces only the numbered ordinals; 今週, 毎週 and 最終 keep their own word.
    if (ordinal >= 1 && ordinal <= 5) ordinal = SampleOrdinal;
  }
  const std::string name = std::string(WeekdayNames[static_cast<size_t>(weekday)]) + "曜";
  if (ordinal < 0) return "今週" + name;
  if (ordinal == 0) return "毎週" + name;
  if (ordinal <= 5) return "第" + IntToStr(ordinal) + name;
  return "最終" + name;
}

// Counts from 1 January of the same year with a day offset of 1, so that 1 January itself is 1日
// and 1 February is 32日.
std::string DayOfYearToStr(const RDate& Date) { return PeriodToStr({Date.Year, 1, 1}, Date, 1, 0); }

// Sunrise or sunset at the chosen place in a time style; style 1 names which; none gives no text.
std::string SunTimeToStr(const RDate& Date, int32_t Style, bool Sunrise) {
  const RTime time = GetSunriseSunset(Date, Sunrise);
  if (IsNoTime(time)) return std::string();
  const std::string text = TimeToStrStyle(time, Style);
  return Style == 1 ? (Sunrise ? "日出 " : "日没 ") + text : text;
}

// Style 10: the facts of the day on one line.
std::string DateSummaryToStr(const RDate& Date, bool Sample) {
  // The leading date and the sun times come from Date even in a preview, and so does the day of
  // the year; the other parts receive Sample. The first call uses style 3, which does not lead
  // back here, so the mutual calls with DateToStrStyle end.
  return DateToStrStyle(Date, 3) + "　" + YearToStr(Date, 7, Sample) + "　" + EtoToStr(Date, 0, Sample) + "(" +
         EtoToStr(Date, 1, Sample) + ")年" + "　" + MonthToStr(Date, 8, Sample) + "(" + MonthToStr(Date, 9, Sample) +
         ")" + "　" + MonthToStr(Date, 11, Sample) + "　" + DateWeekdayToStr(Date, 2, Sample) + "　" +
         DateWeekdayToStr(Date, 3, Sample) + "　旧" + KyurekiToStr(Date, 1, Sample) + "　" + RokuyoToStr(Date, 0, Sample) +
         "　" + ZodiacToStr(Date, 0, Sample) + "　" + SunriseToStr(Date, 0) + "出" + "　" + SunsetToStr(Date, 0) + "没" +
         "　年" + DayOfYearToStr(Date) + "目" + WeekNoToStr(Date, 8, Sample) + "目" + "　月" +
         WeekNoToStr(Date, 3, Sample) + "目";
}

// Style 11: the facts of the day with labels, a line each.
std::string DateInformationToStr(const RDate& Date, bool Sample) {
  const std::string lines[] = {
      "西暦: " + DateToStrStyle(Date, 3),
      "元号: " + YearToStr(Date, 7, Sample),
      "月名: " + MonthToStr(Date, 10, Sample) + " " + MonthToStr(Date, 11, Sample),
      "曜日: " + DateWeekdayToStr(Date, 2, Sample) + " " + DateWeekdayToStr(Date, 3, Sample),
      "祝日: " + HolidayToStr(Date, 0, Sample),
      "旧暦: 旧" + KyurekiToStr(Date, 1, Sample),
      "六曜: " + RokuyoToStr(Date, 0, Sample),
      "干支: " + EtoToStr(Date, 2, Sample),
      "星座: " + ZodiacToStr(Date, 0, Sample),
      "日出: " + SunriseToStr(Date, 0),
      "日没: " + SunsetToStr(Date, 0),
      "通年: " + WeekNoToStr(Date, 8, Sample) + "目" + " " + DayOfYearToStr(Date) + "目",
      "通月: " + WeekNoToStr(Date, 3, Sample) + "目",
  };
  std::string result;
  // The line break goes before each line but the first, so the text has no trailing break.
  for (const std::string& line : lines) result += (result.empty() ? "" : "\r\n") + line;
  return result;
}

// Makes one ReplaceDateCode pass per letter in table order, each working on the result of the
// previous one. A text inserted by an early letter is therefore scanned again for the letters
// after it.
std::string ExpandTemplate(const std::string& Template, const RDate& Date, bool Sample) {
  struct RCode {
    char Letter;
    TDateToStrFunc Routine;
  };
  // A routine can be listed here only if it has the TDateToStrFunc signature. That is why some
  // routines take a style or preview flag they ignore.
  static constexpr RCode codes[] = {
      {'A', DateToStrStyle}, {'Y', YearToStr},      {'M', MonthToStr},     {'D', DayToStr},
      {'W', DateWeekdayToStr}, {'N', WeekNoToStr},  {'H', HolidayToStr},   {'P', PHolidayToStr},
      {'K', KyurekiToStr},   {'R', RokuyoToStr},    {'F', SolarTermToStr}, {'E', EtoToStr},
      {'S', ZodiacToStr},    {'U', SunriseToStr},   {'Z', SunsetToStr},
  };
  std::string text = Template;
  for (const RCode& code : codes) text = ReplaceDateCode(text, code.Letter, Date, Sample, code.Routine);
  return text;
}

}  // namespace

// Field texts.

std::string YearToStr(const RDate& Date, int32_t Style, bool Sample) {
  const int32_t year = Date.Year;
  // Pattern codes print their word in every style, so the styles below see real numbers only.
  if (IsFieldCode(year)) return FieldCodeWord(year);
  const std::string digits = IntToStr(year);
  switch (Style) {
    case 0: return digits;
    // Takes the third and fourth digits: 2024 gives "24". A year of one or two digits has none and
    // gives an empty text.
    case 1: return digits.size() > 2 ? digits.substr(2, 2) : std::string();
    case 2: return "'" + (digits.size() > 2 ? digits.substr(2, 2) : std::string());
    case 3: return IntToZenkaku(year);
    // The remainder is a number, so a leading zero is gone before conversion: 2005 passes 5 here,
    // while style 1 keeps "05".
    case 4: return IntToZenkaku(year % 100);
    default: break;
  }
  uint8_t era = 0;
  int32_t eraYear = 0;
  // Era styles fall back to the plain year when there is no modern era: years up to 1872, or a
  // date whose month or day does not pass CheckDate.
  if (!ModernEraOf(Date, era, eraYear)) return digits;
  // Replaces the era year but keeps the era found for Date, so a preview shows the real era name
  // or letter with 99.
  if (Sample) eraYear = SampleEraYear;
  const std::string name = EraNames[era];
  switch (Style) {
    case 5: return EraLetters[era] + IntToStr(eraYear);
    case 6: return EraLetters[era] + IntToZenkaku(eraYear);
    case 7: return name + IntToStr(eraYear) + "年";
    case 8: return name + IntToZenkaku(eraYear) + "年";
    case 9: return name + IntToKanji(eraYear) + "年";
    default: return IntToStr(eraYear);
  }
}

std::string MonthToStr(const RDate& Date, int32_t Style, bool Sample) {
  if (IsFieldCode(Date.Month)) return FieldCodeWord(Date.Month);
  const int32_t month = Sample ? SampleMonth : Date.Month;
  switch (Style) {
    case 0: return IntToStr(month);
    case 1: return BlankPadded(month);
    case 2: return TwoDigits(month);
    case 3: return IntToZenkaku(month);
    case 4: return IntToKanji(month);
    case 5: return IntToStr(month) + "月";
    case 6: return IntToZenkaku(month) + "月";
    case 7: return IntToKanji(month) + "月";
    default: break;
  }
  // Separates an unknown style, which prints a marker, from a month without a name, which prints
  // nothing. The numeric styles above have already returned, so they print even a month outside
  // 1..12 as it is.
  if (Style > 13) return "@m";
  if (!IsMonthNumber(month)) return std::string();
  const size_t i = static_cast<size_t>(month - 1);
  const std::string english = MonthEnglishNames[i];
  switch (Style) {
    case 8: return MonthNames[i];
    case 9: return MonthReadings[i];
    case 10: return std::string(MonthNames[i]) + "（" + MonthReadings[i] + "）";
    case 11: return english;
    case 12: return english.substr(0, 3);
    case 13: return english.substr(0, 3) + ".";
    default: return "@m";
  }
}

// Tries the special values first: field codes, then the single words, then the weekday codes
// 33..88. What is left is printed as a number. Style matters only for that last group, and a
// preview leaves the field codes and single words unchanged.
std::string DayToStr(const RDate& Date, int32_t Style, bool Sample) {
  const int32_t day = Date.Day;
  if (IsFieldCode(day)) return FieldCodeWord(day);
  switch (day) {
    case 32: return "末";
    case -11: return "祝";
    case -12: return "私休";
    // Ends in の because the unit word follows: DatePartsToStr with an empty separator appends 日
    // and completes 春分の日.
    case -13: return "春分の";
    case -14: return "秋分の";
    default: break;
  }
  if (day >= 33 && day <= 88) return WeekdayCodeToStr(day, Sample);
  const int32_t d = Sample ? SampleDay : day;
  switch (Style) {
    case 0: return IntToStr(d);
    case 1: return BlankPadded(d);
    case 2: return TwoDigits(d);
    case 3: return IntToZenkaku(d);
    case 4: return IntToKanji(d);
    case 5: return IntToStr(d) + "日";
    case 6: return IntToZenkaku(d) + "日";
    case 7: return IntToKanji(d) + "日";
    default: return "@d";
  }
}

std::string WeekdayToStr(int32_t Weekday, int32_t Style, bool Sample) {
  const int32_t w = Sample ? SampleWeekday : Weekday;
  // Guards both table lookups below; a weekday outside 0..6 gives an empty text. In a preview the
  // sample weekday has already replaced the argument.
  if (w < 0 || w > 6) return std::string();
  const std::string name = WeekdayNames[static_cast<size_t>(w)];
  const std::string english = WeekdayEnglishNames[static_cast<size_t>(w)];
  switch (Style) {
    case 0: return name;
    case 1: return name + "曜";
    case 2: return name + "曜日";
    case 3: return english;
    case 4: return english.substr(0, 3) + ".";
    case 5: return english.substr(0, 3);
    case 6: return english.substr(0, 2);
    case 7: return english.substr(0, 1);
    // Shifts the capital first letter to lower case, such as "Monday" to "m". The arithmetic
    // relies on the names starting with a plain capital letter.
    case 8: return std::string(1, static_cast<char>(english[0] - 'A' + 'a'));
    default: return std::string();
  }
}

std::string DateWeekdayToStr(const RDate& Date, int32_t Style, bool Sample) {
  return WeekdayToStr(WeekdayOf(Date), Style, Sample);
}

std::string WeekNoToStr(const RDate& Date, int32_t Style, bool Sample) {
  // The style range decides which count is needed, so the week of the month and the week of the
  // year are computed only when they are printed. The inner default stands for the last style of
  // its range.
  if (Style >= 0 && Style <= 5) {
    const int32_t week = Sample ? SampleMonthWeek : MonthWeekNo(Date);
    switch (Style) {
      case 0: return IntToStr(week);
      case 1: return IntToZenkaku(week);
      case 2: return IntToStr(week) + "w";
      case 3: return IntToStr(week) + "週";
      case 4: return "第" + IntToStr(week) + "週";
      default: return "第" + IntToZenkaku(week) + "週";
    }
  }
  if (Style >= 6 && Style <= 11) {
    const int32_t week = Sample ? SampleYearWeek : YearWeekNo(Date);
    switch (Style) {
      case 6: return IntToStr(week);
      case 7: return IntToStr(week) + "w";
      case 8: return IntToStr(week) + "週";
      case 9: return IntToZenkaku(week) + "週";
      case 10: return "第" + IntToStr(week) + "週";
      default: return "第" + IntToZenkaku(week) + "週";
    }
  }
  return std::string();
}

// Calendar items.

std::string HolidayToStr(const RDate& Date, int32_t, bool Sample) {
  // Answered before GlobalHoliday is read, so a preview works with no holiday object present.
  if (Sample) return "建国記念の日";
  return GlobalHoliday ? GlobalHoliday->GetHolidayCaption(Date) : std::string();
}

std::string PHolidayToStr(const RDate& Date, int32_t, bool Sample) {
  if (Sample) return "私休日の名前";
  return GlobalHoliday ? GlobalHoliday->GetPHolidayCaption(Date) : std::string();
}

std::string KyurekiToStr(const RDate& Date, int32_t Style, bool Sample) {
  bool leap = false;
  int32_t month = 0;
  int32_t day = 0;
  std::string monthText = "00";
  std::string dayText = "00";
  if (!Sample) {
    GetKyureki(DateToMJD(Date), leap, month, day);
    // Day 0 means there is no old-calendar date to print, and the text stays empty. A preview
    // skips this lookup and shows "00" for month and day with no leap mark.
    if (day == 0) return std::string();
    monthText = IntToStr(month);
    dayText = IntToStr(day);
  }
  const std::string leapMark = leap ? "閏" : "";
  switch (Style) {
    case 0: return leapMark + monthText + "/" + dayText;
    case 1: return leapMark + monthText + "月" + dayText + "日";
    case 2: return "旧" + leapMark + monthText + "月" + dayText + "日";
    default: return std::string();
  }
}

std::string RokuyoToStr(const RDate& Date, int32_t, bool Sample) {
  if (Sample) return "大安";
  const int32_t rokuyo = GetRokuyo(Date);
  // A negative result is the signal for no value and must be tested before the cast, which would
  // turn it into a huge index.
  return rokuyo < 0 ? std::string() : RokuyoNames[static_cast<size_t>(rokuyo)];
}

std::string SolarTermToStr(const RDate& Date, int32_t, bool Sample) {
  if (Sample) return SolarTermNames[SampleSolarTerm];
  // The year is handed to SolarTermDate below, so dates with pattern codes or impossible fields
  // leave first.
  if (CheckDate(Date) != TDateCheck::ckValid) return std::string();
  // Compares the date with all 24 term dates of its year until one matches. Most days match none
  // and give an empty text.
  for (int32_t k = 0; k < 24; ++k)
    if (IsSameDate(Date, SolarTermDate(Date.Year, k))) return SolarTermNames[static_cast<size_t>(k)];
  return std::string();
}

std::string EtoToStr(const RDate& Date, int32_t Style, bool Sample) {
  // Keeps the subtraction below positive, as a negative remainder would become a huge index;
  // pattern codes in the year are caught too. For 2024, 161 % 12 = 5, which is 辰.
  if (!Sample && Date.Year <= LastOldCalendarYear) return std::string();
  const size_t i = static_cast<size_t>(Sample ? SampleEto : (Date.Year - 1863) % 12);
  switch (Style) {
    case 0: return EtoSigns[i];
    case 1: return EtoReadings[i];
    case 2: return std::string(EtoSigns[i]) + "（" + EtoReadings[i] + "）";
    default: return std::string();
  }
}

std::string ZodiacToStr(const RDate& Date, int32_t, bool Sample) {
  // The first day of the next sign, by month.
  static constexpr int32_t nextSignDay[12] = {21, 20, 21, 21, 22, 22, 24, 24, 24, 24, 23, 23};
  int32_t sign = SampleZodiac;
  if (!Sample) {
    if (!IsMonthNumber(Date.Month)) return std::string();
    sign = Date.Month;
    // A month starts in the sign of its own number and moves to the next on the listed day. 20
    // January stays at sign 1 (山羊) and 21 January becomes 2 (水瓶). From 23 December, 12 % 12 + 1
    // wraps back to 1.
    if (Date.Day >= nextSignDay[Date.Month - 1]) sign = sign % 12 + 1;
  }
  return std::string(ZodiacNames[static_cast<size_t>(sign - 1)]) + "座";
}

std::string SunriseToStr(const RDate& Date, int32_t Style, bool) { return SunTimeToStr(Date, Style, true); }

std::string SunsetToStr(const RDate& Date, int32_t Style, bool) { return SunTimeToStr(Date, Style, false); }

// Whole dates.

std::string DatePartsToStr(const RDate& Date, const std::string& Separator, int32_t YearStyle, int32_t MonthStyle,
                           int32_t DayStyle, int32_t WeekdayStyle) {
  std::string result;
  if (YearStyle >= 0) {
    result += YearToStr(Date, YearStyle);
    // Without a separator, 年 is added only for styles up to 6, since era styles 7 to 9 bring their
    // own.
    if (!Separator.empty())
      result += Separator;
    else if (YearStyle <= 6)
      result += "年";
  }
  // The unit words 月 and, below, 日 are added here, so with an empty separator the month and day
  // styles should be ones that do not already end in them (0 to 4). Otherwise the word is printed
  // twice.
  if (MonthStyle >= 0) result += MonthToStr(Date, MonthStyle) + (Separator.empty() ? "月" : Separator);
  if (DayStyle >= 0) result += DayToStr(Date, DayStyle) + (Separator.empty() ? "日" : "");
  if (WeekdayStyle == 0)
    result += "(" + DateWeekdayToStr(Date, 0) + ")";
  else if (WeekdayStyle != -1)
    result += " " + DateWeekdayToStr(Date, WeekdayStyle);
  return result;
}

std::string DateToStrStyle(const RDate& Date, int32_t Style, bool Sample) {
  switch (Style) {
    // A fixed eight-digit form for four-digit years, such as "20240503". It takes no preview
    // values even when Sample is set.
    case -2: return YearToStr(Date, 0) + MonthToStr(Date, 2) + DayToStr(Date, 2);
    case -1: return YearToStr(Date, 0, Sample) + "/" + MonthToStr(Date, 2, Sample) + "/" + DayToStr(Date, 2, Sample);
    // Styles 0 to 4 print the fields of Date with or without Sample, so a preview relies on being
    // given SampleDate.
    case 0: return DatePartsToStr(Date, "/", 0, 0, 0, -1);
    case 1: return DatePartsToStr(Date, "/", 2, 0, 0, -1);
    case 2: return DatePartsToStr(Date, "/", 6, 0, 0, -1);
    case 3: return DatePartsToStr(Date, "", 0, 0, 0, -1);
    case 4: return DatePartsToStr(Date, "", 8, 0, 0, -1);
    // Styles 5 to 9 add a weekday to one of the styles 0 to 4. Only the weekday follows Sample, so
    // SampleDate in style 5 prints 2000/12/31(Wednesday).
    case 5: return DateToStrStyle(Date, 0) + "(" + DateWeekdayToStr(Date, 3, Sample) + ")";
    case 6: return DateToStrStyle(Date, 1) + "(" + DateWeekdayToStr(Date, 5, Sample) + ")";
    case 7: return DateToStrStyle(Date, 2) + "(" + DateWeekdayToStr(Date, 5, Sample) + ")";
    case 8: return DateToStrStyle(Date, 3) + "（" + DateWeekdayToStr(Date, 0, Sample) + "）";
    case 9: return DateToStrStyle(Date, 4) + "（" + DateWeekdayToStr(Date, 0, Sample) + "）";
    case 10: return DateSummaryToStr(Date, Sample);
    case 11: return DateInformationToStr(Date, Sample);
    default: return "（なし）";
  }
}

std::string MonthDayToStr(const RDate& Date, int32_t Style) {
  // The same style number serves both fields. Styles 0 to 4 are bare numbers and need the slash,
  // while 5 to 7 carry 月 and 日. Day styles end at 7, so higher numbers print the "@d" marker for
  // an ordinary day.
  return MonthToStr(Date, Style) + (Style <= 4 ? "/" : "") + DayToStr(Date, Style);
}

std::string DateItemToStr(int32_t Kind, const RDate& Date) {
  switch (Kind) {
    case 1: return DateToStrStyle(Date, 0);
    case 2: return YearToStr(Date, 0);
    case 3: return MonthToStr(Date, 0);
    case 4: return DayToStr(Date, 0);
    case 5: return DateWeekdayToStr(Date, 2);
    case 6: return WeekNoToStr(Date, 10);
    case 7: return HolidayToStr(Date, 0);
    case 8: return PHolidayToStr(Date, 0);
    case 9: return KyurekiToStr(Date, 2);
    case 10: return RokuyoToStr(Date, 0);
    case 11: return SolarTermToStr(Date, 0);
    case 12: return EtoToStr(Date, 2);
    case 13: return ZodiacToStr(Date, 0);
    // Kinds 14 and 15 use style 1 because it is the time style that SunTimeToStr prefixes with 日出
    // or 日没.
    case 14: return SunriseToStr(Date, 1);
    case 15: return SunsetToStr(Date, 1);
    case 16: return "年 " + DayOfYearToStr(Date) + "目";
    case 17: return "年 " + WeekNoToStr(Date, 8) + "目";
    default: return std::string();
  }
}

// Templates.

std::string ReplaceDateCode(const std::string& Text, char Letter, const RDate& Date, bool Sample, TDateToStrFunc Routine) {
  const std::string head = std::string("%") + Letter;
  // PosText counts from 1 and gives 0 when the code is absent, hence the - 1 when the position is
  // used as an index below.
  const int32_t pos = PosText(head, Text);
  if (pos == 0) return Text;
  // Takes up to two characters after the letter. At the end of the text substr gives fewer or
  // none, which simply means no style.
  const std::string digits = Text.substr(static_cast<size_t>(pos - 1) + head.size(), 2);
  int32_t style = 0;
  std::string code = head;
  // The characters belong to the code only if they form a number of 0 or more. "%Y07" is replaced
  // whole in style 7. In "%Y-12" the "-1" reads as negative, so "%Y" is replaced in style 0 and
  // "-12" stays as text.
  if (TryDecimalToInt(digits, style) && style >= 0)
    code += digits;
  else
    style = 0;
  return ReplaceAll(Text, code, Routine(Date, style, Sample));
}

std::string ExpandDateTemplate(const std::string& Template, const RDate& Date) {
  return ExpandTemplate(Template, Date, false);
}

std::string ExpandDateTemplateSample(const std::string& Template) { return ExpandTemplate(Template, SampleDate, true); }

// Distances, offsets and anniversaries.

int32_t DaysOfPrevMonth(int32_t Year, int32_t Month) { return Month == 1 ? 31 : DaysInMonthOf(Year, Month - 1); }

// Subtracts field by field and borrows as in long subtraction: a month from the year, then days
// from the month. From 2020/5/20 to 2024/5/10 this gives 4 years and 12 months, then 3 years and
// 11 months once the day borrows, with 30 + 10 - 20 = 20 days. Style 3 prints 3年11ヶ月と20日.
std::string PeriodToStr(const RDate& FromDate, const RDate& ToDate, int32_t DayOffset, int32_t Style) {
  int32_t years = ToDate.Year - FromDate.Year;
  int32_t months = 0;
  int32_t days = 0;
  if (FromDate.Month < ToDate.Month) {
    months = ToDate.Month - FromDate.Month;
  } else if (FromDate.Month == ToDate.Month) {
    // With equal months and an earlier day, 12 is provisional: the day borrow below takes one year
    // and one month, leaving 11.
    months = ToDate.Day < FromDate.Day ? 12 : 0;
  } else {
    --years;
    months = ToDate.Month - FromDate.Month + 12;
  }
  if (ToDate.Day < FromDate.Day) {
    if (FromDate.Month == ToDate.Month) --years;
    --months;
    const int32_t c = DaysOfPrevMonth(ToDate.Year, ToDate.Month);
    // If the previous month is shorter than the starting day, counting from that day would go
    // negative: 31 January to 1 March 2023 would give 28 + 1 - 31 = -2. The days are then counted
    // from the start of the target month, giving 1ヶ月と1日.
    days = c < FromDate.Day ? ToDate.Day : c + ToDate.Day - FromDate.Day;
  } else {
    days = ToDate.Day - FromDate.Day;
  }
  // Taken from the day numbers of both dates, independent of the borrowing above, and widened to
  // 64 bits before adding.
  const int64_t total = static_cast<int64_t>(DateToMJD(ToDate)) + DayOffset - DateToMJD(FromDate);
  const std::string totalText = "（" + IntToStr(total) + "日）";

  std::string yearMonths = years > 0 ? IntToStr(years) + "年" : "";
  if (months > 0) yearMonths += IntToStr(months) + "ヶ月";
  std::string full = yearMonths;
  // と joins the days to a year or month part, so a span of days alone starts directly with the
  // number.
  if (days > 0) full += (years > 0 || months > 0 ? "と" : "") + IntToStr(static_cast<int64_t>(DayOffset) + days) + "日";

  switch (Style) {
    case 0: return IntToStr(total) + "日";
    case 1: return IntToStr(static_cast<int64_t>(years) * 12 + months) + "ヶ月";
    case 2: return IntToStr(years) + "年";
    case 3: return full;
    case 4: return yearMonths;
    case 5: return full + totalText;
    case 6: return yearMonths + totalText;
    case 7: return (years > 0 ? IntToStr(years) + "年" : "") + totalText;
    default: return std::string();
  }
}

std::string UntilDateToStr(const RDate& FromDate, const RDate& ToDate) {
  const bool earlierYear = FromDate.Year < ToDate.Year;
  std::string result;
  // Day 0 in FromDate forces the year and month to be printed, as nothing can then be left out.
  // Otherwise, within the same month only the day remains, as in 20日まで.
  if (earlierYear || FromDate.Day == 0) result += IntToStr(ToDate.Year) + "年";
  if (earlierYear || FromDate.Month < ToDate.Month || FromDate.Day == 0) result += IntToStr(ToDate.Month) + "月";
  return result + IntToStr(ToDate.Day) + "日まで";
}

std::string RangeDistanceToStr(const RDate& Date, const TDateRange* Range, int32_t Style) {
  if (!Range) return std::string();
  // The earlier date goes first in both calls, as PeriodToStr requires. StartDate and EndDate
  // themselves count as inside the range and give an empty text.
  if (CompareDates(Date, Range->StartDate) < 0) return "まであと" + PeriodToStr(Date, Range->StartDate, 0, Style);
  if (CompareDates(Range->EndDate, Date) < 0) return "から" + PeriodToStr(Range->EndDate, Date, 0, Style) + "経過";
  return std::string();
}

std::string DateOffsetToStr(const RDate& Offset) {
  struct RPart {
    int32_t Count;
    const char* Unit;
  };
  const RPart parts[] = {{Offset.Year, "年"}, {Offset.Month, "ヶ月"}, {Offset.Day, "日"}};
  std::string result;
  for (const RPart& part : parts) {
    // The fields of Offset are signed counts, not a calendar date; zero parts are skipped, so an
    // all-zero offset gives an empty text.
    if (part.Count == 0) continue;
    if (!result.empty()) result += "の";
    // The direction is written as 前 or 後, so the number is printed without its sign. Widening
    // first keeps the absolute value defined for the smallest 32-bit count.
    result += IntToStr(std::llabs(static_cast<int64_t>(part.Count))) + part.Unit + (part.Count < 0 ? "前" : "後");
  }
  return result;
}

std::string WeddingAnniversaryToStr(int32_t Years) {
  // A year not in the table, such as 16, gives an empty text; 25 gives 銀婚式.
  for (const RAnniversaryName& a : AnniversaryNames)
    if (a.Years == Years) return std::string(a.Name) + "婚式";
  return std::string();
}

std::string SchoolGradeToStr(int32_t Age) {
  // Age 6 is the first of six primary grades and age 12 the first of three middle-school grades.
  // Ages outside 6..14 give an empty text.
  if (Age >= 6 && Age <= 11) return "小学" + IntToStr(Age - 5) + "年生";
  if (Age >= 12 && Age <= 14) return "中学" + IntToStr(Age - 11) + "年生";
  return std::string();
}

// Parsing.

RDate StrToDateEx(const std::string& Text) {
  // TodayDate is the answer for an empty text only. For other texts all three fields are
  // overwritten or the exception is thrown, so no part of today's date mixes into a parsed one.
  RDate result = TodayDate;
  if (Text.empty()) return result;
  const size_t first = Text.find('/');
  const size_t second = first == std::string::npos ? std::string::npos : Text.find('/', first + 1);
  const std::string year = Text.substr(0, first);
  // If the second slash is absent, the length wraps to a huge count and substr takes the rest. The
  // empty day then makes the parse fail.
  const std::string month = first == std::string::npos ? std::string() : Text.substr(first + 1, second - first - 1);
  const std::string day = second == std::string::npos ? std::string() : Text.substr(second + 1);
  // Fields may carry a sign, so pattern codes such as "-1/5/3" can be read. Spaces and further
  // slashes fail: "2024/5/3/1" leaves "3/1" as the day.
  if (!TryDecimalToInt(year, result.Year) || !TryDecimalToInt(month, result.Month) || !TryDecimalToInt(day, result.Day))
    throw EDateToStrError("\"" + Text + "\" を日付に変換することができませんでした");
  return result;
}
