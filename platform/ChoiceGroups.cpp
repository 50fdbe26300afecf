// Radio button, radio group, check list box and the always-open combo box over Qt's widgets.
#include "ChoiceGroups.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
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
    FButton->setChecked(Value);
    FButton->setAutoExclusive(true);
  });
}

void TRadioButton::Choose() {
  if (GetChecked()) return;
  SetChecked(true);
  Click();
}

void TRadioButton::CaptionChanged() { FButton->setText(Cp932ToQString(GetCaption())); }

// ---------------------------------------------------------------------------------------------

TRadioGroup::TRadioGroup(TWinControl* Parent) : TRadioGroup(Parent, Parent) {}

TRadioGroup::TRadioGroup(TControl* AOwner, TWinControl* Parent) : TWinControl(AOwner, new QGroupBox()) {
  FBox = static_cast<QGroupBox*>(Handle());
  FGrid = new QGridLayout(FBox);
  FGrid->setContentsMargins(8, 2, 8, 2);
  FGroup = new QButtonGroup(FBox);
  FGroup->setExclusive(true);
  QObject::connect(FGroup, &QButtonGroup::idClicked, [this](int) {
    if (!FSetting) Click();
  });
  SetParent(Parent);
}

std::string TRadioGroup::Item(int32_t Index) const {
  return QStringToCp932(FButtons.at(static_cast<size_t>(Index))->text());
}

void TRadioGroup::SetItemsText(const std::string& CommaText) { SetItems(CommaTextItems(CommaText)); }

void TRadioGroup::SetItems(const std::vector<std::string>& Items) {
  const int32_t index = std::min(GetItemIndex(), static_cast<int32_t>(Items.size()) - 1);
  Quietly(FSetting, [&] {
    for (QRadioButton* b : FButtons) {
      FGroup->removeButton(b);
      delete b;
    }
    FButtons.clear();
    for (const std::string& text : Items) {
      auto* b = new QRadioButton(Cp932ToQString(text), FBox);
      FGroup->addButton(b, static_cast<int>(FButtons.size()));
      FButtons.push_back(b);
    }
    Arrange();
  });
  SetItemIndex(index);
}

int32_t TRadioGroup::GetItemIndex() const { return FGroup->checkedId(); }

void TRadioGroup::SetItemIndex(int32_t Value) {
  Quietly(FSetting, [&] {
    if (Value >= 0 && Value < ItemCount()) {
      FButtons[static_cast<size_t>(Value)]->setChecked(true);
    } else if (QAbstractButton* checked = FGroup->checkedButton()) {
      FGroup->setExclusive(false);
      checked->setChecked(false);
      FGroup->setExclusive(true);
    }
  });
}

void TRadioGroup::SetColumns(int32_t Value) {
  Value = std::max(1, Value);
  if (Value == FColumns) return;
  FColumns = Value;
  Arrange();
}

void TRadioGroup::Choose(int32_t Index) {
  if (Index == GetItemIndex()) return;
  SetItemIndex(Index);
  Click();
}

void TRadioGroup::CaptionChanged() { FBox->setTitle(Cp932ToQString(GetCaption())); }

void TRadioGroup::Arrange() {
  for (QRadioButton* b : FButtons) FGrid->removeWidget(b);
  const int rows = static_cast<int>((FButtons.size() + static_cast<size_t>(FColumns) - 1) / static_cast<size_t>(FColumns));
  for (size_t i = 0; i < FButtons.size(); ++i)
    FGrid->addWidget(FButtons[i], static_cast<int>(i) % std::max(rows, 1), static_cast<int>(i) / std::max(rows, 1));
}

// ---------------------------------------------------------------------------------------------

TCustomListWidget::TCustomListWidget(TControl* AOwner, bool Checkable)
    : TWinControl(AOwner, new QListWidget()), FCheckable(Checkable) {
  FList = static_cast<QListWidget*>(Handle());
  Color = clWindow;
}

int32_t TCustomListWidget::ItemCount() const { return FList->count(); }

std::string TCustomListWidget::Item(int32_t Index) const { return QStringToCp932(FList->item(Index)->text()); }

void TCustomListWidget::SetItemsText(const std::string& CommaText) { SetItems(CommaTextItems(CommaText)); }

void TCustomListWidget::SetItems(const std::vector<std::string>& Items) {
  Quietly(FSetting, [&] {
    FList->clear();
    for (const std::string& text : Items) {
      auto* item = new QListWidgetItem(Cp932ToQString(text), FList);
      if (FCheckable) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
      }
    }
    FList->setCurrentRow(-1);
  });
}

// ---------------------------------------------------------------------------------------------

TCheckListBox::TCheckListBox(TWinControl* Parent) : TCheckListBox(Parent, Parent) {}

TCheckListBox::TCheckListBox(TControl* AOwner, TWinControl* Parent) : TCustomListWidget(AOwner, true) {
  QObject::connect(FList, &QListWidget::itemChanged, [this](QListWidgetItem*) {
    if (!FSetting && OnClickCheck) OnClickCheck(this);
  });
  SetParent(Parent);
}

bool TCheckListBox::GetChecked(int32_t Index) const {
  const QListWidgetItem* item = FList->item(Index);
  return item && item->checkState() == Qt::Checked;
}

void TCheckListBox::SetChecked(int32_t Index, bool Value) {
  QListWidgetItem* item = FList->item(Index);
  if (!item) return;
  Quietly(FSetting, [&] { item->setCheckState(Value ? Qt::Checked : Qt::Unchecked); });
}

void TCheckListBox::ClickCheck(int32_t Index) {
  if (!FList->item(Index)) return;
  SetChecked(Index, !GetChecked(Index));
  if (OnClickCheck) OnClickCheck(this);
}

// ---------------------------------------------------------------------------------------------

TListComboBox::TListComboBox(TWinControl* Parent) : TListComboBox(Parent, Parent) {}

TListComboBox::TListComboBox(TControl* AOwner, TWinControl* Parent) : TCustomListWidget(AOwner, false) {
  QObject::connect(FList, &QListWidget::currentRowChanged, [this](int) {
    if (!FSetting && OnChange) OnChange(this);
  });
  SetParent(Parent);
}

int32_t TListComboBox::GetItemIndex() const { return FList->currentRow(); }

void TListComboBox::SetItemIndex(int32_t Value) {
  if (Value < -1 || Value >= FList->count()) Value = -1;
  Quietly(FSetting, [&] { FList->setCurrentRow(Value); });
}

std::string TListComboBox::GetText() const {
  const int32_t index = GetItemIndex();
  return index < 0 ? std::string() : Item(index);
}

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
    TOwned<TBitmap> image = FCombo->RenderItem(Index.row(), Option.rect.width(), state);
    Painter->drawImage(Option.rect.topLeft(), image->Image());
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return {QStyledItemDelegate::sizeHint(Option, Index).width(), FCombo->ItemHeight};
  }

private:
  TOwnerDrawComboBox* FCombo;
};

}  // namespace

TOwnerDrawComboBox::TOwnerDrawComboBox(TWinControl* Parent) : TComboBox(Parent) {
  auto* combo = static_cast<QComboBox*>(Handle());
  combo->setItemDelegate(new TDrawItemDelegate(this, combo));
}

TOwned<TBitmap> TOwnerDrawComboBox::RenderItem(int32_t Index, int32_t Width, TOwnerDrawState State) {
  TOwned<TBitmap> image(New<TBitmap>());
  image->SetSize(std::max(Width, 1), std::max(ItemHeight, 1));
  TCanvas* c = image->Canvas();
  c->Font.Assign(Font);
  c->Brush = TBrush{State.Selected ? clHighlight : clWindow, bsSolid};
  c->Font.SetColor(State.Selected ? clHighlightText : clWindowText);
  const TRect r{0, 0, image->GetWidth(), image->GetHeight()};
  c->FillRect(r);
  FCanvas = c;
  if (OnDrawItem) OnDrawItem(this, Index, r, State);
  else if (Index >= 0 && Index < ItemCount()) c->TextOut(2, 0, Item(Index));
  FCanvas = nullptr;
  return image;
}
