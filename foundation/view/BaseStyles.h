// Page styles: whether papers are shown, the paper's size and orientation, how papers are tiled
// and divided into pages, paper and page margins, header and footer templates, the first page
// number, the zoom, the scroll bars and six display values. A style is an option stored in the
// section "Style" of a style file; a style list holds the built-in presets and loaded styles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/view/BaseOptions.h"
#include "platform/controls/Hints.h"

// Raised when a style's name cannot serve as the name of its file.
class EStyleNameError : public Exception {
public:
  using Exception::Exception;
};

// Row ValueID (0 to 35) of the base style's value table, and its key.
const RValueInfo& BaseStyleValueInfo(int32_t ValueID);
const std::string& BaseStyleValueKey(int32_t ValueID);
// Names of the groups of the value table: "基本", "印刷", "表示".
const std::string& BaseStyleGroupName(int32_t Group);
constexpr int32_t BaseStyleValueIDCount = 36;
// The default footer: the page number between full-width dashes, centred.
extern const char* const DefaultFooterStr;

// The six display values take ValueNo 0 to 5 and ValueID 30 to 35. Lengths are millimetres.
class TBaseStyle : public TBaseOption {
public:
  using TBaseOption::TBaseOption;
  using TBaseOption::Finded;

  std::string GetDisplayName() override;
  bool Finded(const std::string& S) override;
  void Clear() override;

  void GetDefaultViewInfo(int32_t ValueNo, RViewInfo& Rec) override;
  TViewInfo* GetViewInfo(int32_t ValueNo) override;
  TViewInfo* GetViewInfoByID(int32_t ValueID) override;
  void GetValueKey(int32_t ValueNo, std::string& Key) override;
  void GetValueInfo(int32_t ValueNo, RValueInfo& Rec) override;
  void ReadIni(TCustomIniFile* IniFile, const std::string& Section) override;
  void WriteIni(TCustomIniFile* IniFile, const std::string& Section) override;
  // False for every value of the page: the common commands never touch them.
  bool CanSetFont(int32_t ValueNo) override;
  bool CanSetColor(int32_t ValueNo, int32_t ColorNo) override;
  bool CanSetLineWidth(int32_t ValueNo) override;
  // Records the program's version number, then saves.
  void SaveToFile(const std::string& FileName, const std::string& Section, bool Keep) override;
  // The backups of the data folder whose style folder holds FileName, beside the books'.
  std::string BackupFolder(const std::string& FileName) override;

  // A new free-standing style of the same kind; the caller owns it.
  virtual TBaseStyle* NewStyle();
  // Converts the keys of a file without a version (before any other key is read).
  virtual void ReadOldFormat(TCustomIniFile* IniFile, const std::string& Section);
  // Runs at the end of SetupPrintView.
  virtual void PrintViewReady();
  virtual std::string GetFileExt();
  // A file-dialog filter: caption, "|", pattern.
  virtual std::string GetFileFilter();

  // Folder ends with a path delimiter. False, changing nothing, when the folder is empty, the
  // name is not a bare file name, or the file is missing.
  bool LoadFromFolder(const std::string& Folder, const std::string& Name);
  // Nothing when Folder is empty; raises EStyleNameError, touching no file, when the name is
  // empty or not a bare file name.
  void SaveToFolder(const std::string& Folder);
  // Pages on one paper.
  int32_t GetPaperDivideCount() const { return FPaperLevelDivide * FPaperVerticalDivide; }
  void SaveBackup();
  void RestoreBackup();
  // Shows the paper in print colours with line widths in millimetres.
  void SetupPrintView();

  const std::string& GetName() const { return FName; }
  void SetName(const std::string& Value);
  const std::string& GetCategory() const { return FCategory; }
  void SetCategory(const std::string& Value);
  double GetVersion() const { return FVersion; }
  bool GetKeyAccel() const { return FKeyAccel; }
  int32_t GetKeyAccelCount() const { return FKeyAccelCount; }
  int32_t GetHintPause() const { return FHintPause; }
  TBaseStyle* GetBackup() const { return FBackup; }
  bool GetPaperTileVReverse() const { return FPaperTileVReverse; }
  bool GetPaperTileHReverse() const { return FPaperTileHReverse; }
  void SetPaperTileHReverse(bool Value);
  bool GetPaperVisible() const { return FPaperVisible; }
  void SetPaperVisible(bool Value);
  bool GetOrientation() const { return FOrientation; }
  void SetOrientation(bool Value);
  bool GetPaperTileVertical() const { return FPaperTileVertical; }
  void SetPaperTileVertical(bool Value);
  bool GetVScrollBarVisible() const { return FVScrollBarVisible; }
  void SetVScrollBarVisible(bool Value);
  bool GetHScrollBarVisible() const { return FHScrollBarVisible; }
  void SetHScrollBarVisible(bool Value);
  bool GetPageLevelReverse() const { return FPageLevelReverse; }
  void SetPageLevelReverse(bool Value);
  int32_t GetRatioValue() const { return FRatioValue; }
  void SetRatioValue(int32_t Value);
  // 256 takes PaperWidth x PaperHeight (100 x 148 when unset); any other size clears them.
  int32_t GetPaperSize() const { return FPaperSize; }
  void SetPaperSize(int32_t Value);
  // A width or height above 0 makes the paper size 256.
  int32_t GetPaperWidth() const { return FPaperWidth; }
  void SetPaperWidth(int32_t Value);
  int32_t GetPaperHeight() const { return FPaperHeight; }
  void SetPaperHeight(int32_t Value);
  int32_t GetPaperLevelDivide() const { return FPaperLevelDivide; }
  void SetPaperLevelDivide(int32_t Value);
  int32_t GetPaperVerticalDivide() const { return FPaperVerticalDivide; }
  void SetPaperVerticalDivide(int32_t Value);
  int32_t GetStartPageNo() const { return FStartPageNo; }
  void SetStartPageNo(int32_t Value);
  int32_t GetHeaderFooterViewPageCount() const { return FHeaderFooterViewPageCount; }
  void SetHeaderFooterViewPageCount(int32_t Value);
  double GetPaperMarginLeft() const { return FPaperMarginLeft; }
  void SetPaperMarginLeft(double Value);
  double GetPaperMarginTop() const { return FPaperMarginTop; }
  void SetPaperMarginTop(double Value);
  double GetPaperMarginRight() const { return FPaperMarginRight; }
  void SetPaperMarginRight(double Value);
  double GetPaperMarginBottom() const { return FPaperMarginBottom; }
  void SetPaperMarginBottom(double Value);
  double GetMarginLeft() const { return FMarginLeft; }
  void SetMarginLeft(double Value);
  double GetMarginTop() const { return FMarginTop; }
  void SetMarginTop(double Value);
  double GetMarginRight() const { return FMarginRight; }
  void SetMarginRight(double Value);
  double GetMarginBottom() const { return FMarginBottom; }
  void SetMarginBottom(double Value);
  double GetHeaderDistanceX() const { return FHeaderDistanceX; }
  void SetHeaderDistanceX(double Value);
  double GetHeaderDistanceY() const { return FHeaderDistanceY; }
  void SetHeaderDistanceY(double Value);
  double GetFooterDistanceX() const { return FFooterDistanceX; }
  void SetFooterDistanceX(double Value);
  double GetFooterDistanceY() const { return FFooterDistanceY; }
  void SetFooterDistanceY(double Value);
  const std::string& GetHeaderStr() const { return FHeaderStr; }
  void SetHeaderStr(const std::string& Value);
  const std::string& GetFooterStr() const { return FFooterStr; }
  void SetFooterStr(const std::string& Value);

  TViewInfo* GetPaperMarginInfo() const { return FPaperMarginInfo; }
  TViewInfo* GetMarginInfo() const { return FMarginInfo; }
  TViewInfo* GetHeaderInfo() const { return FHeaderInfo; }
  TViewInfo* GetFooterInfo() const { return FFooterInfo; }
  TViewInfo* GetPaperDivideLineInfo() const { return FPaperDivideLineInfo; }
  TViewInfo* GetPrintRangeInfo() const { return FPrintRangeInfo; }

  // The style is shown as a tab of the main window; not stored, not copied.
  bool TabMark = false;

protected:
  void CreateObjects() override;
  void DestroyObjects() override;
  void AssignData(TDataItem* Source) override;

  TBaseStyle* FBackup = nullptr;
  bool FKeyAccel = true;
  bool FPaperTileVReverse = false;
  bool FPaperTileHReverse = false;
  int32_t FKeyAccelCount = 100;
  int32_t FHintPause = 500;
  std::string FCategory;
  bool FPaperVisible = false;
  bool FOrientation = false;
  bool FPaperTileVertical = true;
  bool FVScrollBarVisible = true;
  bool FHScrollBarVisible = true;
  bool FPageLevelReverse = false;
  int32_t FRatioValue = 0;
  int32_t FPaperSize = 9;
  int32_t FPaperWidth = 0;
  int32_t FPaperHeight = 0;
  int32_t FPaperLevelDivide = 1;
  int32_t FPaperVerticalDivide = 1;
  int32_t FStartPageNo = 1;
  int32_t FHeaderFooterViewPageCount = 2;
  double FPaperMarginLeft = 0;
  double FPaperMarginTop = 0;
  double FPaperMarginRight = 0;
  double FPaperMarginBottom = 0;
  double FMarginLeft = 20;
  double FMarginTop = 20;
  double FMarginRight = 20;
  double FMarginBottom = 20;
  double FHeaderDistanceX = 5;
  double FHeaderDistanceY = 5;
  double FFooterDistanceX = 5;
  double FFooterDistanceY = 15;
  double FVersion = 0;
  std::string FName;
  std::string FHeaderStr;
  std::string FFooterStr;
  TViewInfo* FPaperMarginInfo = nullptr;
  TViewInfo* FMarginInfo = nullptr;
  TViewInfo* FHeaderInfo = nullptr;
  TViewInfo* FFooterInfo = nullptr;
  TViewInfo* FPaperDivideLineInfo = nullptr;
  TViewInfo* FPrintRangeInfo = nullptr;

private:
  struct RStoredKey;
  static const std::vector<RStoredKey>& StoredKeys();
  template <class T>
  void SetField(T& Field, const T& Value);
  // A user paper width or height; one above 0 makes the paper size the user size.
  void SetPaperSide(int32_t& Field, int32_t Value);
  void ReadOldPaperDivide(TCustomIniFile* IniFile, const std::string& Section);
};

// A list of styles sorted by category, then name. Presets are named when made and built when
// first taken by GetStyle.
class TBaseStyleList : public TDataList {
public:
  TBaseStyleList(TDataItemClass DataItemClass, int32_t PresetCount);
  TBaseStyleList();

  int32_t GetPresetCount() const { return FPresetCount; }
  TBaseStyle* AddStyle(const std::string& Text);
  // The style at Index (null outside the list), its preset built first.
  TBaseStyle* GetStyle(int32_t Index);
  virtual void CreatePresets();
  // Writes a file of every preset into Folder (ending with a delimiter); an existing file only
  // when Overwrite.
  void SavePresetFiles(const std::string& Folder, bool Overwrite);
  virtual std::string GetFileExt();
  virtual std::string GetFileFilter();

protected:
  int32_t FPresetCount = 1;
};

// Category, then name, in locale order; 0 when either is null.
int CompareStyle(TDataItem* A, TDataItem* B);
