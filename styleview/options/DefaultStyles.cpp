/*
 * Holds the fixed table of built-in page styles and answers lookups by number, by part and by
 * name. The helpers ahead of the table build rectangle lists, some of them shared by several
 * styles. The table is built once, on first use, and is handed out as const, so pointers into it
 * stay good while the program runs. A style's number is its place in the table;
 * IndexOfDefaultStyleName turns a name into that number, and DefaultStyle checks the range before
 * indexing.
 */
#include "styleview/options/DefaultStyles.h"

namespace {

using TParts = std::vector<RDefaultStylePart>;

// Width and Height are sizes, not right and bottom edges: P(15, 2, 83, 96) reaches from 15 to 98
// across and from 2 to 98 down. Only the fourth part of Daily passes true for IsMain.
RDefaultStylePart P(double Left, double Top, double Width, double Height, bool IsMain = false) {
  return {RLayout{Left, Top, Width, Height}, IsMain};
}

// The parts shared by the weekly styles: the table, two calendars, three date texts.
TParts WeeklyParts() {
  // The order must match the kind digits 011222 with which the styles using this list begin, since
  // digit and rectangle are paired by position alone.
  return {P(15, 2, 83, 96),  P(1.5, 60, 12, 18), P(1.5, 80, 12, 18),
          P(1, 5, 13, 5),    P(1, 10, 13, 16),   P(1, 26, 13, 4)};
}

// Last becomes the part at index 6, so its kind is the seventh digit: 0112223 goes with
// WeeklyAnalogClock, 0112224 with WeeklyDigitalClock. Swapping the clock means changing both.
TParts WeeklyPartsWith(RDefaultStylePart Last) {
  TParts parts = WeeklyParts();
  parts.push_back(Last);
  return parts;
}

// Below the shared date texts, which end at 26 + 4 = 30, and above the first calendar at 60. Its
// right edge, 0.1 + 14.8 = 14.9, stays just short of the table at 15.
RDefaultStylePart WeeklyAnalogClock() { return P(0.1, 35, 14.8, 14.8); }
RDefaultStylePart WeeklyDigitalClock() { return P(2, 35, 11, 5); }

TParts VerticalMonthlyParts() { return {P(2, 16, 96, 82), P(84, 1, 15, 14.5), P(40, 0, 20, 16), P(3.5, 7, 10, 7)}; }

}  // namespace

const std::array<RDefaultStyle, DefaultStyleCount>& DefaultStyles() {
  // Inserting or moving an entry renumbers those behind it, and with them the StyleNo of preset
  // rows. Each entry needs a kind digit for every rectangle, because PartKind reads the digit
  // unchecked. There must be exactly DefaultStyleCount entries: more do not compile, fewer leave a
  // null Name for IndexOfDefaultStyleName to compare with.
  static const std::array<RDefaultStyle, DefaultStyleCount> styles = {{
      // The clock heads the right column, above the list of the day: it covers none of the hours.
      {"Daily", "400011222226", "Daily", true,
       {P(72, 2, 20, 7), P(2, 25, 31, 50), P(35, 2, 30, 96), P(67, 10, 30, 63.5, true), P(2, 78, 15, 22),
        P(18, 78, 15, 22), P(11.5, 2.5, 6, 3.5), P(2, 1, 10, 10), P(2.2, 10, 11, 3.5), P(16, 3, 18, 24),
        P(0, 16, 17, 4), P(67, 75, 30, 23)}},
      {"5Daily", "0", "Daily", false, {P(0, 0, 100, 100)}},
      {"Weekly", "011222", "Weekly", false, WeeklyParts()},
      {"Weekly2", "011222", "Weekly", false, WeeklyParts()},
      {"Weekly3", "011222", "Weekly", false, WeeklyParts()},
      {"2Weekly", "011222", "Weekly", false, WeeklyParts()},
      {"4Weekly", "0112223", "Weekly", true,
       {P(15, 0.5, 83, 97.5), P(1.5, 60, 12, 18), P(1.5, 80, 12, 18), P(1, 5, 13, 5), P(1, 10, 13, 16),
        P(1, 26, 13, 4), WeeklyAnalogClock()}},
      {"4Weekly2", "0112223", "Weekly", false, WeeklyPartsWith(WeeklyAnalogClock())},
      {"VerticalWeekly", "0112224", "VerticalWeekly", true,
       {P(15, 2, 83, 96), P(1.5, 60, 12, 18), P(1.5, 80, 12, 18), P(1, 2, 13, 6), P(1, 8, 13, 16.5),
        P(1, 26, 13, 4), WeeklyDigitalClock()}},
      {"VerticalWeekly2", "0112224", "VerticalWeekly", false, WeeklyPartsWith(WeeklyDigitalClock())},
      {"Vertical4Weekly", "0112224", "VerticalWeekly", false, WeeklyPartsWith(WeeklyDigitalClock())},
      {"GroupWeekly", "0112223", "VerticalWeekly", true, WeeklyPartsWith(WeeklyAnalogClock())},
      {"GroupVerticalWeekly", "0112223", "", false,
       {P(15, 2, 83, 96), P(40, 40, 20, 20), P(40, 40, 20, 20), P(40, 40, 20, 20), P(40, 40, 20, 20),
        P(40, 40, 20, 20), WeeklyAnalogClock()}},
      {"BlockMonthly", "301222", "BlockMonthly", true,
       {P(0.1, 1, 16, 16), P(2, 16, 96, 82), P(82, 0.5, 16, 16.5), P(26, 7, 15, 5), P(35, -2, 30, 21),
        P(59.5, 7, 20, 5)}},
      {"BlockMonthly2", "0122", "BlockMonthly", false,
       {P(15, 2, 83, 96), P(1.5, 2, 12, 18), P(0, 20, 13, 73), P(2, 92, 10, 7)}},
      {"BlockMonthly3", "000222", "BlockMonthly", false,
       {P(15, 16, 70, 83), P(1, 0, 13, 99), P(86, 0, 13, 99), P(35, 0, 30, 16.5), P(26.5, 5.7, 15, 5),
        P(58.5, 5.7, 20, 5)}},
      {"BlockMonthly4", "00222", "BlockMonthly", false,
       {P(13, 2, 85.5, 67), P(13, 70, 85.5, 29), P(0.5, 5, 12, 5), P(1, 10, 11, 14), P(1.6, 24, 10, 3.5)}},
      {"BlockMonthly5", "012223", "BlockMonthly", false,
       {P(2, 16, 96, 82), P(80, 0, 18, 16.5), P(35, 0, 30, 16.5), P(37, 5.7, 15, 5), P(56, 5.7, 15, 5),
        P(0.1, 1, 15, 14)}},
      {"Monthly", "00112223", "Monthly", true,
       {P(15, 1, 40, 98), P(56, 1, 43, 98), P(1.5, 60, 12, 18), P(1.5, 80, 12, 18), P(1, 5, 13, 5),
        P(1, 10, 13, 16), P(1, 26, 13, 4), WeeklyAnalogClock()}},
      {"2Monthly", "0", "Monthly", true, {P(1, 2, 98, 96)}},
      {"VerticalMonthly", "0122", "VerticalMonthly", false, VerticalMonthlyParts()},
      {"VerticalMonthly2", "0", "VerticalMonthly", false, {P(0.5, 0.5, 99, 99)}},
      {"VerticalMonthly3", "0122", "VerticalMonthly", false, VerticalMonthlyParts()},
      {"Yearly", "022", "その他", true, {P(0.5, 7, 99, 92.5), P(40, -0.5, 20, 8), P(57, 2.5, 20, 3)}},
      {"3YearsDaily", "0111222222", "その他", false,
       {P(2, 17, 96, 82), P(17, 1, 13, 15.5), P(50.8, 1, 13, 15.5), P(80.3, 1, 13, 15.5), P(6.2, 7.5, 10, 2.5),
        P(35.5, 8.5, 14, 2.5), P(69.5, 7.5, 10, 2.5), P(5.7, 2.1, 10, 5.5), P(35, 1.1, 14, 8),
        P(69.5, 2.1, 10, 5.5)}},
      {"3YearsWeekly", "0111222222", "その他", true,
       {P(17, 2, 82, 96), P(1.5, 15, 14, 18), P(1.5, 47, 14, 18), P(1.5, 79, 14, 18), P(2, 10.7, 14, 2.5),
        P(2, 42.5, 14, 2.5), P(2, 74, 14, 2.5), P(2, 3.2, 14, 8), P(2, 35, 14, 8), P(2, 66.5, 14, 8)}},
      {"10YearsWeekly", "0", "その他", false, {P(0.5, 2, 98.5, 96)}},
      {"Calendars", "12", "その他", true, {P(0.75, 5, 99, 95), P(35, 0, 30, 8)}},
      {"印刷用カレンダー", "2205", "印刷用", false,
       {P(35, 60, 30, 8), P(75, 63, 18, 3), P(1, 68, 98, 32), P(1, 1, 98, 59)}},
  }};
  return styles;
}

const RDefaultStyle* DefaultStyle(int32_t StyleNo) {
  return StyleNo >= 0 && StyleNo < DefaultStyleCount ? &DefaultStyles()[StyleNo] : nullptr;
}

const RDefaultStylePart* DefaultStylePart(int32_t StyleNo, int32_t PartIndex) {
  const RDefaultStyle* style = DefaultStyle(StyleNo);
  // The null test has to come first, as PartCount is read through style. Weekly is style 2 with
  // six parts, so (2, 5) gives the rectangle 1, 26, 13, 4 and (2, 6) gives null.
  if (!style || PartIndex < 0 || PartIndex >= style->PartCount()) return nullptr;
  return &style->Parts[PartIndex];
}

int32_t IndexOfDefaultStyleName(const std::string& Name) {
  // "2Weekly" gives 5 and "weekly" gives -1, which DefaultStyle in turn answers with null.
  for (int32_t i = 0; i < DefaultStyleCount; ++i)
    if (Name == DefaultStyles()[i].Name) return i;
  return -1;
}
