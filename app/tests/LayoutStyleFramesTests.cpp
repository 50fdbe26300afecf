/*
 * Drives the style sidebars as a person would: a style is handed to the frame, a setting is picked
 * in the tree, the value editor is changed, and the result is read from the frame's edited copy.
 * TSidebar hosts a frame and logs its events, so "<>" stands for one complete change and an empty
 * log for none. The owner's style must stay as it was until it is passed in again with SetStyle.
 * Tests that raise a message box arrange its answer beforehand, and the paper test swaps the
 * application's printer.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <cmath>
#include <optional>

#include "app/tests/ControlHosts.h"
#include "app/sidebars/LayoutStyleFrames.h"
#include "platform/painting/Printers.h"
#include "foundation/drawing/Prints.h"
#include "styleview/options/ScheduleStyles.h"
#include "app/tests/SidebarTestSupport.h"
#include "testsupport/TestSupport.h"

namespace {

// A layout sidebar over schedule styles that names its part groups by position and kind, as the
// schedule style sidebar does.
class TTestLayoutFrame : public TLayoutStyleFrame {
public:
  // Virtual calls made while the base constructor runs do not reach the overrides below; from this
  // body they do.
  explicit TTestLayoutFrame(TControl* AOwner) : TLayoutStyleFrame(AOwner, TStyleClass::Of<TScheduleStyle>()) {
    RecountValues();
  }
  // Two names, the second with an ampersand, so the menu test can tell that the caption keeps it.
  void GetDefaultStyleNames(std::string& CommaText) override { CommaText = "甲,乙&丙"; }
  // The part index counts from 0 and the shown number from 1, so the first part group reads "[1]".
  // A group without a part gets an empty name, and a kind outside the name list makes at() throw.
  void GetPartGroupName(int32_t GroupNo, std::string& Name) override {
    TLayoutOption* part = GetPart(GroupNo - LayoutPartGroup);
    Name = part ? "[" + std::to_string(GroupNo - LayoutPartGroup + 1) + "] " +
                      GetLayoutStyle()->GetLayoutKindNames().at(static_cast<size_t>(part->GetLayoutKind()))
                : "";
  }
};

// A printer that is installed, on the platform's paper list.
class TInstalledPrinter : public TNkPrinter {
public:
  bool ExistsPrinter() override { return true; }
};

// A sidebar on a host window, with the owner's events logged.
template <class TFrameClass>
struct TSidebar {
  // The handlers capture this, so a sidebar must stay where it was built and not be copied or
  // moved.
  TSidebar() {
    Frame = Host.Add<TFrameClass>();
    Frame->SetBounds(0, 0, 200, 700);
    Frame->OnStyleChanging = [this](TBaseStyle* S) {
      // The style announced must be the frame's own copy, not the one the owner passed in.
      EXPECT_EQ(S, Frame->GetEditedStyle());
      Log += "<";
    };
    Frame->OnStyleChange = [this](TBaseStyle*) { Log += ">"; };
  }
  // Selects the setting Value of group Group as a click does.
  TTreeNode* Select(const std::string& Group, const std::string& Value = "") {
    for (int32_t i = 0; i < Frame->TreeView->TopLevelCount(); ++i) {
      TTreeNode* g = Frame->TreeView->TopLevel(i);
      if (g->GetText() != Group) continue;
      // The group itself is the pick until a child's text matches, so leaving Value empty selects
      // the group.
      TTreeNode* pick = g;
      for (int32_t j = 0; j < g->GetCount(); ++j)
        if (g->GetItem(j)->GetText() == Value) pick = g->GetItem(j);
      // A named value that the group lacks ends the search and falls through to the failure below,
      // rather than selecting the group in silence.
      if (!Value.empty() && pick == g) break;
      Frame->TreeView->SetSelected(pick);
      // The click handler is called by hand, as setting the selection in code is not a mouse
      // click.
      Frame->TreeViewClick(nullptr);
      return pick;
    }
    ADD_FAILURE() << "no setting " << Group << " / " << Value;
    return nullptr;
  }
  std::vector<std::string> Groups() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < Frame->TreeView->TopLevelCount(); ++i) names.push_back(Frame->TreeView->TopLevel(i)->GetText());
    return names;
  }
  // An unknown group gives an empty list, not a failure.
  std::vector<std::string> Values(const std::string& Group) const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < Frame->TreeView->TopLevelCount(); ++i) {
      TTreeNode* g = Frame->TreeView->TopLevel(i);
      if (g->GetText() == Group)
        for (int32_t j = 0; j < g->GetCount(); ++j) names.push_back(g->GetItem(j)->GetText());
    }
    return names;
  }
  TControlHost Host{300, 720};
  TFrameClass* Frame;
  std::string Log;
};

using TLayoutSidebar = TSidebar<TTestLayoutFrame>;
using TBaseSidebar = TSidebar<TBaseStyleFrame>;

// A schedule style with own values and parts of the given kinds, in order.
TOwned<TScheduleStyle> StyleWithParts(const std::vector<int32_t>& Kinds) {
  TOwned<TScheduleStyle> s(New<TScheduleStyle>());
  s->SetName("部品");
  // The part is created from the option class of its kind before the kind is set, so object and
  // kind agree. The position in Kinds becomes the part's index.
  for (int32_t kind : Kinds) s->GetLayoutOptionList()->Add(s->GetOptionClass(kind))->SetLayoutKind(kind);
  return s;
}

// Gives the frame's working copy, or nullptr if it is not a schedule style. The tests keep this
// pointer across undo and the default button, which therefore must refill the same object.
TScheduleStyle* Edited(const TLayoutSidebar& S) { return dynamic_cast<TScheduleStyle*>(S.Frame->GetEditedStyle()); }

}  // namespace

TEST(StyleSettings, ThreePartStyleListsPrintWholeAndOneGroupPerPart) {
  TLayoutSidebar s;
  auto style = StyleWithParts({lkSchedule, lkCalendar, lkDate});
  s.Frame->SetStyle(style.get());
  EXPECT_EQ(s.Frame->LabelTitle->GetCaption(), "部品の設定");
  EXPECT_EQ(s.Groups(), (std::vector<std::string>{"印刷", "全体", "[1] スケジュール", "[2] カレンダー", "[3] 暦文字"}));
  const std::vector<std::string> print = s.Values("印刷");
  for (const char* hidden : {"スタイル名", "バージョン"})
    EXPECT_EQ(std::count(print.begin(), print.end(), hidden), 0) << hidden;
  EXPECT_EQ(print.front(), "用紙の表示");
  EXPECT_EQ(std::count(print.begin(), print.end(), "倍率"), 1);  // moved from "表示"
  EXPECT_EQ(s.Values("全体"), (std::vector<std::string>{"背景画像", "背景色"}));
  EXPECT_EQ(s.Values("[2] カレンダー"), (std::vector<std::string>{"メイン指定", "位置と大きさ", "背景"}));
  // Style values, then each part's values one after the other.
  const int32_t schedule = style->GetLayoutOption(0)->GetValueIDCount();
  const int32_t calendar = style->GetLayoutOption(1)->GetValueIDCount();
  // Value IDs run on in one sequence: the style's 39 values, then the parts in list order.
  EXPECT_EQ(s.Frame->GetValueCount(), 39 + schedule + calendar + style->GetLayoutOption(2)->GetValueIDCount());
  int32_t part = -1;
  int32_t local = -1;
  // Taking off the 39 style values and all of the schedule part's leaves 2, the third value of the
  // calendar, which is part 1.
  ASSERT_TRUE(s.Frame->PartOfValueID(39 + schedule + 2, part, local));
  EXPECT_EQ(part, 1);
  EXPECT_EQ(local, 2);

  // Selecting a part's setting loads it and names the part to the owner.
  std::vector<int32_t> selected;
  s.Frame->OnSelectLayout = [&](int32_t Index) { selected.push_back(Index); };
  style->GetLayoutOption(1)->SetLayout({5, 6, 30, 40});
  // The frame edits a copy, so the layout just set on the owner's style reaches it only by loading
  // again.
  s.Frame->SetStyle(style.get());
  s.Select("[2] カレンダー", "位置と大きさ");
  EXPECT_EQ(s.Frame->ValueFrame->GetLayout(), (RLayout{5, 6, 30, 40}));
  EXPECT_TRUE(s.Frame->ValueFrame->LayoutFrame->GetUnitPercent());
  s.Select("全体", "背景色");
  // A setting that belongs to the style and not to a part reports -1.
  EXPECT_EQ(selected, (std::vector<int32_t>{1, -1}));
  selected.clear();
  EXPECT_EQ(s.Log, "");  // loading reports no change
  std::string anchor;
  s.Frame->GetHelpAnchor(s.Select("[1] スケジュール", "メイン指定"), anchor);
  EXPECT_EQ(anchor, "ismain");
  // The topic has no node argument and follows the current selection, so it is asked after Select.
  // The string is reused for the page name.
  s.Frame->GetHelpTopic(anchor);
  EXPECT_EQ(anchor, "stylecustbar.html");
  // The page's and the style's own values are told of on the page of the page values.
  s.Frame->GetHelpAnchor(s.Select("全体", "背景色"), anchor);
  EXPECT_EQ(anchor, "backall");
  s.Frame->GetHelpAnchor(s.Select("印刷", "ヘッダ書式"), anchor);
  EXPECT_EQ(anchor, "headerstr");
  s.Frame->GetHelpTopic(anchor);
  EXPECT_EQ(anchor, "style.html");
  // The view moves part 2 to the front: its group is the first part group, selected.
  s.Frame->PartToTop(2);
  EXPECT_EQ(s.Groups()[2], "[1] 暦文字");
  // The moved part stays selected and is reported by its new index, 0.
  EXPECT_EQ(selected.back(), 0);
}

// One division halves the page area, so lengths shrink by the square root of one half, 0.7071.
// Page lengths round to two decimals, 15 to 10.61, while fonts and line widths round to one, 9 to
// 6.4 and 3 to 2.1.
TEST(StyleSettings, DivideRescalesPageLengthsFontsAndLineWidths) {
  TBaseSidebar s;
  TOwned<TBaseStyle> style(New<TBaseStyle>());
  style->SetMarginLeft(20);
  style->SetFooterDistanceY(15);
  style->SetPaperMarginLeft(10);
  style->GetHeaderInfo()->SetFontSize(9);
  style->GetPaperDivideLineInfo()->SetLineWidth(3);
  s.Frame->SetStyle(style.get());
  EXPECT_EQ(s.Groups(), (std::vector<std::string>{"印刷", "表示"}));
  s.Select("印刷", "用紙分割（横）");
  EXPECT_EQ(s.Frame->ValueFrame->UpdownNumberEdit->GetValue(), 1);
  // Setting the text counts as an edit at once; no leaving of the field is needed.
  s.Frame->ValueFrame->UpdownNumberEdit->SetText("2");
  EXPECT_EQ(s.Log, "<>");
  TBaseStyle* e = s.Frame->GetEditedStyle();
  EXPECT_EQ(e->GetPaperLevelDivide(), 2);
  EXPECT_DOUBLE_EQ(e->GetMarginLeft(), 14.14);  // 20 x 0.7071
  EXPECT_DOUBLE_EQ(e->GetFooterDistanceY(), 10.61);
  EXPECT_DOUBLE_EQ(e->GetPaperMarginLeft(), 10);  // the paper's margins stay
  EXPECT_DOUBLE_EQ(e->GetHeaderInfo()->GetFontSize(), 6.4);
  EXPECT_DOUBLE_EQ(e->GetPaperDivideLineInfo()->GetLineWidth(), 2.1);
  // Two by two pages: the page is half as wide again.
  s.Select("印刷", "用紙分割（縦）");
  s.Frame->ValueFrame->UpdownNumberEdit->SetText("2");
  // The second division works on the rounded value: 14.14 x 0.7071 = 9.998, which rounds to 10.
  EXPECT_DOUBLE_EQ(e->GetMarginLeft(), 10);  // 14.14 x 0.7071
  EXPECT_EQ(style->GetPaperLevelDivide(), 1);  // the owner's style is a copy
}

TEST(StyleSettings, RatioListShowsAndStoresTheZoom) {
  TBaseSidebar s;
  TOwned<TBaseStyle> style(New<TBaseStyle>());
  struct Case {
    int32_t Stored;
    int32_t Shown;
  } cases[] = {{-2, 2}, {0, 0}, {25, 10}, {33, -1}};
  for (const Case& c : cases) {
    style->SetRatioValue(c.Stored);
    s.Frame->SetStyle(style.get());
    s.Select("表示", "倍率");
    EXPECT_EQ(s.Frame->ValueFrame->ComboBox->GetItemIndex(), c.Shown) << c.Stored;
  }
  s.Frame->ValueFrame->ComboBox->Choose(8);
  EXPECT_EQ(s.Frame->ValueFrame->ComboBox->Item(8), "75%");
  EXPECT_EQ(s.Frame->GetEditedStyle()->GetRatioValue(), 75);
  EXPECT_EQ(RatioIndexOf(75), 8);
}

// Line widths are pixels while the paper is hidden and millimetres while it is shown. Switching
// there and back must give exactly 4 again, so the conversion may not lose digits by rounding.
TEST(StyleSettings, ShowingThePaperConvertsLineWidthsBetweenPixelsAndMillimetres) {
  TBaseSidebar s;
  TOwned<TBaseStyle> style(New<TBaseStyle>());
  style->GetPaperDivideLineInfo()->SetLineWidth(4);
  style->GetMarginInfo()->SetLineWidth(-1);
  s.Frame->SetStyle(style.get());
  EXPECT_TRUE(s.Frame->ActionPrintStyle->GetEnabled());
  s.Select("印刷", "用紙の表示");
  s.Frame->ValueFrame->RadioGroup->Choose(1);
  TBaseStyle* e = s.Frame->GetEditedStyle();
  EXPECT_TRUE(e->GetPaperVisible());
  EXPECT_DOUBLE_EQ(e->GetPaperDivideLineInfo()->GetLineWidth(), PixelsToMm(4));
  EXPECT_FALSE(s.Frame->ActionPrintStyle->GetEnabled());
  // Hiding the paper again also enables the print-style button, which the click below needs.
  s.Frame->ValueFrame->RadioGroup->Choose(0);
  EXPECT_DOUBLE_EQ(e->GetPaperDivideLineInfo()->GetLineWidth(), 4);
  EXPECT_TRUE(s.Frame->ActionPrintStyle->GetEnabled());
  EXPECT_EQ(s.Log, "<><>");

  // The print style shows the paper in print colours.
  auto box = AnswerBox("OK");
  s.Frame->ToolButtonPrintStyle->Click();
  EXPECT_EQ(box->Text, "印刷に適した設定に変換します。よろしいですか？");
  EXPECT_TRUE(e->GetPaperVisible());
  EXPECT_EQ(e->GetHeaderInfo()->GetTextColor(), 0x000000);
  EXPECT_FALSE(s.Frame->ActionPrintStyle->GetEnabled());
  // The button changes the style without going through the value editor, so the setting on show
  // must be loaded again to match.
  EXPECT_EQ(s.Frame->ValueFrame->RadioGroup->GetItemIndex(), 1);  // "用紙の表示" reloaded
  EXPECT_EQ(s.Log, "<><><>");
}

TEST(StyleSettings, PaperSizesNeedAPrinter) {
  TBaseSidebar s;
  TOwned<TBaseStyle> style(New<TBaseStyle>());
  style->SetPaperSize(DMPAPER_B5);
  s.Frame->SetStyle(style.get());
  // Holds the printer setting for the test, first with no printer at all. The optional lets it be
  // replaced midway.
  std::optional<TAppPrinterSet> set(std::in_place, nullptr);
  s.Select("印刷", "用紙サイズ");
  EXPECT_FALSE(s.Frame->ValueFrame->GetEnabled());
  EXPECT_TRUE(s.Frame->ValueFrame->MemoLabel->GetVisible());
  EXPECT_EQ(s.Frame->ValueFrame->MemoLabel->GetCaption(), "※プリンターが存在しないため、設定することができません。");

  TOwned<TInstalledPrinter> printer(New<TInstalledPrinter>());
  // emplace destroys the held setting before it builds the new one, so the two never overlap.
  set.emplace(printer.get());
  // Going to another setting and back loads the paper size editor again, now with a printer
  // present.
  s.Select("印刷", "用紙サイズ（横）");
  s.Select("印刷", "用紙サイズ");
  EXPECT_TRUE(s.Frame->ValueFrame->GetEnabled());
  EXPECT_EQ(s.Frame->ValueFrame->ComboBox->Item(s.Frame->ValueFrame->ComboBox->GetItemIndex()), "B5 (JIS)");
  s.Frame->ValueFrame->ComboBox->Choose(3);
  EXPECT_EQ(s.Frame->GetEditedStyle()->GetPaperSize(), DMPAPER_A4);
  // A user width takes the printer's height (A4 here) for the missing side.
  s.Select("印刷", "用紙サイズ（横）");
  // Choosing A4 stored a size code, yet the width editor shows that paper's 210 mm.
  EXPECT_EQ(s.Frame->ValueFrame->UpdownNumberEdit->GetValue(), 210);
  s.Frame->ValueFrame->UpdownNumberEdit->SetText("100");
  EXPECT_EQ(s.Frame->GetEditedStyle()->GetPaperWidth(), 100);
  EXPECT_EQ(s.Frame->GetEditedStyle()->GetPaperHeight(), 297);
  // Typing one side turns the named size into a user size. The result is 100 x 297, with the
  // height carried over from A4.
  EXPECT_EQ(s.Frame->GetEditedStyle()->GetPaperSize(), DMPAPER_USER);
}

// Making the second calendar the main one clears the flag of the first but leaves the date part's
// alone. Although two parts change, the owner hears of one change.
TEST(StyleSettings, MainFlagIsExclusivePerPartKind) {
  TLayoutSidebar s;
  auto style = StyleWithParts({lkCalendar, lkDate, lkCalendar});
  style->GetLayoutOption(0)->SetIsMain(true);
  style->GetLayoutOption(1)->SetIsMain(true);
  s.Frame->SetStyle(style.get());
  s.Select("[3] カレンダー", "メイン指定");
  EXPECT_FALSE(s.Frame->ValueFrame->CheckBox->GetChecked());
  s.Frame->ValueFrame->CheckBox->SetChecked(true);
  TScheduleStyle* e = Edited(s);
  EXPECT_TRUE(e->GetLayoutOption(2)->GetIsMain());
  EXPECT_FALSE(e->GetLayoutOption(0)->GetIsMain());
  EXPECT_TRUE(e->GetLayoutOption(1)->GetIsMain());  // another kind
  EXPECT_EQ(s.Log, "<>");
}

// A default index of 0 or more marks a built-in style, and -1 one with values of its own. The
// first edit by the user must clear it in the style and in all its parts, while selecting a
// setting must not.
TEST(StyleSettings, UserStoreMakesStyleAndPartsOwnValuesQuietly) {
  TLayoutSidebar s;
  TOwned<TScheduleStyle> style(New<TScheduleStyle>());
  style->SetDefaultIndex(3);
  ASSERT_GT(style->GetLayoutOptionCount(), 0);
  s.Frame->SetStyle(style.get());
  int32_t notices = 0;
  // Listens on the edited copy itself, below the frame's events, so a notice from clearing the
  // index would be counted too.
  s.Frame->GetEditedStyle()->Events().OnChange = [&](TDataItem*, int32_t) { ++notices; };
  TScheduleStyle* e = Edited(s);
  s.Select("印刷", "倍率");
  EXPECT_EQ(e->GetDefaultIndex(), 3);  // loading keeps it
  s.Frame->ValueFrame->ComboBox->Choose(7);
  EXPECT_EQ(e->GetRatioValue(), 100);
  EXPECT_EQ(e->GetDefaultIndex(), -1);
  for (int32_t i = 0; i < e->GetLayoutOptionCount(); ++i) EXPECT_EQ(e->GetLayoutOption(i)->GetDefaultIndex(), -1) << i;
  EXPECT_EQ(e->GetLayoutOptionCount(), style->GetLayoutOptionCount());
  EXPECT_EQ(notices, 1);  // the zoom; clearing the index told nobody
  EXPECT_EQ(s.Log, "<>");
  // The counter is destroyed before the sidebar at the end of the test, so the handler that refers
  // to it is taken off first. The changes of the default button are not counted either.
  e->Events().OnChange = nullptr;

  // The drop-down of the default-style button offers the names the sidebar gives, anew each time.
  QMenu* menu = s.Frame->PopupMenuDefault->Items()->GetQMenu();
  // Emitting the signal by hand fills the menu without opening it.
  emit menu->aboutToShow();
  ASSERT_EQ(s.Frame->PopupMenuDefault->Items()->GetCount(), 2);
  EXPECT_EQ(s.Frame->PopupMenuDefault->Items()->GetItem(1)->GetCaption(), "乙&丙");
  // The tag carries the position in the name list.
  EXPECT_EQ(s.Frame->PopupMenuDefault->Items()->GetItem(1)->Tag, 1);
  EXPECT_EQ(s.Log, "<>");
  // The default-style button makes it built-in style 0 again, parts and all.
  s.Frame->ToolButtonDefault->Click();
  EXPECT_EQ(e->GetDefaultIndex(), 0);
  TOwned<TScheduleStyle> first(New<TScheduleStyle>());
  first->SetDefaultIndex(0);
  EXPECT_EQ(e->GetName(), first->GetName());
  EXPECT_EQ(e->GetLayoutOptionCount(), first->GetLayoutOptionCount());
  // The tree is rebuilt too: the two fixed groups and one for each part of the built-in style.
  EXPECT_EQ(s.Groups().size(), 2u + first->GetLayoutOptionCount());
  EXPECT_EQ(s.Log, "<><>");
}

// Two different edits, a zoom and a deleted part, come before the undo, so it has to restore
// values and the part list together.
TEST(StyleSettings, UndoReturnsToTheStyleAsLoaded) {
  TLayoutSidebar s;
  auto style = StyleWithParts({lkCalendar});
  style->SetRatioValue(50);
  s.Frame->SetStyle(style.get());
  s.Select("印刷", "倍率");
  s.Frame->ValueFrame->ComboBox->Choose(3);
  s.Select("[1] カレンダー");
  s.Frame->ToolButtonDelClick(nullptr);
  TScheduleStyle* e = Edited(s);
  ASSERT_EQ(e->GetLayoutOptionCount(), 0);
  EXPECT_EQ(s.Groups(), (std::vector<std::string>{"印刷", "全体"}));
  // The zoom is selected again so that the test can see the open editor being refreshed by the
  // undo.
  s.Select("印刷", "倍率");
  s.Log.clear();

  auto refused = AnswerBox("キャンセル");
  s.Frame->ToolButtonUndoClick(nullptr);
  EXPECT_TRUE(refused->Shown);
  // Index 3 of the zoom list is 400 percent, and refusing the question keeps it and reports
  // nothing.
  EXPECT_EQ(e->GetRatioValue(), 400);
  EXPECT_EQ(s.Log, "");

  auto box = AnswerBox("OK");
  s.Frame->ToolButtonUndoClick(nullptr);
  EXPECT_EQ(box->Text, "全ての設定項目を最初の状態に戻します。よろしいですか？");
  EXPECT_EQ(e->GetRatioValue(), 50);
  EXPECT_EQ(e->GetLayoutOptionCount(), 1);
  EXPECT_EQ(s.Groups().back(), "[1] カレンダー");
  EXPECT_EQ(s.Frame->ValueFrame->ComboBox->GetItemIndex(), 9);  // "倍率" shown again
  // However much it restores, the undo is one change to the owner.
  EXPECT_EQ(s.Log, "<>");
}

// The duplicate is followed through the list: from calendar, copy, date it moves down to calendar,
// date, copy, and then to the top as copy, calendar, date.
TEST(StyleSettings, PartCommandsAddDuplicateMoveAndDelete) {
  TLayoutSidebar s;
  auto style = StyleWithParts({lkCalendar, lkDate});
  style->GetLayoutOption(0)->SetLayout({10, 20, 30, 40});
  s.Frame->SetStyle(style.get());
  TScheduleStyle* e = Edited(s);
  s.Select("全体");
  EXPECT_FALSE(s.Frame->ActionDown->GetEnabled());
  EXPECT_FALSE(s.Frame->ActionDel->GetEnabled());

  s.Select("[1] カレンダー");
  EXPECT_TRUE(s.Frame->ActionDel->GetEnabled());
  EXPECT_FALSE(s.Frame->ActionUp->GetEnabled());
  EXPECT_TRUE(s.Frame->ActionDown->GetEnabled());
  s.Frame->ToolButtonDuplicateClick(nullptr);
  ASSERT_EQ(e->GetLayoutOptionCount(), 3);
  EXPECT_EQ(e->GetLayoutOption(1)->GetLayoutKind(), lkCalendar);
  // The copy goes right behind its source, shifted by 1 both ways so that it does not hide it: 10,
  // 20 becomes 11, 21 at the same size.
  EXPECT_EQ(e->GetLayoutOption(1)->GetLayout(), (RLayout{11, 21, 30, 40}));
  EXPECT_EQ(s.Frame->TreeView->GetSelected()->GetText(), "[2] カレンダー");

  s.Frame->ToolButtonDownClick(nullptr);
  EXPECT_EQ(e->GetLayoutOption(1)->GetLayoutKind(), lkDate);
  EXPECT_EQ(s.Frame->TreeView->GetSelected()->GetText(), "[3] カレンダー");
  EXPECT_FALSE(s.Frame->ActionDown->GetEnabled());
  s.Frame->PopupMenuTopClick(nullptr);
  EXPECT_EQ(s.Groups()[2], "[1] カレンダー");
  // Both calendars carry the same caption, so the shifted layout proves which of them came to the
  // top.
  EXPECT_EQ(e->GetLayoutOption(0)->GetLayout(), (RLayout{11, 21, 30, 40}));

  // The add menus offer every part kind; the button face adds its own kind at the front.
  ASSERT_EQ(s.Frame->PopupMenuParts->Items()->GetCount(), 7);
  EXPECT_EQ(s.Frame->PopupMenuAdd->GetItem(3)->GetCaption(), "アナログ時計");
  // The menu items stand in the order of the part kinds, so a kind serves as the item index.
  s.Frame->PopupMenuParts->Items()->GetItem(lkMemo)->Click();
  EXPECT_EQ(e->GetLayoutOption(0)->GetLayoutKind(), lkMemo);
  EXPECT_EQ(s.Frame->TreeView->GetSelected()->GetText(), "[1] メモ");
  s.Frame->ToolButtonDelClick(nullptr);
  EXPECT_EQ(e->GetLayoutOptionCount(), 3);
  // Five pairs: duplicate, down, top, add and delete.
  EXPECT_EQ(s.Log, "<><><><><>");
  EXPECT_EQ(style->GetLayoutOptionCount(), 2);
}

TEST(StyleSettings, BackgroundsOfStyleAndPartsGoThroughTheViewInfoEditor) {
  TLayoutSidebar s;
  auto style = StyleWithParts({lkCalendar});
  style->GetLayoutOption(0)->GetBackInfo()->SetBackColor(0x00FF00);
  s.Frame->SetStyle(style.get());
  TScheduleStyle* e = Edited(s);
  struct Case {
    const char* Group;
    const char* Value;
    // Taken from the edited copy after SetStyle; pointers into the owner's style would not see the
    // edits.
    TViewInfo* Target;
  } cases[] = {{"全体", "背景色", e->GetBackAllInfo()}, {"[1] カレンダー", "背景", e->GetLayoutOption(0)->GetBackInfo()}};
  for (const Case& c : cases) {
    s.Select(c.Group, c.Value);
    TValueFrame* v = s.Frame->ValueFrame;
    EXPECT_TRUE(v->ViewInfoFrame->GetVisible()) << c.Value;
    EXPECT_EQ(v->ViewInfoValue()->GetBackColor(), c.Target->GetBackColor()) << c.Value;
    // A colour the user picks.
    v->Changing();
    // The colour is set between Changing and Changed, as an edit by the user runs, and it must
    // have reached the target once Changed returns.
    v->ViewInfoValue()->SetBackColor(0x123456);
    v->Changed();
    EXPECT_EQ(c.Target->GetBackColor(), 0x123456) << c.Value;
  }
  EXPECT_EQ(style->GetLayoutOption(0)->GetBackInfo()->GetBackColor(), 0x00FF00);
  EXPECT_EQ(s.Log, "<><>");
}
