// The up-down button pair, tool bars and image lists.
#include "platform/controls/ComCtrls.h"

#include "platform/controls/ImageLists.h"
#include "platform/system/Processes.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

TCustomUpDown::TCustomUpDown(TControl* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 16, 24); }

void TCustomUpDown::SetOrientation(TUDOrientation Value) {
  if (FOrientation == Value) return;
  FOrientation = Value;
  Invalidate();
}

// Splits at the same half as Paint, so the press matches the picture: at height 23, rows 0 to 10
// are up and 11 to 22 are down. Lying flat, the left half is down.
TUpDownDirection TCustomUpDown::ButtonAt(int32_t X, int32_t Y) const {
  if (FOrientation == udVertical) return Y < GetHeight() / 2 ? updUp : updDown;
  return X < GetWidth() / 2 ? updDown : updUp;
}

bool TCustomUpDown::DoChangingEx(long double NewValue, TUpDownDirection Direction) {
  // Without a handler the change is allowed; a handler refuses it by clearing allow.
  bool allow = true;
  if (OnChangingEx) OnChangingEx(this, allow, NewValue, Direction);
  return allow;
}

void TCustomUpDown::Press(TUpDownDirection Direction) {
  if (Direction == updNone) return;
  // A step that would pass a limit stops on it: 95 plus 10 with a maximum of 100 gives 100. FMin
  // must not exceed FMax, as std::clamp requires.
  const int32_t next = std::clamp(FPosition + (Direction == updUp ? FIncrement : -FIncrement), FMin, FMax);
  if (DoChangingEx(next, Direction)) FPosition = next;
  // OnClick comes after the position is stored, so its handler reads the new value; it also fires
  // when the change was refused.
  if (OnClick) OnClick(this);
}

void TCustomUpDown::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !GetEnabled()) return;
  // Set before the repaint, because Paint draws the button that FPressed names as sunken.
  FPressed = ButtonAt(X, Y);
  Repaint();
  Press(FPressed);
}

void TCustomUpDown::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  FPressed = updNone;
  Repaint();
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TCustomUpDown::Paint() {
  TCanvas* c = GetCanvas();
  const int32_t w = GetWidth(), h = GetHeight();
  const bool vertical = FOrientation == udVertical;
  // Integer halves leave an odd pixel to the second button: a height of 23 gives 11 and 12.
  const TRect first = vertical ? Rect(0, 0, w, h / 2) : Rect(0, 0, w / 2, h);
  const TRect second = vertical ? Rect(0, h / 2, w, h) : Rect(w / 2, 0, w, h);
  const TColor glyph = GetEnabled() ? clBtnText : clGrayText;
  for (int32_t i = 0; i < 2; ++i) {
    const TRect r = i == 0 ? first : second;
    const TUpDownDirection dir = vertical ? (i == 0 ? updUp : updDown) : (i == 0 ? updDown : updUp);
    c->Brush = {clBtnFace, bsSolid};
    c->FillRect(r);
    c->DrawEdge(r, FPressed == dir ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    const int32_t cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    // The arrow reaches a quarter of the shorter side from its centre, at least one pixel. A
    // button of 16 by 12 gives 3, and its up arrow has corners (5,7), (11,7) and (8,4).
    const int32_t s = std::max(1, std::min(r.Width(), r.Height()) / 4);
    c->Pen = {glyph, 1, psSolid};
    c->Brush = {glyph, bsSolid};
    if (vertical)
      c->Polygon(dir == updUp ? std::vector<TPoint>{{cx - s, cy + s / 2}, {cx + s, cy + s / 2}, {cx, cy - s / 2 - 1}}
                              : std::vector<TPoint>{{cx - s, cy - s / 2}, {cx + s, cy - s / 2}, {cx, cy + s / 2 + 1}});
    else
      c->Polygon(dir == updUp ? std::vector<TPoint>{{cx - s / 2, cy - s}, {cx - s / 2, cy + s}, {cx + s / 2 + 1, cy}}
                              : std::vector<TPoint>{{cx + s / 2, cy - s}, {cx + s / 2, cy + s}, {cx - s / 2 - 1, cy}});
  }
}

// ---------------------------------------------------------------------------------------------
// TStatusBar

TStatusBar::TStatusBar(TControl* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 200, 19); }

// A panel starts where the widths before it end: with widths 50 and 80, panel 1 spans 50 to 130.
// An index past the last panel gives an empty width at the end of the row, a negative one an empty
// width at 0.
TRect TStatusBar::PanelRect(int32_t Index) const {
  int32_t left = 0;
  for (int32_t i = 0; i < Index && i < static_cast<int32_t>(Panels.size()); ++i) left += Panels[static_cast<size_t>(i)].Width;
  const int32_t width = Index >= 0 && Index < static_cast<int32_t>(Panels.size()) ? Panels[static_cast<size_t>(Index)].Width : 0;
  return {left, 2, left + width, GetHeight()};
}

void TStatusBar::DrawPanel(int32_t Index, const TRect& Rect) {
  // Index is not checked here, so the caller must pass an existing panel, as Paint does.
  const TStatusPanel& p = Panels[static_cast<size_t>(Index)];
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  // A clear brush lets the text stand on the background without a filled box; the solid style is
  // put back at the end.
  c->Brush.Style = bsClear;
  const int32_t w = c->TextWidth(p.Text);
  const int32_t x = p.Alignment == taRightJustify ? Rect.Right - w - 2
                    : p.Alignment == taCenter     ? Rect.Left + (Rect.Width() - w) / 2
                                                  : Rect.Left + 2;
  c->TextOut(x, Rect.Top + (Rect.Height() - c->TextHeight(p.Text)) / 2, p.Text);
  c->Brush.Style = bsSolid;
}

void TStatusBar::Paint() {
  TCanvas* c = GetCanvas();
  for (int32_t i = 0; i < static_cast<int32_t>(Panels.size()); ++i) {
    const TRect r = PanelRect(i);
    if (Panels[static_cast<size_t>(i)].Bevel != pbNone)
      c->DrawEdge(r, Panels[static_cast<size_t>(i)].Bevel == pbLowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
    // Text wider than its panel is cut at the edge. The clip must be reset after each panel, or
    // the next one would be intersected with it and nothing would show.
    c->IntersectClipRect(r);
    DrawPanel(i, r);
    c->ResetClip();
  }
}

// ---------------------------------------------------------------------------------------------
// TToolButton

TToolButton::TToolButton(TToolBar*, TAction* Action, int32_t ImageIndex)
    : FItem(New<TMenuItem>()), FImageIndex(ImageIndex) {
  // The button works through a menu item of its own: the item carries the action, and its QAction
  // is what AddButton puts on the bar.
  FItem->SetAction(Action);
}

TToolButton::~TToolButton() { FItem->Free(); }

void TToolButton::Click() {
  // A click from the program is dropped while the item is disabled or hidden.
  if (FItem->GetEnabled() && FItem->GetVisible()) FItem->Click();
}

// ---------------------------------------------------------------------------------------------
// TToolBar

namespace {

// Interval of the bar's idle step that brings the actions up to date.
constexpr int kActionUpdateMs = 200;

}  // namespace

TToolBar::TToolBar(TWinControl* Parent) : TWinControl(Parent, new QToolBar()) {
  FBar = static_cast<QToolBar*>(Handle());
  FBar->setMovable(false);
  FBar->setFloatable(false);
  FBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  SetParent(Parent);
  SetBounds(0, 0, Parent ? Parent->GetClientWidth() : 0, 23);
  // Anchored on both sides, the bar keeps following the parent's width it was given above.
  SetAnchors(akLeft | akTop | akRight);
  FIdleTimer = std::make_unique<QTimer>();
  // Not inside a held step: the actions ask the page about what the step may be replacing; the
  // next idle step brings them up to date.
  QObject::connect(FIdleTimer.get(), &QTimer::timeout, [this] {
    if (Showing() && !EventsHeld()) UpdateActions();
  });
  FIdleTimer->start(kActionUpdateMs);
}

TToolBar::~TToolBar() {
  // The timer goes first so that no update step can reach buttons that are being freed.
  FIdleTimer.reset();
  for (TToolButton* b : FButtons) b->Free();
}

void TToolBar::SetImages(TImageList* Value) {
  // The bar keeps only the pointer and does not free the list, so the list must outlive its use
  // here. Null takes the pictures off the buttons.
  FImages = Value;
  if (FImages) FBar->setIconSize(QSize(FImages->GetWidth(), FImages->GetHeight()));
  for (TToolButton* b : FButtons) ShowImage(b);
}

TToolButton* TToolBar::AddButton(TAction* Action, int32_t ImageIndex) {
  TToolButton* button = New<TToolButton>(this, Action, ImageIndex);
  FButtons.push_back(button);
  // From here on Qt has a tool button for the action, which SetDropdownMenu looks up by that same
  // QAction.
  FBar->addAction(button->FItem->GetQAction());
  ShowImage(button);
  return button;
}

void TToolBar::SetDropdownMenu(TToolButton* Button, TPopupMenu* Menu) {
  if (!Button || !Menu) return;
  QMenu* menu = Menu->Items()->GetQMenu();
  // The signal comes just before the menu opens, so OnPopup can still adjust the items.
  QObject::connect(menu, &QMenu::aboutToShow, [Menu] {
    if (Menu->OnPopup) Menu->OnPopup(Menu);
  });
  if (auto* b = qobject_cast<QToolButton*>(FBar->widgetForAction(Button->FItem->GetQAction()))) {
    b->setMenu(menu);
    // The menu gets an arrow part of its own, and the rest of the button still runs the action.
    b->setPopupMode(QToolButton::MenuButtonPopup);
  }
}

void TToolBar::ShowImage(TToolButton* Button) {
  TBitmap* image = FImages ? FImages->GetImage(Button->FImageIndex) : nullptr;
  QAction* action = Button->FItem->GetQAction();
  // Without an image list or a picture the empty icon clears the one the action had.
  action->setIcon(image ? QIcon(QPixmap::fromImage(KeyedImage(*image, FImages->TransparentColor))) : QIcon());
  // The caption shows as the button's tip.
  action->setToolTip(action->text());
}

void TToolBar::UpdateActions() {
  for (TToolButton* b : FButtons) {
    // Buttons without an action or an OnUpdate handler are passed over; two buttons sharing an
    // action run its handler twice per step.
    if (TAction* a = b->GetAction(); a && a->OnUpdate) a->OnUpdate(a);
  }
}
