// Schedule table options: every setting of one schedule-table part — how many days a line holds
// and how many lines there are, where the table starts, which way the date axis runs, the
// headings, the date area of each day cell, item texts, icons, span arrows, the time area, which
// items are shown, the subdivision of blocks — and the 43 display values of the table's pieces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "styleview/options/BlockDivides.h"
#include "foundation/calendar/Dates.h"
#include "foundation/text/KivoTypes.h"
#include "styleview/options/LayoutOptions.h"
#include "styleview/model/ScheduleIcons.h"

// One heading of the table as the drawing needs it; the view info is the option's.
struct RColumnInfo {
  // The fields from Vertical to AntiArius have the same names and types as the ColumnLevel and
  // ColumnVertical settings of TScheduleOption, so one record can describe either heading and the
  // drawing need not know which of the two it has.
  bool Vertical = false;
  int32_t Style = 0;
  int32_t Alignment = 0;
  int32_t Margin = 0;
  // A number and not a switch, although 1 is the usual start: the settings of the same kind
  // further down start at 1, but the one for the day number starts at 4.
  int32_t AntiArius = 1;
  // Only points to the view info, so copying the record copies the pointer and not the display
  // values. It is null in a record that has not been filled in, and a filled record must not be
  // used after the view info it points to is gone.
  TViewInfo* ViewInfo = nullptr;
};

// What a heading shows.
enum TColumnKind : int32_t {
  // The underlying type is fixed to int32_t and the enum is unscoped, so a kind turns into the
  // int32_t that GetColumnKind returns without a cast. Going the other way, from that number to a
  // TColumnKind, needs one.
  ckNone = 0,
  ckYear = 1,
  ckMonthDay = 2,
  ckMonth = 3,
  ckWeekday = 4,
  ckWeek = 5,
  ckDay = 6,
};

// The limits of the counts that the geometry divides by.
constexpr int32_t MaxLineCount = 10000;
// The lower end matters as much as this upper one: a count that is divided by must not be 0, so an
// undivided group is a count of 1, which is where FGroupDivideCount starts.
constexpr int32_t MaxGroupDivideCount = 100;
// The most cells the drawing can bear: in one divided block and in the whole table.
constexpr int32_t MaxBlockCells = 10000;
// Either the lines or the subdivisions can use this up. Ten blocks divided into MaxBlockCells
// cells each already make 10 x 10000 = 100000. With 31 days a line and no subdivision, 3225 lines
// still fit (31 x 3225 = 99975), and one more gives 100006, which is too many even though it is
// far below MaxLineCount.
constexpr int32_t MaxTableCells = 100000;

// Makes the display values' program-wide default font that of the schedule tables.
void SetScheduleDefaultViewFont();

// Holds two sorts of state that have to stay in step: the settings, changed one at a time through
// SetValue, and the numbers derived from them (grid, block counts, monthly and weekly flags),
// which are stored and merely read back by their getters. Changed is where the derived ones are
// brought up to date, so code that writes a setting by another way has to see to it that the
// derivation still runs before the counts are used.
class TScheduleOption : public TLayoutOptionOf<TScheduleOption, TLayoutOption> {
public:
  using TLayoutOptionOf::TLayoutOptionOf;

  // Static and handed out by const reference, as is the preset list after it, so both describe the
  // class and not one option. Nothing belonging to a single instance may be put into them.
  static const TOptionValueTableOf<TScheduleOption>& ValueTable();
  static const std::vector<RPresetRow>& PresetRows();

  // Derives the grid and block counts, then notifies.
  void Changed(int32_t ValueNo) override;
  // Reads the values, then keeps the grid within the cells the drawing can bear.
  void ReadIni(TCustomIniFile* IniFile, const std::string& Section) override;
  // Deliberately empty: as an override it takes the place of the inherited step, so nothing is
  // done to a schedule option at this point, not even what the base would do.
  void PrintViewReady() override {}

  // The plain settings from here to the hint block height follow one pattern: the getter returns
  // the field, and the setter passes the field itself and the new value to the inherited SetValue
  // and does not assign it. A new setting should do the same, since an assignment in the setter
  // would leave out whatever SetValue does about a change.
  bool GetVertical() const { return FVertical; }
  void SetVertical(bool Value) { SetValue(FVertical, Value); }
  bool GetMultiYear() const { return FMultiYear; }
  void SetMultiYear(bool Value) { SetValue(FMultiYear, Value); }
  bool GetMonthReset() const { return FMonthReset; }
  void SetMonthReset(bool Value) { SetValue(FMonthReset, Value); }
  bool GetDateInfoIsSameScheduleColor() const { return FDateInfoIsSameScheduleColor; }
  void SetDateInfoIsSameScheduleColor(bool Value) { SetValue(FDateInfoIsSameScheduleColor, Value); }
  bool GetDateInfoVertical() const { return FDateInfoVertical; }
  void SetDateInfoVertical(bool Value) { SetValue(FDateInfoVertical, Value); }
  bool GetScheduleReturn() const { return FScheduleReturn; }
  void SetScheduleReturn(bool Value) { SetValue(FScheduleReturn, Value); }
  bool GetArrowAreaVisible() const { return FArrowAreaVisible; }
  void SetArrowAreaVisible(bool Value) { SetValue(FArrowAreaVisible, Value); }
  bool GetTimeAreaVisible() const { return FTimeAreaVisible; }
  void SetTimeAreaVisible(bool Value) { SetValue(FTimeAreaVisible, Value); }
  bool GetTimeAreaVerticalDivide() const { return FTimeAreaVerticalDivide; }
  void SetTimeAreaVerticalDivide(bool Value) { SetValue(FTimeAreaVerticalDivide, Value); }
  bool GetTimeScaleVertical() const { return FTimeScaleVertical; }
  void SetTimeScaleVertical(bool Value) { SetValue(FTimeScaleVertical, Value); }
  bool GetIconTodoVisible() const { return FIconTodoVisible; }
  void SetIconTodoVisible(bool Value) { SetValue(FIconTodoVisible, Value); }
  bool GetIconRankAVisible() const { return FIconRankAVisible; }
  void SetIconRankAVisible(bool Value) { SetValue(FIconRankAVisible, Value); }
  bool GetIconRankBVisible() const { return FIconRankBVisible; }
  void SetIconRankBVisible(bool Value) { SetValue(FIconRankBVisible, Value); }
  bool GetIconRankCVisible() const { return FIconRankCVisible; }
  void SetIconRankCVisible(bool Value) { SetValue(FIconRankCVisible, Value); }
  bool GetIconRankDVisible() const { return FIconRankDVisible; }
  void SetIconRankDVisible(bool Value) { SetValue(FIconRankDVisible, Value); }
  bool GetIconMemoVisible() const { return FIconMemoVisible; }
  void SetIconMemoVisible(bool Value) { SetValue(FIconMemoVisible, Value); }
  bool GetIconAttachVisible() const { return FIconAttachVisible; }
  void SetIconAttachVisible(bool Value) { SetValue(FIconAttachVisible, Value); }
  bool GetIconAlarmVisible() const { return FIconAlarmVisible; }
  void SetIconAlarmVisible(bool Value) { SetValue(FIconAlarmVisible, Value); }
  bool GetIconOriginalVisible() const { return FIconOriginalVisible; }
  void SetIconOriginalVisible(bool Value) { SetValue(FIconOriginalVisible, Value); }
  bool GetDispOnlyToday() const { return FDispOnlyToday; }
  void SetDispOnlyToday(bool Value) { SetValue(FDispOnlyToday, Value); }
  bool GetDRankOnlyToday() const { return FDRankOnlyToday; }
  void SetDRankOnlyToday(bool Value) { SetValue(FDRankOnlyToday, Value); }
  bool GetCheckedStrikeOut() const { return FCheckedStrikeOut; }
  void SetCheckedStrikeOut(bool Value) { SetValue(FCheckedStrikeOut, Value); }
  bool GetMemoUnderLine() const { return FMemoUnderLine; }
  void SetMemoUnderLine(bool Value) { SetValue(FMemoUnderLine, Value); }
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value) { SetValue(FTransparent, Value); }
  bool GetColumnLineVisible() const { return FColumnLineVisible; }
  void SetColumnLineVisible(bool Value) { SetValue(FColumnLineVisible, Value); }
  bool GetColumnUseWeekColor() const { return FColumnUseWeekColor; }
  void SetColumnUseWeekColor(bool Value) { SetValue(FColumnUseWeekColor, Value); }
  bool GetColumnLevelVertical() const { return FColumnLevelVertical; }
  void SetColumnLevelVertical(bool Value) { SetValue(FColumnLevelVertical, Value); }
  bool GetColumnVerticalVertical() const { return FColumnVerticalVertical; }
  void SetColumnVerticalVertical(bool Value) { SetValue(FColumnVerticalVertical, Value); }
  bool GetScheduleVertical() const { return FScheduleVertical; }
  void SetScheduleVertical(bool Value) { SetValue(FScheduleVertical, Value); }
  bool GetTimeScheduleVertical() const { return FTimeScheduleVertical; }
  void SetTimeScheduleVertical(bool Value) { SetValue(FTimeScheduleVertical, Value); }
  // Cycle is the number of days in a line and Term the number of lines. Both feed the stored grid
  // and block counts: 7 and 4 give 28 undivided blocks. A caller that changes both makes two
  // separate changes, with a grid of the new Cycle and the old Term in between.
  int32_t GetCycle() const { return FCycle; }
  void SetCycle(int32_t Value) { SetValue(FCycle, Value); }
  int32_t GetTerm() const { return FTerm; }
  void SetTerm(int32_t Value) { SetValue(FTerm, Value); }
  int32_t GetTopMonth() const { return FTopMonth; }
  void SetTopMonth(int32_t Value) { SetValue(FTopMonth, Value); }
  int32_t GetTopDay() const { return FTopDay; }
  void SetTopDay(int32_t Value) { SetValue(FTopDay, Value); }
  int32_t GetTopWeek() const { return FTopWeek; }
  void SetTopWeek(int32_t Value) { SetValue(FTopWeek, Value); }
  int32_t GetAddYear() const { return FAddYear; }
  void SetAddYear(int32_t Value) { SetValue(FAddYear, Value); }
  int32_t GetAddMonth() const { return FAddMonth; }
  void SetAddMonth(int32_t Value) { SetValue(FAddMonth, Value); }
  int32_t GetAddDay() const { return FAddDay; }
  void SetAddDay(int32_t Value) { SetValue(FAddDay, Value); }
  int32_t GetColumnLevelStyle() const { return FColumnLevelStyle; }
  void SetColumnLevelStyle(int32_t Value) { SetValue(FColumnLevelStyle, Value); }
  int32_t GetColumnVerticalStyle() const { return FColumnVerticalStyle; }
  void SetColumnVerticalStyle(int32_t Value) { SetValue(FColumnVerticalStyle, Value); }
  int32_t GetColumnLevelMargin() const { return FColumnLevelMargin; }
  void SetColumnLevelMargin(int32_t Value) { SetValue(FColumnLevelMargin, Value); }
  int32_t GetColumnVerticalMargin() const { return FColumnVerticalMargin; }
  void SetColumnVerticalMargin(int32_t Value) { SetValue(FColumnVerticalMargin, Value); }
  int32_t GetColumnLevelAntiArius() const { return FColumnLevelAntiArius; }
  void SetColumnLevelAntiArius(int32_t Value) { SetValue(FColumnLevelAntiArius, Value); }
  int32_t GetColumnVerticalAntiArius() const { return FColumnVerticalAntiArius; }
  void SetColumnVerticalAntiArius(int32_t Value) { SetValue(FColumnVerticalAntiArius, Value); }
  int32_t GetColumnLevelAlignment() const { return FColumnLevelAlignment; }
  void SetColumnLevelAlignment(int32_t Value) { SetValue(FColumnLevelAlignment, Value); }
  int32_t GetColumnVerticalAlignment() const { return FColumnVerticalAlignment; }
  void SetColumnVerticalAlignment(int32_t Value) { SetValue(FColumnVerticalAlignment, Value); }
  int32_t GetDateLevelMargin() const { return FDateLevelMargin; }
  void SetDateLevelMargin(int32_t Value) { SetValue(FDateLevelMargin, Value); }
  int32_t GetDateVerticalMargin() const { return FDateVerticalMargin; }
  void SetDateVerticalMargin(int32_t Value) { SetValue(FDateVerticalMargin, Value); }
  int32_t GetDatePosition() const { return FDatePosition; }
  void SetDatePosition(int32_t Value) { SetValue(FDatePosition, Value); }
  int32_t GetDateDayPosition() const { return FDateDayPosition; }
  void SetDateDayPosition(int32_t Value) { SetValue(FDateDayPosition, Value); }
  int32_t GetDateDayLevelAlignment() const { return FDateDayLevelAlignment; }
  void SetDateDayLevelAlignment(int32_t Value) { SetValue(FDateDayLevelAlignment, Value); }
  int32_t GetDateDayVerticalAlignment() const { return FDateDayVerticalAlignment; }
  void SetDateDayVerticalAlignment(int32_t Value) { SetValue(FDateDayVerticalAlignment, Value); }
  int32_t GetDateDayKind() const { return FDateDayKind; }
  void SetDateDayKind(int32_t Value) { SetValue(FDateDayKind, Value); }
  int32_t GetDateDayStyle() const { return FDateDayStyle; }
  void SetDateDayStyle(int32_t Value) { SetValue(FDateDayStyle, Value); }
  int32_t GetDateDayAntiArius() const { return FDateDayAntiArius; }
  void SetDateDayAntiArius(int32_t Value) { SetValue(FDateDayAntiArius, Value); }
  int32_t GetDateInfoLevelAlignment() const { return FDateInfoLevelAlignment; }
  void SetDateInfoLevelAlignment(int32_t Value) { SetValue(FDateInfoLevelAlignment, Value); }
  int32_t GetDateInfoVerticalAlignment() const { return FDateInfoVerticalAlignment; }
  void SetDateInfoVerticalAlignment(int32_t Value) { SetValue(FDateInfoVerticalAlignment, Value); }
  const std::string& GetDateInfoStr() const { return FDateInfoStr; }
  // The one text among the settings. SetValue is thus called with bool, int32_t and std::string
  // fields, and must go on accepting all three.
  void SetDateInfoStr(const std::string& Value) { SetValue(FDateInfoStr, Value); }
  int32_t GetDateInfoAntiArius() const { return FDateInfoAntiArius; }
  void SetDateInfoAntiArius(int32_t Value) { SetValue(FDateInfoAntiArius, Value); }
  // The four outer margins are set singly here but read together through GetScheduleMargin, which
  // orders them left, top, right, bottom, while the fields stand as left, right, top, bottom. The
  // icon margin and the line space are not part of that rectangle.
  int32_t GetScheduleLeftMargin() const { return FScheduleLeftMargin; }
  void SetScheduleLeftMargin(int32_t Value) { SetValue(FScheduleLeftMargin, Value); }
  int32_t GetScheduleRightMargin() const { return FScheduleRightMargin; }
  void SetScheduleRightMargin(int32_t Value) { SetValue(FScheduleRightMargin, Value); }
  int32_t GetScheduleTopMargin() const { return FScheduleTopMargin; }
  void SetScheduleTopMargin(int32_t Value) { SetValue(FScheduleTopMargin, Value); }
  int32_t GetScheduleBottomMargin() const { return FScheduleBottomMargin; }
  void SetScheduleBottomMargin(int32_t Value) { SetValue(FScheduleBottomMargin, Value); }
  int32_t GetScheduleIconMargin() const { return FScheduleIconMargin; }
  void SetScheduleIconMargin(int32_t Value) { SetValue(FScheduleIconMargin, Value); }
  int32_t GetScheduleLineSpace() const { return FScheduleLineSpace; }
  void SetScheduleLineSpace(int32_t Value) { SetValue(FScheduleLineSpace, Value); }
  int32_t GetScheduleAntiArius() const { return FScheduleAntiArius; }
  void SetScheduleAntiArius(int32_t Value) { SetValue(FScheduleAntiArius, Value); }
  int32_t GetScheduleTimeStyle() const { return FScheduleTimeStyle; }
  void SetScheduleTimeStyle(int32_t Value) { SetValue(FScheduleTimeStyle, Value); }
  int32_t GetArrowKind() const { return FArrowKind; }
  void SetArrowKind(int32_t Value) { SetValue(FArrowKind, Value); }
  int32_t GetArrowHeightRatio() const { return FArrowHeightRatio; }
  void SetArrowHeightRatio(int32_t Value) { SetValue(FArrowHeightRatio, Value); }
  int32_t GetArrowPieceHeight() const { return FArrowPieceHeight; }
  void SetArrowPieceHeight(int32_t Value) { SetValue(FArrowPieceHeight, Value); }
  int32_t GetArrowAntiArius() const { return FArrowAntiArius; }
  void SetArrowAntiArius(int32_t Value) { SetValue(FArrowAntiArius, Value); }
  int32_t GetArrowMargin() const { return FArrowMargin; }
  void SetArrowMargin(int32_t Value) { SetValue(FArrowMargin, Value); }
  int32_t GetTimeAreaPercent() const { return FTimeAreaPercent; }
  void SetTimeAreaPercent(int32_t Value) { SetValue(FTimeAreaPercent, Value); }
  int32_t GetTimeScaleAntiArius() const { return FTimeScaleAntiArius; }
  void SetTimeScaleAntiArius(int32_t Value) { SetValue(FTimeScaleAntiArius, Value); }
  int32_t GetTimeScaleStartHour() const { return FTimeScaleStartHour; }
  void SetTimeScaleStartHour(int32_t Value) { SetValue(FTimeScaleStartHour, Value); }
  int32_t GetTimeScaleEndHour() const { return FTimeScaleEndHour; }
  void SetTimeScaleEndHour(int32_t Value) { SetValue(FTimeScaleEndHour, Value); }
  int32_t GetTimeScheduleMargin() const { return FTimeScheduleMargin; }
  void SetTimeScheduleMargin(int32_t Value) { SetValue(FTimeScheduleMargin, Value); }
  int32_t GetGroupDivideCount() const { return FGroupDivideCount; }
  void SetGroupDivideCount(int32_t Value) { SetValue(FGroupDivideCount, Value); }
  int32_t GetHintBlockSizeWidth() const { return FHintBlockSizeWidth; }
  void SetHintBlockSizeWidth(int32_t Value) { SetValue(FHintBlockSizeWidth, Value); }
  int32_t GetHintBlockSizeHeight() const { return FHintBlockSizeHeight; }
  void SetHintBlockSizeHeight(int32_t Value) { SetValue(FHintBlockSizeHeight, Value); }
  // The filters have no setter. The const overload is for reading, and the other hands out the set
  // itself, so an edit through it goes past SetValue and this class learns nothing of it; whoever
  // edits must announce the change. On a non-const option the second overload is picked even when
  // the caller only reads.
  const TByteSet& GetTodoFilter() const { return FTodoFilter; }
  TByteSet& GetTodoFilter() { return FTodoFilter; }
  const TByteSet& GetRankFilter() const { return FRankFilter; }
  TByteSet& GetRankFilter() { return FRankFilter; }
  const TByteSet& GetDispFilter() const { return FDispFilter; }
  TByteSet& GetDispFilter() { return FDispFilter; }
  const TByteSet& GetTimeFilter() const { return FTimeFilter; }
  TByteSet& GetTimeFilter() { return FTimeFilter; }
  const TByteSet& GetAlmanacFilter() const { return FAlmanacFilter; }
  TByteSet& GetAlmanacFilter() { return FAlmanacFilter; }
  // These getters are const but return a pointer to a non-const TViewInfo: through a const option
  // a caller can still alter the display values of a piece, though not put another view info in
  // its place, as there is no setter. The pointer is returned as it stands, which is null until
  // the piece has been given its view info.
  TViewInfo* GetCursorInfo() const { return FCursorInfo; }
  TViewInfo* GetBoundaryLineInfo() const { return FBoundaryLineInfo; }
  TViewInfo* GetDateDayInfo() const { return FDateDayInfo; }
  TViewInfo* GetDateInfoInfo() const { return FDateInfoInfo; }
  TViewInfo* GetDateSundayInfo() const { return FDateSundayInfo; }
  TViewInfo* GetDateMondayInfo() const { return FDateMondayInfo; }
  TViewInfo* GetDateTuesdayInfo() const { return FDateTuesdayInfo; }
  TViewInfo* GetDateWednesdayInfo() const { return FDateWednesdayInfo; }
  TViewInfo* GetDateThursdayInfo() const { return FDateThursdayInfo; }
  TViewInfo* GetDateFridayInfo() const { return FDateFridayInfo; }
  TViewInfo* GetDateSaturdayInfo() const { return FDateSaturdayInfo; }
  TViewInfo* GetDateHolidayInfo() const { return FDateHolidayInfo; }
  TViewInfo* GetDatePHolidayInfo() const { return FDatePHolidayInfo; }
  TViewInfo* GetDateTodayInfo() const { return FDateTodayInfo; }
  TViewInfo* GetDateExceptMonthInfo() const { return FDateExceptMonthInfo; }
  TViewInfo* GetDateAreaLineInfo() const { return FDateAreaLineInfo; }
  TViewInfo* GetScheduleInfo() const { return FScheduleInfo; }
  TViewInfo* GetScheduleSundayInfo() const { return FScheduleSundayInfo; }
  TViewInfo* GetScheduleMondayInfo() const { return FScheduleMondayInfo; }
  TViewInfo* GetScheduleTuesdayInfo() const { return FScheduleTuesdayInfo; }
  TViewInfo* GetScheduleWednesdayInfo() const { return FScheduleWednesdayInfo; }
  TViewInfo* GetScheduleThursdayInfo() const { return FScheduleThursdayInfo; }
  TViewInfo* GetScheduleFridayInfo() const { return FScheduleFridayInfo; }
  TViewInfo* GetScheduleSaturdayInfo() const { return FScheduleSaturdayInfo; }
  TViewInfo* GetScheduleHolidayInfo() const { return FScheduleHolidayInfo; }
  TViewInfo* GetSchedulePHolidayInfo() const { return FSchedulePHolidayInfo; }
  TViewInfo* GetScheduleAlmanacInfo() const { return FScheduleAlmanacInfo; }
  TViewInfo* GetScheduleTimeInfo() const { return FScheduleTimeInfo; }
  TViewInfo* GetScheduleDispInfo() const { return FScheduleDispInfo; }
  // Ranks A and C have a view info of their own, and B and D have none here, although the icon
  // switches cover all four. Code that goes through the ranks can't expect a getter for each.
  TViewInfo* GetScheduleRankAInfo() const { return FScheduleRankAInfo; }
  TViewInfo* GetScheduleRankCInfo() const { return FScheduleRankCInfo; }
  TViewInfo* GetScheduleFocusInfo() const { return FScheduleFocusInfo; }
  TViewInfo* GetScheduleTodayInfo() const { return FScheduleTodayInfo; }
  TViewInfo* GetScheduleExceptMonthInfo() const { return FScheduleExceptMonthInfo; }
  TViewInfo* GetScheduleGapLineInfo() const { return FScheduleGapLineInfo; }
  TViewInfo* GetTimeScheduleInfo() const { return FTimeScheduleInfo; }
  TViewInfo* GetTimeScaleInfo() const { return FTimeScaleInfo; }
  TViewInfo* GetTimeNowInfo() const { return FTimeNowInfo; }
  TViewInfo* GetTimeNightInfo() const { return FTimeNightInfo; }
  TViewInfo* GetGroupDivideLineInfo() const { return FGroupDivideLineInfo; }
  // Shares its name with the void overload further down. Called without an argument it returns the
  // view info alone; called with an RColumnInfo it deals with the whole heading. The same holds
  // for GetColumnVerticalInfo.
  TViewInfo* GetColumnLevelInfo() const { return FColumnLevelInfo; }
  TViewInfo* GetColumnVerticalInfo() const { return FColumnVerticalInfo; }
  TViewInfo* GetBlankInfo() const { return FBlankInfo; }
  // Read and written directly by its users.
  TBlockDivideInfo& GetBlockDivideInfo() { return FBlockDivideInfo; }
  // Chosen for a const option, and so the one for code that only reads. A write through the other
  // overload runs no code of this class, so the stored block count, which includes the
  // subdivisions, keeps its old number until it is derived again.
  const TBlockDivideInfo& GetBlockDivideInfo() const { return FBlockDivideInfo; }

  // Blocks across and down: (Term, Cycle), exchanged when Vertical.
  TPoint GetGridCount() const { return FGridCount; }
  // Blocks counting their subdivisions.
  int32_t GetBlockCount() const { return FBlockCount; }
  // Blocks per line when every line has as many; else -1.
  int32_t GetLineBlockCount() const { return FLineBlockCount; }
  // A stored flag, like the weekly one, and not a test made on each call. It is as current as the
  // last derivation of the counts.
  bool GetIsMonthly() const { return FIsMonthly; }
  bool GetIsWeekly() const { return FIsWeekly; }

  // The exact opposite of GetVertical, so the two can't disagree. Level puts Term across and Cycle
  // down: with 4 and 7 the grid is 4 wide and 7 high, and setting Vertical turns it into 7 wide
  // and 4 high.
  bool IsLevel() const { return !FVertical; }
  // The date area and the item area keep separate weekday and holiday pieces, so one day needs two
  // lookups: this one for the date area and the next for the items.
  TViewInfo* GetDateWeekViewInfo(const RDate& Date) const;
  TViewInfo* GetScheduleWeekViewInfo(const RDate& Date) const;
  // The icon kinds to draw; never siNone.
  TScheduleIcons GetIconVisibles() const;
  // Left, top, right and bottom margins of the item area.
  TRect GetScheduleMargin() const;
  // The kind of the top heading (Level) or of the side heading.
  int32_t GetColumnKind(bool Level) const;
  // The years the part shows around Year.
  void GetYearRange(int32_t Year, int32_t& First, int32_t& Last) const;
  // Gives its result through Info and not as a return value. Unlike the other getters of the
  // headings it is not const, so it can't be called on a const option.
  void GetColumnLevelInfo(RColumnInfo& Info);
  void GetColumnVerticalInfo(RColumnInfo& Info);

protected:
  // The constructors are inherited, and such constructors still apply the initialisers written
  // here. These are thus the values of a new option before ReadIni or a setter has touched it, and
  // a field added without an initialiser would start with an undefined value if it is a bool, a
  // number or a pointer.
  bool FVertical = false;
  bool FMultiYear = false;
  bool FMonthReset = false;
  bool FDateInfoIsSameScheduleColor = false;
  bool FDateInfoVertical = false;
  bool FScheduleReturn = false;
  bool FArrowAreaVisible = true;
  bool FTimeAreaVisible = false;
  bool FTimeAreaVerticalDivide = false;
  bool FTimeScaleVertical = true;
  // Of the nine icon switches six start on; ranks B, C and D start off, so a new option shows an
  // icon for rank A alone among the ranks.
  bool FIconTodoVisible = true;
  bool FIconRankAVisible = true;
  bool FIconRankBVisible = false;
  bool FIconRankCVisible = false;
  bool FIconRankDVisible = false;
  bool FIconMemoVisible = true;
  bool FIconAttachVisible = true;
  bool FIconAlarmVisible = true;
  bool FIconOriginalVisible = true;
  bool FDispOnlyToday = true;
  bool FDRankOnlyToday = true;
  bool FCheckedStrikeOut = false;
  bool FMemoUnderLine = false;
  bool FTransparent = false;
  bool FColumnLineVisible = false;
  bool FColumnUseWeekColor = true;
  bool FColumnLevelVertical = false;
  bool FColumnVerticalVertical = true;
  bool FScheduleVertical = false;
  bool FTimeScheduleVertical = false;
  // The derived fields near the end of the class are written out to fit these two: 7 days and 4
  // lines give the grid {4, 7}, 28 blocks, 7 blocks a line and the weekly flag. The compiler
  // doesn't connect them, so another default here needs new initialisers there.
  int32_t FCycle = 7;
  int32_t FTerm = 4;
  int32_t FTopMonth = 0;
  int32_t FTopDay = 0;
  int32_t FTopWeek = 1;
  int32_t FAddYear = 0;
  int32_t FAddMonth = 0;
  int32_t FAddDay = 0;
  int32_t FColumnLevelStyle = 2;
  int32_t FColumnVerticalStyle = 0;
  int32_t FColumnLevelMargin = 4;
  int32_t FColumnVerticalMargin = 2;
  int32_t FColumnLevelAntiArius = 1;
  int32_t FColumnVerticalAntiArius = 1;
  int32_t FColumnLevelAlignment = 0;
  int32_t FColumnVerticalAlignment = 0;
  int32_t FDateLevelMargin = 0;
  int32_t FDateVerticalMargin = 0;
  int32_t FDatePosition = 3;
  int32_t FDateDayPosition = 1;
  int32_t FDateDayLevelAlignment = 0;
  int32_t FDateDayVerticalAlignment = 1;
  int32_t FDateDayKind = 1;
  int32_t FDateDayStyle = 0;
  int32_t FDateDayAntiArius = 4;
  int32_t FDateInfoLevelAlignment = 0;
  int32_t FDateInfoVerticalAlignment = 2;
  std::string FDateInfoStr = "%W";
  int32_t FDateInfoAntiArius = 1;
  int32_t FScheduleLeftMargin = 2;
  int32_t FScheduleRightMargin = 2;
  int32_t FScheduleTopMargin = 2;
  int32_t FScheduleBottomMargin = 2;
  int32_t FScheduleIconMargin = 2;
  int32_t FScheduleLineSpace = 0;
  int32_t FScheduleAntiArius = 1;
  // The only number among the settings that starts below 0, so code must not use it as an index
  // without first dealing with the negative case.
  int32_t FScheduleTimeStyle = -1;
  int32_t FArrowKind = 3;
  int32_t FArrowHeightRatio = 50;
  int32_t FArrowPieceHeight = 18;
  int32_t FArrowAntiArius = 1;
  int32_t FArrowMargin = 2;
  int32_t FTimeAreaPercent = 80;
  int32_t FTimeScaleAntiArius = 1;
  int32_t FTimeScaleStartHour = 0;
  // Hours count on past midnight: 26 is 2 o'clock of the following day, so with a start of 0 the
  // scale spans 26 hours. Reducing the value modulo 24 would turn it into 2 and shrink the scale
  // to two hours.
  int32_t FTimeScaleEndHour = 26;
  int32_t FTimeScheduleMargin = 2;
  // 1 means undivided. The count is used as a divisor, so it must stay at 1 or more, and
  // MaxGroupDivideCount is its upper limit.
  int32_t FGroupDivideCount = 1;
  int32_t FHintBlockSizeWidth = 200;
  int32_t FHintBlockSizeHeight = 200;
  // The defaults use the same comma-separated text that SetFilterText takes, so one parser serves
  // both. Each number is a member of its own: "0,7,8" below is a set of three and not a range from
  // 0 to 8.
  TByteSet FTodoFilter = TextToByteSet("0,1");
  TByteSet FRankFilter = TextToByteSet("0,1,2,3");
  TByteSet FDispFilter = TextToByteSet("0,1");
  TByteSet FTimeFilter = TextToByteSet("0,1");
  TByteSet FAlmanacFilter = TextToByteSet("0,7,8");
  // All the view info pointers start as null, and the getters don't check them. A new piece needs
  // its field here and its getter above; an option must have its view infos in place before
  // anything draws with it.
  TViewInfo* FCursorInfo = nullptr;
  TViewInfo* FBoundaryLineInfo = nullptr;
  TViewInfo* FDateDayInfo = nullptr;
  TViewInfo* FDateInfoInfo = nullptr;
  TViewInfo* FDateSundayInfo = nullptr;
  TViewInfo* FDateMondayInfo = nullptr;
  TViewInfo* FDateTuesdayInfo = nullptr;
  TViewInfo* FDateWednesdayInfo = nullptr;
  TViewInfo* FDateThursdayInfo = nullptr;
  TViewInfo* FDateFridayInfo = nullptr;
  TViewInfo* FDateSaturdayInfo = nullptr;
  TViewInfo* FDateHolidayInfo = nullptr;
  TViewInfo* FDatePHolidayInfo = nullptr;
  TViewInfo* FDateTodayInfo = nullptr;
  TViewInfo* FDateExceptMonthInfo = nullptr;
  TViewInfo* FDateAreaLineInfo = nullptr;
  TViewInfo* FScheduleInfo = nullptr;
  TViewInfo* FScheduleSundayInfo = nullptr;
  TViewInfo* FScheduleMondayInfo = nullptr;
  TViewInfo* FScheduleTuesdayInfo = nullptr;
  TViewInfo* FScheduleWednesdayInfo = nullptr;
  TViewInfo* FScheduleThursdayInfo = nullptr;
  TViewInfo* FScheduleFridayInfo = nullptr;
  TViewInfo* FScheduleSaturdayInfo = nullptr;
  TViewInfo* FScheduleHolidayInfo = nullptr;
  TViewInfo* FSchedulePHolidayInfo = nullptr;
  TViewInfo* FScheduleAlmanacInfo = nullptr;
  TViewInfo* FScheduleTimeInfo = nullptr;
  TViewInfo* FScheduleDispInfo = nullptr;
  TViewInfo* FScheduleRankAInfo = nullptr;
  TViewInfo* FScheduleRankCInfo = nullptr;
  TViewInfo* FScheduleFocusInfo = nullptr;
  TViewInfo* FScheduleTodayInfo = nullptr;
  TViewInfo* FScheduleExceptMonthInfo = nullptr;
  TViewInfo* FScheduleGapLineInfo = nullptr;
  TViewInfo* FTimeScheduleInfo = nullptr;
  TViewInfo* FTimeScaleInfo = nullptr;
  TViewInfo* FTimeNowInfo = nullptr;
  TViewInfo* FTimeNightInfo = nullptr;
  TViewInfo* FGroupDivideLineInfo = nullptr;
  TViewInfo* FColumnLevelInfo = nullptr;
  TViewInfo* FColumnVerticalInfo = nullptr;
  TViewInfo* FBlankInfo = nullptr;
  TBlockDivideInfo FBlockDivideInfo;

  // From here on the values are results and not settings, and they have no setters. X is the
  // number of blocks across and Y the number down, so their order depends on FVertical while
  // FCycle and FTerm keep their meaning.
  TPoint FGridCount{4, 7};
  int32_t FBlockCount = 28;
  // -1 is a marker and not a count, so test for it before multiplying or dividing. Lines of 30 and
  // 31 blocks, for instance, have no common number and give -1; a block's line can then not be
  // found by a simple division.
  int32_t FLineBlockCount = 7;
  bool FIsMonthly = false;
  bool FIsWeekly = true;
  // Held by value, one for each heading, but the ViewInfo inside is still just a pointer to a view
  // info kept elsewhere.
  RColumnInfo FLevelColumnInfo;
  RColumnInfo FVerticalColumnInfo;

private:
  // Returns nothing, as its results go into the stored counts above. ClampGrid can take away lines
  // and subdivisions, so counts derived before it may be too high and have to be derived again
  // after it.
  void UpdateBlockCounts();
  // A divided block keeps at most MaxBlockCells cells; a table of more than MaxTableCells cells
  // loses lines, then the divided blocks of the records from the first that goes beyond.
  void ClampGrid();
  // Static, with the option as a parameter, so that it and its partner are ordinary functions
  // whose address can be passed without an object. As members they still reach the protected
  // field. Together they turn the whole subdivision into a single text value and back.
  static std::string BlockDivideText(const TScheduleOption& Option) { return Option.FBlockDivideInfo.GetText(); }
  static void SetBlockDivideText(TScheduleOption& Option, const std::string& Text) {
    // Writes straight into the field, without SetValue, so this step alone neither announces a
    // change nor renews the block counts; that is left to the caller.
    Option.FBlockDivideInfo.SetText(Text);
  }
  // The field is a template argument and not a parameter, so one body serves all five filters and
  // each instance keeps the same plain signature. FilterText<&TScheduleOption::FRankFilter>, for
  // example, reads the rank filter. The fields are protected, so such an instance has to be named
  // where they are accessible.
  template <TByteSet TScheduleOption::*Field>
  static std::string FilterText(const TScheduleOption& Option) {
    return ByteSetToText(Option.*Field);
  }
  template <TByteSet TScheduleOption::*Field>
  static void SetFilterText(TScheduleOption& Option, const std::string& Text) {
    // Assigns a new set and does not add to the old one: text "1" on a filter holding 0 and 1
    // leaves only 1. As with the subdivision text, the change goes past SetValue.
    Option.*Field = TextToByteSet(Text);
  }
};
