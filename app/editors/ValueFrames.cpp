// The value editor.
#include "app/editors/ValueFrames.h"

#include <cmath>
#include "platform/controls/ComboBoxes.h"

namespace {

// Shows one of ten editors for a value, picked by the control type in the RValueInfo, and holds
// the value in slots for Boolean, integer, double, string, set and view info. SetValueInfo comes
// first: it shows, configures and resets the editor. The setters then put a value into slot and
// editor through Load, whose FLoading flag silences the handlers. A user's edit runs a handler
// that calls Changing, writes the slots and calls Changed, so listeners can read the old value in
// the first event and the new one in the second.
constexpr int32_t EditorTop = 20;

// Bytes of Text in the Japanese ANSI code page (the text is held in it already).
size_t AnsiLength(const std::string& Text) { return Text.size(); }

}  // namespace

TValueFrame::TValueFrame(TControl* AOwner) : TFrame(AOwner), FViewInfoValue(New<TViewInfo>()) {
  SetBounds(0, 0, 169, 252);
  LabelItemName = New<TLabel>(this);
  LabelItemName->SetLeft(4);
  LabelItemName->SetTop(2);
  UpdownNumberEdit = New<TUpdownNumberEdit>(this);
  UpdownNumberEdit->SetBounds(8, EditorTop + 4, 80, 22);
  UpdownNumberEdit->SetFigure(1);
  UpdownNumberEdit->SetFixed(true);
  UpdownNumberEdit->Font.SetSize(10);
  UpdownNumberEdit->OnChange = [this](TObject* Sender) { UpdownNumberEditChange(Sender); };
  LabelUnit = New<TLabel>(this);
  LabelUnit->SetLeft(92);
  LabelUnit->SetTop(EditorTop + 8);
  Edit = New<TEdit>(this);
  Edit->SetBounds(8, EditorTop + 4, 157, 22);
  Edit->OnChange = [this](TObject* Sender) { EditChange(Sender); };
  ComboBox = New<TComboBox>(this, csSimple);
  ComboBox->SetBounds(8, EditorTop + 4, 157, 252 - EditorTop - 8);
  ComboBox->OnChange = [this](TObject* Sender) { ComboBoxChange(Sender); };
  Memo = New<TMemo>(this);
  Memo->SetBounds(8, EditorTop + 4, 157, 120);
  Memo->SetScrollBars(ssVertical);
  Memo->OnChange = [this](TObject* Sender) { MemoChange(Sender); };
  RadioGroup = New<TRadioGroup>(this);
  RadioGroup->SetBounds(4, 4, 161, 49);
  RadioGroup->SetColumns(2);
  RadioGroup->OnClick = [this](TObject* Sender) { RadioGroupClick(Sender); };
  ViewInfoFrame = New<TViewInfoFrame>(this);
  ViewInfoFrame->SetParent(this);
  ViewInfoFrame->SetBounds(0, 0, 169, 252);
  ViewInfoFrame->OnChanging = [this](TObject*, int32_t) {
    if (!FLoading) Changing();
  };
  ViewInfoFrame->OnChange = [this](TObject*, int32_t) {
    if (FLoading) return;
    // The copy is taken before Changed, so that a listener reading the value there gets the new
    // one.
    FViewInfoValue->Assign(ViewInfoFrame->GetViewInfo());
    Changed();
  };
  CheckBox = New<TCheckBox>(this);
  CheckBox->SetBounds(8, 8, 157, 20);
  CheckBox->OnClick = [this](TObject* Sender) { CheckBoxClick(Sender); };
  LayoutFrame = New<TLayoutFrame>(this);
  LayoutFrame->SetParent(this);
  LayoutFrame->SetBounds(2, EditorTop + 2, 163, 108);
  LayoutFrame->SetIncrement(1);
  LayoutFrame->SetFigure(1);
  LayoutFrame->OnChanging = [this](TObject*) {
    if (!FLoading) Changing();
  };
  LayoutFrame->OnChange = [this](TObject*) {
    // No slot is written here, because the layout frame holds the layout itself and has updated it
    // before this event.
    if (!FLoading) Changed();
  };
  CheckListBox = New<TCheckListBox>(this);
  CheckListBox->SetBounds(8, EditorTop + 4, 157, 252 - EditorTop - 8);
  CheckListBox->OnClickCheck = [this](TObject* Sender) { CheckListBoxClickCheck(Sender); };
  MemoLabel = New<TMemoLabel>(this);
  MemoLabel->SetParent(this);
  MemoLabel->SetBounds(8, EditorTop + 4, 157, 120);
  MemoLabel->SetWordrap(false);
  MemoLabel->SetFrameShape(2);
  MemoLabel->SetRoundWidth(8);
  MemoLabel->Pen.Style = psDot;
  MemoLabel->PenChanged();
  MemoLabel->SetColor(clInfoBk);
  // Nothing shows until SetValueInfo picks an editor; the editors share the same area and would
  // cover each other.
  for (TControl* c : std::initializer_list<TControl*>{LabelItemName, LabelUnit, UpdownNumberEdit, Edit, ComboBox, Memo,
                                                      RadioGroup, ViewInfoFrame, CheckBox, LayoutFrame, CheckListBox,
                                                      MemoLabel})
    c->SetVisible(false);
}

TValueFrame::~TValueFrame() = default;

void TValueFrame::Changing() {
  if (OnChanging) OnChanging(this);
}

void TValueFrame::Changed() {
  if (OnChange) OnChange(this);
}

TControl* TValueFrame::Editor(TControlType Kind) const {
  switch (Kind) {
    case TControlType::ctLabel: return MemoLabel;
    case TControlType::ctCheck: return CheckBox;
    case TControlType::ctRadio: return RadioGroup;
    case TControlType::ctCombo: return ComboBox;
    case TControlType::ctUpDown: return UpdownNumberEdit;
    case TControlType::ctEdit: return Edit;
    case TControlType::ctMemo: return Memo;
    case TControlType::ctLayout: return LayoutFrame;
    case TControlType::ctCheckList: return CheckListBox;
    case TControlType::ctViewInfo: return ViewInfoFrame;
    // Null marks a type without an editor. The loop in SetValueInfo names exactly the types
    // handled above and so uses the result unchecked; a type added there needs a case here.
    default: return nullptr;
  }
}

void TValueFrame::SetValueInfo(const RValueInfo& Info) {
  using enum TControlType;
  FValueInfo = Info;
  const TControlType kind = Info.CT;
  LabelItemName->SetCaption("【" + Info.NM + "】");

  const int32_t unit = UnitKindOf(Info.US);
  const RUnitKind& u = UnitKinds[static_cast<size_t>(unit)];
  // For kind 0 the label shows the unit text as given; the other kinds bring their own caption.
  // Step and decimals come from the table in both cases.
  LabelUnit->SetCaption(unit == 0 ? Info.US : std::string(u.Caption));
  UpdownNumberEdit->SetIncrement(u.Step);
  UpdownNumberEdit->SetFigure(u.Decimals);
  LayoutFrame->SetIncrement(u.Step);
  LayoutFrame->SetFigure(u.Decimals);
  ViewInfoFrame->SetLineWidthUnit(unit);

  // The range test depends on the order of the TControlType values: a type inserted between
  // ctCombo and ctCheckList gets the heading too. Check box and radio group carry the name as
  // their own caption instead.
  LabelItemName->SetVisible(kind == ctLabel || (kind >= ctCombo && kind <= ctCheckList));
  for (TControlType k : {ctLabel, ctCheck, ctRadio, ctCombo, ctUpDown, ctEdit, ctMemo, ctLayout, ctCheckList, ctViewInfo})
    Editor(k)->SetVisible(k == kind);
  LabelUnit->SetVisible(kind == ctUpDown);

  switch (kind) {
    case ctCheck: CheckBox->SetCaption(Info.NM); break;
    case ctRadio: {
      RadioGroup->SetCaption(Info.NM);
      const std::vector<std::string> items = CommaTextItems(Info.SL);
      RadioGroup->SetItems(items);
      // Two short choices sit side by side. The length counts bytes, and a kanji takes two in this
      // code page, so three kanji (6 bytes) still fit and four (8 bytes) do not.
      if (items.size() == 2 && AnsiLength(items[0]) < 7 && AnsiLength(items[1]) < 7) {
        RadioGroup->SetColumns(2);
        RadioGroup->SetHeight(49);
      } else {
        RadioGroup->SetColumns(1);
        // One row of 24 for each choice plus 16 for the frame: three choices give 88.
        RadioGroup->SetHeight(24 * static_cast<int32_t>(items.size()) + 16);
      }
      break;
    }
    case ctCombo: ComboBox->SetItemsText(Info.SL); break;
    case ctCheckList: CheckListBox->SetItemsText(Info.SL); break;
    case ctUpDown: {
      // A range counts only when the minimum is below the maximum; equal bounds, such as 0 and 0,
      // leave the number free.
      const bool limited = Info.MN < Info.MX;
      // The limit is off while the bounds change, so that the number left from the previous item
      // is not forced into a mix of old and new bounds.
      UpdownNumberEdit->SetLimit(false);
      UpdownNumberEdit->SetMin(Info.MN);
      UpdownNumberEdit->SetMax(Info.MX);
      UpdownNumberEdit->SetLimit(limited);
      break;
    }
    case ctLayout: {
      const bool saved = FLoading;
      FLoading = true;
      LayoutFrame->SetLayout(Info.LO);
      FLoading = saved;
      break;
    }
    case ctViewInfo:
      ViewInfoFrame->SetItemVisible(viStatus, Info.ST);
      ViewInfoFrame->SetItemVisible(viFontName, Info.FN);
      ViewInfoFrame->SetItemVisible(viFontSize, Info.FS);
      ViewInfoFrame->SetItemVisible(viTextColor, Info.TC);
      ViewInfoFrame->SetItemVisible(viBackColor, Info.BC);
      ViewInfoFrame->SetItemVisible(viDecorate, Info.DR);
      ViewInfoFrame->SetItemVisible(viDecorateColor, Info.DC);
      ViewInfoFrame->SetItemVisible(viLineWidth, Info.LW);
      break;
    default: break;
  }
  ResetEditor();
  // Raised after the reset, because Load lowers it: from here until the next Load the editor shows
  // its reset state and not a value that was set.
  FReset = true;
}

void TValueFrame::ResetEditor() {
  using enum TControlType;
  // Loading is off: an editor whose state changes runs its change handler.
  switch (FValueInfo.CT) {
    case ctLabel:
      // ShowNote may have left wrapping on.
      MemoLabel->SetWordrap(false);
      MemoLabel->Clear();
      break;
    case ctCheck: CheckBox->SetChecked(false); break;
    case ctRadio:
      // An empty group has no first choice to take, and a group already on it needs no event.
      if (RadioGroup->GetItemIndex() != 0 && RadioGroup->Count() > 0) RadioGroup->Choose(0);
      break;
    case ctCombo:
      if (ComboBox->GetItemIndex() != -1) {
        // ComboBoxChange ignores an index below 0 as unfinished typing; this flag lets the reset
        // through, so that FIntegerValue becomes -1 and the events fire.
        FResettingCombo = true;
        ComboBox->Choose(-1);
        FResettingCombo = false;
      }
      break;
    case ctUpDown: UpdownNumberEdit->SetValue(0); break;
    case ctEdit: Edit->SetText(""); break;
    case ctMemo:
      if (!Memo->GetText().empty()) Memo->SetText("");
      break;
    case ctLayout: LayoutFrame->Clear(); break;
    case ctCheckList:
      // The ticked entries are clicked one by one, so that CheckListBoxClickCheck runs and empties
      // FCheckedSet; with three ticks the events fire three times.
      for (int32_t i = 0; i < CheckListBox->Count(); ++i)
        if (CheckListBox->GetChecked(i)) CheckListBox->ClickCheck(i);
      break;
    case ctViewInfo: {
      TOwned<TViewInfo> defaults(New<TViewInfo>());
      ViewInfoFrame->SetViewInfo(defaults.get());
      break;
    }
    default: break;
  }
}

template <class F>
void TValueFrame::Load(F Update) {
  // Restoring the old state lets a load run inside another one without switching the handlers on
  // too early.
  const bool saved = FLoading;
  FLoading = true;
  Update();
  FLoading = saved;
  FReset = false;
}

void TValueFrame::SetBoolean(bool Value) {
  // Only check box and radio group take a Boolean; for other types the call changes nothing, not
  // even the slot.
  switch (FValueInfo.CT) {
    case TControlType::ctCheck:
      if (Shown(Value == FBooleanValue)) return;
      Load([&] {
        FBooleanValue = Value;
        CheckBox->SetChecked(Value);
      });
      break;
    case TControlType::ctRadio:
      // The radio shows the integer slot; the Boolean slot keeps what it held.
      if (Shown(FIntegerValue == (Value ? 1 : 0))) return;
      Load([&] {
        FIntegerValue = Value ? 1 : 0;
        RadioGroup->SetItemIndex(FIntegerValue);
      });
      break;
    default: break;
  }
}

void TValueFrame::SetInteger(int32_t Value) {
  if (Shown(Value == FIntegerValue)) return;
  // The slot takes the number whatever the control type; only the three types below also show it.
  FIntegerValue = Value;
  switch (FValueInfo.CT) {
    case TControlType::ctRadio: Load([&] { RadioGroup->SetItemIndex(Value); }); break;
    case TControlType::ctCombo: Load([&] { ComboBox->SetItemIndex(Value); }); break;
    case TControlType::ctUpDown: Load([&] { UpdownNumberEdit->SetValue(Value); }); break;
    default: break;
  }
}

void TValueFrame::SetDouble(double Value) {
  if (Shown(Value == FDoubleValue)) return;
  FDoubleValue = Value;
  if (FValueInfo.CT == TControlType::ctUpDown) Load([&] { UpdownNumberEdit->SetValue(Value); });
}

void TValueFrame::SetString(const std::string& Value) {
  if (Shown(Value == FStringValue)) return;
  FStringValue = Value;
  switch (FValueInfo.CT) {
    case TControlType::ctLabel: Load([&] { MemoLabel->SetCaption(Value); }); break;
    case TControlType::ctCombo:
      Load([&] { ComboBox->SetItemIndex(ComboBox->IndexOf(Value)); });
      break;
    case TControlType::ctEdit: Load([&] { Edit->SetText(Value); }); break;
    case TControlType::ctMemo: Load([&] { Memo->SetText(Value); }); break;
    default: break;
  }
}

std::string TValueFrame::GetString() const {
  // A choice in the combo box updates only FIntegerValue, so the text is read from the chosen
  // entry and not from FStringValue.
  return FValueInfo.CT == TControlType::ctCombo ? ComboBox->Item(ComboBox->GetItemIndex()) : FStringValue;
}

void TValueFrame::SetIntegers(const TByteSet& Value) {
  FCheckedSet = Value;
  Load([&] {
    // The set has room for 256 entries. The bound is tested before the set is asked, so later
    // entries show as unticked.
    for (int32_t i = 0; i < CheckListBox->Count(); ++i)
      CheckListBox->SetChecked(i, i < 256 && Value.test(static_cast<size_t>(i)));
  });
}

void TValueFrame::SetViewInfo(const TViewInfo* Value) {
  // The frame's own object is already the stored value, and assigning it to itself is avoided.
  if (Value == FViewInfoValue.get()) return;
  // Null leaves the stored view info as it was but is still passed on to the editor below.
  if (Value) FViewInfoValue->Assign(const_cast<TViewInfo*>(Value));
  Load([&] { ViewInfoFrame->SetViewInfo(Value); });
}

void TValueFrame::ShowNote(const std::string& Text) {
  // A remark is a sentence longer than the box is wide: it wraps, where a value's text stays on
  // its lines.
  MemoLabel->SetWordrap(true);
  MemoLabel->SetCaption(Text);
  // The note appears whatever the control type is; the next SetValueInfo hides it again unless the
  // type is ctLabel.
  MemoLabel->SetVisible(true);
}

void TValueFrame::SetEnabled(bool Value) {
  // Disabling hides every control, and enabling does not bring them back: SetValueInfo has to be
  // called again to show an editor.
  if (!Value)
    for (TControl* c : std::initializer_list<TControl*>{LabelItemName, LabelUnit, UpdownNumberEdit, Edit, ComboBox, Memo,
                                                        RadioGroup, ViewInfoFrame, CheckBox, LayoutFrame,
                                                        CheckListBox, MemoLabel})
      c->SetVisible(false);
  TFrame::SetEnabled(Value);
}

void TValueFrame::RadioGroupClick(TObject*) {
  if (FLoading) return;
  Changing();
  // The first choice means false and any later one true, while the integer slot keeps the exact
  // position. SetBoolean uses the same mapping when it selects entry 0 or 1.
  FBooleanValue = RadioGroup->GetItemIndex() > 0;
  FIntegerValue = RadioGroup->GetItemIndex();
  Changed();
}

void TValueFrame::ComboBoxChange(TObject*) {
  // Text typed into the box that names no entry chooses nothing: the value stays. Only the reset
  // takes the choice away.
  if (FLoading || (ComboBox->GetItemIndex() < 0 && !FResettingCombo)) return;
  Changing();
  FIntegerValue = ComboBox->GetItemIndex();
  Changed();
}

void TValueFrame::EditChange(TObject*) {
  if (FLoading) return;
  Changing();
  FStringValue = Edit->GetText();
  Changed();
}

void TValueFrame::MemoChange(TObject*) {
  if (FLoading) return;
  Changing();
  FStringValue = Memo->GetText();
  Changed();
}

void TValueFrame::UpdownNumberEditChange(TObject*) {
  if (FLoading) return;
  Changing();
  FDoubleValue = static_cast<double>(UpdownNumberEdit->GetValue());
  // Rounds to the nearest whole number; in the default rounding mode halves go to the even side,
  // so 2.5 gives 2 and 3.5 gives 4.
  FIntegerValue = static_cast<int32_t>(std::nearbyint(FDoubleValue));
  Changed();
}

void TValueFrame::CheckBoxClick(TObject*) {
  if (FLoading) return;
  Changing();
  FBooleanValue = CheckBox->GetChecked();
  // Both slots are written, so the state can be read as a Boolean or as 0 and 1.
  FIntegerValue = FBooleanValue ? 1 : 0;
  Changed();
}

void TValueFrame::CheckListBoxClickCheck(TObject*) {
  if (FLoading) return;
  Changing();
  // The set is rebuilt from all the ticks rather than adjusted by the one clicked; entries from
  // 256 on have no place in it and are not recorded.
  FCheckedSet.reset();
  for (int32_t i = 0; i < CheckListBox->Count() && i < 256; ++i)
    if (CheckListBox->GetChecked(i)) FCheckedSet.set(static_cast<size_t>(i));
  Changed();
}
