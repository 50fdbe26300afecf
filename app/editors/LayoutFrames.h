// The editor of a part's place on the page: left, top, width and height, each a number with a
// unit label (millimetres, or percent of the page).
#pragma once

#include <array>
#include <cstdint>

#include "platform/controls/ExtCtrls.h"
#include "foundation/text/KivoTypes.h"
#include "app/controls/NumberEdits.h"
#include "platform/controls/StdCtrls.h"

class TLayoutFrame : public TFrame {
public:
  explicit TLayoutFrame(TControl* AOwner);

  TLabel* LabelLeft;
  TLabel* LabelTop;
  TLabel* LabelWidth;
  TLabel* LabelHeight;
  TUpdownNumberEdit* UpdownNumberEditLeft;
  TUpdownNumberEdit* UpdownNumberEditTop;
  TUpdownNumberEdit* UpdownNumberEditWidth;
  TUpdownNumberEdit* UpdownNumberEditHeight;
  TLabel* LabelLeftUnit;
  TLabel* LabelTopUnit;
  TLabel* LabelWidthUnit;
  TLabel* LabelHeightUnit;

  const RLayout& GetLayout() const { return FLayout; }
  // Shows Value; nothing happens when it equals the layout shown.
  void SetLayout(const RLayout& Value);
  // Sets the four numbers to 0 as the user would: the layout follows and the events fire.
  void Clear();
  // Step and decimals of the four numbers (read from the left one).
  double GetIncrement() const { return static_cast<double>(UpdownNumberEditLeft->GetIncrement()); }
  void SetIncrement(double Value);
  int32_t GetFigure() const { return UpdownNumberEditLeft->GetFigure(); }
  void SetFigure(int32_t Value);
  bool GetUnitPercent() const { return FUnitPercent; }
  void SetUnitPercent(bool Value);
  bool GetLoading() const { return FLoading; }

  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;

  // A number was changed: the matching field of the layout follows, between the two events.
  void EditChange(int32_t Field);

private:
  std::array<TUpdownNumberEdit*, 4> Edits() const {
    return {UpdownNumberEditLeft, UpdownNumberEditTop, UpdownNumberEditWidth, UpdownNumberEditHeight};
  }
  std::array<TLabel*, 4> UnitLabels() const { return {LabelLeftUnit, LabelTopUnit, LabelWidthUnit, LabelHeightUnit}; }

  RLayout FLayout;
  bool FLoading = false;
  bool FUnitPercent = false;
};
