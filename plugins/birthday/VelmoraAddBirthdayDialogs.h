// The birthday plug-in's settings dialog: the book that receives the items.
#pragma once

#include <string>

#include "platform/controls/ComboBoxes.h"
#include "platform/controls/Forms.h"

class TLabel;
class TButton;
class TComboBox;

class TVelmoraAddBirthdayDialog : public TForm {
public:
  TVelmoraAddBirthdayDialog();
  const std::string& GetDataPath() const { return FDataPath; }
  // Fills the list with the names (without ".vld") of the data folder's books.
  void SetDataPath(const std::string& Value);
  // The book name as the box shows it: the chosen entry or the name typed.
  std::string GetSaveFileName() const;
  // Selects the entry of the base name of Value (none when the list has no such name).
  void SetSaveFileName(const std::string& Value);

  TLabel* LabelSaveFileName;
  TComboBox* ComboBoxSaveFileName;
  TButton* OKBtn;
  TButton* CancelBtn;

private:
  std::string FDataPath;
};
