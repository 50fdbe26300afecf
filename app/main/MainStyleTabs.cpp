// The main window's style tabs: the tab strip selects the control's style; tabs are removed,
// renamed (with the style's file) and moved; the style list and style settings sidebars keep
// the tabs and the style file in step.
#include "app/main/VelmoraMains.h"

#include "app/controls/BaseFrames.h"
#include "app/controls/CoolTabSets.h"
#include "styleview/options/DefaultStyles.h"
#include "foundation/model/Files.h"
#include "styleview/table/LayoutSchedules.h"
#include "foundation/view/MessageBoxes.h"
#include "app/sidebars/ScheduleStyleFrames.h"
#include "styleview/options/ScheduleStyles.h"
#include "styleview/view/Schedules.h"
#include "app/sidebars/StyleListFrames.h"
#include "platform/system/SysUtils.h"
#include "app/options/VelmoraOptions.h"

namespace {

// A free-standing copy of Style under NewName, with the values of a built-in style as its own.
TBaseStyle* RenamedCopy(TScheduleStyle* Style, const std::string& NewName) {
  auto* copy = static_cast<TScheduleStyle*>(Style->NewStyle());
  copy->Assign(Style);
  copy->Rename(NewName);
  return copy;
}

}  // namespace

void TVelmoraMain::CoolTabSetTabChanged(TObject* Sender) {
  const int32_t index = FCoolTabSet->GetTabIndex();
  if (!FSchedule->GetVisible() || index < 0 || index >= FCoolTabSet->Tabs()->GetCount()) return;
  if (TLayoutSchedule* part = FSchedule->View()->GetScheduleLayout(); part && part->CaptionEditing())
    part->EndEditCaption(this);
  if (Sender == FCoolTabSet && FCurrentSidebar && FCurrentSidebar != GetSidebar(TSidebarKind::StyleList)) {
    FCurrentSidebar->SetVisible(false);
    Repaint();
  }
  FSchedule->SelectStyle(FCoolTabSet->Tabs()->Get(index));
  FLastTabIndex = index;
}

bool TVelmoraMain::CanEditStyleTab() const {
  const int32_t index = FCoolTabSet->GetTabIndex();
  const int32_t count = FCoolTabSet->Tabs()->GetCount();
  return count >= 2 && index >= 0 && index < count;
}

bool TVelmoraMain::CanMoveStyleTab(int32_t Where) const {
  const int32_t index = FCoolTabSet->GetTabIndex();
  const int32_t count = FCoolTabSet->Tabs()->GetCount();
  if (index < 0 || index >= count) return false;
  return Where <= 1 ? index > 0 : index < count - 1;
}

void TVelmoraMain::StoreStyleTabs() {
  VelmoraOption->StyleTabs = FCoolTabSet->Tabs()->GetCommaText();
  SaveSettings();
}

void TVelmoraMain::RemoveStyleTab() {
  if (!CanEditStyleTab()) return;
  const int32_t index = FCoolTabSet->GetTabIndex();
  FCoolTabSet->Tabs()->Delete(index);
  // The next tab moves into place; after the last tab none is selected.
  FCoolTabSet->SetTabIndex(-1);
  FCoolTabSet->SetTabIndex(index);
  StoreStyleTabs();
}

void TVelmoraMain::MoveStyleTab(int32_t Where) {
  if (!CanMoveStyleTab(Where)) return;
  const int32_t index = FCoolTabSet->GetTabIndex();
  const int32_t last = FCoolTabSet->Tabs()->GetCount() - 1;
  const int32_t targets[4] = {0, index - 1, index + 1, last};
  const int32_t target = targets[std::clamp(Where, 0, 3)];
  // Moving to either end swaps two tabs; the tabs between keep their places.
  FCoolTabSet->Tabs()->Exchange(index, target);
  FCoolTabSet->SetTabIndex(target);
  StoreStyleTabs();
}

bool TVelmoraMain::CanRenameStyleTo(const std::string& OldName, const std::string& NewName) {
  const std::string file = FSchedule->GetStylePath() + NewName + FSchedule->Style()->GetFileExt();
  // Another style by that name: its file, a built-in style or another tab.
  const bool taken = NewName != OldName && (FileExists(file) || IndexOfDefaultStyleName(NewName) >= 0 ||
                                            FCoolTabSet->Tabs()->IndexOf(NewName) >= 0);
  return CheckNewStyleName(NewName, taken);
}

void TVelmoraMain::RenameStyleTab() {
  if (!CanEditStyleTab()) return;
  const int32_t index = FCoolTabSet->GetTabIndex();
  const std::string oldName = FCoolTabSet->Tabs()->Get(index);
  std::string newName = oldName;
  if (!ShowInputDialog("名前の変更", "スタイルの新しい名前を入力してください。", newName)) return;
  if (newName == oldName || !CanRenameStyleTo(oldName, newName)) return;
  FSchedule->SelectStyle(oldName);
  TScheduleStyle* style = FSchedule->Style();
  const std::string folder = FSchedule->GetStylePath();
  // The file under the new name comes first, with the values of a built-in style as its own (it
  // would be read back under the built-in name otherwise); the old file goes only after that.
  TOwned<TBaseStyle> renamed(RenamedCopy(style, newName));
  try {
    renamed->SaveToFolder(folder);
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what(), true);
    return;
  }
  DeleteFile(folder + oldName + style->GetFileExt());
  FSchedule->AssignStyle(renamed.get());
  FCoolTabSet->Tabs()->Put(index, newName);
  FCoolTabSet->Invalidate();
  StoreStyleTabs();
}

void TVelmoraMain::StyleListSelect(TBaseStyle* Style) {
  if (!Style) return;
  FSchedule->SelectStyle(Style->GetName());
  if (FCoolTabSet->GetTabIndex() >= 0) FLastTabIndex = FCoolTabSet->GetTabIndex();
  FCoolTabSet->SetTabIndex(FCoolTabSet->Tabs()->IndexOf(Style->GetName()));
}

void TVelmoraMain::StyleListShowChanged(TBaseStyle* Style) {
  if (!Style) return;
  TStringList* tabs = FCoolTabSet->Tabs();
  const std::string name = Style->GetName();
  const int32_t index = tabs->IndexOf(name);
  if (index >= 0) FCoolTabSet->SetTabIndex(index);
  if (!Style->TabMark && index >= 0) {
    tabs->Delete(index);
    FCoolTabSet->SetTabIndex(std::min(index, tabs->GetCount() - 1));
    FCoolTabSet->Invalidate();
  } else if (Style->TabMark && index < 0) {
    if (FLastTabIndex >= 0) {
      const int32_t at = std::min(FLastTabIndex, tabs->GetCount());
      tabs->Insert(at, name);
      if (FCoolTabSet->GetTabIndex() == at) CoolTabSetTabChanged(nullptr);
      else FCoolTabSet->SetTabIndex(at);
    } else {
      tabs->Add(name);
      FCoolTabSet->SetTabIndex(tabs->GetCount() - 1);
    }
    FCoolTabSet->Invalidate();
  }
}

void TVelmoraMain::StyleListRenamed(const std::string& OldName, const std::string& NewName) {
  const int32_t index = FCoolTabSet->Tabs()->IndexOf(OldName);
  if (index >= 0) {
    FCoolTabSet->Tabs()->Put(index, NewName);
    FCoolTabSet->Invalidate();
  }
  // The control's own copy takes the name too: a later save would bring the old file back.
  if (FSchedule->GetStyleName() == OldName) {
    TOwned<TBaseStyle> renamed(RenamedCopy(FSchedule->Style(), NewName));
    FSchedule->AssignStyle(renamed.get());
  }
}

void TVelmoraMain::SaveStyle() {
  try {
    FSchedule->Style()->SaveToFolder(FSchedule->GetStylePath());
  } catch (const std::exception& e) {
    ShowErrorMessage(e.what(), true);
  }
}

void TVelmoraMain::StyleSettingsChanged(TBaseStyle* Edited) {
  if (!Edited) return;
  FSchedule->AssignStyle(Edited);
  SaveStyle();
}

void TVelmoraMain::StyleSettingsSelectLayout(int32_t Index) { FSchedule->View()->SetActiveLayout(Index); }

void TVelmoraMain::LayoutToFront(int32_t Index) {
  if (TScheduleStyleFrame* cust = StyleCustSidebar()) cust->PartToTop(Index);
  SaveStyle();
}

void TVelmoraMain::LayoutMoved(int32_t Index, const RLayout& Position) {
  if (TScheduleStyleFrame* cust = StyleCustSidebar()) cust->SetPartLayout(Index, Position);
  SaveStyle();
}

void TVelmoraMain::ActiveLayoutChanged(int32_t Index) {
  if (TScheduleStyleFrame* cust = StyleCustSidebar()) cust->SelectPart(Index);
}
