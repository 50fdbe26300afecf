// The combo box over Qt's widgets: a QComboBox for the drop-down styles, an edit above a list for
// the simple style.
#include <QAbstractItemView>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QResizeEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "platform/controls/Choices.h"
#include "platform/controls/ComboBoxes.h"
#include "platform/system/Cp932.h"

// The drop-down box: tells its control before the list drops down and lets it see Enter first.
class TComboWidget : public QComboBox {
public:
  // Runs while the TComboBox is still being constructed (MakeComboWidget gets its this pointer
  // before the base class exists), so the pointer may only be stored here, not used.
  explicit TComboWidget(TComboBox* Owner) : FOwner(Owner) {}
  void showPopup() override {
    // Runs before Qt opens the list, so entries that a handler puts in with SetItems are already
    // there when it shows.
    if (FOwner->OnDropDown) FOwner->OnDropDown(FOwner);
    QComboBox::showPopup();
  }

protected:
  // An owner-drawn box shows its chosen entry as the program draws it, inside the box's frame.
  void paintEvent(QPaintEvent* E) override {
    // An editable box shows its text through its own line edit, and without a chosen entry there
    // is nothing to draw or shorten, so Qt paints both cases.
    if (isEditable() || currentIndex() < 0) {
      QComboBox::paintEvent(E);
      return;
    }
    if (FOwner->GetStyle() != csOwnerDrawFixed) {
      PaintElided();
      return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Text and icon are emptied so that the style draws only the frame and arrow, with nothing of
    // the entry under the program's picture.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    TOwnerDrawState state;
    state.Focused = hasFocus();
    TOwned<TBitmap> image = FOwner->RenderItem(currentIndex(), field.width(), state);
    // Centres the picture in the field: a field 20 high and an entry 16 high give an offset of 2.
    // A taller entry gives a negative offset, and the clip below keeps it off the frame.
    const int top = field.top() + (field.height() - image->GetHeight()) / 2;
    painter.setClipRect(field);
    painter.drawImage(QPoint(field.left(), top), image->Image());
  }
  // A chosen entry wider than the box ends in an ellipsis instead of being cut off.
  void PaintElided() {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The icon and a gap of 4 come off the text's room: with a 16 pixel icon, a field of 100
    // leaves 80, and the text is shortened to 78.
    if (!option.currentIcon.isNull()) field.setLeft(field.left() + option.iconSize.width() + 4);
    // The style draws the label one pixel in from each side of the field.
    option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width() - 2);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
  }
  void keyPressEvent(QKeyEvent* E) override {
    if (isEditable() && (E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter)) {
      uint16_t key = VK_RETURN;
      // The handler may set key to 0 to consume Enter; Qt then never sees it. Any other value lets
      // the key go on as usual.
      if (FOwner->OnKeyDown) FOwner->OnKeyDown(FOwner, key, {});
      if (key == 0) return;
    }
    QComboBox::keyPressEvent(E);
  }

private:
  TComboBox* FOwner;
};

// The simple style: an edit over the whole width, the list below it.
class TSimpleComboWidget : public QWidget {
public:
  static constexpr int EditHeight = 22;
  TSimpleComboWidget() : Edit(new QLineEdit(this)), List(new QListWidget(this)) {}
  QLineEdit* Edit;
  QListWidget* List;

protected:
  void resizeEvent(QResizeEvent* E) override {
    QWidget::resizeEvent(E);
    Edit->setGeometry(0, 0, width(), EditHeight);
    // The list starts 2 pixels below the edit: a height of 100 puts it at 24 with 76 left. A
    // control lower than 24 gives the list height 0 instead of a negative one.
    List->setGeometry(0, EditHeight + 2, width(), std::max(0, height() - EditHeight - 2));
  }
};

namespace {

// Paints the entries of an owner-drawn combo box's list through the combo box.
class TDrawItemDelegate : public QStyledItemDelegate {
public:
  TDrawItemDelegate(TComboBox* Combo, QObject* Parent) : QStyledItemDelegate(Parent), FCombo(Combo) {}
  // The base class is not called, so background, selection colours and content all have to come
  // from RenderItem.
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    TOwnerDrawState state;
    state.Selected = (Option.state & QStyle::State_Selected) != 0;
    state.Focused = (Option.state & QStyle::State_HasFocus) != 0;
    TOwned<TBitmap> image = FCombo->RenderItem(Index.row(), Option.rect.width(), state);
    Painter->drawImage(Option.rect.topLeft(), image->Image());
  }
  // The row height must match the bitmap that RenderItem makes, so both read ItemHeight; only the
  // width is Qt's.
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    return {QStyledItemDelegate::sizeHint(Option, Index).width(), FCombo->ItemHeight};
  }

private:
  TComboBox* FCombo;
};

// The constructor casts the widget back by the same test on Style, so the two must change
// together.
QWidget* MakeComboWidget(TComboBox* Owner, TComboBoxStyle Style) {
  if (Style == csSimple) return new TSimpleComboWidget();
  return new TComboWidget(Owner);
}

}  // namespace

TComboBox::TComboBox(TWinControl* Parent, TComboBoxStyle Style) : TComboBox(Parent, Parent, Style) {}

TComboBox::TComboBox(TControl* AOwner, TWinControl* Parent, TComboBoxStyle Style)
    : TWinControl(AOwner, MakeComboWidget(this, Style)), FStyle(Style) {
  Color = clWindow;
  if (Style == csSimple) {
    FSimple = static_cast<TSimpleComboWidget*>(Handle());
    FList = FSimple->List;
    // FSetting marks changes made by the program, which must not come back as the user's. A row of
    // -1 leaves the edit's text alone but still fires OnChange.
    QObject::connect(FList, &QListWidget::currentRowChanged, [this](int Row) {
      if (FSetting) return;
      if (Row >= 0) Quietly(FSetting, [&] { FSimple->Edit->setText(FList->item(Row)->text()); });
      if (OnChange) OnChange(this);
    });
    // Qt sends textEdited for typing only, not for setText. Selecting the matching row under
    // FSetting keeps the row handler from firing a second OnChange for the same keystroke.
    QObject::connect(FSimple->Edit, &QLineEdit::textEdited, [this](const QString& Text) {
      Quietly(FSetting, [&] { FList->setCurrentRow(IndexOf(QStringToCp932(Text))); });
      if (OnChange) OnChange(this);
    });
  } else {
    FCombo = static_cast<TComboWidget*>(Handle());
    // Picking an entry in an editable box changes both index and text. Testing Editable() in
    // opposite ways in these two handlers lets only one of them fire OnChange.
    QObject::connect(FCombo, &QComboBox::currentIndexChanged, [this] {
      if (!FSetting && !Editable() && OnChange) OnChange(this);
    });
    QObject::connect(FCombo, &QComboBox::editTextChanged, [this] {
      if (!FSetting && Editable() && OnChange) OnChange(this);
    });
    // Qt sends this for the user's choice even when the same entry is picked again, so OnClick can
    // fire without an OnChange.
    QObject::connect(FCombo, &QComboBox::textActivated, [this] {
      if (!FSetting && OnClick) OnClick(this);
    });
    // The box does not take ownership of a delegate set on it; being its child is what frees it.
    if (Style == csOwnerDrawFixed) FCombo->setItemDelegate(new TDrawItemDelegate(this, FCombo));
    SetEditable(Style == csDropDown);
  }
  SetParent(Parent);
}

bool TComboBox::Editable() const { return FSimple || (FCombo && FCombo->isEditable()); }

int32_t TComboBox::ItemCount() const { return FList ? FList->count() : FCombo->count(); }

// The range check also keeps the list from being asked for an item it lacks, which would be a null
// pointer.
std::string TComboBox::Item(int32_t Index) const {
  if (Index < 0 || Index >= ItemCount()) return "";
  return QStringToCp932(FList ? FList->item(Index)->text() : FCombo->itemText(Index));
}

void TComboBox::SetItemsText(const std::string& CommaText) { SetItems(CommaTextItems(CommaText)); }

void TComboBox::SetItems(const std::vector<std::string>& Items) {
  // Clearing and refilling move the current entry several times, so the whole exchange runs under
  // FSetting.
  Quietly(FSetting, [&] {
    if (FList) {
      FList->clear();
      // An item made with the list as its parent adds itself to the list, which then owns it.
      for (const std::string& item : Items) new QListWidgetItem(Cp932ToQString(item), FList);
      FList->setCurrentRow(IndexOf(QStringToCp932(FSimple->Edit->text())));
      return;
    }
    const QString text = FCombo->currentText();
    FCombo->clear();
    for (const std::string& item : Items) FCombo->addItem(Cp932ToQString(item));
    // Qt chooses the first entry added to an empty box, so the choice is taken back. That also
    // empties an editable box, hence the text saved above and restored below.
    FCombo->setCurrentIndex(-1);
    if (FCombo->isEditable()) FCombo->setEditText(text);
  });
}

void TComboBox::SetItemImage(int32_t Index, TBitmap& Picture, TColor TransparentColor) {
  if (!FCombo || Index < 0 || Index >= ItemCount()) return;
  QImage image = Picture.Image().convertToFormat(QImage::Format_ARGB32);
  const TColor c = ColorToRGB(TransparentColor);
  const QRgb transparent = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    // Alpha is masked out of the comparison, so 0xFFFF00FF matches the colour 0xFF00FF; a match
    // becomes 0, fully transparent.
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (transparent & 0xFFFFFF)) line[x] = 0;
  }
  FCombo->setItemIcon(Index, QIcon(QPixmap::fromImage(image)));
}

int32_t TComboBox::GetItemIndex() const { return FList ? FList->currentRow() : FCombo->currentIndex(); }

void TComboBox::SetItemIndex(int32_t Value) {
  if (Value < -1 || Value >= ItemCount()) Value = -1;
  Quietly(FSetting, [&] {
    if (FCombo) {
      FCombo->setCurrentIndex(Value);
      return;
    }
    FList->setCurrentRow(Value);
    // The row handler returns early under FSetting, so the edit is filled here; without a row it
    // is emptied.
    FSimple->Edit->setText(Value >= 0 ? FList->item(Value)->text() : QString());
  });
}

// Compares the converted text exactly and returns the first of equal entries: "B" in A, B, B gives
// 1.
int32_t TComboBox::IndexOf(const std::string& Text) const {
  for (int32_t i = 0; i < ItemCount(); ++i)
    if (Item(i) == Text) return i;
  return -1;
}

std::string TComboBox::GetText() const {
  return QStringToCp932(FCombo ? FCombo->currentText() : FSimple->Edit->text());
}

void TComboBox::SetEditable(bool Value) {
  if (!FCombo || FStyle == csOwnerDrawFixed) return;
  FStyle = Value ? csDropDown : csDropDownList;
  FCombo->setEditable(Value);
  if (!Value) return;
  // The typed text is the user's: no completion from the entries and no entry added by Enter.
  FCombo->setInsertPolicy(QComboBox::NoInsert);
  // Switching to editable makes a new line edit with Qt's default completer, so it has to be
  // removed after setEditable, on each switch.
  FCombo->setCompleter(nullptr);
}

void TComboBox::SetText(const std::string& Value) {
  const QString text = Cp932ToQString(Value);
  Quietly(FSetting, [&] {
    if (FSimple) {
      FSimple->Edit->setText(text);
      FList->setCurrentRow(IndexOf(Value));
      return;
    }
    // The index goes first because it rewrites the edit's text; text that matches no entry gives
    // -1 and would otherwise be lost.
    FCombo->setCurrentIndex(FCombo->findText(text, Qt::MatchExactly));
    if (FCombo->isEditable()) FCombo->setEditText(text);
  });
}

// Fires OnChange even if the entry was already chosen or Index is out of range and became -1; Pick
// ignores such an index.
void TComboBox::Choose(int32_t Index) {
  SetItemIndex(Index);
  if (OnChange) OnChange(this);
}

void TComboBox::Pick(int32_t Index) {
  if (Index < 0 || Index >= ItemCount()) return;
  SetItemIndex(Index);
  if (FCombo && FCombo->isEditable()) Quietly(FSetting, [&] { FCombo->setEditText(FCombo->itemText(Index)); });
  if (OnChange) OnChange(this);
  if (OnClick) OnClick(this);
}

void TComboBox::DropDown() {
  if (FCombo) FCombo->showPopup();
}

bool TComboBox::DroppedDown() const { return FCombo && FCombo->view() && FCombo->view()->isVisible(); }

void TComboBox::SetColor(TColor Value) {
  Color = Value;
  QWidget* widget = Handle();
  QPalette palette = widget->palette();
  const TColor c = ColorToRGB(Value);
  const QColor colour(GetRValue(c), GetGValue(c), GetBValue(c));
  // Which of the two roles fills the field depends on the style and on whether the box is
  // editable, so both get the colour.
  palette.setColor(QPalette::Base, colour);
  palette.setColor(QPalette::Button, colour);
  widget->setPalette(palette);
}

TOwned<TBitmap> TComboBox::RenderItem(int32_t Index, int32_t Width, TOwnerDrawState State) {
  TOwned<TBitmap> image(New<TBitmap>());
  // At least one pixel each way, so that a field without width still gives a usable bitmap.
  image->SetSize(std::max(Width, 1), std::max(ItemHeight, 1));
  TCanvas* c = image->Canvas();
  c->Font.Assign(Font);
  c->Brush = TBrush{State.Selected ? clHighlight : clWindow, bsSolid};
  // Set after Assign, which would otherwise bring back the control's own font colour.
  c->Font.SetColor(State.Selected ? clHighlightText : clWindowText);
  const TRect r{0, 0, image->GetWidth(), image->GetHeight()};
  c->FillRect(r);
  FCanvas = c;
  if (OnDrawItem) OnDrawItem(this, Index, r, State);
  else if (Index >= 0 && Index < ItemCount()) c->TextOut(2, 0, Item(Index));
  FCanvas = nullptr;
  return image;
}
