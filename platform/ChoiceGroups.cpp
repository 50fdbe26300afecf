// Radio button, the always-open and the owner-drawn combo box over Qt's widgets.
#include "ChoiceGroups.h"

#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <algorithm>

#include "Cp932.h"
#include "Graphics.h"

// ---------------------------------------------------------------------------------------------

TRadioButton::TRadioButton(TWinControl* Parent) : TRadioButton(Parent, Parent) {}

TRadioButton::TRadioButton(TControl* AOwner, TWinControl* Parent) : TWinControl(AOwner, new QRadioButton()) {
  FButton = static_cast<QRadioButton*>(Handle());
  // The signal also reports a button losing its check, hence the On test; FSetting keeps changes
  // made by SetChecked from counting as clicks.
  QObject::connect(FButton, &QRadioButton::toggled, [this](bool On) {
    if (On && !FSetting) Click();
  });
  SetParent(Parent);
}

bool TRadioButton::GetChecked() const { return FButton->isChecked(); }

void TRadioButton::SetChecked(bool Value) {
  Quietly(FSetting, [&] {
    // Qt keeps one button of an exclusive set checked; unchecking goes around that.
    FButton->setAutoExclusive(Value);
    // With Value true the button is still exclusive here, so Qt unchecks its siblings; their
    // signals carry On false and fire no Click.
    FButton->setChecked(Value);
    FButton->setAutoExclusive(true);
  });
}

// SetChecked is silent, so Click is called by hand and fires exactly once.
void TRadioButton::Choose() {
  if (GetChecked()) return;
  SetChecked(true);
  Click();
}

void TRadioButton::CaptionChanged() { FButton->setText(Cp932ToQString(GetCaption())); }

TListComboBox::TListComboBox(TWinControl* Parent) : TListComboBox(Parent, Parent) {}

TListComboBox::TListComboBox(TControl* AOwner, TWinControl* Parent) : TWinControl(AOwner, new QListWidget()) {
  FList = static_cast<QListWidget*>(Handle());
  Color = clWindow;
  QObject::connect(FList, &QListWidget::currentRowChanged, [this](int) {
    if (!FSetting && OnChange) OnChange(this);
  });
  SetParent(Parent);
}

int32_t TListComboBox::ItemCount() const { return FList->count(); }

// Index must be an existing row: Qt answers null for others, and the result is used unchecked.
std::string TListComboBox::Item(int32_t Index) const { return QStringToCp932(FList->item(Index)->text()); }

void TListComboBox::SetItemsText(const std::string& CommaText) { SetItems(CommaTextItems(CommaText)); }

void TListComboBox::SetItems(const std::vector<std::string>& Items) {
  // Clearing and filling can move Qt's current row, so the whole exchange runs with FSetting
  // guarding OnChange.
  Quietly(FSetting, [&] {
    FList->clear();
    // An item made with the list as its parent appends itself and belongs to the list.
    for (const std::string& text : Items) new QListWidgetItem(Cp932ToQString(text), FList);
    FList->setCurrentRow(-1);
  });
}

int32_t TListComboBox::GetItemIndex() const { return FList->currentRow(); }

void TListComboBox::SetItemIndex(int32_t Value) {
  // An index outside the list means no choice: with three entries, both 3 and -5 become -1.
  if (Value < -1 || Value >= FList->count()) Value = -1;
  Quietly(FSetting, [&] { FList->setCurrentRow(Value); });
}

std::string TListComboBox::GetText() const {
  const int32_t index = GetItemIndex();
  return index < 0 ? std::string() : Item(index);
}

// Fires OnChange even when Index was already chosen; an index outside the list clears the choice
// and fires too.
void TListComboBox::Choose(int32_t Index) {
  SetItemIndex(Index);
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Paints the entries of an owner-drawn combo box's list through the combo box.
class TDrawItemDelegate : public QStyledItemDelegate {
public:
  TDrawItemDelegate(TOwnerDrawComboBox* Combo, QObject* Parent) : QStyledItemDelegate(Parent), FCombo(Combo) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    TOwnerDrawState state;
    state.Selected = (Option.state & QStyle::State_Selected) != 0;
    state.Focused = (Option.state & QStyle::State_HasFocus) != 0;
    // The entry is drawn on a bitmap of its own for each paint, then copied to its place in the
    // list.
    TOwned<TBitmap> image = FCombo->RenderItem(Index.row(), Option.rect.width(), state);
    Painter->drawImage(Option.rect.topLeft(), image->Image());
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    // Only the width is Qt's; the height is read from ItemHeight whenever Qt asks for it.
    return {QStyledItemDelegate::sizeHint(Option, Index).width(), FCombo->ItemHeight};
  }

private:
  TOwnerDrawComboBox* FCombo;
};

}  // namespace

TOwnerDrawComboBox::TOwnerDrawComboBox(TWinControl* Parent) : TComboBox(Parent) {
  auto* combo = static_cast<QComboBox*>(Handle());
  // Qt does not take ownership of a delegate set this way; the combo box frees it as its parent.
  combo->setItemDelegate(new TDrawItemDelegate(this, combo));
}

TOwned<TBitmap> TOwnerDrawComboBox::RenderItem(int32_t Index, int32_t Width, TOwnerDrawState State) {
  TOwned<TBitmap> image(New<TBitmap>());
  // Width and height are raised to at least 1, so there is a surface to draw on even for a list
  // without room.
  image->SetSize(std::max(Width, 1), std::max(ItemHeight, 1));
  TCanvas* c = image->Canvas();
  c->Font.Assign(Font);
  c->Brush = TBrush{State.Selected ? clHighlight : clWindow, bsSolid};
  c->Font.SetColor(State.Selected ? clHighlightText : clWindowText);
  const TRect r{0, 0, image->GetWidth(), image->GetHeight()};
  c->FillRect(r);
  FCanvas = c;
  // The handler gets Index untested, so it must cope with one outside the list; only the plain
  // text drawing checks the range.
  if (OnDrawItem) OnDrawItem(this, Index, r, State);
  else if (Index >= 0 && Index < ItemCount()) c->TextOut(2, 0, Item(Index));
  FCanvas = nullptr;
  return image;
}
