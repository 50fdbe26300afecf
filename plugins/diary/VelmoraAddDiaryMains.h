// The diary plug-in's form: a dated entry with a title, a text written in the memo editor and
// pictures (chosen or dropped), handed to the main program through Add.vld as one item of the
// diary book. Started with "/c" it shows only its settings.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/Forms.h"
#include "foundation/model/ScheduleLists.h"

class TBitmap;
class TButton;
class TEdit;
class TEditDate;
class TEditor;
class TLabel;
class TMemIniFile;
class TPopupMenu;
class TMenuItem;

// The picture area: its caption until a picture is shown, then the picture fitted into it.
class TDiaryImagePanel : public TCustomControl {
public:
  explicit TDiaryImagePanel(TControl* AOwner);
  ~TDiaryImagePanel() override;
  // Loads the picture (JPEG or BMP); raises EInvalidGraphic when it cannot be read.
  void LoadPicture(const std::string& FileName);
  TBitmap* Picture() const { return FPicture.get(); }
  // Where the picture is drawn (client coordinates); empty before one is loaded.
  const TRect& ImageRect() const { return FImageRect; }

protected:
  void Paint() override;
  void CaptionChanged() override { Invalidate(); }

private:
  TOwned<TBitmap> FPicture;
  TRect FImageRect{};
};

// The settings of the diary plug-in.
struct RDiarySettings {
  std::string SaveFileName = "日記";
  int32_t Rank = 3;
  std::string FontName = "メイリオ";
  int32_t FontSize = 9;
  bool ImeOpen = true;
};

class TVelmoraAddDiaryMain : public TForm {
public:
  explicit TVelmoraAddDiaryMain(const std::vector<std::string>& Args);
  ~TVelmoraAddDiaryMain() override;

  bool SettingsOnly() const { return FSettingsOnly; }
  TScheduleList* ScheduleList() const { return FScheduleList.get(); }
  const RDiarySettings& Settings() const { return FSettings; }

  void SyncItem();
  void AttachPicture(const std::string& FileName);
  void DropFiles(const std::vector<std::string>& Files);
  void ButtonFilenameClick();
  void OKBtnClick();
  void CancelBtnClick();
  // Enables the editor's popup actions as the editor's state allows.
  void UpdateActions();

  TEditDate* EditDate;
  TLabel* LabelTitle;
  TEdit* LabeledEditTitle;
  TLabel* LabelBody;
  TEditor* Editor;
  TDiaryImagePanel* PanelImage;
  TButton* ButtonFilename;
  TButton* OKBtn;
  TButton* CancelBtn;
  TPopupMenu* PopupMenu;
  TMenuItem* ActionCut;
  TMenuItem* ActionCopy;
  TMenuItem* ActionPaste;
  TMenuItem* ActionUndo;
  TMenuItem* ActionRedo;

private:
  void CreateControls();
  void CreatePopupMenu();
  void RunSettings(TMemIniFile& Ini);
  void LoadAddFile();

  bool FSettingsOnly = false;
  bool FSettingDate = true;
  std::string FDataPath;
  RDiarySettings FSettings;
  TOwned<TScheduleList> FScheduleList;
  std::unique_ptr<TPopupMenu> FPopupMenu;
};

void ReadDiarySettings(const TMemIniFile& Ini, RDiarySettings& Settings);
void WriteDiarySettings(TMemIniFile& Ini, const RDiarySettings& Settings);
