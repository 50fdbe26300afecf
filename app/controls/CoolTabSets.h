// The strip of style tabs: trapezoid tabs filled with vertical gradients, drawn at a multiple of
// the screen resolution and shrunk for smooth edges; tabs that do not fit are reached through a
// small "more" button and a pop-up list; tabs are reordered by dragging.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "app/controls/Selecters.h"

// Hit ranges of tabs whose text widths are Widths, with edge width E and width margin W: tab i
// covers [start, end) of the returned pair.
std::pair<int32_t, int32_t> TabHitRange(const std::vector<int32_t>& Widths, int32_t Index, int32_t E, int32_t W);
// The tab whose hit range holds X among the first Count tabs, or -1.
int32_t TabAtX(const std::vector<int32_t>& Widths, int32_t Count, int32_t X, int32_t E, int32_t W);
// The number of leading tabs that fit: the index of the first tab whose hit range ends at or
// beyond StripWidth - 12.
int32_t VisibleTabCount(const std::vector<int32_t>& Widths, int32_t StripWidth, int32_t E, int32_t W);

// The "more" button: a double chevron that lightens under the mouse and can be latched down.
class TEtcButton : public TGraphicControl {
public:
  explicit TEtcButton(TControl* AOwner);
  TColor GetXColor() const { return FXColor; }
  void SetXColor(TColor Value);
  bool GetDown() const { return FDown; }
  void SetDown(bool Value);
  // 0 normal, 1 under the mouse, 2 pressed.
  int32_t GetState() const { return FState; }

  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

protected:
  void Paint() override;

private:
  void DrawGlyph(int32_t X, int32_t Y, TColor Color);
  int32_t FState = 0;
  TColor FXColor = clWindowText;
  bool FDown = false;
};

using TTabChangingEvent = std::function<void(TObject* Sender, int32_t NewIndex)>;
using TGetFontColorEvent = std::function<void(int32_t Index, TColor& FontColor)>;
using TGetStartEndColorEvent = std::function<void(int32_t Index, TColor& StartColor, TColor& EndColor)>;

class TCoolTabSet : public TCustomControl {
public:
  explicit TCoolTabSet(TControl* AOwner);
  ~TCoolTabSet() override;

  TStringList* Tabs() const { return FTabs; }
  void SetTabs(const TStrings* Value);
  int32_t GetTabIndex() const { return FTabIndex; }
  virtual void SetTabIndex(int32_t Value);
  int32_t GetVisibleCount() const { return FVisibleCount; }
  // The width of tab Index's text (at least one full-width character).
  int32_t TabWidth(int32_t Index);
  // The tab under client X, or -1.
  int32_t TabAt(int32_t X);
  TEtcButton* MoreButton() const { return FMoreButton; }
  TSelecter* Selecter() const { return FSelecter; }

  bool ForceExecuteChangeEvent = false;
  bool GetIsTopPosition() const { return FIsTopPosition; }
  void SetIsTopPosition(bool Value) { Store(FIsTopPosition, Value); }
  bool GetGradation() const { return FGradation; }
  void SetGradation(bool Value) { Store(FGradation, Value); }
  bool GetBorderLine() const { return FBorderLine; }
  void SetBorderLine(bool Value) { Store(FBorderLine, Value); }
  int32_t GetHeadMargin() const { return FHeadMargin; }
  void SetHeadMargin(int32_t Value) { Store(FHeadMargin, Value); }
  int32_t GetEdgeWidth() const { return FEdgeWidth; }
  void SetEdgeWidth(int32_t Value) { Store(FEdgeWidth, Value); }
  int32_t GetWidthMargin() const { return FWidthMargin; }
  void SetWidthMargin(int32_t Value) { Store(FWidthMargin, Value); }
  int32_t GetAntiArius() const { return FAntiArius; }
  // Only 1 to 4.
  void SetAntiArius(int32_t Value);
  bool GetTextAntiArius() const { return FTextAntiArius; }
  void SetTextAntiArius(bool Value) { Store(FTextAntiArius, Value); }
  TColor SelectedFontColor = 0x000000;
  TColor UnSelectedFontColor = 0xFFFFFF;
  TColor SelectedStartColor = 0xFFFFFF;
  TColor SelectedEndColor = 0xC0C0C0;
  TColor UnSelectedStartColor = 0xC0C0C0;
  TColor UnSelectedEndColor = 0x808080;

  TTabChangingEvent OnTabChanging;
  TNotifyEvent OnTabChanged;
  TGetFontColorEvent OnGetFontColor;
  TGetStartEndColorEvent OnGetStartEndColor;

  virtual void ShowHiddenTabs();
  virtual void DoTabChanged();
  virtual void MoveTab(int32_t From, int32_t To);

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void Click() override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept) override;
  void DragDrop(TObject* Source, int32_t X, int32_t Y) override;
  void DoEndDrag(TObject* Target, int32_t X, int32_t Y) override;

protected:
  void Paint() override;
  void Resize() override;
  void FontChanged() override;

private:
  template <class T>
  void Store(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
  }
  std::vector<int32_t> TabWidths();
  void LayoutTabs();
  void UpdateMoreButton();
  void RebuildHiddenList();
  void DrawTab(TCanvas* Canvas, int32_t Index, int32_t K, int32_t H, const std::vector<int32_t>& Widths);
  void DrawSide(TCanvas* Canvas, const TRect& R, bool Left, TColor Start, TColor End, int32_t K);
  void DrawCaptions();

  TEtcButton* FMoreButton = nullptr;
  TSelecter* FSelecter = nullptr;
  TStringList* FTabs;
  int32_t FTabIndex = -1;
  int32_t FVisibleCount = 0;
  bool FIsTopPosition = false;
  bool FGradation = true;
  int32_t FHeadMargin = 4;
  bool FBorderLine = false;
  int32_t FEdgeWidth = 6;
  int32_t FAntiArius = 1;
  int32_t FWidthMargin = 4;
  bool FTextAntiArius = false;
  bool FDragArmed = false;
  TPoint FDragPoint;
  bool FDragStarting = false;
  bool FDragOverRunning = false;
  // The text widths of the tabs, measured once for the tabs and font of the moment.
  std::vector<int32_t> FWidths;
  bool FWidthsValid = false;
};

// Frees the shared work bitmaps of the tab strips (they are made again on next use).
void FreeTabWorkBitmaps();
