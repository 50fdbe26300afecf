// Layout styles: a page style with a background picture, the page's background and the line drawn
// around parts while the page is edited, and the parts of the page in order. A style that
// follows a built-in style stores only its name, version and the built-in style's number; one
// with own values stores its page keys in the section "Style" and every part in a section
// "Layout" + its index in two digits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/view/BaseStyles.h"
#include "styleview/options/LayoutOptions.h"
#include "styleview/options/LayoutStyleAccess.h"

class TLayoutStyle : public TBaseStyle, public TLayoutStyleAccess {
public:
  explicit TLayoutStyle(TDataList* Owner = nullptr) : TBaseStyle(Owner) {}

  static const TOptionValueTableOf<TLayoutStyle>& ValueTable();

  TLayoutOptionList* GetLayoutOptionList() const { return FLayoutOptionList; }
  TLayoutOptionList* GetLayoutOptionList() override { return FLayoutOptionList; }
  TLayoutOption* GetLayoutOption(int32_t Index) const { return FLayoutOptionList->Items(Index); }
  int32_t GetLayoutOptionCount() const { return FLayoutOptionList->Count(); }
  const std::string& GetBackImageFileName() const { return FBackImageFileName; }
  void SetBackImageFileName(const std::string& Value);
  TViewInfo* GetBackAllInfo() const { return FBackAllInfo; }
  TViewInfo* GetBackAllInfo() override { return FBackAllInfo; }
  TViewInfo* GetLayoutLineInfo() const { return FLayoutLineInfo; }
  // The caption of each part kind, by kind.
  const std::vector<std::string>& GetLayoutKindNames() const { return FLayoutKindNames; }

  void Clear() override;
  void GetDefaultViewInfo(int32_t ValueNo, RViewInfo& Rec) override;
  TViewInfo* GetViewInfo(int32_t ValueNo) override;
  TViewInfo* GetViewInfoByID(int32_t ValueID) override;
  void GetValueKey(int32_t ValueNo, std::string& Key) override;
  void ReadIni(TCustomIniFile* IniFile, const std::string& Section) override;
  void WriteIni(TCustomIniFile* IniFile, const std::string& Section) override;
  // Also gives every part the index.
  void SetDefaultIndex(int32_t Index) override;
  // The style, then the part sections "Layout00", "Layout01", ... up to the first missing one;
  // a part section without a kind is skipped. True when the section of the style was found.
  bool LoadFromIniFile(TCustomIniFile* IniFile, const std::string& Section) override;
  // The style, then, with own values, every part in its section.
  void SaveToIniFile(TCustomIniFile* IniFile, const std::string& Section) override;
  void PrintViewReady() override;
  // The option class of a part of kind Kind.
  TLayoutOptionClass GetOptionClass(int32_t Kind) override;

  // Gives the style a new name that it keeps when stored: a style that follows a built-in style
  // (which would take the built-in name again when loaded) first takes its values and then keeps
  // them as its own.
  void Rename(const std::string& NewName);

  // The section of part Index: "Layout" + the index in at least two digits.
  static std::string LayoutSection(int32_t Index);

protected:
  void CreateObjects() override;
  void DestroyObjects() override;
  void AssignData(TDataItem* Source) override;

  TLayoutOptionList* FLayoutOptionList = nullptr;
  std::string FBackImageFileName;
  TViewInfo* FBackAllInfo = nullptr;
  TViewInfo* FLayoutLineInfo = nullptr;
  std::vector<std::string> FLayoutKindNames;
};

// A list of layout styles.
class TLayoutStyleList : public TBaseStyleList {
public:
  TLayoutStyleList(TDataItemClass DataItemClass, int32_t PresetCount) : TBaseStyleList(DataItemClass, PresetCount) {}
  TLayoutStyleList() : TBaseStyleList(TDataItemClass::Of<TLayoutStyle>(), 1) {}

  // The style at Index, its preset built first; null outside the list.
  TLayoutStyle* Items(int32_t Index) { return dynamic_cast<TLayoutStyle*>(GetStyle(Index)); }
};
