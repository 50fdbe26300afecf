// The version dialog: the program's icon, name, comment, version and the years of its rights on a
// gradient. Enter, Esc, the OK button or turning to another window close it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

class TAppOption;
class TGradBox;
class TVersionBox;

// A line of text drawn on the dialog's gradient, in its own font and colour.
struct TVersionLabel {
  std::string Caption;
  TRect Bounds;
  bool RightAlign = true;
  std::string FontName;  // empty: the dialog's font
  int32_t FontHeight = 0;  // pixels of the character height; 0: the dialog's font
  TColor Color = clBtnFace;
};

class TVersionDialog : public TForm {
public:
  TVersionDialog();
  ~TVersionDialog() override;

  // Remembers Option (not owned; it gives the first year of the rights) and shows the dialog
  // modally.
  void ShowWithOption(TAppOption* Option);
  // Fills the labels from the program's version data, the option and today's date.
  void UpdateLabels();

  TColor GetTitleColor() const { return LabelTitle.Color; }
  void SetTitleColor(TColor Value);
  // The years of the rights: this year, or the first year "-" this year.
  std::string YearRange() const;

  TVersionLabel LabelComment;
  TVersionLabel LabelTitle;
  TVersionLabel LabelOs;
  TVersionLabel LabelVersion;
  TVersionLabel LabelRights;
  // The background; its colours are the dialog's start and end colours.
  TGradBox* GetGradBox() const;
  TButton* GetButtonClose() const { return FButtonClose; }

  void KeyDown(uint16_t& Key, TShiftState Shift) override;

protected:
  void DoShow() override;

private:
  void CloseDialog();

  TVersionBox* FGradBox;
  TButton* FButtonClose;
  TAppOption* FOption = nullptr;
  int32_t FDeactivateListener = 0;
};

// The dialog, made on first use with the application as owner.
TVersionDialog* GetVersionDialog();

// The colour argument of ShowVersionDialog that keeps the dialog's colour.
constexpr TColor KeepDialogColor = 0x1FFFFFFF;

// Shows the version dialog for Option; a colour of KeepDialogColor keeps that colour of the dialog.
void ShowVersionDialog(TAppOption* Option, TColor StartColor, TColor EndColor, TColor TitleColor);
