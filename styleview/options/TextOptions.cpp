/*
 * Ties the fields of text and date options to the names and defaults they are stored with, and
 * supplies the built-in settings of date parts. The value tables form a chain, date on text on
 * layout, so a date part carries the values of all three. The preset rows are put together once,
 * from a written-out list and two helpers for groups of labels that recur among the styles. Apart
 * from that, a date part picks the text colour of a day from its holiday, Sunday and Saturday
 * settings.
 */
#include "styleview/options/TextOptions.h"

#include "platform/system/SysUtils.h"

// ---------------------------------------------------------------------------------------------
// TTextOption

const TOptionValueTableOf<TTextOption>& TTextOption::ValueTable() {
  // Built at the first call and kept for the rest of the run. The default of a plain value repeats
  // the initialiser of its member in the class, such as true for Transparent or 270 for
  // VerticalAngle, so a change to one needs the same change to the other. AntiArius also names a
  // check function, CheckAntiArius.
  static const TOptionValueTableOf<TTextOption> table(
      TLayoutOption::ValueTable(),
      {
          {"Caption", &TTextOption::FCaption, std::string()},
          {"Transparent", &TTextOption::FTransparent, true},
          {"AntiArius", &TTextOption::FAntiArius, 1, CheckAntiArius},
          {"Vertical", &TTextOption::FVertical, false},
          {"VerticalAngle", &TTextOption::FVerticalAngle, 270},
          {"Return", &TTextOption::FReturn, false},
          {"FontSizeAuto", &TTextOption::FFontSizeAuto, true},
          {"LevelAlignment", &TTextOption::FLevelAlignment, 0},
          {"VerticalAlignment", &TTextOption::FVerticalAlignment, 0},
          {"ColumnSpace", &TTextOption::FColumnSpace, 0},
          {"LineSpace", &TTextOption::FLineSpace, 0},
          {"View", &TTextOption::FViewInfo, RViewInfo{1, "Tahoma", 12, feNormal, 1, 0, 0x445550, 0xFFFFFF, 0xC0C0C0}},
      });
  return table;
}

// ---------------------------------------------------------------------------------------------
// TDateOption

const TOptionValueTableOf<TDateOption>& TDateOption::ValueTable() {
  // Date goes through a pair of functions instead of a member pointer, because it is held as an
  // RDate but stored as text. The colours of Saturday, Sunday and Holiday are used by
  // GetDayTextColor, and only while the info in question can be viewed.
  static const TOptionValueTableOf<TDateOption> table(
      TTextOption::ValueTable(),
      {
          {"Kind", &TDateOption::FKind, 1},
          {"Style", &TDateOption::FStyle, 0},
          {"UseStartDate", &TDateOption::FUseStartDate, false},
          {"AddYear", &TDateOption::FAddYear, 0},
          {"AddMonth", &TDateOption::FAddMonth, 0},
          {"AddDay", &TDateOption::FAddDay, 0},
          {"Saturday", &TDateOption::FSaturdayInfo,
           RViewInfo{0, "", 0, feNormal, -1, -1, 0x225030, 0xCBE9E0, 0x225030}},
          {"Sunday", &TDateOption::FSundayInfo, RViewInfo{0, "", 0, feNormal, -1, -1, 0x2250A0, 0xB0E3FF, 0x2250A0}},
          {"Holiday", &TDateOption::FHolidayInfo,
           RViewInfo{0, "", 0, feNormal, -1, -1, 0x2250A0, 0xB0E3FF, 0x2250A0}},
          {"Date", RTextAccess<TDateOption>{DateText, SetDateText}, std::string(), nullptr, false},
      });
  return table;
}

// "Year/Month/Day"; empty for the empty date.
std::string TDateOption::DateText(const TDateOption& Option) {
  const RDate& d = Option.FDate;
  // The empty text is turned back into NoDate by SetDateText, so an unset date survives being
  // written and read. Numbers are not padded: 5 March 2024 becomes "2024/3/5".
  if (d == NoDate) return std::string();
  return std::to_string(d.Year) + "/" + std::to_string(d.Month) + "/" + std::to_string(d.Day);
}

// A text that is not "Year/Month/Day" gives the empty date.
void TDateOption::SetDateText(TDateOption& Option, const std::string& Text) {
  RDate d;
  const size_t first = Text.find('/');
  // Without a first slash, first + 1 would wrap to 0 and search the text from its start again,
  // hence the test.
  const size_t second = first == std::string::npos ? std::string::npos : Text.find('/', first + 1);
  // In "2024/3/5" the slashes are at 4 and 6, which gives the pieces "2024", "3" and "5". The &&
  // chain cuts no piece unless both slashes were found.
  const bool ok = second != std::string::npos && TryStrToInt(Text.substr(0, first), d.Year) &&
                  TryStrToInt(Text.substr(first + 1, second - first - 1), d.Month) &&
                  TryStrToInt(Text.substr(second + 1), d.Day);
  // The numbers are read into a local date first, so a text that fails at the day does not leave a
  // new year and month in the option.
  Option.FDate = ok ? d : NoDate;
}

TColor TDateOption::GetDayTextColor(const RDate& Date, bool IsHoliday) const {
  return GetDayTextColor(Date, IsHoliday, FViewInfo->GetTextColor());
}

TColor TDateOption::GetDayTextColor(const RDate& Date, bool IsHoliday, TColor Otherwise) const {
  // Weekdays count from 0 for Sunday to 6 for Saturday.
  const int32_t weekday = WeekdayOf(Date);
  // The order settles days that qualify twice: a holiday on a Sunday takes the holiday colour. If
  // Holiday cannot be viewed, that day falls through to the Sunday colour, and with Sunday hidden
  // as well to Otherwise.
  if (IsHoliday && FHolidayInfo->CanView()) return FHolidayInfo->GetTextColor();
  if (weekday == 0 && FSundayInfo->CanView()) return FSundayInfo->GetTextColor();
  if (weekday == 6 && FSaturdayInfo->CanView()) return FSaturdayInfo->GetTextColor();
  return Otherwise;
}

namespace {

using enum TPresetAttribute;
using TRows = std::vector<RPresetRow>;

// Held as int32_t, the type in which AddThreeYearParts takes its font style.
constexpr int32_t Bold = feBold;
constexpr int32_t BoldItalic = feBoldItalic;
const RFontChoice ComicOrArialBlack{"Comic Sans MS", "Arial Black"};
const RFontChoice ComicOrTahoma{"Comic Sans MS", "Tahoma"};

// The year, month and month-name parts of the weekly and monthly styles, from part First on.
void AddYearMonthParts(TRows& Rows, int32_t StyleNo, int32_t First) {
  // Kind 2 is the year and kind 3 the month. The third part is therefore a month too, and Style 11
  // is what sets the month name apart from the number. With First 3 the rows reach parts 3, 4 and
  // 5. The name gets no font style row, unlike the other two.
  Rows.insert(Rows.end(), {
                              {StyleNo, First, "View", paFontStyleEx, Bold},
                              {StyleNo, First, "Kind", paNone, 2},
                              {StyleNo, First + 1, "View", paFontStyleEx, Bold},
                              {StyleNo, First + 1, "Kind", paNone, 3},
                              {StyleNo, First + 2, "Kind", paNone, 3},
                              {StyleNo, First + 2, "Style", paNone, 11},
                          });
}

// The year labels of the three year columns: part First + i shows the year i after the start.
void AddThreeYearParts(TRows& Rows, int32_t StyleNo, int32_t First, int32_t FontStyle, bool Aligned,
                       bool Styled) {
  // With First 4 and a table that starts in 2024, parts 4, 5 and 6 show 2024, 2025 and 2026.
  // UseStartDate ties the labels to the table's first date; counted from the date cursor they
  // could stop matching the columns.
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t part = First + i;
    Rows.insert(Rows.end(), {
                                {StyleNo, part, "Transparent", paNone, false},
                                {StyleNo, part, "Kind", paNone, 2},
                                {StyleNo, part, "UseStartDate", paNone, true},
                                {StyleNo, part, "View", paFontStyleEx, FontStyle},
                            });
    // 1 is left. Without this row a label keeps the default 0, centred.
    if (Aligned) Rows.push_back({StyleNo, part, "LevelAlignment", paNone, 1});
    if (Styled) Rows.push_back({StyleNo, part, "Style", paNone, 7});
    // The first label needs no row, since AddYear is 0 by default.
    if (i > 0) Rows.push_back({StyleNo, part, "AddYear", paNone, i});
    if (Styled) Rows.push_back({StyleNo, part, "AntiArius", paNone, 4});
  }
}

// A row gives style, part, value name, attribute and setting: {0, 6, "Kind", paNone, 2} lets part
// 6 of style 0 show the year. Rows with paNone set a plain value, the others one attribute of a
// view info, so a part can have several View rows. The numbers refer to the built-in styles and
// their parts and have to change along with them. The first row has -1 for both; styles 0, 17 and
// 28 bring text colours of their own.
TRows MakeDatePresetRows() {
  TRows rows = {
      {-1, -1, "View", paTextColor, 0x334440},
      // "Daily"
      {0, 6, "View", paTextColor, 0x223330},
      {0, 6, "LevelAlignment", paNone, 1},
      {0, 6, "Kind", paNone, 2},
      {0, 7, "View", paTextColor, 0x223330},
      {0, 7, "LevelAlignment", paNone, 1},
      {0, 7, "View", paFontStyleEx, Bold},
      {0, 7, "Kind", paNone, 3},
      {0, 8, "View", paTextColor, 0x223330},
      {0, 8, "LevelAlignment", paNone, 1},
      {0, 8, "Kind", paNone, 3},
      {0, 8, "Style", paNone, 11},
      {0, 9, "View", paTextColor, 0x223330},
      {0, 9, "Kind", paNone, 4},
      {0, 9, "View", paFontStyleEx, Bold},
      {0, 9, "Saturday", paStatus, 1},
      {0, 9, "Sunday", paStatus, 1},
      {0, 9, "Holiday", paStatus, 1},
      {0, 10, "View", paTextColor, 0x223330},
      {0, 10, "LevelAlignment", paNone, 2},
      {0, 10, "Kind", paNone, 5},
      {0, 10, "Style", paNone, 3},
      {0, 10, "View", paFontStyleEx, Bold},
      {0, 10, "Saturday", paStatus, 1},
      {0, 10, "Sunday", paStatus, 1},
      {0, 10, "Holiday", paStatus, 1},
      // "4Weekly"
      {6, 3, "Kind", paNone, 2},
      {6, 3, "View", paFontName, std::string("Times New Roman")},
      {6, 3, "View", paFontStyleEx, Bold},
      {6, 4, "Kind", paNone, 3},
      {6, 4, "View", paFontName, std::string("Times New Roman")},
      {6, 4, "View", paFontStyleEx, Bold},
      {6, 4, "AntiArius", paNone, 4},
      {6, 5, "Kind", paNone, 3},
      {6, 5, "View", paFontName, std::string("Times New Roman")},
      {6, 5, "Style", paNone, 11},
      // "BlockMonthly"
      {13, 3, "LevelAlignment", paNone, 2},
      {13, 3, "View", paFontName, ComicOrArialBlack},
      {13, 3, "View", paFontStyleEx, Bold},
      {13, 3, "Kind", paNone, 2},
      {13, 3, "AntiArius", paNone, 2},
      {13, 4, "View", paFontName, ComicOrTahoma},
      {13, 4, "View", paFontStyleEx, Bold},
      {13, 4, "Kind", paNone, 3},
      {13, 4, "AntiArius", paNone, 2},
      {13, 5, "LevelAlignment", paNone, 1},
      {13, 5, "View", paFontName, ComicOrArialBlack},
      {13, 5, "View", paFontStyleEx, Bold},
      {13, 5, "Kind", paNone, 3},
      {13, 5, "Style", paNone, 11},
      {13, 5, "AntiArius", paNone, 2},
      // "BlockMonthly2"
      {14, 2, "Vertical", paNone, true},
      {14, 2, "View", paFontName, std::string("Arial Black")},
      {14, 2, "Kind", paNone, 3},
      {14, 2, "Style", paNone, 11},
      {14, 3, "View", paFontName, std::string("Arial Black")},
      {14, 3, "Kind", paNone, 2},
      // "BlockMonthly3"
      {15, 3, "View", paFontStyleEx, Bold},
      {15, 3, "Kind", paNone, 3},
      {15, 4, "LevelAlignment", paNone, 2},
      {15, 4, "View", paFontStyleEx, Bold},
      {15, 4, "Kind", paNone, 2},
      {15, 5, "LevelAlignment", paNone, 1},
      {15, 5, "View", paFontStyleEx, Bold},
      {15, 5, "Kind", paNone, 3},
      {15, 5, "Style", paNone, 11},
      // "BlockMonthly5"
      {17, 2, "View", paTextColor, 0x555555},
      {17, 2, "AntiArius", paNone, 4},
      {17, 2, "View", paFontName, std::string("Times New Roman")},
      {17, 2, "View", paFontStyleEx, Bold},
      {17, 2, "Kind", paNone, 3},
      {17, 3, "View", paTextColor, 0x555555},
      {17, 3, "LevelAlignment", paNone, 1},
      {17, 3, "View", paFontName, std::string("Times New Roman")},
      {17, 3, "View", paFontStyleEx, Bold},
      {17, 3, "Kind", paNone, 2},
      {17, 4, "View", paTextColor, 0x555555},
      {17, 4, "LevelAlignment", paNone, 1},
      {17, 4, "View", paFontName, std::string("Times New Roman")},
      {17, 4, "View", paFontStyleEx, Bold},
      {17, 4, "Kind", paNone, 3},
      {17, 4, "Style", paNone, 11},
      // "Yearly"
      {23, 1, "View", paFontName, std::string("Arial Black")},
      {23, 1, "Kind", paNone, 2},
      {23, 2, "LevelAlignment", paNone, 1},
      {23, 2, "View", paFontStyleEx, Bold},
      {23, 2, "Kind", paNone, 2},
      {23, 2, "Style", paNone, 7},
      // "Calendars"
      {27, 1, "View", paFontName, std::string("Arial Black")},
      {27, 1, "Kind", paNone, 2},
      // "印刷用カレンダー"
      {28, 0, "View", paTextColor, 0x666666},
      {28, 0, "View", paFontStyleEx, Bold},
      {28, 0, "Kind", paNone, 3},
      {28, 1, "View", paTextColor, 0x666666},
      {28, 1, "LevelAlignment", paNone, 2},
      {28, 1, "View", paFontName, std::string("Arial Black")},
      {28, 1, "View", paFontStyleEx, Bold},
      {28, 1, "Kind", paNone, 2},
  };
  // The weekly styles, "BlockMonthly4" and "Monthly" label year, month and month name alike.
  for (int32_t styleNo : {2, 3, 4, 5, 7, 8, 9, 10, 11}) AddYearMonthParts(rows, styleNo, 3);
  // The same three labels at other places: style 16 has them in parts 2 to 4, style 18 in parts 4
  // to 6.
  AddYearMonthParts(rows, 16, 2);
  AddYearMonthParts(rows, 18, 4);
  // "VerticalMonthly" and "VerticalMonthly3".
  for (int32_t styleNo : {20, 22})
    rows.insert(rows.end(), {
                                {styleNo, 2, "View", paFontName, std::string("Arial Black")},
                                {styleNo, 2, "View", paFontStyleEx, Bold},
                                {styleNo, 2, "Kind", paNone, 3},
                                {styleNo, 3, "View", paFontName, std::string("Arial Black")},
                                {styleNo, 3, "Kind", paNone, 2},
                            });
  // "3YearsDaily" and "3YearsWeekly": the styled year numbers, then the plain ones.
  AddThreeYearParts(rows, 24, 4, BoldItalic, true, true);
  // A call covers three parts, so this group takes 7 to 9, right after 4 to 6. Without the styled
  // rows these labels keep Style 0 and AntiArius 1.
  AddThreeYearParts(rows, 24, 7, BoldItalic, true, false);
  // Style 25 differs from 24 in being bold without italics and in leaving its labels centred.
  AddThreeYearParts(rows, 25, 4, Bold, false, true);
  AddThreeYearParts(rows, 25, 7, Bold, false, false);
  return rows;
}

}  // namespace

const std::vector<RPresetRow>& TDateOption::PresetRows() {
  // Put together at the first call; later calls return the same vector, so a reference to it stays
  // valid.
  static const std::vector<RPresetRow> rows = MakeDatePresetRows();
  return rows;
}
