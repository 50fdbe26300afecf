// The layout editor.
#include "app/editors/LayoutFrames.h"

namespace {

// Keeps four captioned number boxes and one layout record in step, with a position from 0 to 3
// tying caption, box, unit label and record field together. A change in a box reaches EditChange,
// which writes the one matching field between the OnChanging and OnChange events. SetLayout goes
// the other way, from record to boxes, with FLoading set so that the boxes' own change events
// write nothing back.
double& Field(RLayout& Layout, int32_t Index) {
  switch (Index) {
    case 0: return Layout.Left;
    case 1: return Layout.Top;
    case 2: return Layout.Width;
    default: return Layout.Height;
  }
}

}  // namespace

TLayoutFrame::TLayoutFrame(TControl* AOwner) : TFrame(AOwner) {
  SetBounds(0, 0, 163, 108);
  const char* captions[4] = {"左位置(L):", "上位置(T):", "幅(W):", "高さ(H):"};
  TLabel** labels[4] = {&LabelLeft, &LabelTop, &LabelWidth, &LabelHeight};
  TUpdownNumberEdit** edits[4] = {&UpdownNumberEditLeft, &UpdownNumberEditTop, &UpdownNumberEditWidth,
                                  &UpdownNumberEditHeight};
  TLabel** units[4] = {&LabelLeftUnit, &LabelTopUnit, &LabelWidthUnit, &LabelHeightUnit};
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t top = 4 + 26 * i;
    auto* label = New<TLabel>(this);
    label->SetCaption(captions[i]);
    label->SetLeft(4);
    label->SetTop(top + 3);
    *labels[i] = label;
    auto* edit = New<TUpdownNumberEdit>(this);
    edit->SetBounds(72, top, 64, 22);
    edit->SetFigure(1);
    edit->SetFixed(true);
    edit->SetLimitOptions({false, true});
    edit->SetMin(0);
    edit->SetLimit(true);
    edit->OnChange = [this, i](TObject*) { EditChange(i); };
    *edits[i] = edit;
    auto* unit = New<TLabel>(this);
    unit->SetCaption("㎜");
    unit->SetLeft(140);
    unit->SetTop(top + 3);
    *units[i] = unit;
  }
}

void TLayoutFrame::SetLayout(const RLayout& Value) {
  if (Value == FLayout) return;
  // The whole record is stored here because EditChange returns at once while FLoading is set, so
  // filling the boxes below cannot do it.
  FLayout = Value;
  const bool saved = FLoading;
  FLoading = true;
  for (int32_t i = 0; i < 4; ++i) Edits()[static_cast<size_t>(i)]->SetValue(Field(FLayout, i));
  FLoading = saved;
}

void TLayoutFrame::Clear() {
  // FLoading stays off, so each box that changes runs EditChange and the layout follows one field
  // at a time; listeners can see a half-cleared layout between the events.
  for (TUpdownNumberEdit* edit : Edits()) edit->SetValue(0);
}

void TLayoutFrame::SetIncrement(double Value) {
  for (TUpdownNumberEdit* edit : Edits()) edit->SetIncrement(Value);
}

void TLayoutFrame::SetFigure(int32_t Value) {
  for (TUpdownNumberEdit* edit : Edits()) edit->SetFigure(Value);
}

void TLayoutFrame::SetUnitPercent(bool Value) {
  if (Value == FUnitPercent) return;
  FUnitPercent = Value;
  for (TLabel* label : UnitLabels()) label->SetCaption(Value ? "%" : "mm");
}

void TLayoutFrame::EditChange(int32_t Index) {
  if (FLoading) return;
  if (OnChanging) OnChanging(this);
  Field(FLayout, Index) = static_cast<double>(Edits()[static_cast<size_t>(Index)]->GetValue());
  if (OnChange) OnChange(this);
}
