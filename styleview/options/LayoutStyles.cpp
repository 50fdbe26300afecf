/*
 * Manages a page style made of parts: its own page values plus an owned list of part options, kept
 * in step when the style is copied, cleared, loaded or saved. A style either follows a built-in
 * style, with FDefaultIndex at 0 or above, or holds its own values, with the index at -1. Going
 * from the first to the second takes ApplyDefaultIndex and then SetDefaultIndex(-1), in that
 * order. In files the style has one section and its parts have numbered sections beside it.
 */
#include "styleview/options/LayoutStyles.h"

#include "platform/system/SysUtils.h"

namespace {

const RViewInfo PageViewInfo{1, "", 0, feDefault, 0, 0, 0x000000, 0xFFFFFF, 0x000000};

}  // namespace

// Value IDs 36 to 38 after the base style's, value numbers 6 and 7.
const TOptionValueTableOf<TLayoutStyle>& TLayoutStyle::ValueTable() {
  static const TOptionValueTableOf<TLayoutStyle> table(
      BaseStyleValueIDCount, 6,
      {
          {"BackImageFileName", &TLayoutStyle::FBackImageFileName, std::string()},
          {"BackAll", &TLayoutStyle::FBackAllInfo, PageViewInfo},
          {"LayoutLine", &TLayoutStyle::FLayoutLineInfo, PageViewInfo},
      });
  return table;
}

void TLayoutStyle::CreateObjects() {
  TBaseStyle::CreateObjects();
  // The list must exist before anything loads, clears or copies the style, as those methods use it
  // without a null test.
  FLayoutOptionList = New<TLayoutOptionList>();
  ValueTable().CreateViewInfos(*this, [this] { return CreateViewInfo(); });
  FValueCount += ValueTable().ViewInfoCount();
}

void TLayoutStyle::DestroyObjects() {
  // The parts go before the base class takes down its own objects, the reverse of the order in
  // CreateObjects.
  FreeAndNil(FLayoutOptionList);
  TBaseStyle::DestroyObjects();
}

void TLayoutStyle::AssignData(TDataItem* Source) {
  TBaseStyle::AssignData(Source);
  auto* source = dynamic_cast<TLayoutStyle*>(Source);
  if (!source) return;
  ValueTable().Assign(*this, *source);
  FLayoutOptionList->Clear();
  for (int32_t i = 0; i < source->GetLayoutOptionCount(); ++i) {
    TLayoutOption* from = source->GetLayoutOption(i);
    // Each copy is made with the source part's own class, so that the values of a derived option
    // class are copied too. Going in order keeps each part's index, on which its preset depends.
    if (TLayoutOption* part = FLayoutOptionList->Add(from->GetLayoutOptionClass())) part->Assign(from);
  }
}

void TLayoutStyle::Clear() {
  TBaseStyle::Clear();
  FLayoutOptionList->Clear();
  ValueTable().Reset(*this);
}

void TLayoutStyle::GetDefaultViewInfo(int32_t ValueNo, RViewInfo& Rec) {
  if (const RViewInfo* def = ValueTable().DefaultViewInfo(ValueNo))
    Rec = *def;
  else
    TBaseStyle::GetDefaultViewInfo(ValueNo, Rec);
}

TViewInfo* TLayoutStyle::GetViewInfo(int32_t ValueNo) {
  const int32_t id = ValueTable().ValueIDOf(ValueNo);
  return id >= 0 ? GetViewInfoByID(id) : TBaseStyle::GetViewInfo(ValueNo);
}

TViewInfo* TLayoutStyle::GetViewInfoByID(int32_t ValueID) {
  if (TViewInfo* v = TBaseStyle::GetViewInfoByID(ValueID)) return v;
  return ValueTable().ViewInfoByID(*this, ValueID);
}

void TLayoutStyle::GetValueKey(int32_t ValueNo, std::string& Key) {
  if (const char* key = ValueTable().KeyOfValueNo(ValueNo))
    Key = key;
  else
    TBaseStyle::GetValueKey(ValueNo, Key);
}

void TLayoutStyle::ReadIni(TCustomIniFile* IniFile, const std::string& Section) {
  TBaseStyle::ReadIni(IniFile, Section);
  if (FDefaultIndex < 0) ValueTable().Read(*this, *IniFile, Section);
}

void TLayoutStyle::WriteIni(TCustomIniFile* IniFile, const std::string& Section) {
  TBaseStyle::WriteIni(IniFile, Section);
  if (FDefaultIndex < 0) ValueTable().Write(*this, *IniFile, Section);
}

void TLayoutStyle::SetDefaultIndex(int32_t Index) {
  if (Index == FDefaultIndex) return;
  // The bracket must be closed on every path, so an exception is caught, EndSeting called and the
  // exception passed on.
  BeginSeting();
  try {
    TBaseStyle::SetDefaultIndex(Index);
    // Every part gets the number of the style, not its own place; the part finds its rectangle
    // from its index in the list.
    for (int32_t i = 0; i < GetLayoutOptionCount(); ++i) GetLayoutOption(i)->SetDefaultIndex(Index);
  } catch (...) {
    EndSeting();
    throw;
  }
  EndSeting();
}

std::string TLayoutStyle::LayoutSection(int32_t Index) {
  const std::string number = IntToStr(Index);
  // Pads to two digits: 3 gives Layout03, 12 gives Layout12, and 100 stays Layout100.
  return "Layout" + (number.size() < 2 ? "0" + number : number);
}

bool TLayoutStyle::LoadFromIniFile(TCustomIniFile* IniFile, const std::string& Section) {
  FLayoutOptionList->Clear();
  // The style is read anew: an index equal to the one it had must build the preset again, the
  // parts having been emptied.
  if (IniFile->SectionExists(Section.empty() ? FSection : Section)) {
    // Set directly, since SetDefaultIndex would also pass the change on to the parts. Without a
    // section to read, the style keeps its index.
    FDefaultIndex = -1;
    FDefaultReflected = false;
  }
  const bool found = TBaseStyle::LoadFromIniFile(IniFile, Section);
  // Part sections beside a built-in style: the style keeps the built-in parts and its own, as a
  // style of its own values, so that what is read is what is written.
  if (FDefaultIndex >= 0 && IniFile->SectionExists(LayoutSection(0))) {
    // The built-in values have to be filled in while the index still names the style; after
    // SetDefaultIndex(-1) there would be nothing to take them from.
    ApplyDefaultIndex();
    SetDefaultIndex(-1);
  }
  for (int32_t i = 0;; ++i) {
    const std::string section = LayoutSection(i);
    // The first gap ends the reading: with Layout00, Layout01 and Layout03 present, the last is
    // not read. A section without a usable kind is merely skipped.
    if (!IniFile->SectionExists(section)) break;
    const int32_t kind = IniFile->ReadInteger(section, "LayoutKind", -1);
    if (kind < 0) continue;
    TLayoutOption* part = FLayoutOptionList->Add(GetOptionClass(kind));
    if (!part) continue;
    // Set before loading because ReadIni leaves the kind alone for a part with a built-in index,
    // and the preset rectangle is given only when the kinds agree.
    part->SetLayoutKind(kind);
    part->LoadFromIniFile(IniFile, section);
  }
  return found;
}

void TLayoutStyle::SaveToIniFile(TCustomIniFile* IniFile, const std::string& Section) {
  TBaseStyle::SaveToIniFile(IniFile, Section);
  // A style that follows a built-in one writes no part sections, since its parts can be built
  // again from the index.
  if (FDefaultIndex >= 0) return;
  for (int32_t i = 0; i < GetLayoutOptionCount(); ++i) {
    TLayoutOption* part = GetLayoutOption(i);
    if (part->GetDefaultIndex() < 0) {
      part->SaveToIniFile(IniFile, LayoutSection(i));
      continue;
    }
    // A built-in part in a style of its own values is written with its values: its preset
    // depends on its place among the parts, which the file does not keep.
    part->ApplyDefaultIndex();
    // The copy lets the part itself keep its built-in index. Alone in this list the copy has index
    // 0, so the preset had to be applied to the original, at its true place.
    TOwned<TLayoutOptionList> copies(New<TLayoutOptionList>());
    TLayoutOption* copy = copies->Add(part->GetLayoutOptionClass());
    copy->Assign(part);
    // With the index at -1, WriteIni writes the values instead of returning early.
    copy->SetDefaultIndex(-1);
    copy->SaveToIniFile(IniFile, LayoutSection(i));
  }
}

void TLayoutStyle::PrintViewReady() { FLayoutOptionList->PrintViewReady(); }

// Gives every kind a plain part without values of its own; a derived style overrides it to supply
// the classes for its kinds.
TLayoutOptionClass TLayoutStyle::GetOptionClass(int32_t /*Kind*/) { return TLayoutOptionClass::Of<TLayoutOption>(); }

void TLayoutStyle::SetBackImageFileName(const std::string& Value) {
  if (Value == FBackImageFileName) return;
  Changing(-1);
  FBackImageFileName = Value;
  Changed(-1);
}

void TLayoutStyle::Rename(const std::string& NewName) {
  BeginSeting();
  try {
    // A renamed style becomes one of its own values: the built-in values are taken over first,
    // then the link is dropped, and only then does the name change.
    ApplyDefaultIndex();
    SetDefaultIndex(-1);
    SetName(NewName);
  } catch (...) {
    EndSeting();
    throw;
  }
  EndSeting();
}
