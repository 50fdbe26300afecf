// Small controls of the dialogs and sidebars: a paint box, a frame (a panel that hosts a group of
// controls), a flat speed button, a splitter and a group box.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls/Controls.h"
#include "platform/controls/ImageLists.h"
#include "platform/painting/StockGlyphs.h"

// A graphic control that OnPaint draws.
class TPaintBox : public TGraphicControl {
public:
  explicit TPaintBox(TControl* AOwner);
  TCanvas* Canvas() { return GetCanvas(); }
  TNotifyEvent OnPaint;

protected:
  void Paint() override;
};

// A windowed control that hosts controls as a unit; with ParentBackground it shows its parent's
// colour.
class TFrame : public TCustomControl {
public:
  explicit TFrame(TControl* AOwner);
  bool GetParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool Value);

protected:
  bool EraseBackground() override;

private:
  bool FParentBackground = true;
};

// A push button without a window: its caption on the button face, flat until the mouse is over it.
class TSpeedButton : public TGraphicControl {
public:
  explicit TSpeedButton(TControl* AOwner);
  bool Flat = true;
  bool GetMouseInControl() const { return FMouseIn; }
  // The pressed (highlighted) look.
  bool GetDown() const { return FDown; }
  void SetDown(bool Value);
  // The picture drawn in the middle, before the caption (not owned; ImageIndex -1: none).
  TImageList* Images = nullptr;
  int32_t ImageIndex = -1;
  // Gives the button a picture of its own: a copy of Glyph, whose clFuchsia pixels are left out.
  // It takes the place of Images.
  void SetGlyph(TBitmap& Glyph);
  // Whether the button shows a picture.
  bool HasPicture() const { return Images && ImageIndex >= 0 && ImageIndex < Images->GetCount(); }

  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

protected:
  void Paint() override;
  void CaptionChanged() override { Invalidate(); }

private:
  bool FMouseIn = false;
  bool FDown = false;
  std::unique_ptr<TImageList> FGlyph;
};

// Button shows the picture of Glyph in place of its caption.
void SetStockGlyph(TSpeedButton& Button, TStockGlyph Glyph);

// A bar docked beside a control on its left: dragging it widens or narrows that control.
class TSplitter : public TCustomControl {
public:
  explicit TSplitter(TControl* AOwner);
  // The narrowest the control beside it becomes.
  int32_t MinSize = 30;
  // The visible control docked left whose right edge touches the bar; null when none does.
  TControl* Neighbour() const;

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

private:
  TControl* FSizing = nullptr;
  int32_t FDownX = 0;
};

// A frame with its caption in the top border around a group of controls.
class TGroupBox : public TCustomControl {
public:
  explicit TGroupBox(TControl* AOwner);

protected:
  void Paint() override;
  void CaptionChanged() override { Invalidate(); }
  void FontChanged() override;
};
