// The editor of one value of a style or of a part: the value's description picks, labels, limits
// and fills one of the frame's editors, the owner hands the value over through a typed setter and
// reads it back from the typed slots after each change.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/ChoiceGroups.h"
#include "platform/controls/Choices.h"
#include "platform/controls/ComboBoxes.h"
#include "platform/controls/ExtCtrls.h"
#include "foundation/text/KivoTypes.h"
#include "app/editors/LayoutFrames.h"
#include "app/controls/MemoLabels.h"
#include "app/controls/NumberEdits.h"
#include "platform/controls/StdCtrls.h"
#include "app/editors/ViewInfoFrames.h"

class TValueFrame : public TFrame {
public:
  explicit TValueFrame(TControl* AOwner);
  ~TValueFrame() override;

  TLabel* LabelItemName;
  TLabel* LabelUnit;
  TUpdownNumberEdit* UpdownNumberEdit;
  TEdit* Edit;
  TComboBox* ComboBox;
  TMemo* Memo;
  TRadioGroup* RadioGroup;
  TViewInfoFrame* ViewInfoFrame;
  TCheckBox* CheckBox;
  TLayoutFrame* LayoutFrame;
  TCheckListBox* CheckListBox;
  TMemoLabel* MemoLabel;

  // Shows the editor that Info describes, set up and reset; the owner then loads the value with
  // one of the setters below.
  void SetValueInfo(const RValueInfo& Info);
  const RValueInfo& GetValueInfo() const { return FValueInfo; }

  // The setters show a value in the editor; a setter called with the value the editor shows
  // already leaves it untouched.
  void SetBoolean(bool Value);
  void SetInteger(int32_t Value);
  void SetDouble(double Value);
  void SetString(const std::string& Value);
  // The combo box's chosen entry, else the string slot.
  std::string GetString() const;
  void SetIntegers(const TByteSet& Value);
  void SetLayout(const RLayout& Value) { LayoutFrame->SetLayout(Value); }
  const RLayout& GetLayout() const { return LayoutFrame->GetLayout(); }
  // A copy of Value (the frame's own view info is ignored).
  void SetViewInfo(const TViewInfo* Value);
  // Shows Text in the read-only text box.
  void ShowNote(const std::string& Text);
  // Disabling hides every editor until the next SetValueInfo.
  void SetEnabled(bool Value) override;

  // The typed slots.
  int32_t IntegerValue() const { return FIntegerValue; }
  bool BooleanValue() const { return FBooleanValue; }
  double DoubleValue() const { return FDoubleValue; }
  const std::string& StringValue() const { return FStringValue; }
  TViewInfo* ViewInfoValue() const { return FViewInfoValue.get(); }
  const TByteSet& CheckedSet() const { return FCheckedSet; }
  bool Loading() const { return FLoading; }

  // The sample and unify events of the view-info editor, set on it directly.
  const TPaintSampleEvent& GetOnPaintSample() const { return ViewInfoFrame->OnPaintSample; }
  void SetOnPaintSample(TPaintSampleEvent Value) { ViewInfoFrame->OnPaintSample = std::move(Value); }
  const TUnifyFontNameEvent& GetOnUnifyFontName() const { return ViewInfoFrame->OnUnifyFontName; }
  void SetOnUnifyFontName(TUnifyFontNameEvent Value) { ViewInfoFrame->OnUnifyFontName = std::move(Value); }
  const TUnifyColorEvent& GetOnUnifyColor() const { return ViewInfoFrame->OnUnifyColor; }
  void SetOnUnifyColor(TUnifyColorEvent Value) { ViewInfoFrame->OnUnifyColor = std::move(Value); }

  TNotifyEvent OnChanging;
  TNotifyEvent OnChange;
  void Changing();
  void Changed();

  // Change handlers of the editors.
  void RadioGroupClick(TObject* Sender);
  void ComboBoxChange(TObject* Sender);
  void EditChange(TObject* Sender);
  void MemoChange(TObject* Sender);
  void UpdownNumberEditChange(TObject* Sender);
  void CheckBoxClick(TObject* Sender);
  void CheckListBoxClickCheck(TObject* Sender);

private:
  // The editor of the current kind (null for ctNone).
  TControl* Editor(TControlType Kind) const;
  void ResetEditor();
  // Runs Update with Loading set; the editor shows its value from now on.
  template <class F>
  void Load(F Update);
  // Whether a setter may skip: the value is the one shown and no reset came in between.
  bool Shown(bool Equal) const { return Equal && !FReset; }

  RValueInfo FValueInfo;
  int32_t FIntegerValue = 0;
  bool FBooleanValue = false;
  double FDoubleValue = 0;
  std::string FStringValue;
  TOwned<TViewInfo> FViewInfoValue;
  TByteSet FCheckedSet;
  bool FLoading = false;
  // The reset takes the combo box's choice away (a typed text that names no entry does not).
  bool FResettingCombo = false;
  // SetValueInfo reset the editor and no setter has loaded it since: the slots may not be what
  // the editor shows.
  bool FReset = false;
};
