// The editor of one view info: display status, font name, size and style, decoration, line width
// and the three colours, with a live sample and menus to copy, paste, unify and clear font names
// and colours. It edits a copy of its own; the owner reads the copy after each change.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/Choices.h"
#include "platform/controls/ComboBoxes.h"
#include "platform/controls/Dialogs.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Menus.h"
#include "app/controls/NumberEdits.h"
#include "platform/controls/StdCtrls.h"
#include "foundation/model/ViewInfos.h"

using TPaintSampleEvent =
    std::function<void(TCanvas* Canvas, const TRect& DrawRect, std::string& DrawStr, bool& Drawed)>;
using TUnifyFontNameEvent = std::function<void(const std::string& FontName)>;
using TUnifyColorEvent = std::function<void(int32_t Index, TColor Color)>;

// A unit kind of a line width or a number: its caption, step and decimals.
struct RUnitKind {
  const char* Text;  // the unit text of a value description
  const char* Caption;
  double Step;
  int32_t Decimals;
};
// By unit kind 0..5 (kind 0: any other text, shown as itself).
extern const std::array<RUnitKind, 6> UnitKinds;
int32_t UnitKindOf(const std::string& UnitText);

// Items of SetItemVisible.
enum : int32_t {
  viStatus = 0, viFontName, viFontSize, viNone, viTextColor, viBackColor, viDecorate, viDecorateColor, viLineWidth
};

class TViewInfoFrame : public TFrame {
public:
  explicit TViewInfoFrame(TControl* AOwner);
  ~TViewInfoFrame() override;

  TLabel* LabelStatus;
  TComboBox* ComboBoxStatus;
  TLabel* LabelFontName;
  TComboBox* ComboBoxFontName;
  TLabel* LabelFontSize;
  TUpdownNumberEdit* UpdownNumberEditFontSize;
  TLabel* LabelBoldItalic;
  TComboBox* ComboBoxBoldItalic;
  TLabel* LabelDecorate;
  TComboBox* ComboBoxDecorate;
  TLabel* LabelLineWidth;
  TUpdownNumberEdit* UpdownNumberEditLineWidth;
  TLabel* LabelLineWidthUnit;
  TBitBtn* BitBtnTextColor;
  TBitBtn* BitBtnBackColor;
  TBitBtn* BitBtnDecorateColor;
  TPaintBox* PaintBoxSample = nullptr;
  TPopupMenu* PopupMenuFontName;
  TPopupMenu* PopupMenuColor;
  TColorDialog ColorDialog;

  // The working copy.
  TViewInfo* GetViewInfo() const { return FViewInfo.get(); }
  // A copy of Source; without one, status 0.
  void SetViewInfo(const TViewInfo* Source);
  bool GetItemVisible(int32_t Item) const { return FItemVisible.at(static_cast<size_t>(Item)); }
  void SetItemVisible(int32_t Item, bool Visible);
  int32_t GetLineWidthUnit() const { return FLineWidthUnit; }
  void SetLineWidthUnit(int32_t Kind);
  bool GetStatusIsOnOff() const { return FStatusIsOnOff; }
  void SetStatusIsOnOff(bool Value);
  void SetEnabled(bool Value) override;
  // 0 line decorations, 1 hatch fills; set before SetViewInfo.
  int32_t DecorateKind = 0;
  // The sample's background while the background colour is unset.
  TColor SampleBackColor = clWhite;
  const std::string& CopiedFontName() const { return FCopiedFontName; }
  std::optional<TColor> CopiedColor() const { return FCopiedColor; }
  int32_t PopupColorNo() const { return FPopupColorNo; }

  TDataItemChangeEvent OnChanging;
  TDataItemChangeEvent OnChange;
  TPaintSampleEvent OnPaintSample;
  TUnifyFontNameEvent OnUnifyFontName;
  TUnifyColorEvent OnUnifyColor;

  // The popup menus as the buttons open them: the font-name menu, and the colour menu of the
  // colour button with Tag ColorNo.
  void PopupFontNameMenu();
  void PopupColorMenu(int32_t ColorNo);
  void ColorButtonClick(int32_t ColorNo);
  // The entries of the menus by their place.
  TMenuItem* FontNameItem(int32_t Index) const { return PopupMenuFontName->Items()->GetItem(Index); }
  TMenuItem* ColorItem(int32_t Index) const { return PopupMenuColor->Items()->GetItem(Index); }
  // Draws a colour glyph (16 by 16) on Bitmap.
  static void DrawColorGlyph(TBitmap* Bitmap, TColor Color);
  void PaintBoxSamplePaint(TObject* Sender);

protected:
  void Resize() override;
  void FontChanged() override;

private:
  // The shown colour buttons in a row under the other rows, each wide enough for its picture and
  // caption; one that does not fit beside the one before starts a row of its own. The sample
  // takes the height below them.
  void ArrangeColorButtons();
  void LoadControls();
  void Enabling();
  void UpdateGlyphs();
  void ClearOwnSettings();
  TBitBtn* ColorButton(int32_t ColorNo) const;
  TLabel* AddLabel(const char* Caption, int32_t Top);
  TComboBox* AddCombo(int32_t Top);
  TMenuItem* AddMenuItem(TPopupMenu* Menu, const char* Caption, std::function<void()> Action);
  void FontNamePopup();
  void ColorPopup();

  TOwned<TViewInfo> FViewInfo;
  std::array<bool, 9> FItemVisible;
  int32_t FLineWidthUnit = 0;
  bool FStatusIsOnOff = false;
  std::string FCopiedFontName;
  std::optional<TColor> FCopiedColor;
  int32_t FPopupColorNo = 0;
  std::vector<std::string> FFontNames;
  bool FLoading = false;
};
