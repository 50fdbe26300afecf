/*
 * Exercises three list and group controls through their public calls. The split functions are
 * checked as plain text, while the controls are put in a fresh TControlHost, given bounds and
 * items, and then read back through sizes, canvas pixels, hint data and colours. Expected sizes
 * are computed from the control's own font and item height at run time, so they hold whatever font
 * the system supplies.
 */
#include <gtest/gtest.h>

#include "platform/controls/Choices.h"
#include "platform/controls/ComboBoxes.h"
#include "app/tests/ControlHosts.h"
#include "app/controls/EnabledGroupBoxes.h"
#include "app/controls/HintListBoxes.h"
#include "platform/controls/Hints.h"
#include "app/controls/NameValueListBoxes.h"
#include "app/controls/NumberEdits.h"
#include "platform/controls/StdCtrls.h"

// Only the first divider counts, so "a:b:c" gives "a" and "b:c"; a text without one has an empty
// name and is all value.
TEST(NameValueListBox, SplitsNameAndValueAtTheFirstDivider) {
  struct TCase {
    std::string item, divider, name, value;
  };
  const TCase cases[] = {
      {"期間:3日", ":", "期間", "3日"}, {"値だけ", ":", "", "値だけ"}, {"a:b:c", ":", "a", "b:c"},
      {"名前=値", "=", "名前", "値"},  {"ソ:表", ":", "ソ", "表"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(NameOfItem(c.item, c.divider), c.name) << c.item;
    EXPECT_EQ(ValueOfItem(c.item, c.divider), c.value) << c.item;
  }
}

TEST(NameValueListBox, SizesTheNameColumnAndFillsBelowTheItems) {
  TControlHost h;
  auto* list = h.Add<TNameValueListBox>();
  list->SetBounds(0, 0, 200, 120);
  list->Color = clWhite;
  list->Items()->Add("期間:3日");
  list->Items()->Add("大きさ:12");
  list->Items()->Add("なし");
  // Index 5 is past the three items and must answer with an empty string.
  EXPECT_EQ(list->GetItemName(5), "");
  EXPECT_EQ(list->GetItemValue(2), "なし");
  EXPECT_EQ(list->GetItemHeight(), std::abs(list->Font.GetHeight()) + 6);
  EXPECT_EQ(list->GetItemsHeight(), 3 * list->GetItemHeight() + 4);
  list->Repaint();
  TCanvas* c = list->GetCanvas();
  // TextWidth measures with the canvas's font, so the list's font has to be set there before the
  // width is compared.
  c->Font.Assign(list->Font);
  // The widest name sets the column: "大きさ" has three characters, "期間" two, and "なし" has no name.
  EXPECT_EQ(list->GetNameWidth(), c->TextWidth("大きさ") + 8);
  EXPECT_EQ(c->GetPixel(1, 1), ColorToRGB(clBtnFace));              // name cell
  EXPECT_EQ(c->GetPixel(list->GetNameWidth() + 40, 2), clWhite);    // value cell
  EXPECT_EQ(c->GetPixel(100, 110), clWhite);                         // below the items
  // Disabling also recolours the empty area, seen only after another repaint.
  list->SetEnabled(false);
  list->Repaint();
  EXPECT_EQ(list->GetCanvas()->GetPixel(100, 110), ColorToRGB(clBtnFace));
}

TEST(HintListBox, HintsAWideItemRightOverItself) {
  EXPECT_EQ(HintListRaise(96), 4);
  EXPECT_EQ(HintListRaise(120), 6);
  TControlHost h;
  auto* list = h.Add<THintListBox>();
  list->SetBounds(10, 20, 60, 100);
  list->Items()->Add("短い");
  list->Items()->Add("とても長い検索結果の一行がここにあります");
  const int32_t ih = list->GetItemHeight();
  for (const int32_t dpi : {96, 120}) {
    SetScreenPixelsPerInch(dpi);
    THintInfo info;
    info.HintStr = "old";
    // Two pixels into the second row, so the hint must cover ih to 2 * ih.
    info.CursorPos = {5, ih + 2};
    TCMHintShow message{&info, 0};
    list->HintShow(message);
    EXPECT_EQ(info.HintStr, "とても長い検索結果の一行がここにあります");
    EXPECT_EQ(info.CursorRect, Rect(0, ih, 60, 2 * ih));
    // The raise follows the resolution while the row does not: the hint's top is ih - 4 at 96 dpi
    // and ih - 6 at 120.
    EXPECT_EQ(info.HintPos, list->ClientToScreen({1, ih - HintListRaise(dpi)}));
    EXPECT_EQ(info.HintData, &list->Font);
  }
  SetScreenPixelsPerInch(0);
  THintInfo info;
  info.CursorPos = {5, 2};
  TCMHintShow message{&info, 0};
  list->HintShow(message);
  EXPECT_EQ(info.HintStr, "");  // the short item fits
  auto window = info.HintWindowClass();
  // Takes the same font pointer that HintShow left in HintData.
  const TRect r = window->CalcHintRect(0, "abc", &list->Font);
  window->GetCanvas()->Font.Assign(list->Font);
  EXPECT_EQ(r.Width(), window->GetCanvas()->TextWidth("abc") + 5);
}

TEST(EnabledGroupBox, PassesItsStateOnByClass) {
  TControlHost h;
  auto* box = h.Add<TEnabledGroupBox>();
  auto* label = New<TLabel>(box);
  auto* edit = New<TEdit>(box);
  auto* combo = New<TComboBox>(box);
  auto* number = New<TNumberEdit>(box);
  // A colour of its own, which must survive the disabling that turns the edit and combo to
  // clBtnFace.
  number->SetColor(clYellow);
  auto* other = New<TGraphicControl>(box);
  other->SetParent(box);
  box->SetEnabled(false);
  EXPECT_EQ(box->Font.GetColor(), 0x808080);
  // The label stays enabled and only its text colour changes.
  EXPECT_TRUE(label->GetEnabled());
  EXPECT_EQ(label->Font.GetColor(), clInactiveCaption);
  EXPECT_FALSE(edit->GetEnabled());
  EXPECT_EQ(edit->GetColor(), clBtnFace);
  EXPECT_FALSE(combo->GetEnabled());
  EXPECT_EQ(combo->GetColor(), clBtnFace);
  EXPECT_FALSE(number->GetEnabled());
  EXPECT_EQ(number->GetColor(), clYellow);
  EXPECT_FALSE(other->GetEnabled());
  box->SetEnabled(true);
  EXPECT_EQ(box->Font.GetColor(), clBlack);
  EXPECT_EQ(label->Font.GetColor(), clWindowText);
  EXPECT_EQ(edit->GetColor(), clWindow);
  EXPECT_EQ(combo->GetColor(), clWindow);
  EXPECT_TRUE(other->GetEnabled());

  // Created disabled, the box must already have the grey font without a SetEnabled call.
  auto* disabled = New<TEnabledGroupBox>(h.Window.get(), false);
  EXPECT_FALSE(disabled->GetEnabled());
  EXPECT_EQ(disabled->Font.GetColor(), 0x808080);
}
