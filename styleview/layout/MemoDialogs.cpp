/*
 * Builds the memo editing form in code and runs it modally. The constructor ties each edit action
 * to a handler that works on the memo box, and the update handlers enable or disable the actions
 * by selection and clipboard. Execute loads the text, shows the form and turns the pressed
 * button's modal result into an md code. GetMemoDialog keeps one shared instance, so whatever
 * depends on the single use is set again in Execute.
 */
#include "styleview/layout/MemoDialogs.h"

#include "platform/system/Clipboard.h"
#include "foundation/drawing/Fonts.h"

// Null until the first GetMemoDialog and again once that dialog is destroyed, so a later call
// makes a new one.
TMemoDialog* MemoDialog = nullptr;

TMemoDialog::TMemoDialog() {
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetCaption("メモの編集");
  SetBounds(0, 0, 339, 261);
  if (AppFont) Font.Assign(*AppFont);

  // Actions and pictures come before the tool bar, whose buttons take plain pointers to them.
  ActionCut = MakeAction("切り取り", &TMemoDialog::ActionCutExecute);
  ActionCopy = MakeAction("コピー", &TMemoDialog::ActionCopyExecute);
  ActionPaste = MakeAction("貼り付け", &TMemoDialog::ActionPasteExecute);
  ActionUndo = MakeAction("元に戻す", &TMemoDialog::ActionUndoExecute);
  ActionSelectAll = MakeAction("全て選択", &TMemoDialog::ActionSelectAllExecute);
  ActionCut->OnUpdate = [this](TObject* Sender) { ActionCutUpdate(Sender); };
  // Copy shares cut's update handler, since both need a selection.
  ActionCopy->OnUpdate = [this](TObject* Sender) { ActionCutUpdate(Sender); };
  ActionPaste->OnUpdate = [this](TObject* Sender) { ActionPasteUpdate(Sender); };
  MakeImages();

  ToolBar = New<TToolBar>(this);
  ToolBar->SetImages(ImageList.get());
  // The second argument is the picture's position in ImageList and must follow the order of the
  // add calls in MakeImages.
  ToolButtonCut = ToolBar->AddButton(ActionCut.get(), 0);
  ToolButtonCopy = ToolBar->AddButton(ActionCopy.get(), 1);
  ToolButtonPaste = ToolBar->AddButton(ActionPaste.get(), 2);
  ToolButtonUndo = ToolBar->AddButton(ActionUndo.get(), 3);

  Memo = New<TMemo>(this);
  Memo->SetBounds(8, 29, 323, 189);
  Memo->SetAnchors(akLeft | akTop | akRight | akBottom);
  Memo->SetScrollBars(ssVertical);
  Memo->OnChange = [this](TObject* Sender) { MemoChange(Sender); };

  // The modal result is what ShowModal returns; mrAbort stands for deletion and is translated in
  // Execute.
  ButtonDel = MakeButton("メモの削除", mrAbort, 8, 82);
  OKBtn = MakeButton("OK", mrOk, 156, 81);
  OKBtn->Default = true;
  CancelBtn = MakeButton("キャンセル", mrCancel, 242, 82);
  CancelBtn->Cancel = true;

  // Runs at each showing, so the reused dialog starts in the text box and not where the focus was
  // last.
  OnShow = [this](TObject*) { Memo->SetFocus(); };
}

TMemoDialog::~TMemoDialog() {
  // Taken off the application's list first, so that the application does not free the dialog a
  // second time.
  RemoveApplicationObject(this);
  // Another instance may be destroyed while the shared one lives on, so only the shared one clears
  // the pointer.
  if (MemoDialog == this) MemoDialog = nullptr;
}

// The action's handler captures this, so the action must not outlive the dialog; the TOwned
// members see to that.
TOwned<TAction> TMemoDialog::MakeAction(const std::string& Caption, void (TMemoDialog::*Execute)(TObject*)) {
  TOwned<TAction> action(New<TAction>());
  action->SetCaption(Caption);
  action->OnExecute = [this, Execute](TObject* Sender) { (this->*Execute)(Sender); };
  return action;
}

// All buttons share the row at 224, below the memo, which ends at 29 + 189 = 218. The bottom
// anchor keeps them there when the height changes.
TButton* TMemoDialog::MakeButton(const std::string& Caption, TModalResult Result, int32_t Left, int32_t Width) {
  TButton* button = New<TButton>(this);
  button->SetCaption(Caption);
  button->ModalResult = Result;
  button->SetBounds(Left, 224, Width, 27);
  button->SetAnchors(akLeft | akBottom);
  return button;
}

// The pictures of cut, copy, paste, undo and select all, drawn in 16 x 16 pixels.
void TMemoDialog::MakeImages() {
  ImageList.reset(New<TImageList>(16, 16));
  // Each call appends one picture, so the order of the calls below fixes the indexes: cut 0, copy
  // 1, paste 2, undo 3, select all 4.
  const auto add = [this](const std::function<void(TCanvas*)>& Draw) {
    TOwned<TBitmap> image(New<TBitmap>());
    image->SetSize(16, 16);
    TCanvas* c = image->GetCanvas();
    c->Brush = {clBtnFace, bsSolid};
    // The button face colour as ground lets the picture blend into the tool bar.
    c->FillRect(Rect(0, 0, 16, 16));
    c->Pen = {clBlack, 1, psSolid};
    Draw(c);
    c->Release();
    ImageList->Add(*image);
  };
  add([](TCanvas* c) {  // scissors
    c->Brush.Style = bsClear;
    c->Ellipse(2, 10, 7, 15);
    c->Ellipse(9, 10, 14, 15);
    c->MoveTo(5, 10);
    c->LineTo(11, 1);
    c->MoveTo(10, 10);
    c->LineTo(4, 1);
  });
  add([](TCanvas* c) {  // two sheets
    c->Brush = {clWhite, bsSolid};
    c->Rectangle(1, 1, 10, 12);
    // Drawn second with a white fill, so this sheet hides the corner of the one behind it.
    c->Rectangle(6, 4, 15, 15);
  });
  add([](TCanvas* c) {  // a board with a sheet
    c->Brush = {clOlive, bsSolid};
    c->Rectangle(1, 2, 12, 15);
    c->Brush = {clWhite, bsSolid};
    c->Rectangle(6, 6, 15, 15);
    c->Brush = {clGray, bsSolid};
    c->Rectangle(4, 1, 9, 4);
  });
  add([](TCanvas* c) {  // an arrow turning back
    c->Pen = {clNavy, 2, psSolid};
    c->Polyline({{12, 13}, {13, 8}, {10, 5}, {4, 5}});
    // Back to a thin pen, so the outline does not thicken the arrow head.
    c->Pen = {clNavy, 1, psSolid};
    c->Brush = {clNavy, bsSolid};
    c->Polygon({{1, 5}, {5, 1}, {5, 9}});
  });
  add([](TCanvas* c) {  // a dotted frame
    c->Pen = {clBlack, 1, psAlternate};
    c->Brush.Style = bsClear;
    c->Rectangle(1, 2, 15, 14);
  });
}

int32_t TMemoDialog::Execute(const std::string& Caption, std::string& Text) {
  SetCaption(Caption);
  Memo->SetText(Text);
  // Set on every call, because the reused box would otherwise keep the previous caller's mode.
  Memo->SetImeMode(FIme ? imOpen : imDontCare);
  // Sets the starting state; MemoChange keeps it current while the user types.
  ButtonDel->SetEnabled(!Text.empty());
  ToolBar->UpdateActions();
  const TModalResult result = ShowModal();
  Text = Memo->GetText();
  if (result == mrOk) return mdOk;
  if (result == mrAbort) return mdDelete;
  // Any other result, such as closing the window, counts as cancel.
  return mdCancel;
}

void TMemoDialog::MemoChange(TObject*) { ButtonDel->SetEnabled(!Memo->GetText().empty()); }

void TMemoDialog::ActionCutExecute(TObject*) { Memo->CutToClipboard(); }

void TMemoDialog::ActionCopyExecute(TObject*) { Memo->CopyToClipboard(); }

void TMemoDialog::ActionPasteExecute(TObject*) { Memo->PasteFromClipboard(); }

void TMemoDialog::ActionUndoExecute(TObject*) { Memo->Undo(); }

void TMemoDialog::ActionSelectAllExecute(TObject*) { Memo->SelectAll(); }

// The cast is unchecked, so this may be assigned only to the OnUpdate of a TAction.
void TMemoDialog::ActionCutUpdate(TObject* Sender) {
  static_cast<TAction*>(Sender)->SetEnabled(Memo->GetSelLength() > 0);
}

// A clipboard that cannot be read counts as holding no text, so the error does not leave the
// handler and the next update simply tries again.
void TMemoDialog::ActionPasteUpdate(TObject* Sender) {
  bool hasText = false;
  try {
    hasText = ClipboardHasText();
  } catch (const EClipboardError&) {
    hasText = false;
  }
  static_cast<TAction*>(Sender)->SetEnabled(hasText);
}

TMemoDialog* GetMemoDialog() {
  if (!MemoDialog) {
    MemoDialog = New<TMemoDialog>();
    // Registered once, when made, which hands the freeing to the application; the destructor
    // undoes it.
    AddApplicationObject(MemoDialog);
  }
  return MemoDialog;
}
