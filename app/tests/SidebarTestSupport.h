// Answers to the modal boxes and input dialogs the sidebars open, and in-place editing of tree
// nodes, for the sidebar tests.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Cp932.h"
#include "app/dialogs/ItemEditDialogs.h"
#include "foundation/model/ScheduleItems.h"
#include "testsupport/TestSupport.h"
#include "platform/controls/TreeViews.h"

// What the next modal box showed: its labels joined by "|".
struct TShownBox {
  std::string Text;
  bool Shown = false;
};

// The next modal box is answered by pressing Button; what it showed lands in the result.
inline std::shared_ptr<TShownBox> AnswerBox(const std::string& Button) {
  auto shown = std::make_shared<TShownBox>();
  WhenModalShown([shown, Button](QWidget* Window) {
    shown->Shown = true;
    for (const std::string& t : LabelTexts(Window)) shown->Text += (shown->Text.empty() ? "" : "|") + t;
    ClickButton(Window, Button);
  });
  return shown;
}

// The next input dialog gets Text and OK, and the box that follows it is answered by OK.
struct TShownInput;
std::shared_ptr<TShownInput> AnswerInput(const std::string& Text, const std::string& Button,
                                         std::function<void()> Then);
inline std::shared_ptr<TShownBox> AnswerInputThenBox(const std::string& Text) {
  auto box = std::make_shared<TShownBox>();
  AnswerInput(Text, "OK", [box] {
    WhenModalShown([box](QWidget* Window) {
      box->Shown = true;
      for (const std::string& t : LabelTexts(Window)) box->Text += (box->Text.empty() ? "" : "|") + t;
      ClickButton(Window, "OK");
    });
  });
  return box;
}

// The next input dialog gets Text and is closed with Button; its prompt and preset are kept.
struct TShownInput {
  std::string Caption;
  std::vector<std::string> Labels;
  std::string Preset;
};
inline std::shared_ptr<TShownInput> AnswerInput(const std::string& Text, const std::string& Button = "OK",
                                                std::function<void()> Then = nullptr) {
  auto shown = std::make_shared<TShownInput>();
  WhenModalShown([shown, Text, Button, Then](QWidget* Window) {
    shown->Caption = QStringToCp932(Window->windowTitle());
    shown->Labels = LabelTexts(Window);
    if (auto* edit = Window->findChild<QLineEdit*>()) {
      shown->Preset = QStringToCp932(edit->text());
      edit->setText(Cp932ToQString(Text));
    }
    ClickButton(Window, Button);
    if (Then) Then();
  });
  return shown;
}

// Types Text into the in-place editor of the node being edited and ends the edit with Enter.
inline bool EndNodeEdit(TTreeView* Tree, const std::string& Text) {
  auto* edit = Tree->Handle()->findChild<QLineEdit*>();
  if (!edit || !edit->isVisible()) return false;
  edit->setText(Cp932ToQString(Text));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
  // The editor commits in a posted step, and the tree answers the commit in one of its own.
  QApplication::processEvents();
  QApplication::processEvents();
  return true;
}

// Ends the in-place edit with Esc, leaving the caption.
inline bool CancelNodeEdit(TTreeView* Tree) {
  auto* edit = Tree->Handle()->findChild<QLineEdit*>();
  if (!edit || !edit->isVisible()) return false;
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(edit, &esc);
  QApplication::processEvents();
  return true;
}

inline TTreeNode* FindNode(TTreeView* Tree, const std::string& Text) {
  for (TTreeNode* n : Tree->Nodes())
    if (n->GetText() == Text) return n;
  return nullptr;
}

// An item edit dialog that answers at once: Edit changes its item, Ok is its answer.
class TFakeItemEditDialog : public TItemEditDialog {
public:
  TFakeItemEditDialog() : Item(New<TScheduleItem>(nullptr)) {}
  void SetMode(int32_t Value) override { Mode = Value; }
  void SetDialogCaption(const std::string& Value) override { Caption = Value; }
  void SetBooks(TStrings* List) override { Books = List ? List->GetCommaText() : ""; }
  void SetDataPath(const std::string& Value) override { Path = Value; }
  void SetItem(TScheduleItem* Source) override { Item->Assign(Source); }
  void NewItem() override { Item->SetText(NewLine); }
  bool Execute() override {
    if (Edit) Edit(Item.get());
    return Ok;
  }
  TScheduleItem* GetScheduleItem() override { return Item.get(); }
  TOwned<TScheduleItem> Item;
  int32_t Mode = -1;
  std::string Caption, Books, Path;
  std::string NewLine = "2024/3/3 \"新しい予定\"";
  bool Ok = true;
  std::function<void(TScheduleItem*)> Edit;
};
