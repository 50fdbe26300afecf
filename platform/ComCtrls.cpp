// Tool bars and image lists over Qt.
#include "ComCtrls.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>

// ---------------------------------------------------------------------------------------------
// TImageList

TImageList::TImageList(int32_t Width, int32_t Height) : FWidth(Width), FHeight(Height) {}

// The pictures are the copies made by Add, so the bitmaps handed to Add stay with the caller.
TImageList::~TImageList() {
  for (TBitmap* b : FImages) b->Free();
}

int32_t TImageList::Add(TBitmap& Image) {
  TBitmap* copy = New<TBitmap>();
  copy->SetSize(FWidth, FHeight);
  // Stretches without keeping proportions: a 32 by 16 picture in a 16 by 16 list is squeezed to
  // half its width.
  copy->GetCanvas()->StretchDraw(Rect(0, 0, FWidth, FHeight), Image);
  copy->GetCanvas()->Release();
  FImages.push_back(copy);
  return GetCount() - 1;
}

TBitmap* TImageList::GetBitmap(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) return nullptr;
  return FImages[static_cast<size_t>(Index)];
}

void TImageList::Draw(TCanvas* Canvas, int32_t X, int32_t Y, int32_t Index) const {
  if (TBitmap* b = GetBitmap(Index); b && Canvas) Canvas->Draw(X, Y, *b);
}

// ---------------------------------------------------------------------------------------------
// TToolButton

TToolButton::TToolButton(TToolBar*, TAction* Action, int32_t ImageIndex)
    : FItem(New<TMenuItem>()), FImageIndex(ImageIndex) {
  // The button keeps no state of its own; caption, enabled state and click all go through this
  // menu item and its action.
  FItem->SetAction(Action);
}

TToolButton::~TToolButton() { FItem->Free(); }

void TToolButton::Click() {
  // A disabled or hidden button ignores the call.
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
  // The width is the parent's at this moment; the left and right anchors are set below.
  SetBounds(0, 0, Parent ? Parent->GetClientWidth() : 0, 23);
  SetAnchors(akLeft | akTop | akRight);
  FIdleTimer = std::make_unique<QTimer>();
  QObject::connect(FIdleTimer.get(), &QTimer::timeout, [this] {
    if (Showing()) UpdateActions();
  });
  FIdleTimer->start(kActionUpdateMs);
}

TToolBar::~TToolBar() {
  // The timer goes first, so that no tick can reach buttons already freed.
  FIdleTimer.reset();
  for (TToolButton* b : FButtons) b->Free();
}

void TToolBar::SetImages(TImageList* Value) {
  FImages = Value;
  if (FImages) FBar->setIconSize(QSize(FImages->GetWidth(), FImages->GetHeight()));
  // Buttons keep their picture index, so a new list changes their icons at once, and null removes
  // them.
  for (TToolButton* b : FButtons) ShowImage(b);
}

TToolButton* TToolBar::AddButton(TAction* Action, int32_t ImageIndex) {
  TToolButton* button = New<TToolButton>(this, Action, ImageIndex);
  FButtons.push_back(button);
  // The bar shows the menu item's own Qt action, so a press on the bar and Click end in the same
  // item.
  FBar->addAction(button->FItem->GetQAction());
  ShowImage(button);
  return button;
}

void TToolBar::ShowImage(TToolButton* Button) {
  // Without a list, or with an index outside it, the button gets an empty icon.
  TBitmap* image = FImages ? FImages->GetBitmap(Button->FImageIndex) : nullptr;
  QAction* action = Button->FItem->GetQAction();
  action->setIcon(image ? QIcon(QPixmap::fromImage(image->Image())) : QIcon());
  // The caption shows as the button's tip.
  action->setToolTip(action->text());
}

void TToolBar::UpdateActions() {
  for (TToolButton* b : FButtons) {
    // Only OnUpdate runs here; the changes it makes to the action reach the button through the
    // menu item.
    if (TAction* a = b->GetAction(); a && a->OnUpdate) a->OnUpdate(a);
  }
}
