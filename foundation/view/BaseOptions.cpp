/*
 * Keeps a set of display values in step with their defaults, with presets built in code and with
 * one section of a settings file. Virtual methods answer for each ValueNo, and one loop over them
 * serves clearing, copying, reading, writing and bulk changes, so a derived class only supplies
 * answers. A load clears first and then reads, because a missing key leaves its value untouched. A
 * save erases the section first, because defaults are not written. What a load finds wrong with a
 * file is remembered and decides how a later save treats that file.
 */
#include "foundation/view/BaseOptions.h"

#include "foundation/model/FileDataLists.h"
#include "foundation/model/Files.h"

#include "platform/system/SysUtils.h"

// ---------------------------------------------------------------------------------------------
// Value descriptions

RValueInfo MakeValueInfo(const char* NM, int32_t GP, TControlType CT, const char* US, double MN, double MX,
                         const char* SL) {
  RValueInfo r;
  r.NM = NM;
  r.GP = GP;
  r.CT = CT;
  r.US = US;
  r.MN = MN;
  r.MX = MX;
  r.SL = SL;
  r.ST = r.FN = r.FS = r.DR = r.LW = r.TC = r.BC = r.DC = true;
  return r;
}

RValueInfo KeepValueFlags(RValueInfo Rec, const std::string& Flags) {
  // The codes are looked up as substrings, so the spaces in Flags keep two neighbours from forming
  // a third code. "ST BC" leaves ST and BC true and makes the other six false.
  const auto has = [&](const char* f) { return Flags.empty() || Flags.find(f) != std::string::npos; };
  Rec.ST = has("ST");
  Rec.FN = has("FN");
  Rec.FS = has("FS");
  Rec.DR = has("DR");
  Rec.LW = has("LW");
  Rec.TC = has("TC");
  Rec.BC = has("BC");
  Rec.DC = has("DC");
  return Rec;
}

// ---------------------------------------------------------------------------------------------
// Objects and values

void TBaseOption::CreateObjects() {
  TDataItem::CreateObjects();
  FSection = "Option";
  FDefaultIndex = -1;
}

void TBaseOption::DestroyObjects() {
  // View infos are found only through FValueCount and GetViewInfo, so a derived class must cover
  // its own in both or they are not freed here.
  for (int32_t i = 0; i < FValueCount; ++i)
    if (TViewInfo* v = GetViewInfo(i)) v->Free();
  TDataItem::DestroyObjects();
}

void TBaseOption::ForEachViewInfo(const std::function<void(int32_t ValueNo, TViewInfo* ViewInfo)>& Action) {
  for (int32_t i = 0; i < FValueCount; ++i)
    if (TViewInfo* v = GetViewInfo(i)) Action(i, v);
}

void TBaseOption::Clear() {
  TDataItem::Clear();
  // Defaults come from the virtual GetDefaultViewInfo, so each class in the chain resets the
  // values it numbers.
  ForEachViewInfo([this](int32_t i, TViewInfo* v) {
    RViewInfo rec;
    GetDefaultViewInfo(i, rec);
    v->ReflectDefault(rec);
  });
}

void TBaseOption::AssignData(TDataItem* Source) {
  TDataItem::AssignData(Source);
  auto* source = dynamic_cast<TBaseOption*>(Source);
  // A source that is not an option gives only what TDataItem copies.
  if (!source) return;
  // Copied as a plain number: SetDefaultIndex would call ApplyPreset, while here the values come
  // from the source.
  FDefaultIndex = source->FDefaultIndex;
  ForEachViewInfo([this, source](int32_t i, TViewInfo* v) {
    TViewInfo* from = source->GetViewInfo(i);
    if (!from) return;
    v->Assign(from);
    RValueInfo rec;
    GetValueInfo(i, rec);
    // The source may carry attributes that this option's value does not let the user set, so they
    // are taken out after the copy.
    ReflectValueInfo(v, rec);
  });
}

TViewInfo* TBaseOption::CreateViewInfo() {
  TViewInfo* v = New<TViewInfo>(nullptr);
  // Both handlers capture this, so the view info must not outlive the option. They pass its events
  // on as Changing and Changed of the option.
  v->Events().OnChanging = [this](TDataItem* sender, int32_t valueNo) { ViewInfoChanging(sender, valueNo); };
  v->Events().OnChange = [this](TDataItem* sender, int32_t valueNo) { ViewInfoChange(sender, valueNo); };
  return v;
}

void TBaseOption::ViewInfoChanging(TDataItem* /*Sender*/, int32_t ValueNo) { Changing(ValueNo); }

void TBaseOption::ViewInfoChange(TDataItem* /*Sender*/, int32_t ValueNo) { Changed(ValueNo); }

void TBaseOption::GetDefaultViewInfo(int32_t /*ValueNo*/, RViewInfo& Rec) {
  // The empty font name, 0, -1, -1.0 and clDefault are the same "not set" values that
  // ReflectValueInfo writes.
  Rec = {0, "", 0, feDefault, -1, -1.0, clDefault, clDefault, clDefault};
}

// No values exist at this level; the loops skip a ValueNo that gives null.
TViewInfo* TBaseOption::GetViewInfo(int32_t /*ValueNo*/) { return nullptr; }

TViewInfo* TBaseOption::GetViewInfoByID(int32_t /*ValueID*/) { return nullptr; }

void TBaseOption::GetValueKey(int32_t /*ValueNo*/, std::string& Key) { Key.clear(); }

void TBaseOption::GetValueInfo(int32_t /*ValueNo*/, RValueInfo& Rec) { Rec = DefaultValueInfo; }

// Without presets of its own the base ignores the number, though SetDefaultIndex still stores it.
void TBaseOption::ApplyPreset(int32_t /*PresetNo*/, bool /*NameOnly*/) {}

bool TBaseOption::CanSetFont(int32_t /*ValueNo*/) { return true; }

bool TBaseOption::CanSetColor(int32_t /*ValueNo*/, int32_t /*ColorNo*/) { return true; }

bool TBaseOption::CanSetLineWidth(int32_t /*ValueNo*/) { return true; }

void TBaseOption::ReflectValueInfo(TViewInfo* ViewInfo, const RValueInfo& Rec) {
  // A description without a name counts as no description, and the view info stays as it is.
  if (!ViewInfo || Rec.NM.empty()) return;
  if (!Rec.FN) ViewInfo->SetFontName("");
  if (!Rec.FS) ViewInfo->SetFontSize(0);
  if (!Rec.DR) ViewInfo->SetDecorate(-1);
  if (!Rec.LW) ViewInfo->SetLineWidth(-1.0);
  if (!Rec.TC) ViewInfo->SetTextColor(clDefault);
  if (!Rec.BC) ViewInfo->SetBackColor(clDefault);
  if (!Rec.DC) ViewInfo->SetDecorateColor(clDefault);
}

void TBaseOption::AssignViewInfo(int32_t ValueID, TViewInfo* ViewInfo) {
  TViewInfo* own = ViewInfo ? GetViewInfoByID(ValueID) : nullptr;
  // A null ViewInfo or an unknown ValueID ends here, before any change is reported.
  if (!own) return;
  Changing(-1);
  own->Assign(ViewInfo);
  Changed(-1);
}

// ---------------------------------------------------------------------------------------------
// Common settings of all values

void TBaseOption::SetFontAll(const std::string& FontName, double FontSize) {
  BeginUpdate();
  ForEachViewInfo([&](int32_t i, TViewInfo* v) {
    // A value can refuse the common font. For the others the name and the size are independent: an
    // empty name with size 10 changes sizes only.
    if (!CanSetFont(i)) return;
    if (!FontName.empty()) v->SetFontName(FontName);
    if (FontSize > 0) v->SetFontSize(FontSize);
  });
  EndUpdate();
}

void TBaseOption::SetColorAll(int32_t ColorNo, TColor Color) {
  BeginUpdate();
  ForEachViewInfo([&](int32_t i, TViewInfo* v) {
    // The test gets ColorNo too, so a value may take a common text colour and still refuse a
    // common back colour.
    if (CanSetColor(i, ColorNo)) v->SetColor(ColorNo, Color);
  });
  EndUpdate();
}

void TBaseOption::ConvertLineWidths(const std::function<double(double)>& Func) {
  BeginUpdate();
  ForEachViewInfo([&](int32_t i, TViewInfo* v) {
    if (CanSetLineWidth(i)) v->SetLineWidth(Func(v->GetLineWidth()));
  });
  EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// Presets

void TBaseOption::SetDefaultIndex(int32_t Index) {
  if (Index == FDefaultIndex) return;
  BeginSeting();
  try {
    FDefaultIndex = Index;
    // Must be reset before ApplyDefaultIndex, which returns at once while the flag is true.
    FDefaultReflected = false;
    // Only the name is set here, so a list can show its presets without building their values. A
    // negative Index reaches ApplyPreset too; ApplyDefaultIndex then returns and the present
    // values stay, from now on stored as the option's own.
    ApplyPreset(Index, true);
    if (!DataList()) ApplyDefaultIndex();
  } catch (...) {
    EndSeting();
    throw;
  }
  EndSeting();
}

void TBaseOption::ApplyDefaultIndex() {
  if (FDefaultIndex < 0 || FDefaultReflected) return;
  SetCanReflectChange(false);
  try {
    // ApplyPreset sets only what differs from the defaults, so values of an earlier preset must go
    // first. Clear must leave FDefaultIndex alone, as the next line uses it.
    Clear();
    ApplyPreset(FDefaultIndex, false);
    // Set last, so that a build that throws is tried again on the next call.
    FDefaultReflected = true;
  } catch (...) {
    SetCanReflectChange(true);
    throw;
  }
  SetCanReflectChange(true);
}

// ---------------------------------------------------------------------------------------------
// Settings files

void TBaseOption::ReadIni(TCustomIniFile* IniFile, const std::string& Section) {
  // Comes before the view infos are read, because building a preset clears them. A missing key
  // gives -1, an option with its own values.
  SetDefaultIndex(IniFile->ReadInteger(Section, "DefaultIndex", -1));
  ForEachViewInfo([&](int32_t i, TViewInfo* v) {
    std::string key;
    GetValueKey(i, key);
    // A value that does not read keeps the key's default, and the file counts as partly read.
    const std::string text = IniFile->ReadString(Section, key, "");
    if (!text.empty() && TViewInfo::Readable(text))
      v->SetText(text);
    else if (!text.empty())
      IniFile->NoteUnreadValue();
    RValueInfo rec;
    GetValueInfo(i, rec);
    ReflectValueInfo(v, rec);
  });
}

void TBaseOption::WriteIni(TCustomIniFile* IniFile, const std::string& Section) {
  IniFile->WriteInteger(Section, "DefaultIndex", FDefaultIndex);
  // The number is written even when it is -1. For a preset it is enough, and writing its values
  // would fix them in the file.
  if (FDefaultIndex >= 0) return;
  ForEachViewInfo([&](int32_t i, TViewInfo* v) {
    RViewInfo rec;
    GetDefaultViewInfo(i, rec);
    // Skipping a default is correct only in an erased section; otherwise the old key of a value
    // set back to its default would stay. SaveToIniFile erases first.
    if (v->EqualDefault(rec)) return;
    std::string key;
    GetValueKey(i, key);
    IniFile->WriteString(Section, key, v->GetText());
  });
}

bool TBaseOption::LoadFromIniFile(TCustomIniFile* IniFile, const std::string& Section) {
  const std::string s = Section.empty() ? FSection : Section;
  bool found = false;
  BeginUpdate();
  try {
    // Tested before Clear, so a missing section leaves the present values alone.
    found = IniFile->SectionExists(s);
    if (found) {
      Clear();
      ReadIni(IniFile, s);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return found;
}

bool TBaseOption::LoadFromFile(const std::string& FileName, const std::string& Section) {
  // The notes describe only the latest load; leftovers from an earlier one would block or divert a
  // later save.
  FUnreadFile.clear();
  FDamagedFile.clear();
  if (!FileExists(FileName)) return false;
  // A file that cannot be read leaves the values as they are: the program goes on without them,
  // and the file is kept as it is for a later start that can read it.
  TOwned<TMemIniFile> ini;
  try {
    ini.reset(New<TMemIniFile>(FileName));
  } catch (const std::exception& e) {
    FUnreadFile = FileName;
    ShowFilesMessage(e.what());
    return false;
  }
  bool found = false;
  BeginSeting();
  try {
    found = LoadFromIniFile(ini.get(), Section);
  } catch (...) {
    EndSeting();
    throw;
  }
  EndSeting();
  // A file read in part is kept as it was read, for the first save over it.
  if (ini->Damaged() || ini->HasUnreadValues()) {
    FDamagedFile = FileName;
    FReadAsIs = LoadFileText(FileName);
  }
  return found;
}

// "data/a.ini" gives "data/Backup/".
std::string TBaseOption::BackupFolder(const std::string& FileName) { return ExtractFilePath(FileName) + "Backup/"; }

void TBaseOption::SaveToIniFile(TCustomIniFile* IniFile, const std::string& Section) {
  const std::string s = Section.empty() ? FSection : Section;
  IniFile->EraseSection(s);
  WriteIni(IniFile, s);
}

void TBaseOption::SaveToFile(const std::string& FileName, const std::string& Section, bool Keep) {
  // If the unread file has since been removed there is nothing to protect, and saving goes on.
  if (!FUnreadFile.empty() && FileName == FUnreadFile && FileExists(FileName))
    throw Exception("ファイル \"" + FileName + "\" は読み込めなかったため、上書きしません");
  if (!FReadAsIs.empty() && FileName == FDamagedFile && FileExists(FileName)) {
    const std::string folder = BackupFolder(FileName);
    ForceDirectories(folder);
    SaveFileSafely(DatedCopyName(folder, FileName, ReadCopyWords), FReadAsIs, std::string(), false);
    // Dropped only after the copy is written. If the copy fails, the exception stops the save and
    // the text is still here for the next try.
    FReadAsIs.clear();
    FReadAsIs.shrink_to_fit();
  }
  // Without Keep the file starts empty; it is not deleted first but replaced once the new one is
  // written whole.
  TOwned<TMemIniFile> ini(New<TMemIniFile>(Keep ? FileName : std::string()));
  ini->Rename(FileName, false);
  SaveToIniFile(ini.get(), Section);
  ini->UpdateFile();
}
