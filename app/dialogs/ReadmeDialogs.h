// A text file shown read-only in the memo editor: the program's news and the plug-ins' help.
#pragma once

#include <string>

#include "editor/Editors.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

class TReadmeDialog : public TForm {
public:
  TReadmeDialog();
  ~TReadmeDialog() override;

  // Shows FileName under Caption. With Find, SectionOnly keeps only the section that Find heads;
  // otherwise the text opens at the first Find, without a highlight. True when closed with OK.
  bool ShowFile(const std::string& Caption, const std::string& FileName, bool SectionOnly, const std::string& Find);
  // Opens the file and prepares the text as ShowFile does, without showing the dialog.
  void LoadFile(const std::string& FileName, bool SectionOnly, const std::string& Find);

  TEditor* GetEditor() const { return FEditor; }
  TButton* GetOKBtn() const { return FOKBtn; }

protected:
  void Paint() override;

private:
  // The white, lowered panel around the editor.
  TRect PanelRect() const;

  TEditor* FEditor;
  TButton* FOKBtn;
};

// The dialog, made on first use with the application as owner.
TReadmeDialog* GetReadmeDialog();
