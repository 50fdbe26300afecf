// The data folder dialog: asks where the schedule books, styles, icons, pictures and sounds are
// kept, and copies the default data shipped in the program folder's "Source/" into that folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/controls/Choices.h"
#include "platform/system/Classes.h"
#include "platform/controls/ExtCtrls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/StdCtrls.h"

class TCustomListBox;
class TMemoLabel;
class TScheduleStyleList;

// The kinds of default data, in the order of the dialog's list.
enum TDefaultDataKind : int32_t {
  ddAddPropertys,
  ddDefaultBooks,
  ddSampleBooks,
  ddDefaultStyles,
  ddSampleStyles,
  ddIcons,
  ddImages,
  ddSounds,
  ddKindCount
};

class TVelmoraDefaultDialog : public TForm {
public:
  TVelmoraDefaultDialog();
  ~TVelmoraDefaultDialog() override;

  // A non-empty folder goes into the edit with a delimiter at its end; an empty one brings the
  // default folder back.
  void SetDataPath(const std::string& Folder);
  // The edit's folder with a delimiter at its end.
  std::string GetDataPath() const;
  // The program folder's "Source/".
  static std::string GetSourceFolder();
  // The user's documents folder + "Velmora/".
  static std::string DefaultFolder();
  // A first run ticks every kind first and ends without a summary. True after OK, which refuses a
  // folder whose name holds a line break with a word and leaves the dialog open.
  bool Execute(bool FirstRun);

  // Copies every ticked kind into the data folder.
  void CopySelected();
  // The names copied by the last CopySelected.
  TStringList* GetCopiedFiles() const { return FCopied.get(); }
  // What kind Kind would copy, as the list below the kinds shows it.
  std::vector<std::string> KindFiles(int32_t Kind);

  TEdit* GetEdit() const { return FEdit; }
  TCheckListBox* GetCheckListBoxFiles() const { return FCheckListBoxFiles; }
  TRadioGroup* GetRadioGroupOverWrite() const { return FRadioGroupOverWrite; }
  TCustomListBox* GetListBoxFiles() const { return FListBoxFiles; }
  TButton* GetOKBtn() const { return FOKBtn; }

private:
  void ButtonReferenceClick();
  void RadioGroupOverWriteClick();
  void CheckListBoxFilesClick();
  void OKBtnClick();
  // Copies the files of Source/SubFolder matching NameOrMask into the data folder's SubFolder.
  void CopyKind(const std::string& SubFolder, const std::string& NameOrMask);

  TMemoLabel* FMemoLabel;
  TMemoLabel* FMemoLabel1;
  TEdit* FEdit;
  TButton* FButtonReference;
  TCheckListBox* FCheckListBoxFiles;
  TRadioGroup* FRadioGroupOverWrite;
  TCustomListBox* FListBoxFiles;
  TButton* FOKBtn;
  TButton* FCancelBtn;
  TOwned<TScheduleStyleList> FStyleList;
  TOwned<TStringList> FWork;
  TOwned<TStringList> FCopied;
  bool FFirstRun = false;
};

// The dialog, made on first use with the application as owner.
TVelmoraDefaultDialog* GetVelmoraDefaultDialog();
