#include <gtest/gtest.h>

#include <QTreeWidget>

#include <string>
#include <vector>

#include "styleview/options/CalendarOptions.h"
#include "styleview/options/ClockOptions.h"
#include "app/tests/ControlHosts.h"
#include "styleview/options/MemoOptions.h"
#include "styleview/options/ScheduleOptions.h"
#include "app/sidebars/ScheduleStyleFrames.h"
#include "app/tests/SidebarTestSupport.h"
#include "styleview/options/TextOptions.h"

namespace {

// A schedule style of the given part kinds in a shown schedule style sidebar.
struct ScheduleStyleSidebar : testing::Test {
  void Load(const std::vector<int32_t>& Kinds) {
    TOwned<TScheduleStyle> style(New<TScheduleStyle>());
    style->SetName("テスト");
    for (int32_t kind : Kinds) {
      TLayoutOption* part = style->GetLayoutOptionList()->Add(style->GetOptionClass(kind));
      part->SetLayoutKind(kind);
    }
    Load(style.get());
  }
  void Load(TScheduleStyle* Style) {
    Frame->SetStyle(Style);
    Frame->SelectPart(0);
  }
  template <class T>
  T* Part(int32_t Index) {
    return dynamic_cast<T*>(Frame->GetPart(Index));
  }
  // The value node Caption under the group of part PartIndex.
  TTreeNode* Node(int32_t PartIndex, const std::string& Caption) {
    TTreeNode* group = Frame->TreeView->TopLevel(PartIndex + 2);
    for (int32_t i = 0; i < group->GetCount(); ++i)
      if (group->GetItem(i)->GetText() == Caption) return group->GetItem(i);
    ADD_FAILURE() << "no value " << Caption;
    return nullptr;
  }
  // Selects the value as a click would and returns the editor.
  TValueFrame* Select(int32_t PartIndex, const std::string& Caption) {
    Frame->TreeView->SetSelected(Node(PartIndex, Caption));
    return Frame->ValueFrame;
  }
  std::vector<std::string> ComboItems() const {
    std::vector<std::string> items;
    for (int32_t i = 0; i < Frame->ValueFrame->ComboBox->ItemCount(); ++i) items.push_back(Frame->ValueFrame->ComboBox->Item(i));
    return items;
  }

  TControlHost Host{220, 700};
  TScheduleStyleFrame* Frame = [this] {
    auto* f = Host.Add<TScheduleStyleFrame>();
    f->SetBounds(0, 0, 220, 700);
    f->Show();
    return f;
  }();
};

}  // namespace

TEST_F(ScheduleStyleSidebar, PartGroupsAreNumberedAndNamedByKind) {
  Load({lkSchedule, lkCalendar, 9});
  ASSERT_EQ(Frame->TreeView->TopLevelCount(), 5);
  EXPECT_EQ(Frame->TreeView->TopLevel(2)->GetText(), "[1] スケジュール");
  EXPECT_EQ(Frame->TreeView->TopLevel(3)->GetText(), "[2] カレンダー");
  EXPECT_EQ(Frame->TreeView->TopLevel(4)->GetText(), "[3] 不明なパーツ");
  // Every value of a kind is listed after the three common ones; an unknown kind has only those.
  EXPECT_EQ(Frame->TreeView->TopLevel(2)->GetCount(), 3 + 129);
  EXPECT_EQ(Frame->TreeView->TopLevel(3)->GetCount(), 3 + 23);
  EXPECT_EQ(Frame->TreeView->TopLevel(4)->GetCount(), 3);
  EXPECT_EQ(Frame->TreeView->TopLevel(3)->GetItem(3)->GetText(), "横の数");

  std::string names;
  Frame->GetDefaultStyleNames(names);
  TStringList list;
  list.SetCommaText(names);
  EXPECT_EQ(list.Count(), 29);
  EXPECT_EQ(list[28], "印刷用カレンダー");
}

// The editor shows each stored value in its own form, and a choice made there is stored back in
// the option's form.
TEST_F(ScheduleStyleSidebar, ValuesTravelThroughTheirConversions) {
  Load({lkSchedule, lkCalendar, lkDate, lkAnalogClock});
  Part<TScheduleOption>(0)->SetTopWeek(-1);
  Part<TCalendarOption>(1)->SetMargin(0.05);
  Part<TDateOption>(2)->SetAntiArius(2);
  Part<TDateOption>(2)->SetKind(2);

  TValueFrame* v = Select(0, "先頭曜日");
  EXPECT_EQ(v->ComboBox->GetItemIndex(), 0);  // "固定しない"
  v->ComboBox->Choose(2);                      // "月曜日"
  EXPECT_EQ(Part<TScheduleOption>(0)->GetTopWeek(), 1);

  v = Select(0, "暦枠の位置");
  EXPECT_EQ(v->RadioGroup->GetItemIndex(), 2);  // stored 3, "左"
  v->RadioGroup->Choose(0);
  EXPECT_EQ(Part<TScheduleOption>(0)->GetDatePosition(), 1);

  v = Select(0, "予定の時刻書式");
  EXPECT_EQ(v->ComboBox->GetItemIndex(), 0);  // "統一しない"
  v->ComboBox->Choose(3);
  EXPECT_EQ(Part<TScheduleOption>(0)->GetScheduleTimeStyle(), 2);

  v = Select(0, "時間軸の方向");
  EXPECT_EQ(v->RadioGroup->GetItemIndex(), 0);
  v->RadioGroup->Choose(1);
  EXPECT_TRUE(Part<TScheduleOption>(0)->GetVertical());

  v = Select(1, "余白");
  EXPECT_DOUBLE_EQ(static_cast<double>(v->UpdownNumberEdit->GetValue()), 5);
  v->UpdownNumberEdit->SetText("10");
  EXPECT_DOUBLE_EQ(Part<TCalendarOption>(1)->GetMargin(), 0.1);

  v = Select(2, "アンチエイリアス");
  EXPECT_EQ(v->RadioGroup->GetItemIndex(), 1);  // "低品質（中速）"
  v->RadioGroup->Choose(2);
  EXPECT_EQ(Part<TDateOption>(2)->GetAntiArius(), 4);

  v = Select(2, "日付種別");
  EXPECT_EQ(v->ComboBox->GetItemIndex(), 1);  // "年"
  v->ComboBox->Choose(6);                      // "祝日"
  EXPECT_EQ(Part<TDateOption>(2)->GetKind(), 7);

  v = Select(3, "時針の開始位置");
  EXPECT_DOUBLE_EQ(static_cast<double>(v->UpdownNumberEdit->GetValue()), -10);
  v->UpdownNumberEdit->SetText("-25");
  EXPECT_DOUBLE_EQ(Part<TAnalogClockOption>(3)->GetHourRadiusStartPercent(), -25);
}

TEST_F(ScheduleStyleSidebar, TextsAndBlockDividesAreStoredFromTheEdit) {
  Load({lkSchedule, lkMemo});
  int32_t changes = 0;
  Frame->OnStyleChange = [&](TBaseStyle*) { ++changes; };

  TValueFrame* v = Select(0, "各ブロック分割数");
  v->Edit->SetText("1:0:2:2");
  EXPECT_EQ(Part<TScheduleOption>(0)->GetBlockDivideInfo().GetText(), "1:0:2:2");
  Select(0, "暦情報の文字");
  EXPECT_EQ(Select(0, "各ブロック分割数")->Edit->GetText(), "1:0:2:2");

  v = Select(1, "追加プロパティ");
  EXPECT_EQ(v->Edit->GetText(), DefaultMemoAddProperty);
  v->Edit->SetText("?/?/? 会議");
  EXPECT_EQ(Part<TMemoOption>(1)->GetAddProperty(), "?/?/? 会議");
  EXPECT_EQ(changes, 2);
}

// The format choices follow the part's state when the value is selected.
TEST_F(ScheduleStyleSidebar, FormatChoicesFollowThePart) {
  Load({lkSchedule, lkDate});
  TScheduleOption* table = Part<TScheduleOption>(0);
  table->SetCycle(31);
  table->SetTerm(12);
  table->SetTopDay(1);

  Select(0, "横項目の書式");
  std::vector<std::string> items = ComboItems();
  ASSERT_EQ(items.size(), 15u);  // month formats
  EXPECT_EQ(items[11], "January");
  Select(0, "縦項目の書式");
  EXPECT_EQ(ComboItems().size(), 8u);  // day formats
  EXPECT_EQ(ComboItems()[7], "一日");

  table->SetCycle(10);
  Select(0, "横項目の書式");
  EXPECT_TRUE(ComboItems().empty());  // no heading

  TValueFrame* v = Select(1, "日付種別");
  v->ComboBox->Choose(1);  // "年"
  EXPECT_EQ(Part<TDateOption>(1)->GetKind(), 2);
  Select(1, "書式");
  EXPECT_EQ(ComboItems().size(), 10u);
  EXPECT_EQ(ComboItems()[0], "2003");
  Select(1, "日付種別")->ComboBox->Choose(6);  // "祝日"
  Select(1, "書式");
  EXPECT_EQ(ComboItems(), std::vector<std::string>{"（書式固定）"});
}

// A filter that would let nothing through goes back to its default, and the store reaches the
// owner like any other.
TEST_F(ScheduleStyleSidebar, EmptiedFiltersFallBackToTheirDefault) {
  Load({lkSchedule});
  TScheduleStyle* edited = Frame->GetScheduleStyle();
  edited->SetDefaultIndex(3);
  int32_t changes = 0;
  Frame->OnStyleChange = [&](TBaseStyle*) { ++changes; };

  TValueFrame* v = Select(0, "ランクフィルタ");
  for (int32_t i : {0, 1, 2, 3}) v->CheckListBox->ClickCheck(i);
  EXPECT_EQ(ByteSetToText(Part<TScheduleOption>(0)->GetRankFilter()), "1");
  EXPECT_FALSE(v->CheckListBox->GetChecked(0));
  EXPECT_TRUE(v->CheckListBox->GetChecked(1));  // "Ｂランク（通常の予定）"
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(edited->GetDefaultIndex(), -1);

  v = Select(0, "ＴｏＤｏフィルタ");
  v->CheckListBox->ClickCheck(0);
  EXPECT_EQ(ByteSetToText(Part<TScheduleOption>(0)->GetTodoFilter()), "1");
  v->CheckListBox->ClickCheck(1);
  EXPECT_EQ(ByteSetToText(Part<TScheduleOption>(0)->GetTodoFilter()), "0");
  EXPECT_TRUE(v->CheckListBox->GetChecked(0));
}

// The almanac kinds past the list's last item (day and week of the year) are not offered; a change
// of the offered ones keeps them.
TEST_F(ScheduleStyleSidebar, AlmanacKindsTheListDoesNotOfferAreKept) {
  Load({lkSchedule});
  Part<TScheduleOption>(0)->GetAlmanacFilter() = TextToByteSet("0,5,16,17");
  TValueFrame* v = Select(0, "暦予定フィルタ");
  EXPECT_TRUE(v->CheckListBox->GetChecked(5));
  v->CheckListBox->ClickCheck(7);
  EXPECT_EQ(ByteSetToText(Part<TScheduleOption>(0)->GetAlmanacFilter()), "0,5,7,16,17");
  for (int32_t i : {0, 5, 7}) v->CheckListBox->ClickCheck(i);
  EXPECT_EQ(ByteSetToText(Part<TScheduleOption>(0)->GetAlmanacFilter()), "0,16,17");
}

TEST_F(ScheduleStyleSidebar, MonthResetNeedsAtLeastThirtyOneDays) {
  Load({lkSchedule});
  TScheduleOption* table = Part<TScheduleOption>(0);
  TValueFrame* v = Select(0, "主月以外色替え");
  auto box = AnswerBox("OK");
  v->RadioGroup->Choose(1);  // 7 × 4 = 28 days
  EXPECT_TRUE(box->Shown);
  EXPECT_NE(box->Text.find("周期×期間数が３１以上"), std::string::npos) << box->Text;
  EXPECT_FALSE(table->GetMonthReset());
  EXPECT_EQ(v->RadioGroup->GetItemIndex(), 0);

  table->SetTerm(5);
  v = Select(0, "主月以外色替え");
  v->RadioGroup->Choose(1);  // 35 days
  EXPECT_TRUE(table->GetMonthReset());
  EXPECT_EQ(v->RadioGroup->GetItemIndex(), 1);
}

TEST_F(ScheduleStyleSidebar, HelpAnchorsAreTheValueKeys) {
  Load({lkSchedule, lkAnalogClock, lkDate});
  std::string anchor;
  Frame->GetHelpAnchor(Node(0, "背景透過"), anchor);
  EXPECT_EQ(anchor, "transparent");
  Frame->GetHelpAnchor(Node(1, "背景透過"), anchor);
  EXPECT_EQ(anchor, "analogclocktransparent");
  Frame->GetHelpAnchor(Node(2, "文字間"), anchor);
  EXPECT_EQ(anchor, "columnspace");
  Frame->GetHelpAnchor(Node(2, "土曜日の色"), anchor);
  EXPECT_EQ(anchor, "saturday");
  Frame->GetHelpAnchor(Node(0, "メイン指定"), anchor);
  EXPECT_EQ(anchor, "ismain");
}

// Values stand 16 pixels right of their group; the selected one stays marked while the value
// editor below has the focus.
TEST_F(ScheduleStyleSidebar, TheSelectedValueStaysMarkedWhenTheTreeLosesTheFocus) {
  Load({lkSchedule});
  TTreeNode* node = Node(0, "周期数");
  Frame->TreeView->SetSelected(node);
  auto* qt = static_cast<QTreeWidget*>(Frame->TreeView->Handle());
  qt->clearFocus();
  ASSERT_FALSE(qt->hasFocus());
  const TRect row = Frame->TreeView->NodeRect(node);
  EXPECT_EQ(row.Left - Frame->TreeView->NodeRect(node->GetParent()).Left, 16);
  const QImage image = qt->grab().toImage();
  const QColor shown = image.pixelColor(row.Right - 4, (row.Top + row.Bottom) / 2);
  EXPECT_NE(shown, qt->palette().color(QPalette::Base)) << shown.name().toStdString();
}

// The colour buttons of a display value show whole inside the value editor, at the sidebar's
// designed width and at its narrowest, for values with one, two and three colours.
TEST_F(ScheduleStyleSidebar, ColourButtonsAreWholeAtTheDefaultAndNarrowestWidths) {
  Load({lkSchedule});
  const std::pair<int32_t, const char*> values[] = {
      {-1, "背景色"}, {0, "暦枠日にち"}, {0, "境界線"}, {0, "日付カーソル"}};
  for (int32_t width : {180, 50}) {
    Frame->SetWidth(width);
    for (auto [part, caption] : values) {
      TValueFrame* editor = Select(part, caption);
      editor->ViewInfoFrame->SetEnabled(true);
      editor->ViewInfoFrame->ComboBoxStatus->Choose(1);
      Application->ProcessMessages();
      ASSERT_TRUE(editor->ViewInfoFrame->GetVisible()) << caption;
      EXPECT_EQ(ColorButtonFault(editor->ViewInfoFrame), "") << caption << " at sidebar width " << width;
    }
  }
}

