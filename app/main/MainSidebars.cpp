// The main window's sidebars: each is made on first use with the window as owner and parent,
// docked left, and kept until the window goes; at most one shows at a time, with the splitter at
// its right edge. The window answers their events.
#include "app/main/VelmoraMains.h"

#include "app/controls/BaseFrames.h"
#include "app/controls/CoolTabSets.h"
#include "platform/controls/ExtCtrls.h"
#include "foundation/model/Files.h"
#include "styleview/table/LayoutSchedules.h"
#include "foundation/view/MessageBoxes.h"
#include "app/sidebars/ScheduleAddFrames.h"
#include "app/dialogs/ScheduleBookDialogs.h"
#include "app/sidebars/ScheduleBookFrames.h"
#include "app/sidebars/ScheduleEditDialogs.h"
#include "app/sidebars/ScheduleEditFrames.h"
#include "app/sidebars/ScheduleFindFrames.h"
#include "foundation/model/ScheduleLists.h"
#include "app/sidebars/ScheduleStyleFrames.h"
#include "styleview/options/ScheduleStyles.h"
#include "styleview/view/Schedules.h"
#include "app/sidebars/StyleListFrames.h"
#include "platform/system/SysUtils.h"
#include "app/options/VelmoraOptions.h"

namespace {

// What the find sidebar reaches of the schedule control.
class TMainFindHost : public TFindHost {
public:
  explicit TMainFindHost(TSchedule* Schedule) : FSchedule(Schedule) {}
  TScheduleAnalyze* FindAnalyze() override { return FSchedule->GetAnalyze(); }
  RDate ShownDate() override { return FSchedule->GetDate(); }
  void BeginViewUpdate() override { FSchedule->View()->BeginUpdate(); }
  void EndViewUpdate() override { FSchedule->View()->EndUpdate(true); }
  void ShowDate(const RDate& Date) override { FSchedule->SetDate(Date); }
  void SelectViewItem(TScheduleItem* Item) override { FSchedule->View()->SelectItemRow(Item); }
  void FocusView() override { FSchedule->SetFocus(); }

private:
  TSchedule* FSchedule;
};

TItemEditDialog* ItemEditDialog() { return GetScheduleEditDialog(); }

// The book sidebar lists the combinations the settings keep, the book files and the open books.
void ListBooks(TScheduleBookFrame* Frame) {
  Frame->SetCombinations(VelmoraOption->GetBooksCombination());
  Frame->RefreshList();
}

}  // namespace

void TVelmoraMain::KeyDown(uint16_t& Key, TShiftState Shift) {
  // The controls leaving the sidebar end what they edit, as a click on the page ends it.
  if (Key == VK_ESCAPE && Shift == TShiftState{} && FCurrentSidebar && FCurrentSidebar->GetVisible() &&
      FCurrentSidebar->HasWindowKeyboard() && FSchedule && FSchedule->GetVisible()) {
    Key = 0;
    FSchedule->SetFocus();
    // Escape leaves the item the edit sidebar held: the page's mark follows what the tables draw.
    FSchedule->View()->LetGoOfUndrawnItem();
    return;
  }
  TForm::KeyDown(Key, Shift);
}

void TVelmoraMain::ToggleSidebar(TSidebarKind Kind) {
  TBaseFrame* frame = GetSidebar(Kind);
  if (!frame) frame = MakeSidebar(Kind);
  if (!frame) return;
  const bool showing = frame->GetVisible();
  switch (Kind) {
    case TSidebarKind::Book: ListBooks(static_cast<TScheduleBookFrame*>(frame)); break;
    case TSidebarKind::Add:
      if (!showing) {
        ShowAddSidebar(static_cast<TScheduleAddFrame*>(frame));
        return;
      }
      break;
    case TSidebarKind::Edit:
      if (!showing) {
        ShowEditSidebar(static_cast<TScheduleEditFrame*>(frame));
        return;
      }
      break;
    case TSidebarKind::StyleCust:
      frame->SetVisible(!showing);
      if (!showing) {
        auto* cust = static_cast<TScheduleStyleFrame*>(frame);
        cust->SetStyle(FSchedule->Style());
        cust->SelectPart(0);
      }
      return;
    case TSidebarKind::StyleList:
      if (!showing) {
        auto* list = static_cast<TScheduleStyleListFrame*>(frame);
        list->SetTabStyles(FCoolTabSet->Tabs());
        list->SelectStyle(FSchedule->GetStyleName());
      }
      break;
    default:
      break;
  }
  frame->SetVisible(!showing);
}

bool TVelmoraMain::SidebarShowing(TSidebarKind Kind) const {
  const TBaseFrame* frame = GetSidebar(Kind);
  return frame && frame->GetVisible();
}

TBaseFrame* TVelmoraMain::MakeSidebar(TSidebarKind Kind) {
  TBaseFrame* frame = nullptr;
  switch (Kind) {
    case TSidebarKind::Book: frame = MakeBookSidebar(); break;
    case TSidebarKind::Add: frame = MakeAddSidebar(); break;
    case TSidebarKind::Edit: frame = MakeEditSidebar(); break;
    case TSidebarKind::Find: frame = MakeFindSidebar(); break;
    case TSidebarKind::StyleList: frame = MakeStyleListSidebar(); break;
    case TSidebarKind::StyleCust: frame = MakeStyleCustSidebar(); break;
  }
  frame->SetVisible(false);
  frame->SetParent(this);
  frame->SetAlign(alLeft);
  frame->OnVisibleChanging = [this](TObject* Sender) { SidebarVisibilityChanging(Sender); };
  frame->OnVisibleChanged = [this](TObject* Sender) { SidebarVisibilityChanged(Sender); };
  FSidebars[static_cast<int32_t>(Kind)] = frame;
  // The splitter docks after every sidebar, so that it sits at the right edge of the one shown.
  FSplitter->SetParent(nullptr);
  FSplitter->SetParent(this);
  return frame;
}

TScheduleBookFrame* TVelmoraMain::MakeBookSidebar() {
  auto* frame = New<TScheduleBookFrame>(this);
  frame->SetBooks(FSchedule->GetBooks());
  frame->OnOpenBook = [this](const std::string& FileName, bool& Result) { Result = ShowBookDialog(FileName); };
  frame->OnBookRename = [this](const std::string& OldFileName, const std::string& NewTitle) {
    BookRenamed(OldFileName, NewTitle);
  };
  frame->OnBooksChange = [this](TObject*) { LoadedBooksChanged(); };
  // The main book is the settings' first book: kept there at once, every reload and start opens
  // the books in that order.
  frame->OnMainBookChange = [this](TObject*) {
    StoreBookNames(VelmoraOption->GetBooks());
    if (OnBookListChange) OnBookListChange(this);
  };
  frame->OnBookDelete = [this](const std::string& FileName) { BookDeleted(FileName); };
  frame->OnCombinationsChange = [this](TObject*) { BookCombinationsChanged(); };
  return frame;
}

TScheduleAddFrame* TVelmoraMain::MakeAddSidebar() {
  auto* frame = New<TScheduleAddFrame>(this);
  frame->ListBox->OnDblClick = [this](TObject*) { AddTemplateToView(); };
  frame->ItemEditDialog = ItemEditDialog;
  return frame;
}

TScheduleEditFrame* TVelmoraMain::MakeEditSidebar() {
  auto* frame = New<TScheduleEditFrame>(this);
  frame->OnChange = [](TObject*) {};
  frame->OnShownDay = [this](TScheduleItem* Item) {
    const TLayoutSchedule* part = FSchedule->View()->GetScheduleLayout();
    const TSchedulePiece* piece = part ? part->GetSelectedPiece() : nullptr;
    return piece && Item && piece->FItem == Item ? piece->FDate : NoDate;
  };
  return frame;
}

TScheduleFindFrame* TVelmoraMain::MakeFindSidebar() {
  auto* frame = New<TScheduleFindFrame>(this);
  if (!FFindHost) FFindHost = std::make_unique<TMainFindHost>(FSchedule);
  frame->OnQuery = [this, frame](TObject*) { return RunFindQuery(*FFindHost, *frame); };
  frame->OnOpenResult = [this](TSchedulePiece* Piece) { JumpToFindResult(*FFindHost, Piece); };
  frame->OnFindCommit = [](const std::string& Text) { RecordFindText(*VelmoraOption->GetFindHistory(), Text); };
  frame->SetHistory(VelmoraOption->GetFindHistory());
  return frame;
}

TScheduleStyleListFrame* TVelmoraMain::MakeStyleListSidebar() {
  auto* frame = New<TScheduleStyleListFrame>(this, FSchedule->GetStylePath());
  frame->OnStyleSelect = [this](TBaseStyle* Style) { StyleListSelect(Style); };
  frame->OnTabMarkChange = [this](TBaseStyle* Style) { StyleListShowChanged(Style); };
  frame->OnStyleCust = [this](TObject*) { ToggleSidebar(TSidebarKind::StyleCust); };
  frame->OnStyleRename = [this](TBaseStyle*, const std::string& OldName, const std::string& NewName) {
    StyleListRenamed(OldName, NewName);
  };
  return frame;
}

TScheduleStyleFrame* TVelmoraMain::MakeStyleCustSidebar() {
  auto* frame = New<TScheduleStyleFrame>(this);
  frame->OnStyleChange = [this](TBaseStyle* Style) { StyleSettingsChanged(Style); };
  frame->OnSelectLayout = [this](int32_t Index) { StyleSettingsSelectLayout(Index); };
  return frame;
}

TScheduleStyleFrame* TVelmoraMain::StyleCustSidebar() const {
  return static_cast<TScheduleStyleFrame*>(GetSidebar(TSidebarKind::StyleCust));
}

void TVelmoraMain::ShowAddSidebar(TScheduleAddFrame* Frame) {
  TScheduleView* view = FSchedule->View();
  view->LoadAddPropertys();
  Frame->SetTemplates(view->GetAddPropertys());
  Frame->SetDataPath(FSchedule->GetDataPath());
  Frame->SetVisible(true);
}

void TVelmoraMain::ShowEditSidebar(TScheduleEditFrame* Frame) {
  Frame->EditCaption->SetImeMode(VelmoraOption->ImeOpen ? imOpen : imDontCare);
  Frame->SetBooks(*FSchedule->GetBooks()->FileTitles());
  TScheduleItem* item = FSchedule->SelectedItem();
  Frame->SetScheduleItem(item);
  Frame->SetVisible(true);
  HoldEditedItem(Frame);
  if (item && Frame->EditCaption->Showing()) Frame->EditCaption->SetFocus();
}

void TVelmoraMain::HoldEditedItem(TScheduleEditFrame* Frame) {
  // The sidebar edits the item, not a row: while the person edits it, an edit that leaves it on no
  // day of the page leaves it in the sidebar, and selected.
  FSchedule->View()->HoldSelection(Frame->GetVisible() ? Frame->GetScheduleItem() : nullptr);
}

void TVelmoraMain::CloseTodayBalloon() { FSchedule->CloseBalloon(); }

void TVelmoraMain::SidebarVisibilityChanging(TObject*) { CloseTodayBalloon(); }

void TVelmoraMain::SidebarVisibilityChanged(TObject* Sender) {
  auto* frame = dynamic_cast<TBaseFrame*>(Sender);
  if (!frame) return;
  if (frame->GetVisible()) {
    if (FCurrentSidebar && FCurrentSidebar != frame) FCurrentSidebar->SetVisible(false);
    FCurrentSidebar = frame;
  } else if (frame == FCurrentSidebar) {
    FCurrentSidebar = nullptr;
  }
  // Closed, the edit sidebar lets go of its item: the page keeps it where a table draws it.
  if (!frame->GetVisible() && frame == GetSidebar(TSidebarKind::Edit)) FSchedule->View()->HoldSelection(nullptr);
  PlaceSplitter();
  FSchedule->SetDesignMode(SidebarShowing(TSidebarKind::StyleCust));
}

void TVelmoraMain::PlaceSplitter() {
  const bool shown = FCurrentSidebar && FCurrentSidebar->GetVisible();
  FSplitter->SetVisible(shown);
  // Showing the splitter lays the window out, and the events of that can hide the sidebar again
  // (which places the splitter itself): the sidebar is asked for again after it.
  if (shown && FCurrentSidebar) FSplitter->SetLeft(FCurrentSidebar->GetWidth());
}

void TVelmoraMain::AddTemplateToView() {
  TLayoutSchedule* part = FSchedule->View()->GetScheduleLayout();
  auto* frame = static_cast<TScheduleAddFrame*>(GetSidebar(TSidebarKind::Add));
  if (!part || !frame) return;
  if (TScheduleItem* preset = frame->SelectedTemplate()) part->AddItem(preset, -1, false, "", "", "");
}

bool TVelmoraMain::ShowBookDialog(const std::string& FileName) {
  if (!FBookDialog) {
    FBookDialog = New<TScheduleBookDialog>();
    AddApplicationObject(FBookDialog);
    FBookDialog->ItemEditDialog = ItemEditDialog;
  }
  FBookDialog->SetBookPath(FSchedule->GetDataPath());
  return FBookDialog->EditBookFile(FileName);
}

void TVelmoraMain::BookRenamed(const std::string& OldFileName, const std::string& NewTitle) {
  std::string oldTitle;
  ExtractFileBaseName(OldFileName, oldTitle);
  const std::string newFile = NewTitle + ExtractFileExt(OldFileName);
  FSchedule->GetBooks()->RenameList(oldTitle, newFile);
  // The settings name the book by its new name at once, in its place.
  TStringList former;
  former.Assign(*VelmoraOption->GetBooks());
  for (int32_t i = 0; i < former.GetCount(); ++i)
    if (former[i] == OldFileName) former.Put(i, newFile);
  StoreBookNames(&former);
  if (OnBookListChange) OnBookListChange(this);
}

void TVelmoraMain::BookDeleted(const std::string& FileName) {
  // A book that went is no book of the user's any more: no reload or start looks for it again.
  FSchedule->GetBooks()->ForgetUnopened(FileName);
  TStringList former;
  former.Assign(*VelmoraOption->GetBooks());
  for (int32_t i = former.GetCount() - 1; i >= 0; --i)
    if (former[i] == FileName) former.Delete(i);
  StoreBookNames(&former);
  if (OnBookListChange) OnBookListChange(this);
}

void TVelmoraMain::StoreBookNames(TStrings* Former) {
  TStringList books;
  FSchedule->GetBookNames(&books, Former);
  VelmoraOption->SetBooks(&books);
  SaveSettings();
}

void TVelmoraMain::LoadedBooksChanged() {
  StoreBookNames(VelmoraOption->GetBooks());
  FSchedule->GetAnalyze()->Reanalyze();
  if (OnBookListChange) OnBookListChange(this);
}

void TVelmoraMain::RefreshBookSidebar() {
  if (!SidebarShowing(TSidebarKind::Book)) return;
  ListBooks(static_cast<TScheduleBookFrame*>(GetSidebar(TSidebarKind::Book)));
}

void TVelmoraMain::BookCombinationsChanged() {
  auto* frame = static_cast<TScheduleBookFrame*>(GetSidebar(TSidebarKind::Book));
  if (!frame) return;
  VelmoraOption->SetBooksCombination(frame->GetBookCombinations());
  SaveSettings();
}

void TVelmoraMain::ItemChanged(TScheduleItem*, int32_t) {
  if (SidebarShowing(TSidebarKind::Edit)) static_cast<TScheduleEditFrame*>(GetSidebar(TSidebarKind::Edit))->ShowItem();
}
