/*
 * Builds one constant table of value rows per part kind and answers the sidebar's lookups in them,
 * together with the conversions between an option's stored numbers and the items an editor shows.
 * Every row comes from a small builder that ends in Row, and a row is known only by its position,
 * so the order of the entries is part of the data. RowsOf picks the table for a kind and
 * PartValueRow the entry in it. The tables are filled during start-up, so a lookup from another
 * file's static initialiser could still find them empty.
 */
#include "app/sidebars/ScheduleStyleValues.h"

#include <vector>

#include "foundation/view/BaseOptions.h"
#include "styleview/options/ScheduleOptions.h"

namespace {

using enum TControlType;
using enum TPartValueKind;

// Choice lists used by several rows.
const char* const OnOff = "無効,有効";
// In the two-item lists for Bool rows, the first word is what false shows and the second what true
// shows; swapping them would turn the setting round.
const char* const ShowHide = "表示しない,表示する";
const char* const Writing = "横書き,縦書き";
const char* const Direction = "横方向,縦方向";
// The three items stand for the stored levels 1, 2 and 4 in this order, which AntiAriusToItem and
// ItemToAntiArius take for granted.
const char* const AntiAriusItems = "なし（高速）,低品質（中速）,高品質（低速）";
const char* const LevelAlign = "中央,左寄せ,右寄せ";
const char* const VerticalAlign = "中央,上寄せ,下寄せ";
// Since "not fixed" takes item 0, the item number equals the month number, March being item 3. The
// rows using this list can therefore store the item unchanged.
const char* const Months = "固定しない,１月,２月,３月,４月,５月,６月,７月,８月,９月,１０月,１１月,１２月";
// The position of a choice is the format number that gets stored. New formats belong at the end,
// as one put in the middle would give existing styles another format.
const char* const YearStyles = "2003,03,'03,２００３,０３,H15,Ｈ１５,平成15年,平成１５年,平成十五年";
const char* const MonthStyles = "1, 1,01,１,一,1月,１月,一月,睦月,むつき,睦月(むつき),January,Jan,Jan.,十二月";
const char* const WeekStyles = "日,日曜,日曜日,Sunday,Sun.,Sun,Su,S,s";
const char* const HandShapes = "四角,三角,菱形,変形菱形,丸棒,逆三角,数字,数字（外向き）";
// The first eight shapes match HandShapes item for item, so a shape number up to 7 means the same
// in both lists.
const char* const DialShapes =
    "四角,三角,菱形,変形菱形,丸棒,逆三角,数字,数字（外向き）,ローマ数字,ローマ数字（外向き）,数字×4と線,数字×2と線,数字×1と線";

// All other builders end here. Key is kept as a bare pointer in the row, so it has to outlive the
// table, as the string literals used below do. Limits left out become 0 and 0, and choices left
// out become an empty list.
RPartValueRow Row(const char* Key, TPartValueKind Kind, const char* NM, TControlType CT, const char* US = "",
                  double MN = 0, double MX = 0, const char* SL = "") {
  return {Key, Kind, MakeValueInfo(NM, PartValueGroup, CT, US, MN, MX, SL)};
}

// A boolean is edited as two radio buttons, so the caller has to name both states, with false
// first.
RPartValueRow Bool(const char* Key, const char* NM, const char* SL) { return Row(Key, pvBoolean, NM, ctRadio, "", 0, 0, SL); }
// With the default kind the item number itself is stored. A value whose stored numbers start at 1
// needs pvPreviousItem, as DatePosition does: its first item is 0 in the editor and 1 in the
// option.
RPartValueRow Radio(const char* Key, const char* NM, const char* SL, TPartValueKind Kind = pvInteger) {
  return Row(Key, Kind, NM, ctRadio, "", 0, 0, SL);
}
// An empty choice list, as in ColumnLevelStyle or the date text's Style, belongs to a value whose
// formats depend on another value of the part. ColumnStyleChoices and DateStyleChoices hold the
// lists for those.
RPartValueRow Combo(const char* Key, const char* NM, const char* SL, TPartValueKind Kind = pvInteger) {
  return Row(Key, Kind, NM, ctCombo, "", 0, 0, SL);
}
// The limits have no defaults, so each number row has to state its own range. Kind tells whole
// numbers from decimals and fractions, which travel differently although the editor control is the
// same.
RPartValueRow Number(const char* Key, const char* NM, const char* US, double MN, double MX,
                     TPartValueKind Kind = pvInteger) {
  return Row(Key, Kind, NM, ctUpDown, US, MN, MX);
}
// Ties the choice list to its kind. A plain Radio row with these choices would store the item
// numbers 0 to 2 instead of the levels 1, 2 and 4.
RPartValueRow AntiArius(const char* Key, const char* NM) { return Radio(Key, NM, AntiAriusItems, pvAntiArius); }
// Kind is pvText unless the text is only a written form of structured data, as with
// BlockDivideInfo, which passes pvBlockDivide.
RPartValueRow Edit(const char* Key, const char* NM, TPartValueKind Kind = pvText) { return Row(Key, Kind, NM, ctEdit); }
// The position of a choice is its member number in the stored set. DefaultFilterSet counts on this
// when it sets member 0 or 1.
RPartValueRow Checks(const char* Key, const char* NM, const char* SL) { return Row(Key, pvSet, NM, ctCheckList, "", 0, 0, SL); }
// A display value whose editor offers the attributes named in Flags ("ST FN ..."; empty: all).
RPartValueRow View(const char* Key, const char* NM, const char* US, const char* Flags) {
  RPartValueRow row = Row(Key, pvViewInfo, NM, ctViewInfo, US);
  row.Info = KeepValueFlags(row.Info, Flags);
  return row;
}

// Attribute sets of the schedule table's display values.
const char* const LineFlags = "ST DR LW BC DC";
// ColourFlags below is this set without FN and FS, and BackFlags is ColourFlags without TC.
const char* const FontFlags = "ST FN FS TC BC";
const char* const ColourFlags = "ST TC BC";
const char* const BackFlags = "ST BC";

// Vertical, the first row, has local number 4, and RankFilter at index 82 has 86, the number
// DefaultFilterSet tests for. A row inserted or removed above it would shift the numbers away from
// both that test and the option's own IDs. TopWeek and ScheduleTimeStyle put a "not fixed" style
// item first but use pvNextItem, so Sunday is item 1 and stored as 0, while TopMonth and TopDay
// store their item as it is.
const std::vector<RPartValueRow> ScheduleRows = {
    Bool("Vertical", "時間軸の方向", Direction),
    Bool("MultiYear", "複数年並列表示", OnOff),
    Bool("MonthReset", "主月以外色替え", OnOff),
    Bool("DateInfoIsSameScheduleColor", "暦枠の背景色", "予定枠と同じにしない,予定枠と同じにする"),
    Bool("DateInfoVertical", "暦枠文字方向", Writing),
    Bool("ScheduleReturn", "予定の折り返し", OnOff),
    Bool("ArrowAreaVisible", "期間矢印の表示", OnOff),
    Bool("TimeAreaVisible", "時間枠の表示", OnOff),
    Bool("TimeAreaVerticalDivide", "時間枠の分割方法", "横分割,縦分割"),
    Bool("TimeScaleVertical", "時間枠の方向", Direction),
    Bool("IconTodoVisible", "Todoアイコン", ShowHide),
    Bool("IconRankAVisible", "Ａランクアイコン", ShowHide),
    Bool("IconRankBVisible", "Ｂランクアイコン", ShowHide),
    Bool("IconRankCVisible", "Ｃランクアイコン", ShowHide),
    Bool("IconRankDVisible", "Ｄランクアイコン", ShowHide),
    Bool("IconMemoVisible", "メモアイコン", ShowHide),
    Bool("IconAttachVisible", "関連ファイルアイコン", ShowHide),
    Bool("IconAlarmVisible", "アラームアイコン", ShowHide),
    Bool("IconOriginalVisible", "オリジナルアイコン", ShowHide),
    Bool("DispOnlyToday", "予告は今日のみ表示", OnOff),
    Bool("DRankOnlyToday", "Ｄランク予定は今日のみ表示", OnOff),
    Bool("CheckedStrikeOut", "チェックしたら", "打ち消し線を付加しない,打ち消し線を付加する"),
    Bool("MemoUnderLine", "メモ付き予定", "下線を付加しない,下線を付加する"),
    Bool("Transparent", "背景透過", OnOff),
    Bool("ColumnLineVisible", "項目囲み線", ShowHide),
    Bool("ColumnUseWeekColor", "項目で曜日色", "使用しない,使用する"),
    Bool("ColumnLevelVertical", "横項目の文字方向", Writing),
    Bool("ColumnVerticalVertical", "縦項目の文字方向", Writing),
    Bool("ScheduleVertical", "予定の文字方向", Writing),
    Bool("TimeScheduleVertical", "時間枠予定の文字方向", Writing),
    Number("Cycle", "一周期あたりの日数", "日", 1, 10000),
    Number("Term", "周期数", "", 1, 10000),
    Combo("TopMonth", "先頭月", Months),
    Combo("TopDay", "先頭日",
          "固定しない,１日,２日,３日,４日,５日,６日,７日,８日,９日,１０日,１１日,１２日,１３日,１４日,１５日,１６日,"
          "１７日,１８日,１９日,２０日,２１日,２２日,２３日,２４日,２５日,２６日,２７日,２８日,２９日,３０日,３１日"),
    Combo("TopWeek", "先頭曜日", "固定しない,日曜日,月曜日,火曜日,水曜日,木曜日,金曜日,土曜日", pvNextItem),
    Number("AddYear", "加減年", "年", 0, 10000),
    Number("AddMonth", "加減月", "月", 0, 10000),
    Number("AddDay", "加減日", "日", 0, 10000),
    Combo("ColumnLevelStyle", "横項目の書式", ""),
    Combo("ColumnVerticalStyle", "縦項目の書式", ""),
    Number("ColumnLevelMargin", "横項目の余白", "Dot", 0, 10000),
    Number("ColumnVerticalMargin", "縦項目の余白", "Dot", 0, 10000),
    AntiArius("ColumnLevelAntiArius", "横項目のアンチエイリアス"),
    AntiArius("ColumnVerticalAntiArius", "縦項目のアンチエイリアス"),
    Radio("ColumnLevelAlignment", "横項目の文字配置", LevelAlign),
    Radio("ColumnVerticalAlignment", "縦項目の文字配置", VerticalAlign),
    Number("DateLevelMargin", "暦枠の横余白", "Dot", 0, 10000),
    Number("DateVerticalMargin", "暦枠の縦余白", "Dot", 0, 10000),
    Radio("DatePosition", "暦枠の位置", "上,下,左,右", pvPreviousItem),
    Radio("DateDayPosition", "日にちの位置", "上,下,左,右", pvPreviousItem),
    Radio("DateDayLevelAlignment", "日にちの水平文字配置", LevelAlign),
    Radio("DateDayVerticalAlignment", "日にちの垂直文字配置", VerticalAlign),
    Radio("DateDayKind", "日にちの種類",
          "日にちのみ,月替りで月も表示,年月替りで年月も表示,常に月日表示,常に年月日表示"),
    Radio("DateDayStyle", "日にちの書式", "12/3,12月3日"),
    AntiArius("DateDayAntiArius", "日にちのアンチエイリアス"),
    Radio("DateInfoLevelAlignment", "暦情報の水平文字配置", LevelAlign),
    Radio("DateInfoVerticalAlignment", "暦情報の垂直文字配置", VerticalAlign),
    Edit("DateInfoStr", "暦情報の文字"),
    AntiArius("DateInfoAntiArius", "暦情報のアンチエイリアス"),
    Number("ScheduleLeftMargin", "予定の左余白", "Dot", 0, 10000),
    Number("ScheduleRightMargin", "予定の右余白", "Dot", 0, 10000),
    Number("ScheduleTopMargin", "予定の上余白", "Dot", 0, 10000),
    Number("ScheduleBottomMargin", "予定の下余白", "Dot", 0, 10000),
    Number("ScheduleIconMargin", "予定とアイコンと隙間", "Dot", 0, 10000),
    Number("ScheduleLineSpace", "折り返し予定の行間", "Dot", 0, 10000),
    AntiArius("ScheduleAntiArius", "予定のアンチエイリアス"),
    Combo("ScheduleTimeStyle", "予定の時刻書式",
          "統一しない,8:03,08:03,0:30am,AM0:30,12時30分,午前0時30分,１２時３０分,午前０時３０分,１２時間３０分",
          pvNextItem),
    Radio("ArrowKind", "矢印の形状", "四角,三角,半円,矢印"),
    Number("ArrowHeightRatio", "矢印予定高に対する矢印高の比率", "％", 0, 100),
    Number("ArrowPieceHeight", "矢印予定の高さ", "Dot", 0, 10000),
    AntiArius("ArrowAntiArius", "矢印予定のアンチエイリアス"),
    Number("ArrowMargin", "矢印予定の余白", "Dot", 0, 10000),
    Number("TimeAreaPercent", "時間枠の領域比率", "％", 1, 100),
    AntiArius("TimeScaleAntiArius", "時間軸のアンチエイリアス"),
    Number("TimeScaleStartHour", "時間軸の開始時刻", "時", 0, 100),
    Number("TimeScaleEndHour", "時間軸の終了時刻", "時", 0, 100),
    Number("TimeScheduleMargin", "時間予定の余白", "Dot", 0, 0),
    Number("GroupDivideCount", "グループ分割数", "分割", 1, 100),
    Number("HintBlockSizeWidth", "日枠拡大表示幅", "Dot", 1, 10000),
    Number("HintBlockSizeHeight", "日枠拡大表示高さ", "Dot", 1, 10000),
    Edit("BlockDivideInfo", "各ブロック分割数", pvBlockDivide),
    Checks("TodoFilter", "ＴｏＤｏフィルタ", "通常の予定,ToDo"),
    Checks("RankFilter", "ランクフィルタ",
           "Ａランク（重要な予定）,Ｂランク（通常の予定）,Ｃランク（日常的な予定）,Ｄランク（日記などの記録）"),
    Checks("DispFilter", "予告フィルタ", "通常の予定,予告"),
    Checks("TimeFilter", "時刻付予定フィルタ", "通常の予定,時刻付き予定"),
    Checks("AlmanacFilter", "暦予定フィルタ",
           "通常の予定,年月日,年,月,日,曜日,第n週,祝日,私休日,旧暦,六曜,二十四節気,干支,星座,日出時刻,日没時刻"),
    View("Cursor", "日付カーソル", "Dot", "ST LW BC"),
    View("BoundaryLine", "境界線", "Dot", LineFlags),
    View("DateDay", "暦枠日にち", "Dot", FontFlags),
    View("DateInfo", "暦枠暦情報", "Dot", FontFlags),
    View("DateSunday", "暦枠日曜日", "Dot", ColourFlags),
    View("DateMonday", "暦枠月曜日", "Dot", ColourFlags),
    View("DateTuesday", "暦枠火曜日", "Dot", ColourFlags),
    View("DateWednesday", "暦枠水曜日", "Dot", ColourFlags),
    View("DateThursday", "暦枠木曜日", "Dot", ColourFlags),
    View("DateFriday", "暦枠金曜日", "Dot", ColourFlags),
    View("DateSaturday", "暦枠土曜日", "Dot", ColourFlags),
    View("DateHoliday", "暦枠祝日", "Dot", ColourFlags),
    View("DatePHoliday", "暦枠私休日", "Dot", ColourFlags),
    View("DateToday", "暦枠今日", "Dot", ColourFlags),
    View("DateExceptMonth", "暦枠主月以外", "Dot", "ST FS TC BC"),
    View("DateAreaLine", "暦枠と予定枠の境界線", "Dot", LineFlags),
    View("Schedule", "予定枠予定文字", "Dot", FontFlags),
    View("ScheduleSunday", "予定枠日曜日", "Dot", BackFlags),
    View("ScheduleMonday", "予定枠月曜日", "Dot", BackFlags),
    View("ScheduleTuesday", "予定枠火曜日", "Dot", BackFlags),
    View("ScheduleWednesday", "予定枠水曜日", "Dot", BackFlags),
    View("ScheduleThursday", "予定枠木曜日", "Dot", BackFlags),
    View("ScheduleFriday", "予定枠金曜日", "Dot", BackFlags),
    View("ScheduleSaturday", "予定枠土曜日", "Dot", BackFlags),
    View("ScheduleHoliday", "予定枠祝日", "Dot", FontFlags),
    View("SchedulePHoliday", "予定枠私休日", "Dot", FontFlags),
    View("ScheduleAlmanac", "予定枠暦情報", "Dot", FontFlags),
    View("ScheduleTime", "予定枠時刻付き予定", "Dot", FontFlags),
    View("ScheduleDisp", "予定枠予告", "Dot", FontFlags),
    View("ScheduleRankA", "予定枠ランクＡ", "Dot", FontFlags),
    View("ScheduleRankC", "予定枠ランクＣ&Ｄ", "Dot", FontFlags),
    View("ScheduleFocus", "予定枠選択予定", "Dot", ColourFlags),
    View("ScheduleToday", "予定枠今日", "Dot", BackFlags),
    View("ScheduleExceptMonth", "予定枠主月以外", "Dot", BackFlags),
    View("ScheduleGapLine", "予定枠の罫線", "Dot", LineFlags),
    View("TimeSchedule", "時間枠の予定部分", "Dot", ""),
    View("TimeScale", "時間枠の時間軸", "Dot", ""),
    View("TimeNow", "時間枠の現在時刻線", "Dot", "ST DR LW DC"),
    View("TimeNight", "時間枠の夜間背景", "Dot", LineFlags),
    View("GroupDivideLine", "グループ分割線", "Dot", LineFlags),
    View("ColumnLevel", "横項目", "Dot", FontFlags),
    View("ColumnVertical", "縦項目", "Dot", FontFlags),
    View("Blank", "デッドスペース", "Dot", "BC"),
};

// TopWeek has no "not fixed" item here, so it is a plain integer with Sunday as 0, the same stored
// number as in the schedule table. Margin is the one row of kind pvPercent: a stored 0.05 shows as
// 5. The format lists are given in full because each value has one fixed kind of format.
const std::vector<RPartValueRow> CalendarRows = {
    Number("ColCount", "横の数", "", 0, 10000),
    Number("RowCount", "縦の数", "", 0, 10000),
    Combo("TopWeek", "先頭曜日", "日曜日,月曜日,火曜日,水曜日,木曜日,金曜日,土曜日"),
    Bool("ExceptDayVisible", "主月以外の日にちの表示", ShowHide),
    Bool("AllYearVisible", "常に年を表示する", OnOff),
    Bool("Transparent", "背景透過", "しない,する"),
    Bool("UseStartDate", "表示する年月", "日付カーソルに合わせる,スケジュール先頭日付に合わせる"),
    Number("AddMonth", "加減月", "月", -10000, 10000),
    Combo("StartMonth", "先頭月", Months),
    Combo("YearStyle", "年の書式", YearStyles),
    Combo("MonthStyle", "月（大）の書式", MonthStyles),
    Combo("Month2Style", "月（小）の書式", MonthStyles),
    Combo("WeekStyle", "曜日の書式", WeekStyles),
    Number("Margin", "余白", "％", 0, 10000, pvPercent),
    View("Year", "年", "Dot", "ST FN TC BC"),
    View("Month", "月（大）", "Dot", "ST FN TC BC"),
    View("Month2", "月（小）", "Dot", "ST FN TC BC"),
    View("Week", "曜日", "Dot", "ST FN TC BC"),
    View("Day", "平日", "Dot", "ST FN TC BC"),
    View("Saturday", "土曜日", "Dot", "ST FN TC BC"),
    View("Sunday", "日曜日", "Dot", "ST FN TC BC"),
    View("Holiday", "祝日", "Dot", "ST FN TC BC"),
    View("PHoliday", "私休日", "Dot", "ST FN TC BC"),
};

// Kind is stored from 1, so its first choice is item 0 in the editor and 1 in the option, and
// DateStyleChoices switches on the stored number. Style has no choices of its own here because
// they change with Kind.
const std::vector<RPartValueRow> DateRows = {
    Edit("Caption", "付加文字"),
    Bool("Transparent", "背景透過", OnOff),
    AntiArius("AntiArius", "アンチエイリアス"),
    Bool("Vertical", "文字方向", Writing),
    Number("VerticalAngle", "文字回転", "", 0, 360),
    Bool("Return", "折り返し", OnOff),
    Bool("FontSizeAuto", "文字サイズ自動調整", OnOff),
    Radio("LevelAlignment", "水平文字配置", LevelAlign),
    Radio("VerticalAlignment", "垂直文字配置", VerticalAlign),
    Number("ColumnSpace", "文字間", "", -10000, 10000),
    Number("LineSpace", "行間", "", -10000, 10000),
    View("View", "フォントと色", "", "ST FN TC"),
    Combo("Kind", "日付種別",
          "年月日,年,月,日,曜日,第n曜,祝日,私休日,旧暦,六曜,二十四節気,干支,星座,日出時刻,日没時刻", pvPreviousItem),
    Combo("Style", "書式", ""),
    Bool("UseStartDate", "表示する年月日", "日付カーソルの日付,スケジュールの先頭日付"),
    Number("AddYear", "加減年", "年", -10000, 10000),
    Number("AddMonth", "加減月", "月", -10000, 10000),
    Number("AddDay", "加減日", "日", -10000, 10000),
    View("Saturday", "土曜日の色", "Dot", "ST TC"),
    View("Sunday", "日曜日の色", "Dot", "ST TC"),
    View("Holiday", "祝日の色", "Dot", "ST TC"),
};

// The option holds these values as percentages already, so they use pvDouble and are not
// multiplied by 100 as pvPercent would do. The upper limit is 100 for every such row; only the
// lower one differs.
RPartValueRow Percent(const char* Key, const char* NM, double MN) { return Number(Key, NM, "%", MN, 100, pvDouble); }

// ScaleStyle spells out its own shapes because the two triangles change places there: item 1 is
// the inverted triangle and item 5 the upright one, the reverse of HandShapes. Sharing that list
// would label stored shapes wrongly.
const std::vector<RPartValueRow> AnalogClockRows = {
    Bool("Smooth", "スムーズな秒針", OnOff),
    Bool("FrameGradation", "外枠グラデーション", OnOff),
    Bool("Transparent", "背景透過", OnOff),
    Bool("ScaleText24Hour", "24時間形式の文字盤", OnOff),
    AntiArius("AntiArius", "アンチエイリアス"),
    Combo("HourSpokeStyle", "時針の形状", DialShapes),
    Combo("MinSpokeStyle", "分針の形状", HandShapes),
    Combo("SecSpokeStyle", "秒針の形状", HandShapes),
    Combo("ScaleStyle", "目盛りの形状", "四角,逆三角,菱形,変形菱形,丸棒,三角,数字,数字（外向き）"),
    Combo("ScaleTextStyle", "文字盤の形状", DialShapes),
    Percent("ScaleFramePercent", "外枠の幅", 0),
    Percent("HourWidthPercent", "時針の幅", 0),
    Percent("HourRadiusStartPercent", "時針の開始位置", -100),
    Percent("HourRadiusEndPercent", "時針の終了位置", -100),
    Percent("MinWidthPercent", "分針の幅", 0),
    Percent("MinRadiusStartPercent", "分針の開始位置", -100),
    Percent("MinRadiusEndPercent", "分針の終了位置", -100),
    Percent("SecWidthPercent", "秒針の幅", 0),
    Percent("SecRadiusStartPercent", "秒針の開始位置", -100),
    Percent("SecRadiusEndPercent", "秒針の終了位置", -100),
    Percent("Scale15WidthPercent", "15分目盛りの幅", -100),
    Percent("Scale15RadiusStartPercent", "15分目盛りの開始位置", -100),
    Percent("Scale15RadiusEndPercent", "15分目盛りの終了位置", -100),
    Percent("Scale5WidthPercent", "5分目盛りの幅", -100),
    Percent("Scale5RadiusStartPercent", "5分目盛りの開始位置", -100),
    Percent("Scale5RadiusEndPercent", "5分目盛りの終了位置", -100),
    Percent("Scale1WidthPercent", "1分目盛りの幅", -100),
    Percent("Scale1RadiusStartPercent", "1分目盛りの開始位置", -100),
    Percent("Scale1RadiusEndPercent", "1分目盛りの終了位置", -100),
    Percent("ScaleTextWidthPercent", "文字盤の線幅", -100),
    Percent("ScaleTextPositionPercent", "文字盤の数字位置", -100),
    Percent("ScaleTextHeightPercent", "文字盤の数字サイズ", -100),
    Percent("CenterCirclePercent", "中心円の大きさ", -100),
    Percent("CenterCircleOutlinePercent", "中心円の外周幅", -100),
    View("Scale", "目盛りと枠内背景", "", "ST BC DC"),
    View("ScaleText", "文字盤の数字", "", "ST FN TC"),
    View("Hour", "時針", "", "ST DC"),
    View("Min", "分針", "", "ST DC"),
    View("Sec", "秒針", "", "ST DC"),
    View("CenterCircle", "中心円", "", "ST BC DC"),
};

// The six rows take the local numbers 4 to 9, from DrawGray to View.
const std::vector<RPartValueRow> DigitalClockRows = {
    Bool("DrawGray", "数字の暗い部分", ShowHide),
    Bool("Hour24", "24時間表記", OnOff),
    Bool("SecVisible", "秒の表示", ShowHide),
    Bool("Transparent", "背景透過", OnOff),
    AntiArius("AntiArius", "アンチエイリアス"),
    View("View", "フォントと色", "", "ST FN TC"),
};

// Both alignments have the centre as item 0, so a stored 0 centres the image in either direction.
const std::vector<RPartValueRow> ImageRows = {
    Bool("Transparent", "背景透過", OnOff),
    Radio("AlignmentL", "横方向の配置", LevelAlign),
    Radio("AlignmentV", "縦方向の配置", VerticalAlign),
    Edit("Filename", "ファイル名"),
    View("Frame", "外枠", "", "ST FN TC BC DC"),
};

// Only the local numbers 4 and 5 exist for this kind. The empty flag text of View means that its
// editor offers every attribute.
const std::vector<RPartValueRow> MemoRows = {
    Edit("AddProperty", "追加プロパティ"),
    View("View", "フォントと色", "", ""),
};

// Holds the range check on the part kind for both public lookups, so a kind below 0 or above 6
// gives null here and no table is touched.
const std::vector<RPartValueRow>* RowsOf(int32_t LayoutKind) {
  // The position in this array is the part kind: 0 is the schedule table and 6 the memo. The order
  // has to follow the kind numbers of the style's parts. An entry too many would not compile,
  // while a missing one would leave null, which the callers take as a kind without rows.
  static const std::vector<RPartValueRow>* const kinds[PartKindCount] = {
      &ScheduleRows, &CalendarRows, &DateRows, &AnalogClockRows, &DigitalClockRows, &ImageRows, &MemoRows};
  return LayoutKind >= 0 && LayoutKind < PartKindCount ? kinds[LayoutKind] : nullptr;
}

}  // namespace

// The four values common to all parts are not counted, so the highest local number of a kind is
// this count plus 3. The memo has 2 rows and ends at 5.
int32_t PartValueRowCount(int32_t LayoutKind) {
  const std::vector<RPartValueRow>* rows = RowsOf(LayoutKind);
  return rows ? static_cast<int32_t>(rows->size()) : 0;
}

// The pointer leads into a constant table and stays good while the program runs, so callers need
// not copy the row.
const RPartValueRow* PartValueRow(int32_t LayoutKind, int32_t LocalID) {
  const std::vector<RPartValueRow>* rows = RowsOf(LayoutKind);
  // For the schedule table, local number 86 gives index 82, RankFilter. The common values 0 to 3
  // give a negative index and so end in null below.
  const int32_t r = LocalID - FirstKindValueID;
  // The null test has to come first, as the last condition asks the table for its size.
  if (!rows || r < 0 || r >= static_cast<int32_t>(rows->size())) return nullptr;
  return &(*rows)[r];
}

// A level without an item of its own is not preserved: 3 shows as item 0, and storing that item
// writes 1.
int32_t AntiAriusToItem(int32_t Level) {
  switch (Level) {
    case 2: return 1;
    case 4: return 2;
    default: return 0;
  }
}

// An item of -1 also ends in the default and gives level 1, so the result is one of 1, 2 and 4 for
// any input.
int32_t ItemToAntiArius(int32_t Item) {
  switch (Item) {
    case 1: return 2;
    case 2: return 4;
    default: return 1;
  }
}

// TopWeek stored as -1 becomes item 0, "not fixed", and DatePosition stored as 1 becomes item 0,
// the top. There is no range check, so a pvPreviousItem value of 0 would give -1. The times-100
// step of pvPercent is not done here, as this function handles whole numbers only.
int32_t StoredToShown(TPartValueKind Kind, int32_t Value) {
  switch (Kind) {
    case pvAntiArius: return AntiAriusToItem(Value);
    case pvNextItem: return Value + 1;
    case pvPreviousItem: return Value - 1;
    default: return Value;
  }
}

// Has to change together with StoredToShown, or opening and storing a value would alter it.
// TopWeek item 3, Tuesday, is stored as 2 and shown as 3 again. For anti-aliasing the way back is
// exact only for the levels 1, 2 and 4.
int32_t ShownToStored(TPartValueKind Kind, int32_t Value) {
  switch (Kind) {
    case pvAntiArius: return ItemToAntiArius(Value);
    case pvNextItem: return Value - 1;
    case pvPreviousItem: return Value + 1;
    default: return Value;
  }
}

// The array index is the heading kind, and entry 0 is the empty list. The strings are built at the
// first call and live on, so the returned reference stays valid.
const std::string& ColumnStyleChoices(int32_t ColumnKind) {
  static const std::string choices[] = {
      "",
      YearStyles,
      // Quoted: the blank-padded form would otherwise split into two choices and shift every
      // later choice off the format number it stands for.
      "1/1,\" 1/ 1\",01/01,１/１,一/一,1月1日,１月１日,一月一日",
      MonthStyles,
      WeekStyles,
      "3,３,3w,3週,第3週,第３週,37,37w,37週,３７週,第37週,第３７週",
      "1, 1,01,１,一,1日,１日,一日",
  };
  // A kind outside 1 to 6 gets the empty list, the same as kind 0, so the array is never read past
  // its seven entries.
  return ColumnKind >= 1 && ColumnKind <= 6 ? choices[ColumnKind] : choices[0];
}

// DateKind is the stored number, starting at 1, not the item shown in the editor. Kinds 2 to 6
// share the heading formats but go through the heading constants, as the numbering differs: years
// are kind 2 here and index 1 in the heading lists.
const std::string& DateStyleChoices(int32_t DateKind) {
  static const std::string full =
      "1998/1/1,'98/1/1,H10/1/1,1998年1月1日,平成10年1月1日,1998/1/1(Monday),'98/1/1(Mon),H10/1/1(Mon),"
      "1998年1月1日(月),平成10年1月1日(月),暦詳細,暦詳細（項目名付き）";
  static const std::string oldDate = "12/3,12月3日";
  static const std::string eto = "亥,亥（い）";
  static const std::string fixed = "（書式固定）";
  switch (DateKind) {
    case 1: return full;
    case 2: return ColumnStyleChoices(ckYear);
    case 3: return ColumnStyleChoices(ckMonth);
    case 4: return ColumnStyleChoices(ckDay);
    case 5: return ColumnStyleChoices(ckWeekday);
    case 6: return ColumnStyleChoices(ckWeek);
    case 9: return oldDate;
    case 12: return eto;
    // Kinds such as 7, the holiday, have one way of being written, so the list holds a single item
    // saying that the format is fixed, rather than being empty.
    default: return fixed;
  }
}

// Gives an emptied filter one member so that it does not hide everything. The part kind is not
// passed, so the number is meaningful only as a local number of the schedule table.
TByteSet DefaultFilterSet(int32_t LocalID) {
  TByteSet set;
  // Member 1 is the second choice of RankFilter, rank B. The other four filters all have the
  // ordinary schedules as their first choice, member 0.
  set.set(LocalID == 86 ? 1 : 0);
  return set;
}
