// The dialog in which the user writes or changes the memo of a schedule item.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls/ComCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Menus.h"
#include "platform/controls/StdCtrls.h"

// Results of TMemoDialog::Execute.
constexpr int32_t mdOk = 0;
constexpr int32_t mdCancel = 1;
constexpr int32_t mdDelete = 2;

// "メモの編集": a multi-line box with a tool bar for cut, copy, paste and undo, and the buttons OK,
// cancel and delete. Made once and reused.
class TMemoDialog : public TForm {
public:
  TMemoDialog();
  ~TMemoDialog() override;

  TToolBar* ToolBar;
  TToolButton* ToolButtonCut;
  TToolButton* ToolButtonCopy;
  TToolButton* ToolButtonPaste;
  TToolButton* ToolButtonUndo;
  TMemo* Memo;
  TButton* ButtonDel;
  TButton* OKBtn;
  TButton* CancelBtn;
  TOwned<TImageList> ImageList;
  TOwned<TAction> ActionCut;
  TOwned<TAction> ActionCopy;
  TOwned<TAction> ActionPaste;
  TOwned<TAction> ActionUndo;
  TOwned<TAction> ActionSelectAll;

  // The caller sets it before each use: the box takes hiragana input (the input method on).
  bool FIme = false;

  // Shows Text modally under Caption: mdOk, mdCancel or mdDelete. Text always receives the box's
  // text afterwards; the caller uses it only for mdOk.
  int32_t Execute(const std::string& Caption, std::string& Text);

  void MemoChange(TObject* Sender);
  void ActionCutExecute(TObject* Sender);
  void ActionCopyExecute(TObject* Sender);
  void ActionPasteExecute(TObject* Sender);
  void ActionUndoExecute(TObject* Sender);
  void ActionSelectAllExecute(TObject* Sender);
  // Cut and copy: enabled while text is selected.
  void ActionCutUpdate(TObject* Sender);
  // Enabled while the clipboard holds text.
  void ActionPasteUpdate(TObject* Sender);

private:
  TOwned<TAction> MakeAction(const std::string& Caption, void (TMemoDialog::*Execute)(TObject*));
  TButton* MakeButton(const std::string& Caption, TModalResult Result, int32_t Left, int32_t Width);
  void MakeImages();
};

// The dialog, made by GetMemoDialog on first use; the application frees it at its end.
extern TMemoDialog* MemoDialog;
TMemoDialog* GetMemoDialog();
