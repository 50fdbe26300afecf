// Radio buttons and groups, check lists and the combo box styles: the user's choices fire the
// events, the program's settings do not.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "platform/controls/ActionLists.h"
#include "platform/controls/ChoiceGroups.h"
#include "platform/controls/ComboBoxes.h"
#include "platform/system/Cp932.h"
#include "platform/controls/ExtCtrls.h"
#include "testsupport/TestSupport.h"

namespace {

struct Choices : testing::Test {
  Choices() {
    EnsureQtApp();
    Window.reset(New<TWinControl>(nullptr));
    Window->SetBounds(0, 0, 300, 300);
    Window->Show();
  }
  TOwned<TWinControl> Window;
};

}  // namespace

TEST_F(Choices, RadioButtonsOnOneParentExcludeEachOtherAndMayAllBeOff) {
  auto* a = New<TRadioButton>(Window.get());
  auto* b = New<TRadioButton>(Window.get());
  int32_t clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  a->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->GetChecked());
  EXPECT_EQ(clicks, 0);
  b->SetChecked(false);
  EXPECT_FALSE(a->GetChecked());
  EXPECT_FALSE(b->GetChecked());
  static_cast<QAbstractButton*>(b->Handle())->click();
  EXPECT_TRUE(b->GetChecked());
  EXPECT_EQ(clicks, 1);
  b->Choose();  // already on: no click
  EXPECT_EQ(clicks, 1);
}

TEST_F(Choices, RadioGroupKeepsItsPlaceWhenTheItemsChange) {
  auto* g = New<TRadioGroup>(Window.get());
  int32_t clicks = 0;
  g->OnClick = [&](TObject*) { ++clicks; };
  g->SetItemsText("上,中,下");
  EXPECT_EQ(g->GetItemIndex(), -1);
  g->SetItemIndex(2);
  g->SetItemsText("左,右,中央,外");
  EXPECT_EQ(g->GetItemIndex(), 2);
  g->SetItemsText("無効,有効");
  EXPECT_EQ(g->GetItemIndex(), 1);
  EXPECT_EQ(g->Item(0), "無効");
  EXPECT_EQ(clicks, 0);
  g->Choose(0);
  EXPECT_EQ(clicks, 1);
  g->SetColumns(2);
  EXPECT_EQ(g->GetItemIndex(), 0);
  g->SetItemIndex(-1);
  EXPECT_EQ(g->GetItemIndex(), -1);
}

TEST_F(Choices, CheckListAndListCombo) {
  auto* l = New<TCheckListBox>(Window.get());
  int32_t checks = 0;
  l->OnClickCheck = [&](TObject*) { ++checks; };
  l->SetItemsText("月,火,水");
  l->SetChecked(1, true);
  EXPECT_TRUE(l->GetChecked(1));
  EXPECT_EQ(checks, 0);
  static_cast<QListWidget*>(l->Handle())->item(2)->setCheckState(Qt::Checked);  // as a click does
  EXPECT_EQ(checks, 1);
  l->ClickCheck(1);
  EXPECT_FALSE(l->GetChecked(1));
  EXPECT_EQ(checks, 2);
}

// The simple style: an edit over a list that stays open. A click in the list puts the entry into
// the edit; typing selects the entry of that text, or none; the program's settings stay quiet.
TEST_F(Choices, SimpleComboKeepsItsEditAndListTogether) {
  auto* c = New<TComboBox>(Window.get(), csSimple);
  c->SetBounds(0, 0, 100, 120);
  int32_t changes = 0;
  c->OnChange = [&](TObject*) { ++changes; };
  c->SetItemsText("赤,青");
  EXPECT_EQ(c->GetItemIndex(), -1);
  EXPECT_EQ(c->GetText(), "");
  c->SetItemIndex(1);
  EXPECT_EQ(c->GetText(), "青");
  c->SetText("緑");
  EXPECT_EQ(c->GetItemIndex(), -1);
  EXPECT_EQ(c->GetText(), "緑");
  EXPECT_EQ(changes, 0);
  auto* list = c->Handle()->findChild<QListWidget*>();
  auto* edit = c->Handle()->findChild<QLineEdit*>();
  ASSERT_TRUE(list && edit);
  EXPECT_GE(list->geometry().top(), edit->geometry().bottom());
  list->setCurrentRow(0);  // as a click does
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(c->GetText(), "赤");
  edit->selectAll();
  edit->insert(Cp932ToQString("青"));  // as typing does
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(c->GetItemIndex(), 1);
  edit->insert(Cp932ToQString("色"));
  EXPECT_EQ(c->GetItemIndex(), -1);
  c->SetItemsText("青色,黄");
  EXPECT_EQ(c->GetItemIndex(), 0);  // new entries keep the typed text and select its entry
}

TEST_F(Choices, OwnerDrawnComboDrawsEachEntryThroughItsEvent) {
  auto* c = New<TComboBox>(Window.get(), csOwnerDrawFixed);
  c->SetItemsText("a,b");
  c->ItemHeight = 10;
  std::vector<int32_t> drawn;
  c->OnDrawItem = [&](TObject*, int32_t Index, const TRect& Rect, TOwnerDrawState State) {
    drawn.push_back(Index);
    EXPECT_EQ(Rect, (TRect{0, 0, 20, 10}));
    EXPECT_TRUE(State.Selected);
    c->Canvas()->Brush = TBrush{clRed, bsSolid};
    c->Canvas()->FillRect(Rect);
  };
  TOwned<TBitmap> image = c->RenderItem(1, 20, {true, false});
  EXPECT_EQ(drawn, std::vector<int32_t>{1});
  EXPECT_EQ(image->GetHeight(), 10);
  EXPECT_EQ(image->Canvas()->GetPixel(5, 5), clRed);
  EXPECT_EQ(c->Canvas(), nullptr);
}

// A drop-down list narrower than its chosen entry shows the entry's start and an ellipsis, as a box
// holding that shortened text shows it, not the entry cut off at the edge.
TEST_F(Choices, AChosenEntryWiderThanTheBoxEndsInAnEllipsis) {
  const std::string name = "ゴシック体見出し用太字";
  auto* narrow = New<TComboBox>(Window.get());
  narrow->SetBounds(0, 0, 90, 22);
  narrow->SetItemsText(name);
  narrow->SetItemIndex(0);
  QWidget* box = narrow->Handle();
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = false;
  const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
  const QString shortened = box->fontMetrics().elidedText(Cp932ToQString(name), Qt::ElideRight, field.width() - 2);
  ASSERT_TRUE(shortened.endsWith(QChar(0x2026)));
  auto* expected = New<TComboBox>(Window.get());
  expected->SetBounds(0, 30, 90, 22);
  expected->SetItemsText(QStringToCp932(shortened));
  expected->SetItemIndex(0);
  EXPECT_TRUE(SameImage(box->grab().toImage(), expected->Handle()->grab().toImage()));
}

TEST_F(Choices, ActionListBindsButtonsToItsActions) {
  TActionList list;
  TAction* add = list.Add("日付の追加", "日付の追加");
  bool allowed = false;
  int32_t runs = 0;
  add->OnUpdate = [&](TObject*) { add->SetEnabled(allowed); };
  add->OnExecute = [&](TObject*) { ++runs; };
  auto* button = New<TSpeedButton>(Window.get());
  button->SetParent(Window.get());
  list.Bind(button, add);
  EXPECT_EQ(button->GetHint(), "日付の追加");
  EXPECT_EQ(list.ActionOf(button), add);
  list.UpdateActions();
  EXPECT_FALSE(button->GetEnabled());
  button->Click();
  EXPECT_EQ(runs, 0);
  allowed = true;
  list.UpdateAction(add);
  EXPECT_TRUE(button->GetEnabled());
  button->Click();
  EXPECT_EQ(runs, 1);
}
