// The edit combo box over an editable QComboBox.
#include "EditComboBoxes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "Cp932.h"

// Hooks the two moments for which QComboBox has no signal, the list about to drop and a press of
// Enter, and hands them to the owner before Qt acts on them.
class TEditComboWidget : public QComboBox {
public:
  explicit TEditComboWidget(TEditComboBox* Owner) : FOwner(Owner) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // An editable QComboBox brings its own completer, which would finish typed text from the
    // entries.
    setCompleter(nullptr);
  }
  void showPopup() override {
    // Runs before the list is shown, so entries the handler sets with SetItems already appear in
    // this drop.
    if (FOwner->OnDropDown) FOwner->OnDropDown(FOwner);
    QComboBox::showPopup();
  }

protected:
  void keyPressEvent(QKeyEvent* E) override {
    if (E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter) {
      uint16_t key = VK_RETURN;
      // A handler that sets key to 0 swallows Enter; otherwise Qt handles it as usual.
      if (FOwner->OnKeyDown) FOwner->OnKeyDown(FOwner, key, {});
      if (key == 0) return;
    }
    QComboBox::keyPressEvent(E);
  }

private:
  TEditComboBox* FOwner;
};

TEditComboBox::TEditComboBox(TWinControl* Parent) : TWinControl(Parent, new TEditComboWidget(this)) {
  FCombo = static_cast<TEditComboWidget*>(Handle());
  Color = clWindow;
  QObject::connect(FCombo, &QComboBox::editTextChanged, [this] {
    if (!FSetting && OnChange) OnChange(this);
  });
  QObject::connect(FCombo, &QComboBox::textActivated, [this] {
    if (!FSetting && OnClick) OnClick(this);
  });
  SetParent(Parent);
}

std::string TEditComboBox::GetText() const { return QStringToCp932(FCombo->currentText()); }

void TEditComboBox::SetText(const std::string& Value) {
  // Qt emits editTextChanged inside setEditText, so the flag has to be up around the call to keep
  // OnChange quiet.
  FSetting = true;
  FCombo->setEditText(Cp932ToQString(Value));
  FSetting = false;
}

int32_t TEditComboBox::ItemCount() const { return FCombo->count(); }

std::string TEditComboBox::Item(int32_t Index) const { return QStringToCp932(FCombo->itemText(Index)); }

void TEditComboBox::SetItems(const std::vector<std::string>& Items) {
  // Saved first because clear() empties the edit too, and the first entry added to an empty combo
  // becomes current and overwrites it.
  const QString text = FCombo->currentText();
  FSetting = true;
  FCombo->clear();
  for (const std::string& item : Items) FCombo->addItem(Cp932ToQString(item));
  FCombo->setCurrentIndex(-1);
  FCombo->setEditText(text);
  FSetting = false;
}

void TEditComboBox::DropDown() { FCombo->showPopup(); }

bool TEditComboBox::DroppedDown() const { return FCombo->view() && FCombo->view()->isVisible(); }

void TEditComboBox::Pick(int32_t Index) {
  if (Index < 0 || Index >= ItemCount()) return;
  FSetting = true;
  FCombo->setCurrentIndex(Index);
  // setCurrentIndex does nothing when Index is already current, yet the user may have typed over
  // that entry, so the text is set as well.
  FCombo->setEditText(FCombo->itemText(Index));
  FSetting = false;
  // The signals were muted above, so each event is fired by hand, once, even when the text did not
  // change.
  if (OnChange) OnChange(this);
  if (OnClick) OnClick(this);
}
