/*
 * Keeps an edit and a list in step. A selection in the list is copied into the edit, and a change
 * of the edit looks up the matching entry; FSetting marks a change made by the box itself, so that
 * neither handler answers the other.
 */
#include "SimpleComboBoxes.h"

#include <functional>

#include "ListBoxes.h"
#include "StdCtrls.h"

namespace {

constexpr int32_t EditHeight = 22;

// The list part: tells the box of every selection.
class TComboList : public TCustomListBox {
public:
  using TCustomListBox::TCustomListBox;
  // Reports after the base class has stored the new index, because the handler reads it back;
  // setting the same index again reports nothing.
  void SetItemIndex(int32_t Value) override {
    const bool changed = Value != GetItemIndex();
    TCustomListBox::SetItemIndex(Value);
    if (changed && OnSelect) OnSelect();
  }
  std::function<void()> OnSelect;
};

}  // namespace

TSimpleComboBox::TSimpleComboBox(TControl* AOwner) : TCustomControl(AOwner) {
  FEdit = new TEdit(this, this);
  auto* list = New<TComboList>(this);
  list->SetParent(this);
  FList = list;
  list->OnSelect = [this] {
    // Losing the selection leaves the text alone, so typed text without an entry is not erased.
    if (FSetting || FList->GetItemIndex() < 0) return;
    FSetting = true;
    FEdit->SetText(FList->Items()->Get(FList->GetItemIndex()));
    FSetting = false;
  };
  FEdit->OnChange = [this](TObject*) {
    if (FSetting) return;
    FSetting = true;
    FList->SetItemIndex(IndexOf(FEdit->GetText()));
    FSetting = false;
  };
}

void TSimpleComboBox::SetItems(const std::vector<std::string>& Items) {
  FSetting = true;
  // The selection is dropped while the old entries still exist, then found again by the text,
  // which stays as it is even if no new entry matches.
  FList->SetItemIndex(-1);
  FList->Items()->Clear();
  for (const std::string& s : Items) FList->Items()->Add(s);
  FList->SetItemIndex(IndexOf(FEdit->GetText()));
  FList->Invalidate();
  FSetting = false;
}

int32_t TSimpleComboBox::ItemCount() const { return FList->GetCount(); }

std::string TSimpleComboBox::Item(int32_t Index) const { return FList->Items()->Get(Index); }

int32_t TSimpleComboBox::GetItemIndex() const { return FList->GetItemIndex(); }

// FSetting is not raised here, so a newly selected entry also puts its text into the edit.
void TSimpleComboBox::SetItemIndex(int32_t Value) {
  FList->SetItemIndex(Value >= 0 && Value < ItemCount() ? Value : -1);
}

int32_t TSimpleComboBox::IndexOf(const std::string& Text) const {
  for (int32_t i = 0; i < ItemCount(); ++i)
    if (Item(i) == Text) return i;
  return -1;
}

std::string TSimpleComboBox::GetText() const { return FEdit->GetText(); }

void TSimpleComboBox::SetText(const std::string& Text) {
  FSetting = true;
  FEdit->SetText(Text);
  FList->SetItemIndex(IndexOf(Text));
  FSetting = false;
}

void TSimpleComboBox::SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) {
  TCustomControl::SetBounds(Left, Top, Width, Height);
  FEdit->SetBounds(0, 0, Width, EditHeight);
  // Height 120 leaves 96 for the list; a box lower than 24 gives it 0 instead of a negative
  // height.
  FList->SetBounds(0, EditHeight + 2, Width, std::max(Height - EditHeight - 2, 0));
}
