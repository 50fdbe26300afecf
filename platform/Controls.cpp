// Controls over Qt widgets, the screen cursor and the hint window.
#include "Controls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "ControlWidgets.h"
#include "Cp932.h"

// ---------------------------------------------------------------------------------------------
// Screen

namespace {

Qt::CursorShape CursorShape(TCursor Cursor) {
  switch (Cursor) {
    case crHourGlass: return Qt::WaitCursor;
    case crIBeam: return Qt::IBeamCursor;
    default: return Qt::ArrowCursor;
  }
}

bool HasWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  const bool wasShown = FCursor != crDefault;
  FCursor = Value;
  if (!HasWidgets()) return;
  if (Value == crDefault) {
    if (wasShown) QApplication::restoreOverrideCursor();
  } else if (wasShown) {
    QApplication::changeOverrideCursor(QCursor(CursorShape(Value)));
  } else {
    QApplication::setOverrideCursor(QCursor(CursorShape(Value)));
  }
}

TRect TScreen::GetWorkAreaRect() const {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()) || !QGuiApplication::primaryScreen()) return {};
  const QRect r = QGuiApplication::primaryScreen()->availableGeometry();
  return Bounds(r.left(), r.top(), r.width(), r.height());
}

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

// ---------------------------------------------------------------------------------------------
// TControlWidget

void TControlWidget::paintEvent(QPaintEvent*) {
  if (FOwner) FOwner->PaintWindow();
}

void TControlWidget::resizeEvent(QResizeEvent*) {
  if (FOwner) FOwner->Resized();
}

void TControlWidget::showEvent(QShowEvent* Event) {
  if (FOwner && !Event->spontaneous()) FOwner->Showing();
}

void TControlWidget::closeEvent(QCloseEvent* Event) {
  if (FOwner && !FOwner->CloseQuery()) Event->ignore();
}

void TControlWidget::keyPressEvent(QKeyEvent* Event) {
  if (FOwner && FOwner->KeyPressed(Event->key())) return;
  QWidget::keyPressEvent(Event);
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TWinControl* Parent, QWidget* Widget) : FWidget(Widget), FParent(Parent) {
  Font.OnChange = [this](TObject*) { FontChanged(); };
  if (!FParent) return;
  FWidget->setParent(FParent->Handle());
  FParent->FControls.push_back(this);
  TakeParentFont(FParent->Font);
  FWidget->show();
}

TControl::~TControl() {
  if (FParent) {
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  delete FWidget;
}

int32_t TControl::GetLeft() const { return FWidget->pos().x(); }
int32_t TControl::GetTop() const { return FWidget->pos().y(); }
int32_t TControl::GetWidth() const { return FWidget->width(); }
int32_t TControl::GetHeight() const { return FWidget->height(); }
void TControl::SetLeft(int32_t Value) { SetBounds(Value, GetTop(), GetWidth(), GetHeight()); }
void TControl::SetTop(int32_t Value) { SetBounds(GetLeft(), Value, GetWidth(), GetHeight()); }
void TControl::SetWidth(int32_t Value) { SetBounds(GetLeft(), GetTop(), Value, GetHeight()); }
void TControl::SetHeight(int32_t Value) { SetBounds(GetLeft(), GetTop(), GetWidth(), Value); }

void TControl::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  FWidget->move(Left, Top);
  FWidget->resize(std::max(0, Width), std::max(0, Height));
  RememberAnchorDistances();
  Resized();
}

TRect TControl::GetBoundsRect() const { return Bounds(GetLeft(), GetTop(), GetWidth(), GetHeight()); }
int32_t TControl::GetClientWidth() const { return GetWidth(); }
int32_t TControl::GetClientHeight() const { return GetHeight(); }
void TControl::SetClientWidth(int32_t Value) { SetWidth(Value); }
void TControl::SetClientHeight(int32_t Value) { SetHeight(Value); }
TRect TControl::GetClientRect() const { return Rect(0, 0, GetClientWidth(), GetClientHeight()); }

bool TControl::GetVisible() const { return FParent ? !FWidget->isHidden() : FWidget->isVisible(); }

void TControl::SetVisible(bool Value) { FWidget->setVisible(Value); }

bool TControl::GetEnabled() const { return FWidget->isEnabled(); }

void TControl::SetEnabled(bool Value) { FWidget->setEnabled(Value); }

void TControl::SetAnchors(TAnchors Value) {
  FAnchors = Value;
  RememberAnchorDistances();
}

void TControl::RememberAnchorDistances() {
  if (!FParent) return;
  FRightDistance = FParent->GetClientWidth() - (GetLeft() + GetWidth());
  FBottomDistance = FParent->GetClientHeight() - (GetTop() + GetHeight());
}

void TControl::ParentResized() {
  if (!FParent) return;
  int32_t left = GetLeft(), top = GetTop(), width = GetWidth(), height = GetHeight();
  const int32_t right = FParent->GetClientWidth() - FRightDistance;
  const int32_t bottom = FParent->GetClientHeight() - FBottomDistance;
  if (FAnchors & akRight) {
    if (FAnchors & akLeft) width = right - left;
    else left = right - width;
  }
  if (FAnchors & akBottom) {
    if (FAnchors & akTop) height = bottom - top;
    else top = bottom - height;
  }
  FWidget->move(left, top);
  FWidget->resize(std::max(0, width), std::max(0, height));
  Resized();
}

void TControl::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  CaptionChanged();
}

void TControl::FontChanged() {
  if (!FTakingParentFont) FParentFont = false;
  FWidget->setFont(FontToQFont(Font));
}

void TControl::TakeParentFont(const TFont& ParentFont) {
  if (!FParentFont) return;
  FTakingParentFont = true;
  Font.Assign(ParentFont);
  FTakingParentFont = false;
}

void TControl::SetFocus() { FWidget->setFocus(Qt::OtherFocusReason); }

bool TControl::Focused() const { return FWidget->hasFocus(); }

void TControl::Invalidate() { FWidget->update(); }

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TWinControl* Parent, QWidget* Widget)
    : TControl(Parent, Widget ? Widget : new TControlWidget()) {
  if (auto* w = dynamic_cast<TControlWidget*>(Handle())) w->Attach(this);
}

TWinControl::~TWinControl() {
  while (!FControls.empty()) FControls.back()->Free();
  if (auto* w = dynamic_cast<TControlWidget*>(Handle())) w->Detach();
}

void TWinControl::Resized() {
  for (TControl* c : FControls) c->ParentResized();
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  for (TControl* c : FControls) c->TakeParentFont(Font);
}

// ---------------------------------------------------------------------------------------------
// TCustomControl

TCustomControl::TCustomControl(TWinControl* Parent, QWidget* Widget)
    : TWinControl(Parent, Widget), FCanvas(New<TCanvas>()), FMeasureImage(std::make_unique<QImage>(1, 1, QImage::Format_RGB32)) {
  FCanvas->SetDevice(FMeasureImage.get());
}

TCustomControl::~TCustomControl() = default;

bool TCustomControl::EraseBackground() {
  FCanvas->Brush.Color = Color;
  FCanvas->Brush.Style = bsSolid;
  FCanvas->FillRect(GetClientRect());
  return true;
}

void TCustomControl::PaintWindow() {
  FCanvas->SetDevice(Handle());
  EraseBackground();
  Paint();
  PaintFrame();
  FCanvas->SetDevice(FMeasureImage.get());
}

// ---------------------------------------------------------------------------------------------
// THintWindow

THintWindow::THintWindow() : TCustomControl(nullptr, new TControlWidget(Qt::ToolTip | Qt::FramelessWindowHint)) {
  Handle()->setAttribute(Qt::WA_ShowWithoutActivating);
  Color = clInfoBk;
}

void THintWindow::AfterConstruction() {
  TCustomControl::AfterConstruction();
  CreateParams(FParams);
}

void THintWindow::CreateParams(TCreateParams& Params) { Params.Style = WS_POPUP | WS_BORDER; }

TRect THintWindow::CalcHintRect(int32_t MaxWidth, const std::string& Hint, void*) {
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  TPoint size = c->TextExtent(Hint);
  if (MaxWidth > 0) size.X = std::min(size.X, MaxWidth);
  return Rect(0, 0, size.X + 6, size.Y + 4);
}

void THintWindow::ActivateHint(const TRect& Rect, const std::string& Hint) {
  SetCaption(Hint);
  SetBounds(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  Handle()->show();
  Handle()->raise();
  Invalidate();
}

void THintWindow::ReleaseHandle() { Handle()->hide(); }

void THintWindow::SetWindowRegion(const TRect& Rect, int32_t CornerW, int32_t CornerH) {
  FHasRegion = true;
  FRegionRect = Rect;
  FCornerW = CornerW;
  FCornerH = CornerH;
  QPainterPath path;
  path.addRoundedRect(QRectF(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()), CornerW / 2.0, CornerH / 2.0);
  Handle()->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void THintWindow::ClearWindowRegion() {
  FHasRegion = false;
  Handle()->clearMask();
}

void THintWindow::FrameWindowRegion() {
  if (!FHasRegion) return;
  const TPen pen = GetCanvas()->Pen;
  const TBrush brush = GetCanvas()->Brush;
  GetCanvas()->Pen = {brush.Color, 1, psSolid};
  GetCanvas()->Brush.Style = bsClear;
  GetCanvas()->RoundRect(FRegionRect.Left, FRegionRect.Top, FRegionRect.Right, FRegionRect.Bottom, FCornerW, FCornerH);
  GetCanvas()->Pen = pen;
  GetCanvas()->Brush = brush;
}

void THintWindow::Paint() {
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  c->Brush.Style = bsClear;
  c->TextOut(3, 2, GetCaption());
}

void THintWindow::PaintFrame() {
  if (!(FParams.Style & WS_BORDER)) return;
  GetCanvas()->Brush = {clWindowFrame, bsSolid};
  GetCanvas()->FrameRect(GetClientRect());
}

// ---------------------------------------------------------------------------------------------
// Showing hints

namespace {

struct THintState {
  TOwned<THintWindow> Window;
  QPointer<QTimer> HideTimer;
};

THintState& HintState() {
  static THintState state;
  return state;
}

}  // namespace

THintWindow* ShowHintWindow(const THintInfo& Info) {
  THintState& s = HintState();
  HideHintWindow(true);
  s.Window = Info.HintWindowClass ? Info.HintWindowClass() : TOwned<THintWindow>(New<THintWindow>());
  s.Window->Color = Info.HintColor;
  TRect r = s.Window->CalcHintRect(Info.HintMaxWidth, Info.HintStr, Info.HintData);
  r = {r.Left + Info.HintPos.X, r.Top + Info.HintPos.Y, r.Right + Info.HintPos.X, r.Bottom + Info.HintPos.Y};
  const TRect work = Screen().GetWorkAreaRect();
  if (work.Width() > 0 && work.Height() > 0) {
    const int32_t dx = r.Right > work.Right ? work.Right - r.Right : 0;
    const int32_t dy = r.Bottom > work.Bottom ? work.Bottom - r.Bottom : 0;
    r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  }
  s.Window->ActivateHint(r, Info.HintStr);
  if (Info.HideTimeout > 0) {
    s.HideTimer = new QTimer(s.Window->Handle());
    s.HideTimer->setSingleShot(true);
    QObject::connect(s.HideTimer, &QTimer::timeout, [] { HideHintWindow(false); });
    s.HideTimer->start(Info.HideTimeout);
  }
  return s.Window.get();
}

void HideHintWindow(bool Force) {
  THintState& s = HintState();
  if (!s.Window) return;
  if (!Force && !s.Window->ShouldHideHint()) return;
  s.Window->ReleaseHandle();
  if (Force) s.Window.reset();
}

THintWindow* CurrentHintWindow() { return HintState().Window.get(); }
