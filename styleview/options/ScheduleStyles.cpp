/*
 * Sets up schedule styles from the built-in ones and upgrades files of old versions. ApplyPreset
 * turns a built-in style into a list of parts, takes the class of a part from GetOptionClass and
 * lets the part load its own built-in settings. GetYearRange and GetAlmanacFilter later walk the
 * same list and combine what its schedule tables need, passing over parts of other kinds.
 */
#include "styleview/options/ScheduleStyles.h"

#include <algorithm>

#include "styleview/options/DefaultStyles.h"
#include "styleview/options/LayoutKinds.h"
#include "styleview/options/ScheduleOptions.h"
#include "foundation/view/VerInfos.h"

namespace {

const char* const ScheduleStyleFileExt = ".vls";
const char* const ScheduleStyleFileFilter = "Velmora スタイルファイル(*.vls)|*.vls";
const char* const ScheduleLayoutKindNames[] = {"スケジュール", "カレンダー",   "暦文字", "アナログ時計",
                                               "デジタル時計", "画像", "メモ"};
constexpr int32_t PortraitStyleNo = 28;

}  // namespace

TScheduleStyle::TScheduleStyle(TDataList* Owner) : TLayoutStyle(Owner) {
  FLayoutKindNames.assign(std::begin(ScheduleLayoutKindNames), std::end(ScheduleLayoutKindNames));
}

void TScheduleStyle::Clear() {
  TLayoutStyle::Clear();
  FOrientation = true;
}

// The loop only adds, so parts already in FLayoutOptionList stay there beside the new ones.
void TScheduleStyle::ApplyPreset(int32_t Index, bool JustName) {
  const RDefaultStyle* style = DefaultStyle(Index);
  if (!style) return;
  SetName(style->Name);
  if (JustName) return;
  for (int32_t p = 0; p < style->PartCount(); ++p) {
    const int32_t kind = style->PartKind(p);
    TLayoutOption* part = FLayoutOptionList->Add(GetOptionClass(kind));
    // Kind and index come first because ApplyDefaultIndex takes no arguments and has only the part
    // itself to go by.
    part->SetLayoutKind(kind);
    part->SetDefaultIndex(Index);
    part->ApplyDefaultIndex();
  }
  SetCategory(style->Category);
  if (Index == PortraitStyleNo) {
    SetPaperVisible(true);
    SetOrientation(false);
  }
  TabMark = style->Tab;
}

TBaseStyle* TScheduleStyle::NewStyle() { return New<TScheduleStyle>(nullptr); }

void TScheduleStyle::ReadOldFormat(TCustomIniFile* IniFile, const std::string& Section) {
  // -1 stands for a missing key, which ends the upgrade with nothing written.
  const int32_t index = IniFile->ReadInteger(Section, "DefaultIndex", -1);
  if (index < 0) return;
  // The name outranks the stored number: index 5 with the name of style 7 becomes 7, while an
  // unknown name keeps 5.
  const int32_t named = IndexOfDefaultStyleName(FName);
  IniFile->WriteInteger(Section, "DefaultIndex", named >= 0 ? named : index);
  IniFile->WriteFloat(Section, "Version", GetVersionNumber());
  // An ini held only in memory has no file to write back; a file that cannot be written is
  // upgraded again at the next load, the style loads all the same. A damaged file is not written
  // over: what it holds beyond its keys would go.
  const auto* file = dynamic_cast<const TMemIniFile*>(IniFile);
  if (IniFile->FileName().empty() || (file && file->Damaged())) return;
  try {
    IniFile->UpdateFile();
  } catch (const Exception&) {
  }
}

std::string TScheduleStyle::GetFileExt() { return ScheduleStyleFileExt; }

std::string TScheduleStyle::GetFileFilter() { return ScheduleStyleFileFilter; }

TLayoutOptionClass TScheduleStyle::GetOptionClass(int32_t Kind) {
  return Kind == lkSchedule ? TLayoutOptionClass::Of<TScheduleOption>() : PartOptionClassOfKind(Kind);
}

void TScheduleStyle::GetYearRange(int32_t Year, int32_t& First, int32_t& Last) {
  First = Year;
  Last = Year;
  // For 2024, tables covering 2023 to 2024 and 2024 to 2026 give 2023 to 2026. Without a table
  // both ends stay at Year.
  for (int32_t i = 0; i < GetLayoutOptionCount(); ++i) {
    auto* table = dynamic_cast<TScheduleOption*>(GetLayoutOption(i));
    if (!table || table->GetLayoutKind() != lkSchedule) continue;
    int32_t first = Year, last = Year;
    table->GetYearRange(Year, first, last);
    First = std::min(First, first);
    Last = std::max(Last, last);
  }
}

TByteSet TScheduleStyle::GetAlmanacFilter() {
  // Stays empty when the style has no schedule table.
  TByteSet filter;
  for (int32_t i = 0; i < GetLayoutOptionCount(); ++i) {
    auto* table = dynamic_cast<TScheduleOption*>(GetLayoutOption(i));
    if (table && table->GetLayoutKind() == lkSchedule) filter |= table->GetAlmanacFilter();
  }
  return filter;
}

TScheduleStyleList::TScheduleStyleList() : TLayoutStyleList(TDataItemClass::Of<TScheduleStyle>(), DefaultStyleCount) {}

std::string TScheduleStyleList::GetFileExt() { return ScheduleStyleFileExt; }

std::string TScheduleStyleList::GetFileFilter() { return ScheduleStyleFileFilter; }
