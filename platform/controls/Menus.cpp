// Menu entries over QAction and QMenu, and shared actions.
#include "platform/controls/Menus.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QMenu>
#include <algorithm>
#include <cctype>
#include <set>

#include "platform/system/Cp932.h"
#include "platform/controls/ImageLists.h"

namespace {

// A lead byte at the very end of the string counts as one byte, so a cut character cannot carry a
// scan past the end. Scans step by this length because the second byte of a code page 932
// character can equal an ASCII letter.
size_t CharLen(const std::string& S, size_t I) { return IsCp932LeadByte(static_cast<unsigned char>(S[I])) && I + 1 < S.size() ? 2 : 1; }

// Folds case, so that "&f" and "&F" count as the same key.
std::string KeyOf(const std::string& Text) {
  std::string k = Text;
  for (char& c : k) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return k;
}

// Byte index of the "&" that marks the caption's accelerator, or npos.
size_t HotkeyMark(const std::string& Caption) {
  // In "A&&B(&C)" the pair at 1 and 2 is stepped over and 5 is returned. An "&" that ends the
  // caption marks nothing.
  for (size_t i = 0; i < Caption.size(); i += CharLen(Caption, i)) {
    if (Caption[i] != '&' || i + 1 >= Caption.size()) continue;
    if (Caption[i + 1] != '&') return i;
    ++i;  // "&&" shows an ampersand
  }
  return std::string::npos;
}

// Mark must be a position HotkeyMark found, so that a character follows it; a two-byte character
// is taken whole.
std::string HotkeyAt(const std::string& Caption, size_t Mark) { return KeyOf(Caption.substr(Mark + 1, CharLen(Caption, Mark + 1))); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TAction

TAction::~TAction() {
  // The entries may outlive the action: without this their later SetAction would reach into a
  // freed client list. They keep the caption and state they last took.
  for (TMenuItem* c : FClients) c->FAction = nullptr;
}

// As in the setters below, an unchanged value returns early, so the linked entries are refreshed
// only by a real change.
void TAction::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  Changed();
}

void TAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Changed();
}

void TAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  Changed();
}

void TAction::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  Changed();
}

void TAction::Changed() {
  for (TMenuItem* c : FClients) c->ActionChanged();
}

bool TAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

// ---------------------------------------------------------------------------------------------
// TMenuItem

TMenuItem::~TMenuItem() {
  // Comes before FQAction is deleted, since Detach still uses it to take the entry out of the
  // parent's Qt menu.
  if (FParent) FParent->Detach(this);
  // Leaves the action's client list, or the action's next change would call a freed entry.
  SetAction(nullptr);
  while (!FItems.empty()) Delete(GetCount() - 1);
  delete FQAction;
  delete FQMenu;
}

void TMenuItem::SetCaption(const std::string& Value) {
  if (FCaption == Value) return;
  FCaption = Value;
  UpdateQAction();
}

void TMenuItem::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  UpdateQAction();
}

void TMenuItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateQAction();
}

void TMenuItem::SetChecked(bool Value) {
  if (FChecked == Value) return;
  FChecked = Value;
  // Only turning an entry on clears its group. The SetChecked(false) calls fail this test
  // themselves, so they do not spread further, and unchecking may leave a group with no mark.
  if (Value && FRadioItem && FParent) {
    for (TMenuItem* item : FParent->FItems)
      if (item != this && item->FRadioItem && item->FGroupIndex == FGroupIndex) item->SetChecked(false);
  }
  UpdateQAction();
}

void TMenuItem::SetRadioItem(bool Value) {
  if (FRadioItem == Value) return;
  FRadioItem = Value;
  UpdateQAction();
}

// Marks already set stay as they are; the new group counts from the next entry that is checked.
void TMenuItem::SetGroupIndex(uint8_t Value) { FGroupIndex = Value; }

void TMenuItem::SetAction(TAction* Value) {
  if (FAction == Value) return;
  if (FAction) {
    auto& list = FAction->FClients;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  FAction = Value;
  // An unlinked entry keeps the state it last took from the action.
  if (!FAction) return;
  FAction->FClients.push_back(this);
  ActionChanged();
}

// Needs a linked action. Any change of the action overwrites all of this state, including a
// visibility set on the entry itself, for example by RethinkLines.
void TMenuItem::ActionChanged() {
  if (!OwnCaption) SetCaption(FAction->GetCaption());
  SetChecked(FAction->GetChecked());
  SetEnabled(FAction->GetEnabled());
  SetVisible(FAction->GetVisible());
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
  else if (FAction) FAction->Execute();
}

TMenuItem* TMenuItem::GetItem(int32_t Index) const {
  if (Index < 0 || Index >= GetCount()) throw EMenuError("メニューのインデックスが範囲外です");
  return FItems[static_cast<size_t>(Index)];
}

int32_t TMenuItem::IndexOf(const TMenuItem* Item) const {
  const auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* Item) { Insert(GetCount(), Item); }

// When Insert refuses an entry, its exception ends the loop and the entries before it stay added.
void TMenuItem::Add(const std::vector<TMenuItem*>& Items) {
  for (TMenuItem* item : Items) Add(item);
}

void TMenuItem::Insert(int32_t Index, TMenuItem* Item) {
  if (Index < 0 || Index > GetCount()) throw EMenuError("メニューのインデックスが範囲外です");
  if (!Item || Item->FParent) throw EMenuError("メニュー項目は既に使われています");
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  if (FQMenu) {
    // Item is already in the list, so its successor is at Index + 1: inserted at 1 among three
    // entries, it goes before the one now at 2. With no successor, null makes Qt append.
    QAction* before = Index + 1 < GetCount() ? FItems[static_cast<size_t>(Index) + 1]->GetQAction() : nullptr;
    FQMenu->insertAction(before, Item->GetQAction());
  } else if (FQAction) {
    // The first entry turns this one into a submenu; GetQMenu builds the menu from the list, which
    // already holds Item. With neither Qt object made yet, nothing is needed until one is asked
    // for.
    FQAction->setMenu(GetQMenu());
  }
}

// The destructor detaches the entry from the list, which is what lets the loops in Clear and in
// the destructor end.
void TMenuItem::Delete(int32_t Index) { GetItem(Index)->Free(); }

void TMenuItem::Remove(TMenuItem* Item) {
  if (IndexOf(Item) >= 0) Detach(Item);
}

// The entry keeps its QAction, so it can be inserted into another menu afterwards.
void TMenuItem::Detach(TMenuItem* Item) {
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Item), FItems.end());
  Item->FParent = nullptr;
  if (FQMenu && Item->FQAction) FQMenu->removeAction(Item->FQAction);
}

void TMenuItem::Clear() {
  while (!FItems.empty()) Delete(GetCount() - 1);
}

// For "-", A, "-", "-", B, "-" the first line has nothing before it and the third follows a line,
// so both are hidden in the loop; the last is hidden after it. Lines are only ever hidden here:
// one hidden earlier must be made visible again by the caller before a new call.
void TMenuItem::RethinkLines() {
  TMenuItem* lastShown = nullptr;
  for (TMenuItem* item : FItems) {
    if (!item->FVisible) continue;
    if (item->IsLine() && (!lastShown || lastShown->IsLine())) {
      item->SetVisible(false);
      continue;
    }
    lastShown = item;
  }
  if (lastShown && lastShown->IsLine()) lastShown->SetVisible(false);
}

// Marked entries claim their keys in a first pass, so that an entry without a key cannot take one
// that a later entry marks. "&Open", "&Options", "Print" become "&Open", "O&ptions", "P&rint": O
// is taken, so Options gets P, which leaves R for Print.
void TMenuItem::RethinkHotkeys() {
  std::set<std::string> used;
  std::vector<TMenuItem*> keyless;
  for (TMenuItem* item : FItems) {
    // Hidden entries neither claim a key nor receive one.
    if (!item->FVisible || item->IsLine()) continue;
    std::string caption = item->FCaption;
    const size_t mark = HotkeyMark(caption);
    if (mark == std::string::npos) {
      keyless.push_back(item);
    } else if (!used.insert(HotkeyAt(caption, mark)).second) {
      caption.erase(mark, 1);
      item->SetCaption(caption);
      keyless.push_back(item);
    }
  }
  for (TMenuItem* item : keyless) {
    std::string caption = item->FCaption;
    for (size_t i = 0; i < caption.size(); i += CharLen(caption, i)) {
      if (caption[i] == '&') {
        // Steps over the character after "&" too, so that "&&" is not split by a new mark.
        ++i;
        continue;
      }
      // The insertion into the set both tests and reserves the key. An entry whose letters and
      // digits are all taken stays without one.
      if (!std::isalnum(static_cast<unsigned char>(caption[i])) || !used.insert(KeyOf(caption.substr(i, 1))).second) continue;
      caption.insert(i, 1, '&');
      item->SetCaption(caption);
      break;
    }
  }
}

// Builds downwards: an entry with entries of its own makes its QMenu, which asks each of them for
// its QAction. FQAction is set before that, so GetQMenu finds it and does not come back here.
QAction* TMenuItem::GetQAction() {
  if (FQAction) return FQAction;
  FQAction = new QAction();
  QObject::connect(FQAction, &QAction::triggered, [this] {
    // Qt has already toggled a checkable action when it emits triggered.
    FQAction->setChecked(FChecked);  // the mark follows Checked only
    Click();
  });
  UpdateQAction();
  if (!FItems.empty()) FQAction->setMenu(GetQMenu());
  return FQAction;
}

QMenu* TMenuItem::GetQMenu() {
  if (FQMenu) return FQMenu;
  FQMenu = new QMenu();
  for (TMenuItem* item : FItems) FQMenu->addAction(item->GetQAction());
  if (FQAction) FQAction->setMenu(FQMenu);
  return FQMenu;
}

void TMenuItem::UpdateQAction() {
  if (!FQAction) return;
  // A separator line carries no text: the desktop's style would draw the text before the line.
  FQAction->setText(IsLine() ? QString() : Cp932ToQString(FCaption));
  FQAction->setSeparator(IsLine());
  FQAction->setVisible(FVisible);
  FQAction->setEnabled(FEnabled);
  // A radio entry stays checkable while unmarked, a plain one only while checked. QAction reports
  // a mark only when it is checkable.
  FQAction->setCheckable(FChecked || FRadioItem);
  FQAction->setChecked(FChecked);
}

void TMenuItem::ApplyImages(TImageList* Images) {
  for (TMenuItem* item : FItems) {
    QAction* action = item->GetQAction();
    TBitmap* bitmap = Images ? Images->GetImage(item->ImageIndex) : nullptr;
    if (!bitmap) {
      action->setIcon(QIcon());
    } else {
      const QImage image = KeyedImage(*bitmap, Images->TransparentColor);
      action->setIcon(QIcon(QPixmap::fromImage(image)));
    }
    if (!item->FItems.empty()) item->ApplyImages(Images);
  }
}

// ---------------------------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu() : FItems(New<TMenuItem>()) {}

TPopupMenu::~TPopupMenu() { FItems->Free(); }

// OnPopup runs first, so entries it adds, hides or renames still get their keys and pictures.
void TPopupMenu::Popup(int32_t X, int32_t Y) {
  FPopupPoint = {X, Y};
  if (OnPopup) OnPopup(this);
  if (AutoHotkeys) FItems->RethinkHotkeys();
  // Widgets need a QApplication; without one the point, the event and the keys are still done, but
  // no menu is shown.
  if (!QCoreApplication::instance() || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QMenu* menu = FItems->GetQMenu();
  if (Images) FItems->ApplyImages(Images);
  menu->popup(QPoint(X, Y));
}

// Like CloseMenu, this makes the Qt menu when there is none yet, so it needs a running
// QApplication.
bool TPopupMenu::Showing() const { return FItems->GetQMenu()->isVisible(); }

void TPopupMenu::CloseMenu() { FItems->GetQMenu()->hide(); }
