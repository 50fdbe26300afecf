// Common controls: the up-down button pair and the status bar drawn by the program; tool bars over
// Qt's tool bar, a row of buttons each bound to an action whose caption, enabled state and click
// it follows, showing a picture of the bar's image list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Controls.h"
#include "platform/controls/StdCtrls.h"
#include "platform/painting/Graphics.h"
#include "platform/controls/ImageLists.h"
#include "platform/controls/Menus.h"

class QTimer;
class QToolBar;

enum TUDOrientation { udHorizontal, udVertical };
enum TUpDownDirection { updNone, updUp, updDown };

// Asked before a press moves the position: NewValue is the position it would take; clearing
// AllowChange keeps the position.
using TUDChangingEx = std::function<void(TObject* Sender, bool& AllowChange, long double NewValue,
                                         TUpDownDirection Direction)>;

// Two arrow buttons: up and down (vertical) or right and left (horizontal). A press on one moves
// Position by Increment within Min and Max, after asking OnChangingEx.
class TCustomUpDown : public TCustomControl {
public:
  explicit TCustomUpDown(TControl* AOwner);

  TUDOrientation GetOrientation() const { return FOrientation; }
  void SetOrientation(TUDOrientation Value);
  int32_t GetMin() const { return FMin; }
  void SetMin(int32_t Value) { FMin = Value; }
  int32_t GetMax() const { return FMax; }
  void SetMax(int32_t Value) { FMax = Value; }
  int32_t GetPosition() const { return FPosition; }
  void SetPosition(int32_t Value) { FPosition = Value; }
  int32_t GetIncrement() const { return FIncrement; }
  void SetIncrement(int32_t Value) { FIncrement = Value; }
  // The button under a client point.
  TUpDownDirection ButtonAt(int32_t X, int32_t Y) const;
  // Presses a button as the mouse does.
  void Press(TUpDownDirection Direction);

  TUDChangingEx OnChangingEx;
  TNotifyEvent OnClick;

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

protected:
  // Asks whether the press may move the position to NewValue.
  virtual bool DoChangingEx(long double NewValue, TUpDownDirection Direction);
  void Paint() override;

private:
  TUDOrientation FOrientation = udVertical;
  int32_t FMin = 0;
  int32_t FMax = 100;
  int32_t FPosition = 0;
  int32_t FIncrement = 1;
  TUpDownDirection FPressed = updNone;
};

enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

struct TStatusPanel {
  int32_t Width = 50;
  std::string Text;
  TStatusPanelStyle Style = psText;
  TStatusPanelBevel Bevel = pbLowered;
  TAlignment Alignment = taLeftJustify;
};

// A bar of panels side by side along the bottom of a window; an owner-drawn panel is drawn by
// DrawPanel.
class TStatusBar : public TCustomControl {
public:
  explicit TStatusBar(TControl* AOwner);
  std::vector<TStatusPanel> Panels;
  // The client rectangle of panel Index.
  TRect PanelRect(int32_t Index) const;

protected:
  virtual void DrawPanel(int32_t Index, const TRect& Rect);
  void Paint() override;
};

class TToolBar;

// A button of a tool bar, made by TToolBar::AddButton and owned by the bar.
class TToolButton : public TObject {
public:
  TToolButton(TToolBar* Bar, TAction* Action, int32_t ImageIndex);
  ~TToolButton() override;

  TAction* GetAction() const { return FItem->GetAction(); }
  int32_t GetImageIndex() const { return FImageIndex; }
  bool GetEnabled() const { return FItem->GetEnabled(); }
  const std::string& GetCaption() const { return FItem->GetCaption(); }
  // Presses the button as the user does: the action runs when the button is enabled.
  void Click();

private:
  friend class TToolBar;
  TMenuItem* FItem;
  int32_t FImageIndex;
};

// A tool bar along the top of its parent, over its whole width.
class TToolBar : public TWinControl {
public:
  explicit TToolBar(TWinControl* Parent);
  ~TToolBar() override;

  TImageList* GetImages() const { return FImages; }
  // The pictures of the buttons (not owned).
  void SetImages(TImageList* Value);
  // Adds a button bound to Action with the picture ImageIndex of the image list.
  TToolButton* AddButton(TAction* Action, int32_t ImageIndex);
  // Gives Button an arrow beside its face that drops Menu down; the menu's OnPopup runs each time
  // before it shows.
  void SetDropdownMenu(TToolButton* Button, TPopupMenu* Menu);
  int32_t ButtonCount() const { return static_cast<int32_t>(FButtons.size()); }
  TToolButton* GetButton(int32_t Index) const { return FButtons.at(static_cast<size_t>(Index)); }
  // Brings every button's action up to date (its OnUpdate); done regularly while the bar shows.
  void UpdateActions();

private:
  void ShowImage(TToolButton* Button);

  QToolBar* FBar;
  TImageList* FImages = nullptr;
  std::vector<TToolButton*> FButtons;
  std::unique_ptr<QTimer> FIdleTimer;
};
