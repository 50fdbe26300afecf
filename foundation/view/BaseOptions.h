// Options: a named set of settings stored in one section of a settings file. Their display values
// are view infos described by value records for the settings pages; a derived class adds plain
// values with keys of its own. An option may stand for a built-in preset: then only the preset's
// number is stored and the values come from code. A key is written only when its value differs
// from its default, so a missing key means the default.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "foundation/model/DataLists.h"
#include "platform/system/IniFiles.h"
#include "foundation/text/KivoTypes.h"
#include "foundation/model/ViewInfos.h"

// A value description with every attribute flag set.
RValueInfo MakeValueInfo(const char* NM, int32_t GP, TControlType CT, const char* US = "", double MN = 0,
                         double MX = 0, const char* SL = "");
// Rec with only the attribute flags named in Flags ("ST FN FS DR LW TC BC DC") left set; an empty
// Flags leaves them all.
RValueInfo KeepValueFlags(RValueInfo Rec, const std::string& Flags);

// A plain value of an option's table read or written by the ini routine of its type.
template <class T>
T ReadIniValue(const TCustomIniFile& Ini, const std::string& Section, const char* Key, const T& Default) {
  if constexpr (std::is_same_v<T, bool>)
    return Ini.ReadBool(Section, Key, Default);
  else if constexpr (std::is_same_v<T, int32_t>)
    return Ini.ReadInteger(Section, Key, Default);
  else if constexpr (std::is_same_v<T, double>)
    return Ini.ReadFloat(Section, Key, Default);
  else
    return Ini.ReadString(Section, Key, Default);
}

template <class T>
void WriteIniValue(TCustomIniFile& Ini, const std::string& Section, const char* Key, const T& Value) {
  if constexpr (std::is_same_v<T, bool>)
    Ini.WriteBool(Section, Key, Value);
  else if constexpr (std::is_same_v<T, int32_t>)
    Ini.WriteInteger(Section, Key, Value);
  else if constexpr (std::is_same_v<T, double>)
    Ini.WriteFloat(Section, Key, Value);
  else
    Ini.WriteString(Section, Key, Value);
}

// Value numbers: every value of an option class chain has a ValueID, its row in the chain's value
// table counted from 0 along the chain; the values that carry a view info are also numbered by
// ValueNo, 0 to ValueCount - 1 in the same order. Operations take a ValueNo unless they say ValueID.
class TBaseOption : public TDataItem {
public:
  using TDataItem::TDataItem;

  const std::string& GetSection() const { return FSection; }
  int32_t GetDefaultIndex() const { return FDefaultIndex; }
  int32_t GetValueCount() const { return FValueCount; }
  bool GetDefaultReflected() const { return FDefaultReflected; }

  void Clear() override;

  virtual void GetDefaultViewInfo(int32_t ValueNo, RViewInfo& Rec);
  virtual TViewInfo* GetViewInfo(int32_t ValueNo);
  virtual TViewInfo* GetViewInfoByID(int32_t ValueID);
  virtual void GetValueKey(int32_t ValueNo, std::string& Key);
  virtual void GetValueInfo(int32_t ValueNo, RValueInfo& Rec);
  virtual void ReadIni(TCustomIniFile* IniFile, const std::string& Section);
  virtual void WriteIni(TCustomIniFile* IniFile, const std::string& Section);
  // Names preset PresetNo; unless NameOnly, also sets its values (the others keep their defaults).
  virtual void ApplyPreset(int32_t PresetNo, bool NameOnly);
  virtual bool CanSetFont(int32_t ValueNo);
  // ColorNo 0 text, 1 back, 2 decoration colour.
  virtual bool CanSetColor(int32_t ValueNo, int32_t ColorNo);
  virtual bool CanSetLineWidth(int32_t ValueNo);
  // Outside a list the preset is built at once; in a list it is built by ApplyDefaultIndex.
  virtual void SetDefaultIndex(int32_t Index);
  // Section empty: the option's own section. False, changing nothing, when the section is missing.
  virtual bool LoadFromIniFile(TCustomIniFile* IniFile, const std::string& Section);
  // False, changing nothing, when the file does not exist or cannot be read (said in a window).
  virtual bool LoadFromFile(const std::string& FileName, const std::string& Section);
  // The file that the last LoadFromFile read in part: damaged (TMemIniFile::Damaged) or holding
  // values that did not read (each took its key's default); empty when none.
  const std::string& DamagedFile() const { return FDamagedFile; }
  // Erases the section and writes it anew.
  virtual void SaveToIniFile(TCustomIniFile* IniFile, const std::string& Section);
  // Writes the file whole; Keep keeps its other sections. The file is replaced only once the new
  // one is written. A file that the last LoadFromFile could not read is never written over: it
  // still holds the values this option lacks. One it read in part is kept as it was read in a
  // dated copy in BackupFolder before the first save over it.
  virtual void SaveToFile(const std::string& FileName, const std::string& Section, bool Keep);
  // Where the dated copy of FileName goes: "Backup/" beside it.
  virtual std::string BackupFolder(const std::string& FileName);

  // Builds the preset of DefaultIndex once, without reporting a change.
  void ApplyDefaultIndex();
  // Puts every attribute that Rec does not let the user set back to "not set".
  void ReflectValueInfo(TViewInfo* ViewInfo, const RValueInfo& Rec);
  // Copies ViewInfo into the value ValueID.
  void AssignViewInfo(int32_t ValueID, TViewInfo* ViewInfo);
  // Font name (when not empty) and size (when above 0) of every value that takes a common font.
  void SetFontAll(const std::string& FontName, double FontSize);
  void SetColorAll(int32_t ColorNo, TColor Color);
  void ConvertLineWidths(const std::function<double(double)>& Func);

protected:
  void CreateObjects() override;
  void DestroyObjects() override;
  void AssignData(TDataItem* Source) override;

  // A view info whose changes are changes of this option; the option frees it.
  TViewInfo* CreateViewInfo();
  void ViewInfoChanging(TDataItem* Sender, int32_t ValueNo);
  void ViewInfoChange(TDataItem* Sender, int32_t ValueNo);

  std::string FSection;
  bool FDefaultReflected = false;
  int32_t FDefaultIndex = -1;
  int32_t FValueCount = 0;

private:
  // The file that the last LoadFromFile found but could not read; empty when none.
  std::string FUnreadFile;
  std::string FDamagedFile;
  // The damaged file as it was read, until the first save over it has kept it.
  std::string FReadAsIs;
  // Calls Action for every ValueNo with a view info, the view info given.
  void ForEachViewInfo(const std::function<void(int32_t ValueNo, TViewInfo* ViewInfo)>& Action);
};
