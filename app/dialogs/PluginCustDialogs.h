// The plug-in manager: lists the installed plug-ins by the first lines of their text files and
// deletes a plug-in's files.
#pragma once

#include <string>

#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

class TCustomListBox;

class TPluginCustDialog : public TForm {
public:
  TPluginCustDialog();
  ~TPluginCustDialog() override;

  // The plug-in folder, ending with a delimiter.
  std::string PluginFolder;

  // Shows the dialog modally with a fresh list; the list is emptied when it closes.
  void Execute();
  // One entry per text file of the folder: its first line, with the file's record.
  void RefreshList();
  void ClearList();
  // The text file of the chosen entry; empty when none is chosen.
  std::string GetSelectedFileName() const;
  // The delete button is enabled exactly when an entry is chosen.
  void ListBoxPlutinClick();
  // After a confirmation: the chosen plug-in's text, program and icon files go.
  void ButtonDelClick();

  TCustomListBox* GetListBoxPlutin() const { return FListBoxPlutin; }
  TButton* GetButtonDel() const { return FButtonDel; }
  TButton* GetOKBtn() const { return FOKBtn; }

private:
  TLabel* FLabel1;
  TCustomListBox* FListBoxPlutin;
  TButton* FButtonDel;
  TButton* FOKBtn;
};

// The dialog, made on first use with the application as owner.
TPluginCustDialog* GetPluginCustDialog();
