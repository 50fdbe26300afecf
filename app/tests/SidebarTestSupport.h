// Answers to the modal boxes and input dialogs the sidebars open, and in-place editing of tree
// nodes, for the sidebar tests.
#pragma once

#include <QApplication>
#include <QImage>
#include <QWidget>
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
#include "app/editors/ViewInfoFrames.h"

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

// What is wrong with the shown colour buttons of a view-info frame: a button outside the frame, one
// over another or over the sample, one narrower than its picture and caption, or one whose picture
// or caption runs into its edge (cut off); empty when nothing is. The buttons must be enabled, so
// that their captions are drawn dark.
inline std::string ColorButtonFault(TViewInfoFrame* Frame) {
  const TRect frame = Frame->GetClientRect();
  auto overlaps = [](const TRect& A, const TRect& B) {
    return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
  };
  std::vector<TRect> taken{Frame->PaintBoxSample->GetBoundsRect()};
  if (taken[0].Left < 0 || taken[0].Right > frame.Right || taken[0].Bottom > frame.Bottom) return "the sample outside the frame";
  for (TBitBtn* b : {Frame->BitBtnTextColor, Frame->BitBtnBackColor, Frame->BitBtnDecorateColor}) {
    if (!b->GetVisible()) continue;
    const std::string name = Cp932ToUtf8(b->GetCaption());
    const TRect r = b->GetBoundsRect();
    if (r.Left < 0 || r.Top < 0 || r.Right > frame.Right || r.Bottom > frame.Bottom) return name + " outside the frame";
    for (const TRect& t : taken)
      if (overlaps(r, t)) return name + " over another control";
    if (r.Width() < b->GetPreferredSize().X) return name + " narrower than its picture and caption";
    // The dark ink of the picture's outline and the caption keeps clear of both sides.
    const QImage image = b->Handle()->grab().toImage();
    int32_t first = -1, last = -1;
    for (int32_t x = 0; x < image.width(); ++x)
      for (int32_t y = 3; y < image.height() - 3; ++y)
        if (qGray(image.pixel(x, y)) < 64) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    if (first < 0) return name + " shows no caption";
    if (first < 3 || last > image.width() - 4) return name + " cut off at its side";
    taken.push_back(r);
  }
  return "";
}
