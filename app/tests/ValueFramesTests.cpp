/*
 * Gives a TValueFrame descriptions of different kinds of value and checks which editor appears,
 * how it is set up and how values pass in and out. SetValueInfo comes first: it picks the editor
 * and resets it, which may itself fire events; a setter then loads the value without firing. A
 * change made in an editor runs OnChanging, stores the value in the frame's slot and runs
 * OnChange. The fixture counts both events, and tests set the counters to zero once the setup is
 * done.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "app/tests/ControlHosts.h"
#include "platform/system/Cp932.h"
#include "app/editors/ValueFrames.h"
#include "app/controls/MemoLabels.h"

namespace {

// Builds a description with just the parts a test needs. Leaving Min and Max both at 0 means a
// number without limits.
RValueInfo Value(TControlType Kind, const std::string& Choices = "", const std::string& Unit = "", double Min = 0,
                 double Max = 0) {
  RValueInfo info;
  info.NM = "値";
  info.GP = 0;
  info.CT = Kind;
  info.SL = Choices;
  info.US = Unit;
  info.MN = Min;
  info.MX = Max;
  return info;
}

struct ValueEditor : testing::Test {
  ValueEditor() {
    Frame = Host.Add<TValueFrame>();
    Frame->OnChanging = [this](TObject* Sender) {
      // The sender has to be the frame itself, not the inner control that was changed.
      EXPECT_EQ(Sender, Frame);
      ++Changing;
    };
    Frame->OnChange = [this](TObject*) { ++Changed; };
  }
  // The host creates the frame through Add, so it stands before the pointer and must live as long
  // as the frame is used.
  TControlHost Host{300, 300};
  TValueFrame* Frame;
  int32_t Changing = 0;
  int32_t Changed = 0;
};

using enum TControlType;

}  // namespace

TEST_F(ValueEditor, RadioLayoutFollowsTheByteLengthOfTheChoices) {
  // Two choices stand side by side when neither is longer than 6 bytes; one of 7 is enough to
  // stack them. Three choices are stacked however short they are. A stacked group takes 24 pixels
  // a row and 16 more, so two rows give 64 and three give 88.
  struct Case {
    const char* Choices;
    int32_t Columns;
    int32_t Height;
  } cases[] = {
      {"無効,有効", 2, 49},
      {"あいう,abcdef", 2, 49},           // 6 bytes each
      {"あいうえ,有効", 1, 24 * 2 + 16},  // 8 bytes
      {"abcdefg,b", 1, 24 * 2 + 16},     // 7 bytes
      {"上,中,下", 1, 24 * 3 + 16},
  };
  for (const Case& c : cases) {
    Frame->SetValueInfo(Value(ctRadio, c.Choices));
    EXPECT_EQ(Frame->RadioGroup->GetColumns(), c.Columns) << c.Choices;
    EXPECT_EQ(Frame->RadioGroup->GetHeight(), c.Height) << c.Choices;
    EXPECT_TRUE(Frame->RadioGroup->GetVisible());
    EXPECT_FALSE(Frame->LabelItemName->GetVisible());
  }
  // The group shows the item's name as its own caption, which is why the separate name label stays
  // hidden.
  EXPECT_EQ(Frame->RadioGroup->GetCaption(), "値");
}

TEST_F(ValueEditor, NumberLimitsUnitsAndSteps) {
  Frame->SetValueInfo(Value(ctUpDown, "", "日"));
  EXPECT_FALSE(Frame->UpdownNumberEdit->GetLimit());
  EXPECT_EQ(Frame->LabelUnit->GetCaption(), "日");
  EXPECT_TRUE(Frame->LabelUnit->GetVisible());
  EXPECT_EQ(Frame->LabelItemName->GetCaption(), "【値】");
  EXPECT_TRUE(Frame->LabelItemName->GetVisible());

  Frame->SetValueInfo(Value(ctUpDown, "", "", 1, 100));
  EXPECT_TRUE(Frame->UpdownNumberEdit->GetLimit());
  EXPECT_EQ(Frame->UpdownNumberEdit->GetMin(), 1);
  EXPECT_EQ(Frame->UpdownNumberEdit->GetMax(), 100);
  // A value outside the limits is clipped: 500 becomes 100.
  Frame->SetDouble(500);
  EXPECT_EQ(Frame->UpdownNumberEdit->GetValue(), 100);

  // Two of the unit codes are replaced by a caption and get a fractional step with one decimal
  // place. A unit that is no code, like the last one, is shown as it stands and steps by 1.
  struct Case {
    const char* Unit;
    const char* Caption;
    double Step;
    int32_t Figure;
  } cases[] = {{"Mmm", " ㎜", 0.1, 1}, {"%m", "%", 0.5, 1}, {"Dot", "ドット", 1, 0}, {"分割", "分割", 1, 0}};
  for (const Case& c : cases) {
    Frame->SetValueInfo(Value(ctUpDown, "", c.Unit));
    EXPECT_EQ(Frame->LabelUnit->GetCaption(), c.Caption) << c.Unit;
    EXPECT_DOUBLE_EQ(static_cast<double>(Frame->UpdownNumberEdit->GetIncrement()), c.Step) << c.Unit;
    EXPECT_EQ(Frame->UpdownNumberEdit->GetFigure(), c.Figure) << c.Unit;
    // The layout editor takes the same step from the unit, but the frame's single unit label is
    // not used for it.
    Frame->SetValueInfo(Value(ctLayout, "", c.Unit));
    EXPECT_DOUBLE_EQ(Frame->LayoutFrame->GetIncrement(), c.Step) << c.Unit;
    EXPECT_FALSE(Frame->LabelUnit->GetVisible());
  }
}

TEST_F(ValueEditor, EditorsWriteTheirSlotsBetweenTheEvents) {
  Frame->SetValueInfo(Value(ctCheckList, "月,火,水,木"));
  // Cleared here because choosing the editor may already have fired events.
  Changing = Changed = 0;
  Frame->CheckListBox->ClickCheck(0);
  Frame->CheckListBox->ClickCheck(2);
  TByteSet expected;
  expected.set(0);
  expected.set(2);
  EXPECT_EQ(Frame->CheckedSet(), expected);
  EXPECT_EQ(Changing, 2);
  EXPECT_EQ(Changed, 2);
  TByteSet loaded;
  loaded.set(1);
  // This is 44, far beyond the four entries of the list: loading must cope with numbers that have
  // no entry.
  loaded.set(300 % 256);
  Frame->SetIntegers(loaded);
  EXPECT_TRUE(Frame->CheckListBox->GetChecked(1));
  EXPECT_FALSE(Frame->CheckListBox->GetChecked(0));
  EXPECT_EQ(Changed, 2);

  Frame->SetValueInfo(Value(ctUpDown, "", "Mmm"));
  // Setting the text of the inner box counts as an edit, so the slots are written as if the user
  // had typed.
  Frame->UpdownNumberEdit->SetText("2.5");
  EXPECT_DOUBLE_EQ(Frame->DoubleValue(), 2.5);
  EXPECT_EQ(Frame->IntegerValue(), 2);  // halves go to the even neighbour

  Frame->SetValueInfo(Value(ctRadio, "上,中,下"));
  Frame->RadioGroup->Choose(2);
  EXPECT_EQ(Frame->IntegerValue(), 2);
  // Any choice but the first reads as true; here the index is 2.
  EXPECT_TRUE(Frame->BooleanValue());

  Frame->SetValueInfo(Value(ctCombo, "赤,青"));
  Frame->ComboBox->Choose(1);
  EXPECT_EQ(Frame->IntegerValue(), 1);
  EXPECT_EQ(Frame->GetString(), "青");
  // Typing into the box: the entry of that text is chosen; a text that names none changes nothing.
  auto* typed = Frame->ComboBox->Handle()->findChild<QLineEdit*>();
  ASSERT_NE(typed, nullptr);
  // With everything selected, the insertion replaces the old text and goes through the same
  // signals as typing.
  typed->selectAll();
  typed->insert(Cp932ToQString("赤"));
  EXPECT_EQ(Frame->IntegerValue(), 0);
  typed->insert(Cp932ToQString("紫"));
  EXPECT_EQ(Frame->IntegerValue(), 0);
  // The index still names the last entry that matched, while the text is reported as empty.
  EXPECT_EQ(Frame->GetString(), "");
}

TEST_F(ValueEditor, ResetBeforeTheLoadFiresOnlyForEditorsThatChange) {
  Frame->SetValueInfo(Value(ctEdit));
  Frame->SetString("前の値");
  Changing = Changed = 0;
  // Choosing the same kind again still empties the editor. The old text was not empty, so this
  // counts as one change and clears the slot as well.
  Frame->SetValueInfo(Value(ctEdit));
  EXPECT_EQ(Frame->Edit->GetText(), "");
  EXPECT_EQ(Frame->StringValue(), "");
  EXPECT_EQ(Changing, 1);
  EXPECT_EQ(Changed, 1);
  // The edit is empty already: no handler runs, the slot keeps what it held.
  Frame->SetString("");
  Frame->SetValueInfo(Value(ctEdit));
  EXPECT_EQ(Changed, 1);
  // Loading fires nothing.
  Frame->SetString("新しい値");
  EXPECT_EQ(Frame->Edit->GetText(), "新しい値");
  EXPECT_EQ(Changed, 1);
}

TEST_F(ValueEditor, SetterWithTheShownValueLeavesTheEditorAlone) {
  Frame->SetValueInfo(Value(ctRadio, "上,中,下"));
  Frame->SetInteger(1);
  EXPECT_EQ(Frame->RadioGroup->GetItemIndex(), 1);
  // Goes past the frame: its slot still holds 1 while the group shows 2.
  Frame->RadioGroup->SetItemIndex(2);  // changed behind the frame's back
  // The slot already holds 1, so the setter sees nothing new and does not touch the group.
  Frame->SetInteger(1);
  EXPECT_EQ(Frame->RadioGroup->GetItemIndex(), 2);
}

// Each sequence loads values into editors of different kinds one after the other; the last
// setter must show its value whatever the slots held before.
TEST_F(ValueEditor, EveryLoadAfterAnEditorChangeIsShown) {
  // One load: the description that picks the editor, then the setter to call on the frame.
  struct Step {
    RValueInfo Info;
    std::function<void(TValueFrame*)> Load;
  };
  const RValueInfo radio = Value(ctRadio, "無効,有効");
  const RValueInfo radio3 = Value(ctRadio, "上,中,下");
  const RValueInfo check = Value(ctCheck);
  const RValueInfo number = Value(ctUpDown);
  const RValueInfo edit = Value(ctEdit);
  const RValueInfo combo = Value(ctCombo, "A,B");
  // The first case shows the danger: the check box leaves true in the slot, so the second radio
  // load brings no new value, yet the freshly reset group must still move to entry 1.
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
    std::function<bool(TValueFrame*)> Shows;
  } cases[] = {
      {"radio, check, radio",
       {{radio, [](TValueFrame* f) { f->SetBoolean(false); }},
        {check, [](TValueFrame* f) { f->SetBoolean(true); }},
        {radio, [](TValueFrame* f) { f->SetBoolean(true); }}},
       [](TValueFrame* f) { return f->RadioGroup->GetItemIndex() == 1; }},
      {"radio 2, number 2",
       {{radio3, [](TValueFrame* f) { f->SetInteger(2); }}, {number, [](TValueFrame* f) { f->SetInteger(2); }}},
       [](TValueFrame* f) { return f->UpdownNumberEdit->GetValue() == 2; }},
      {"edit, combo with the same text",
       {{edit, [](TValueFrame* f) { f->SetString("A"); }}, {combo, [](TValueFrame* f) { f->SetString("A"); }}},
       [](TValueFrame* f) { return f->ComboBox->GetItemIndex() == 0; }},
      {"check true, check true",
       {{check, [](TValueFrame* f) { f->SetBoolean(true); }}, {check, [](TValueFrame* f) { f->SetBoolean(true); }}},
       [](TValueFrame* f) { return f->CheckBox->GetChecked(); }},
  };
  for (const Case& c : cases) {
    // A new frame for each sequence, so that no slot holds a value from the case before.
    TControlHost host;
    auto* frame = host.Add<TValueFrame>();
    for (const Step& s : c.Steps) {
      frame->SetValueInfo(s.Info);
      s.Load(frame);
    }
    EXPECT_TRUE(c.Shows(frame)) << c.Name;
  }
}

TEST_F(ValueEditor, DisablingHidesEveryEditorUntilTheNextValue) {
  Frame->SetValueInfo(Value(ctUpDown, "", "日"));
  Frame->SetEnabled(false);
  // Enabling alone brings nothing back; an editor appears again only with the next value.
  Frame->SetEnabled(true);
  for (TControl* c : std::initializer_list<TControl*>{Frame->UpdownNumberEdit, Frame->LabelUnit, Frame->LabelItemName,
                                                      Frame->MemoLabel})
    EXPECT_FALSE(c->GetVisible());
  // A note can be shown while no editor is visible, and the next value takes it away again.
  Frame->ShowNote("プリンタがありません");
  EXPECT_TRUE(Frame->MemoLabel->GetVisible());
  EXPECT_EQ(Frame->MemoLabel->GetCaption(), "プリンタがありません");
  Frame->SetValueInfo(Value(ctMemo));
  EXPECT_TRUE(Frame->Memo->GetVisible());
  EXPECT_FALSE(Frame->MemoLabel->GetVisible());
}

// A remark longer than the box is wide wraps: its last words come on the lines below, not past
// the box's right edge.
TEST_F(ValueEditor, ALongNoteWrapsInsideItsBox) {
  Frame->SetValueInfo(Value(ctCombo, "A4,B5"));
  Frame->ShowNote("※プリンターが存在しないため、設定することができません。");
  TMemoLabel* note = Frame->MemoLabel;
  // The pixels are read from the canvas, so the label has to be painted first.
  note->Repaint();
  TCanvas* c = note->GetCanvas();
  const int32_t line = c->TextHeight("0");
  // The background is a system colour and must be resolved to real colour values before it can be
  // compared with a pixel.
  const TColor back = ColorToRGB(clInfoBk);
  // Ends as the last row holding a pixel that is not background. The loops leave out 4 rows and 6
  // columns at the edges, so that the border is not taken for text. With lines of 12 pixels, text
  // has to reach below row 24.
  int32_t lowest = -1;
  for (int32_t y = 4; y < note->GetHeight() - 4; ++y)
    for (int32_t x = 6; x < note->GetWidth() - 6; ++x)
      if (c->GetPixel(x, y) != back) lowest = y;
  EXPECT_GT(lowest, 2 * line) << "the text stays on its first line";
}

TEST_F(ValueEditor, ViewInfoValuesAreCopiesAndChangesComeBack) {
  RValueInfo info = Value(ctViewInfo);
  info.ST = info.TC = true;
  Frame->SetValueInfo(info);
  EXPECT_TRUE(Frame->ViewInfoFrame->GetVisible());
  EXPECT_TRUE(Frame->ViewInfoFrame->GetItemVisible(viStatus));
  EXPECT_FALSE(Frame->ViewInfoFrame->GetItemVisible(viFontName));
  TOwned<TViewInfo> v(New<TViewInfo>());
  v->SetNoQuoteText("1,,10,Normal,0,1,255,16777215,0");
  Changed = 0;
  Frame->SetViewInfo(v.get());
  EXPECT_EQ(Changed, 0);
  EXPECT_EQ(Frame->ViewInfoValue()->GetTextColor(), 255);
  // The choice changes the frame's copy to 2, while the object passed in keeps its 1.
  Frame->ViewInfoFrame->ComboBoxStatus->Choose(2);
  EXPECT_EQ(Frame->ViewInfoValue()->GetStatus(), 2);
  EXPECT_EQ(v->GetStatus(), 1);
  // At least one, because a single choice may report more than one change.
  EXPECT_GE(Changed, 1);
}

TEST_F(ValueEditor, LayoutEditor) {
  Frame->SetValueInfo(Value(ctLayout, "", "Mmm"));
  Frame->SetLayout(MakeLayout(10, 20, 30, 40));
  TLayoutFrame* l = Frame->LayoutFrame;
  EXPECT_EQ(l->UpdownNumberEditHeight->GetValue(), 40);
  Changing = Changed = 0;
  // Loading the layout again fires nothing, so the counts below come from the width alone.
  Frame->SetLayout(MakeLayout(10, 20, 30, 40));
  l->UpdownNumberEditWidth->SetText("12.5");
  EXPECT_EQ(Frame->GetLayout(), MakeLayout(10, 20, 12.5, 40));
  EXPECT_EQ(Changing, 1);
  EXPECT_EQ(Changed, 1);
  l->Clear();
  EXPECT_EQ(Frame->GetLayout(), MakeLayout(0, 0, 0, 0));
  // Clearing sets the four numbers one by one, and none of them was 0, so four changes join the
  // one from the width.
  EXPECT_EQ(Changed, 5);
  EXPECT_EQ(l->LabelTopUnit->GetCaption(), "㎜");
  l->SetUnitPercent(true);
  EXPECT_EQ(l->LabelTopUnit->GetCaption(), "%");
  l->SetUnitPercent(false);
  EXPECT_EQ(l->LabelHeightUnit->GetCaption(), "mm");
}
