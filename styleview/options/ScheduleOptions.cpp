/*
 * Describes the own values of a schedule part as table rows and derives the shape of its date grid
 * from some of them. The grid has FTerm lines of FCycle blocks, a line being a row when FVertical
 * is set and a column otherwise, and a block may be divided into several cells. ReadIni lets
 * ClampGrid cut down a grid that is too large, while Changed takes the values as they are; both
 * run UpdateBlockCounts, which stores the counts and the monthly and weekly flags. GetColumnKind
 * reads those flags, so they have to be refreshed whenever a grid field changes.
 */
#include "styleview/options/ScheduleOptions.h"

#include <algorithm>
#include <map>

// Sets name and size together, unlike the initializer below, which sets the size alone. Both
// variables are shared and not kept per option, so the call acts on whatever reads them
// afterwards.
void SetScheduleDefaultViewFont() {
  DefaultViewFontName = "ＭＳ Ｐゴシック";
  DefaultViewFontSize = 9;
}

namespace {

// The name is the program-wide default already; the size, a plain integer, is safe to set while
// the program starts.
[[maybe_unused]] const bool ScheduleViewFontSizeSet = (DefaultViewFontSize = 9, true);

// Cycle and Term from a file: a line count the geometry can divide by.
int32_t CheckLineCount(int32_t Value) { return std::clamp(Value, 1, MaxLineCount); }
// GroupDivideCount from a file: 0 or a negative number becomes 1, a number above the limit becomes
// the limit.
int32_t CheckGroupDivideCount(int32_t Value) { return std::clamp(Value, 1, MaxGroupDivideCount); }

}  // namespace

// The order of the rows fixes the value IDs, so a row put in the middle shifts the IDs after it,
// and a display row shifts the later value numbers too. A default must have exactly the type of
// its field, since reading and writing fetch it by that type. Values equal to their default are
// not written: a Cycle of 7 leaves no key, so a new default would also change styles already
// stored. The check functions run only when reading from a file, so numbers set by key must
// already be in range.
const TOptionValueTableOf<TScheduleOption>& TScheduleOption::ValueTable() {
  using C = TScheduleOption;
  // Built on the first call. Asking for the parent's table here makes sure that it exists by then,
  // as the first ID and the first value number continue from it. The text defaults of the filters
  // need the very spelling their getters produce, because Write compares the texts to decide
  // whether to store the key.
  static const TOptionValueTableOf<TScheduleOption> table(
      TLayoutOption::ValueTable(),
      {
          {"Vertical", &C::FVertical, false},
          {"MultiYear", &C::FMultiYear, false},
          {"MonthReset", &C::FMonthReset, false},
          {"DateInfoIsSameScheduleColor", &C::FDateInfoIsSameScheduleColor, false},
          {"DateInfoVertical", &C::FDateInfoVertical, false},
          {"ScheduleReturn", &C::FScheduleReturn, false},
          {"ArrowAreaVisible", &C::FArrowAreaVisible, true},
          {"TimeAreaVisible", &C::FTimeAreaVisible, false},
          {"TimeAreaVerticalDivide", &C::FTimeAreaVerticalDivide, false},
          {"TimeScaleVertical", &C::FTimeScaleVertical, true},
          {"IconTodoVisible", &C::FIconTodoVisible, true},
          {"IconRankAVisible", &C::FIconRankAVisible, true},
          {"IconRankBVisible", &C::FIconRankBVisible, false},
          {"IconRankCVisible", &C::FIconRankCVisible, false},
          {"IconRankDVisible", &C::FIconRankDVisible, false},
          {"IconMemoVisible", &C::FIconMemoVisible, true},
          {"IconAttachVisible", &C::FIconAttachVisible, true},
          {"IconAlarmVisible", &C::FIconAlarmVisible, true},
          {"IconOriginalVisible", &C::FIconOriginalVisible, true},
          {"DispOnlyToday", &C::FDispOnlyToday, true},
          {"DRankOnlyToday", &C::FDRankOnlyToday, true},
          {"CheckedStrikeOut", &C::FCheckedStrikeOut, false},
          {"MemoUnderLine", &C::FMemoUnderLine, false},
          {"Transparent", &C::FTransparent, false},
          {"ColumnLineVisible", &C::FColumnLineVisible, false},
          {"ColumnUseWeekColor", &C::FColumnUseWeekColor, true},
          {"ColumnLevelVertical", &C::FColumnLevelVertical, false},
          {"ColumnVerticalVertical", &C::FColumnVerticalVertical, true},
          {"ScheduleVertical", &C::FScheduleVertical, false},
          {"TimeScheduleVertical", &C::FTimeScheduleVertical, false},
          {"Cycle", &C::FCycle, int32_t(7), CheckLineCount},
          {"Term", &C::FTerm, int32_t(4), CheckLineCount},
          {"TopMonth", &C::FTopMonth, int32_t(0)},
          {"TopDay", &C::FTopDay, int32_t(0)},
          {"TopWeek", &C::FTopWeek, int32_t(1)},
          {"AddYear", &C::FAddYear, int32_t(0)},
          {"AddMonth", &C::FAddMonth, int32_t(0)},
          {"AddDay", &C::FAddDay, int32_t(0)},
          {"ColumnLevelStyle", &C::FColumnLevelStyle, int32_t(2)},
          {"ColumnVerticalStyle", &C::FColumnVerticalStyle, int32_t(0)},
          {"ColumnLevelMargin", &C::FColumnLevelMargin, int32_t(4)},
          {"ColumnVerticalMargin", &C::FColumnVerticalMargin, int32_t(2)},
          {"ColumnLevelAntiArius", &C::FColumnLevelAntiArius, int32_t(1), CheckAntiArius},
          {"ColumnVerticalAntiArius", &C::FColumnVerticalAntiArius, int32_t(1), CheckAntiArius},
          {"ColumnLevelAlignment", &C::FColumnLevelAlignment, int32_t(0)},
          {"ColumnVerticalAlignment", &C::FColumnVerticalAlignment, int32_t(0)},
          {"DateLevelMargin", &C::FDateLevelMargin, int32_t(0)},
          {"DateVerticalMargin", &C::FDateVerticalMargin, int32_t(0)},
          {"DatePosition", &C::FDatePosition, int32_t(3)},
          {"DateDayPosition", &C::FDateDayPosition, int32_t(1)},
          {"DateDayLevelAlignment", &C::FDateDayLevelAlignment, int32_t(0)},
          {"DateDayVerticalAlignment", &C::FDateDayVerticalAlignment, int32_t(1)},
          {"DateDayKind", &C::FDateDayKind, int32_t(1)},
          {"DateDayStyle", &C::FDateDayStyle, int32_t(0)},
          {"DateDayAntiArius", &C::FDateDayAntiArius, int32_t(4), CheckAntiArius},
          {"DateInfoLevelAlignment", &C::FDateInfoLevelAlignment, int32_t(0)},
          {"DateInfoVerticalAlignment", &C::FDateInfoVerticalAlignment, int32_t(2)},
          {"DateInfoStr", &C::FDateInfoStr, std::string("%W")},
          {"DateInfoAntiArius", &C::FDateInfoAntiArius, int32_t(1), CheckAntiArius},
          {"ScheduleLeftMargin", &C::FScheduleLeftMargin, int32_t(2)},
          {"ScheduleRightMargin", &C::FScheduleRightMargin, int32_t(2)},
          {"ScheduleTopMargin", &C::FScheduleTopMargin, int32_t(2)},
          {"ScheduleBottomMargin", &C::FScheduleBottomMargin, int32_t(2)},
          {"ScheduleIconMargin", &C::FScheduleIconMargin, int32_t(2)},
          {"ScheduleLineSpace", &C::FScheduleLineSpace, int32_t(0)},
          {"ScheduleAntiArius", &C::FScheduleAntiArius, int32_t(1), CheckAntiArius},
          {"ScheduleTimeStyle", &C::FScheduleTimeStyle, int32_t(-1)},
          {"ArrowKind", &C::FArrowKind, int32_t(3)},
          {"ArrowHeightRatio", &C::FArrowHeightRatio, int32_t(50)},
          {"ArrowPieceHeight", &C::FArrowPieceHeight, int32_t(18)},
          {"ArrowAntiArius", &C::FArrowAntiArius, int32_t(1), CheckAntiArius},
          {"ArrowMargin", &C::FArrowMargin, int32_t(2)},
          {"TimeAreaPercent", &C::FTimeAreaPercent, int32_t(80)},
          {"TimeScaleAntiArius", &C::FTimeScaleAntiArius, int32_t(1), CheckAntiArius},
          {"TimeScaleStartHour", &C::FTimeScaleStartHour, int32_t(0)},
          {"TimeScaleEndHour", &C::FTimeScaleEndHour, int32_t(26)},
          {"TimeScheduleMargin", &C::FTimeScheduleMargin, int32_t(2)},
          {"GroupDivideCount", &C::FGroupDivideCount, int32_t(1), CheckGroupDivideCount},
          {"HintBlockSizeWidth", &C::FHintBlockSizeWidth, int32_t(200)},
          {"HintBlockSizeHeight", &C::FHintBlockSizeHeight, int32_t(200)},
          {"BlockDivideInfo", RTextAccess<C>{BlockDivideText, SetBlockDivideText, TBlockDivideInfo::Readable}, std::string()},
          {"TodoFilter", RTextAccess<C>{FilterText<&C::FTodoFilter>, SetFilterText<&C::FTodoFilter>, ByteSetTextReadable}, std::string("0,1")},
          {"RankFilter", RTextAccess<C>{FilterText<&C::FRankFilter>, SetFilterText<&C::FRankFilter>, ByteSetTextReadable}, std::string("0,1,2,3")},
          {"DispFilter", RTextAccess<C>{FilterText<&C::FDispFilter>, SetFilterText<&C::FDispFilter>, ByteSetTextReadable}, std::string("0,1")},
          {"TimeFilter", RTextAccess<C>{FilterText<&C::FTimeFilter>, SetFilterText<&C::FTimeFilter>, ByteSetTextReadable}, std::string("0,1")},
          {"AlmanacFilter", RTextAccess<C>{FilterText<&C::FAlmanacFilter>, SetFilterText<&C::FAlmanacFilter>, ByteSetTextReadable}, std::string("0,7,8")},
          {"Cursor", &C::FCursorInfo, RViewInfo{2, "", 0, feNormal, 1, 8, clDefault, 0x22EEBB, 0x22EEBB}},
          {"BoundaryLine", &C::FBoundaryLineInfo, RViewInfo{1, "", 0, feNormal, 1, 1, clDefault, 0xF0FFFF, 0x223330}},
          {"DateDay", &C::FDateDayInfo, RViewInfo{1, "ＭＳ Ｐゴシック", 12, feNormal, -1, -1, 0x334440, 0xF0FFFF, 0x334440}},
          {"DateInfo", &C::FDateInfoInfo, RViewInfo{1, "ＭＳ Ｐゴシック", 9, feNormal, -1, -1, clDefault, clDefault, clDefault}},
          {"DateSunday", &C::FDateSundayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, 0x2250A0, 0xB0E3FF, 0x2250A0}},
          {"DateMonday", &C::FDateMondayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, 0x334440, 0xF0FFFF, 0x334440}},
          {"DateTuesday", &C::FDateTuesdayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, 0x334440, 0xF0FFFF, 0x334440}},
          {"DateWednesday", &C::FDateWednesdayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, 0x334440, 0xF0FFFF, 0x334440}},
          {"DateThursday", &C::FDateThursdayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, 0x334440, 0xF0FFFF, 0x334440}},
          {"DateFriday", &C::FDateFridayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, 0x334440, 0xF0FFFF, 0x334440}},
          {"DateSaturday", &C::FDateSaturdayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, 0x225030, 0xCBE9E0, 0x225030}},
          {"DateHoliday", &C::FDateHolidayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, 0x2250A0, 0xB0E3FF, 0x2250A0}},
          {"DatePHoliday", &C::FDatePHolidayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, 0x2250A0, 0xB0E3FF, 0x2250A0}},
          {"DateToday", &C::FDateTodayInfo, RViewInfo{2, "", 0, feNormal, -1, -1, clDefault, 0xD8AFAF, clDefault}},
          {"DateExceptMonth", &C::FDateExceptMonthInfo, RViewInfo{1, "", 0, feNormal, -1, -1, 0x223330, 0xD0D2D1, 0x223330}},
          {"DateAreaLine", &C::FDateAreaLineInfo, RViewInfo{1, "", 0, feNormal, 1, 1, clDefault, clDefault, 0x223330}},
          {"Schedule", &C::FScheduleInfo, RViewInfo{1, "ＭＳ Ｐゴシック", 9, feNormal, 0, 0, 0x334440, clDefault, 0x334440}},
          {"ScheduleSunday", &C::FScheduleSundayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, clDefault, 0xB0E3FF, clDefault}},
          {"ScheduleMonday", &C::FScheduleMondayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, clDefault, 0xF0FFFF, clDefault}},
          {"ScheduleTuesday", &C::FScheduleTuesdayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, clDefault, 0xF0FFFF, clDefault}},
          {"ScheduleWednesday", &C::FScheduleWednesdayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, clDefault, 0xF0FFFF, clDefault}},
          {"ScheduleThursday", &C::FScheduleThursdayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, clDefault, 0xF0FFFF, clDefault}},
          {"ScheduleFriday", &C::FScheduleFridayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, clDefault, 0xF0FFFF, clDefault}},
          {"ScheduleSaturday", &C::FScheduleSaturdayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, clDefault, 0xCBE9E0, clDefault}},
          {"ScheduleHoliday", &C::FScheduleHolidayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, 0x2250A0, 0xB0E3FF, clDefault}},
          {"SchedulePHoliday", &C::FSchedulePHolidayInfo, RViewInfo{1, "", 0, feNormal, -1, -1, 0x2250A0, 0xB0E3FF, clDefault}},
          {"ScheduleAlmanac", &C::FScheduleAlmanacInfo, RViewInfo{1, "ＭＳ Ｐゴシック", 0, feNormal, -1, -1, 0x334440, clDefault, clDefault}},
          {"ScheduleTime", &C::FScheduleTimeInfo, RViewInfo{1, "ＭＳ Ｐゴシック", 0, feNormal, -1, -1, 0x334440, clDefault, clDefault}},
          {"ScheduleDisp", &C::FScheduleDispInfo, RViewInfo{1, "ＭＳ Ｐゴシック", 0, feNormal, -1, -1, 0x334440, clDefault, clDefault}},
          {"ScheduleRankA", &C::FScheduleRankAInfo, RViewInfo{1, "ＭＳ Ｐゴシック", 10, feBold, -1, -1, 0x334440, clDefault, clDefault}},
          {"ScheduleRankC", &C::FScheduleRankCInfo, RViewInfo{1, "ＭＳ Ｐゴシック", 9, feNormal, -1, -1, 0x334440, clDefault, clDefault}},
          {"ScheduleFocus", &C::FScheduleFocusInfo, RViewInfo{2, "", 0, feNormal, -1, -1, clDefault, 0xBBFFEE, clDefault}},
          {"ScheduleToday", &C::FScheduleTodayInfo, RViewInfo{2, "", 0, feNormal, 5, 5, clDefault, 0xF0E1E1, 0x22AA99}},
          {"ScheduleExceptMonth", &C::FScheduleExceptMonthInfo, RViewInfo{1, "", 0, feNormal, -1, -1, clDefault, 0xD0D2D1, clDefault}},
          {"ScheduleGapLine", &C::FScheduleGapLineInfo, RViewInfo{0, "", 0, feNormal, 2, 1, clDefault, 0xF0FFFF, 0x223330}},
          {"TimeSchedule", &C::FTimeScheduleInfo, RViewInfo{1, "ＭＳ Ｐゴシック", 9, feNormal, 1, 1, 0x334440, clDefault, 0x334440}},
          {"TimeScale", &C::FTimeScaleInfo, RViewInfo{1, "ＭＳ ゴシック", 9, feNormal, 2, 1, 0x223330, clDefault, 0x223330}},
          {"TimeNow", &C::FTimeNowInfo, RViewInfo{2, "ＭＳ ゴシック", 9, feNormal, 1, 1, 0x223330, clDefault, 0x0000FF}},
          {"TimeNight", &C::FTimeNightInfo, RViewInfo{1, "ＭＳ ゴシック", 9, feNormal, 1, 1, 0x223330, clDefault, 0x223330}},
          {"GroupDivideLine", &C::FGroupDivideLineInfo, RViewInfo{1, "", 0, feNormal, 2, 1, clDefault, clDefault, 0x223330}},
          {"ColumnLevel", &C::FColumnLevelInfo, RViewInfo{1, "ＭＳ Ｐゴシック", 11, feNormal, -1, -1, 0x334440, 0xFFFFFF, 0x334440}},
          {"ColumnVertical", &C::FColumnVerticalInfo, RViewInfo{0, "ＭＳ Ｐゴシック", 11, feNormal, -1, -1, 0x334440, 0xFFFFFF, 0x334440}},
          {"Blank", &C::FBlankInfo, RViewInfo{1, "", 0, feNormal, -1, -1, clDefault, 0x445550, clDefault}},
      });
  return table;
}

// Refreshes the counts before the inherited call, so that whatever runs from there finds them in
// step with the fields. It does not limit the grid; only ReadIni does that.
void TScheduleOption::Changed(int32_t ValueNo) {
  UpdateBlockCounts();
  TLayoutOptionOf::Changed(ValueNo);
}

void TScheduleOption::ReadIni(TCustomIniFile* IniFile, const std::string& Section) {
  TLayoutOptionOf::ReadIni(IniFile, Section);
  // Has to follow the inherited read: the size of the grid depends on Vertical, Cycle, Term and
  // the block divisions together, whereas the check of a row sees one number.
  ClampGrid();
}

// Brings the grid within MaxTableCells in two steps: first fewer lines, then fewer block
// divisions. The lines must be settled first, because the loop skips records by the final FTerm
// and starts from the cells of the undivided grid.
void TScheduleOption::ClampGrid() {
  FBlockDivideInfo.LimitCells(MaxBlockCells);
  // 64 bits keep the products below from overflowing, and the minimum of 1 keeps the division
  // valid.
  const int64_t cycle = std::max(FCycle, 1);
  // The division rounds down, so the product fits afterwards. Were the limit 100, 7 blocks by 20
  // lines would make 140 cells, and FTerm would become 100 / 7 = 14, giving 98. At least one line
  // stays.
  if (cycle * FTerm > MaxTableCells) FTerm = static_cast<int32_t>(std::max<int64_t>(1, MaxTableCells / cycle));
  // The records count in order, the last of a block replacing what an earlier one gave it.
  std::map<std::pair<int32_t, int32_t>, int64_t> blocks;
  int64_t total = cycle * std::max(FTerm, 1);
  const TDivideInfos& infos = FBlockDivideInfo.GetDivideInfos();
  for (std::size_t i = 0; i < infos.size(); ++i) {
    const RDivideInfo& d = infos[i];
    // A line is a row in a vertical grid and a column otherwise; the position counts the blocks
    // along it. UpdateBlockCounts uses the same mapping, and the two must agree.
    const int32_t line = FVertical ? d.Row : d.Col;
    const int32_t position = FVertical ? d.Col : d.Row;
    // A record outside the grid adds no cells; it is passed over here but stays in the list.
    if (line < 0 || line >= FTerm || position < 0 || position >= FCycle) continue;
    const int64_t cells = static_cast<int64_t>(d.ColCount) * d.RowCount;
    // A block met for the first time starts at 0, which marks that nothing has to be taken back
    // for it.
    int64_t& block = blocks[{line, position}];
    // A divided block replaces one cell, so it adds its cells less one. In a grid of 7 by 4 the
    // total starts at 28; a block divided 2 by 3 makes it 28 + 5 = 33, and a later record giving
    // the same block 2 cells makes it 33 - 5 + 1 = 29.
    const int64_t next = total - (block > 0 ? block - 1 : 0) + (cells - 1);
    if (next > MaxTableCells) {
      // The list is cut at the first record that goes past the limit, and counting ends there,
      // even if a smaller record further on would still fit. The loop must be left at once, as
      // infos refers to the list just cut.
      FBlockDivideInfo.Truncate(i);
      break;
    }
    total = next;
    block = cells;
  }
  // FTerm and the divisions may have changed above, so the counts are derived again.
  UpdateBlockCounts();
}

// The sum of the blocks of every line is Cycle plus what the divided blocks of the line add;
// only blocks inside the grid count, each by its last record.
void TScheduleOption::UpdateBlockCounts() {
  // Columns first, then rows: with Cycle 7 and Term 4 a vertical grid is 7 wide and 4 high, any
  // other 4 wide and 7 high.
  FGridCount = FVertical ? TPoint{FCycle, FTerm} : TPoint{FTerm, FCycle};
  std::map<std::pair<int32_t, int32_t>, int64_t> blocks;  // (line, position) -> cells
  for (const RDivideInfo& d : FBlockDivideInfo.GetDivideInfos()) {
    const int32_t line = FVertical ? d.Row : d.Col;
    const int32_t position = FVertical ? d.Col : d.Row;
    if (line < 0 || line >= FTerm || position < 0 || position >= FCycle) continue;
    // Overwrites what an earlier record gave the block, so no running correction as in ClampGrid
    // is needed.
    blocks[{line, position}] = static_cast<int64_t>(d.ColCount) * d.RowCount;
  }
  std::map<int32_t, int64_t> lineExtra;
  // What each line has beyond FCycle. A block of 6 cells adds 5; an undivided one adds 0 but still
  // gives its line an entry.
  for (const auto& [block, cells] : blocks) lineExtra[block.first] += cells - 1;
  // Negative counts are taken as 0, so the total cannot turn positive from two negative factors.
  const int64_t terms = std::max(FTerm, 0), cycle = std::max(FCycle, 0);
  int64_t total = terms * cycle;
  for (const auto& [line, extra] : lineExtra) total += extra;
  // A line without an entry has no divided block and so adds nothing.
  const auto extraOf = [&](int32_t Line) {
    const auto it = lineExtra.find(Line);
    return it == lineExtra.end() ? int64_t(0) : it->second;
  };
  // Tells whether all lines have the same number of blocks; a single line always passes.
  bool even = true;
  if (terms > 1) {
    const int64_t first = extraOf(0);
    for (const auto& [line, extra] : lineExtra) even = even && extra == first;
    if (static_cast<int64_t>(lineExtra.size()) < terms) even = even && first == 0;
  }
  // The sums are kept in 64 bits, the fields in 32; a larger sum stops at the largest value
  // instead of wrapping.
  const auto clamped = [](int64_t Value) { return static_cast<int32_t>(std::min<int64_t>(Value, INT32_MAX)); };
  FBlockCount = terms > 0 ? clamped(total) : 0;
  // -1 stands for lines of unequal length and 0 for a grid without lines, so neither can pass for
  // a month or a week below.
  FLineBlockCount = terms > 0 ? (even ? clamped(cycle + extraOf(0)) : -1) : 0;
  // Divided cells count too: Cycle 30 with one block halved in every line gives 31. The line must
  // also start on a set day, so the default TopDay of 0 is never monthly.
  FIsMonthly = FLineBlockCount == 31 && FTopDay >= 1 && FTopDay <= 31;
  // The defaults, Cycle 7 with no divided block and TopWeek 1, make a weekly grid.
  FIsWeekly = FLineBlockCount == 7 && FTopWeek >= 0 && FTopWeek <= 6;
}

// Goes by the weekday alone; the looks for holidays, today or days outside the month are separate
// view infos that are not considered here.
TViewInfo* TScheduleOption::GetDateWeekViewInfo(const RDate& Date) const {
  // The order must follow the numbers of WeekdayOf, with Sunday at 0.
  TViewInfo* const infos[7] = {FDateSundayInfo,   FDateMondayInfo, FDateTuesdayInfo, FDateWednesdayInfo,
                               FDateThursdayInfo, FDateFridayInfo, FDateSaturdayInfo};
  // The clamp keeps the index inside the array whatever number comes back.
  return infos[std::clamp(WeekdayOf(Date), 0, 6)];
}

// The counterpart of GetDateWeekViewInfo for the schedule area, with the same order of days and
// the same clamp.
TViewInfo* TScheduleOption::GetScheduleWeekViewInfo(const RDate& Date) const {
  TViewInfo* const infos[7] = {FScheduleSundayInfo,   FScheduleMondayInfo, FScheduleTuesdayInfo,
                               FScheduleWednesdayInfo, FScheduleThursdayInfo, FScheduleFridayInfo,
                               FScheduleSaturdayInfo};
  return infos[std::clamp(WeekdayOf(Date), 0, 6)];
}

TScheduleIcons TScheduleOption::GetIconVisibles() const {
  TScheduleIcons icons;
  const auto add = [&](bool Visible, TScheduleIcon Icon) {
    if (Visible) icons.Include(Icon);
  };
  add(FIconTodoVisible, siTodo);
  add(FIconTodoVisible, siChecked);
  add(FIconRankAVisible, siRankA);
  add(FIconRankBVisible, siRankB);
  add(FIconRankCVisible, siRankC);
  add(FIconRankDVisible, siRankD);
  add(FIconMemoVisible, siMemo);
  add(FIconAttachVisible, siAttach);
  add(FIconAlarmVisible, siAlarm);
  add(FIconOriginalVisible, siOriginal);
  return icons;
}

// The rectangle carries four separate distances, not two corners: with the defaults it is 2, 2, 2,
// 2, so its width or height has no meaning.
TRect TScheduleOption::GetScheduleMargin() const {
  return TRect{FScheduleLeftMargin, FScheduleTopMargin, FScheduleRightMargin, FScheduleBottomMargin};
}

// Finds what the level or the vertical column captions stand for. One of the two names the lines
// (year, month or week), the other the positions in a line (day or weekday), and FVertical swaps
// them. In a weekly grid that is not vertical, Level gives ckWeek and the other ckWeekday.
int32_t TScheduleOption::GetColumnKind(bool Level) const {
  // Tested first, so a multi-year grid shows years even when its lines also count as monthly.
  if (FMultiYear) return Level != FVertical ? ckYear : ckMonthDay;
  if (FIsMonthly) return Level != FVertical ? ckMonth : ckDay;
  // FIsWeekly dates from the last UpdateBlockCounts, while the range is tested on FTopWeek as it
  // is now.
  if (FIsWeekly && FTopWeek >= 0 && FTopWeek <= 6) return Level == FVertical ? ckWeekday : ckWeek;
  return ckNone;
}

// The years the grid covers, both ends included, counted from the given Year.
void TScheduleOption::GetYearRange(int32_t Year, int32_t& First, int32_t& Last) const {
  if (FMultiYear) {
    Last = Year + 1;
    // One year for each line, ending with the year after Year: with Term 4 and Year 2024, Last is
    // 2025 and First is 2025 - 4 + 1 = 2022.
    First = Last - FTerm + 1;
  } else {
    First = Year;
    Last = Year;
  }
}

void TScheduleOption::GetColumnLevelInfo(RColumnInfo& Info) {
  // The values are matched by position, and the four numbers share one type, so swapping two of
  // them would still compile. The member is filled anew on each call and then copied to the
  // caller, which is why the method cannot be const.
  FLevelColumnInfo = RColumnInfo{FColumnLevelVertical, FColumnLevelStyle, FColumnLevelAlignment,
                                 FColumnLevelMargin, FColumnLevelAntiArius, FColumnLevelInfo};
  Info = FLevelColumnInfo;
}

void TScheduleOption::GetColumnVerticalInfo(RColumnInfo& Info) {
  // Needs the same order of values as GetColumnLevelInfo, but fills a member of its own, so asking
  // for one kind of column leaves the other's record as it was.
  FVerticalColumnInfo = RColumnInfo{FColumnVerticalVertical, FColumnVerticalStyle, FColumnVerticalAlignment,
                                    FColumnVerticalMargin, FColumnVerticalAntiArius, FColumnVerticalInfo};
  Info = FVerticalColumnInfo;
}
