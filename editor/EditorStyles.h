// The editor style: every setting of the memo editor's look and behaviour (writing direction,
// wrapping, pages and line numbers, ruled lines, indent and screenplay modes, line-breaking
// character sets, distances, a background picture) and 33 display values. Stored in editor style
// files (".kes") or standing for one of the 30 built-in styles.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "foundation/view/BaseStyles.h"
#include "editor/EditorStyleValues.h"

constexpr int32_t EditorPresetCount = 30;

struct REditorPresetRow;

// ValueNo 0 to 5 are the base style's display values; ValueNo 6 to 38 the editor's, whose ValueID
// is ValueNo + 82.
class TEditorStyle : public TBaseStyle {
public:
  using TBaseStyle::TBaseStyle;

  void Changed(int32_t ValueNo) override;
  void Clear() override;
  void GetDefaultViewInfo(int32_t ValueNo, RViewInfo& Rec) override;
  TViewInfo* GetViewInfo(int32_t ValueNo) override;
  TViewInfo* GetViewInfoByID(int32_t ValueID) override;
  void GetValueKey(int32_t ValueNo, std::string& Key) override;
  void GetValueInfo(int32_t ValueNo, RValueInfo& Rec) override;
  void ReadIni(TCustomIniFile* IniFile, const std::string& Section) override;
  void WriteIni(TCustomIniFile* IniFile, const std::string& Section) override;
  void ApplyPreset(int32_t Index, bool NameOnly) override;
  bool CanSetFont(int32_t ValueNo) override;
  bool CanSetColor(int32_t ValueNo, int32_t ColorNo) override;
  bool CanSetLineWidth(int32_t ValueNo) override;
  TBaseStyle* NewStyle() override;
  void PrintViewReady() override;
  std::string GetFileExt() override;
  std::string GetFileFilter() override;

  // ValueNo - 6 for the editor's display values, else -1.
  static int32_t LocalValueNo(int32_t ValueNo);
  // The name of built-in style Index (0 to 29); empty otherwise.
  static const std::string& PresetName(int32_t Index);

  void SetLineSpace(double Value);
  void SetPageRoll(bool Value);
  void SetReadOnly(bool Value);
  void SetTailAdjust(bool Value);
  void SetTextLeftMargin(double Value);
  void SetBackBmp(const std::string& Value);
  // Every display value but Boten and FootNote takes the font's name, size and styles; Rubi then
  // two thirds of the size.
  void SetFont(TFont* Font);
  // Status 1 for the display values whose ValueID is in Values, 0 for the others; Select 2 for 1.
  void SetShownValues(const std::vector<int32_t>& Values);
  // The common base of the print-oriented built-in styles.
  void PrintBase();

  // The editor's display value of ValueID 88 to 120 (never null for those IDs).
  TViewInfo* Info(int32_t ValueID) const { return FViewInfos[ValueID - EditorFirstViewInfoID]; }
  // Whether the display value ValueID is shown (status 1 or 2).
  bool Shown(int32_t ValueID) const { return Info(ValueID)->CanView(); }
  TStringList* GetExts() const { return FExts; }
  TStringList* GetHeadingStrs() const { return FHeadingStrs; }
  TStringList* GetKeyWordStrs() const { return FKeyWordStrs; }

  // The plain values. Their users and the settings pages write them directly.
  bool FVertical = false;
  bool FProportionalFont = false;
  bool FFreeCaret = false;
  bool FColumnCountAuto = true;
  bool FFontSizeAuto = false;
  bool FPageRoll = false;
  bool FTailHang = true;
  bool FTailAdjust = false;
  bool FWordWrap = false;
  bool FEditIndent = false;
  bool FItemizedStatement = false;
  bool FReadOnly = false;
  bool FEofOverUnfilled = false;
  bool FBigCaret = false;
  bool FLineInfoVerticalRow = false;
  bool FLineInfoFillZero = false;
  bool FSerifuNameRestore = false;
  bool FUseZenkaku = false;
  int32_t FImeControl = 0;
  int32_t FPartationCount = 1;
  int32_t FColumnCount = 0;
  int32_t FLineInfoStyle = 0;
  int32_t FAntiArius = 1;
  int32_t FLineCountInPage = 0;
  int32_t FTabLength = 4;
  int32_t FViewIndent = 1;
  int32_t FGapLineStyle = 0;
  int32_t FHashiraIndentCount = 4;
  int32_t FTogakiIndentCount = 4;
  int32_t FSerifuIndentCount = 2;
  int32_t FLineInfoStartLineNo = 0;
  int32_t FLineInfoInterval = 1;
  int32_t FStartLineInfoNo = 1;
  int32_t FMaxPageCount = 0;
  int32_t FMaxStrCount = 0;
  int32_t FBackBmpPosition = 0;
  double FLineSpace = 10;
  double FColumnSpace = 0;
  double FTextLeftMargin = 8;
  double FTextRightMargin = 0;
  double FPartationMargin = 12;
  std::string FViewIndentStr;
  std::string FHangStr;
  std::string FProhibitTopStr;
  std::string FProhibitBottomStr;
  std::string FQuote;
  std::string FHashiraHeader;
  std::string FSerifuHeader;
  std::string FSerifuFooter;
  std::string FBackBmp;

protected:
  void CreateObjects() override;
  void DestroyObjects() override;
  void AssignData(TDataItem* Source) override;

private:
  // A plain value by its stored key, with its default.
  struct RPlainKey {
    const char* Key;
    std::variant<bool TEditorStyle::*, int32_t TEditorStyle::*, double TEditorStyle::*, std::string TEditorStyle::*>
        Field;
    std::variant<bool, int32_t, double, std::string> Default;
  };
  static const std::vector<RPlainKey>& PlainKeys();
  template <class T>
  void SetPlain(T& Field, const T& Value);
  void ApplyPresetValues(int32_t Index);
  void ApplyPresetRow(const REditorPresetRow& Row);

  TStringList* FExts = nullptr;
  TStringList* FHeadingStrs = nullptr;
  TStringList* FKeyWordStrs = nullptr;
  TViewInfo* FViewInfos[EditorViewInfoCount] = {};
};
