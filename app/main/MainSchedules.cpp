/*
 * Switches the schedule style by name and passes book and folder requests on to the book lists
 * reached through the analyzer. Those lists also supply the style folder, so the data folder set
 * on them decides which style files SelectStyle can find. The scroll bars follow the current
 * style.
 */
#include "MainSchedules.h"

#include "Balloons.h"
#include "DefaultStyles.h"
#include "SysUtils.h"

TBaseViewClass MainViewClass() { return ViewClassOf<TLayoutView>(); }

TMainSchedule::TMainSchedule(TControl* AOwner)
    : TBaseControl(AOwner, TDataItemClass::Of<TScheduleStyle>(), MainViewClass()), FAnalyze(New<TScheduleAnalyze>()) {
  SetBorderStyle(cbNone);
}

TMainSchedule::~TMainSchedule() = default;

void TMainSchedule::SelectStyle(const std::string& Name) {
  TScheduleStyle* style = GetScheduleStyle();
  // Selecting the current name again does not reread its file.
  if (style->GetName() == Name) return;
  CloseBalloon();
  style->BeginSeting();
  try {
    if (!style->LoadFromFolder(GetStylePath(), Name)) {
      // Clearing first lets a preset start from a cleared style; a negative index leaves it
      // cleared.
      style->Clear();
      const int32_t preset = IndexOfDefaultStyleName(Name);
      if (preset >= 0) style->SetDefaultIndex(preset);
    }
  } catch (...) {
    // Keeps the Begin/End pair balanced when loading throws; the rethrow skips the repaint.
    style->EndSeting();
    throw;
  }
  style->EndSeting();
  FView->Invalidate();
}

void TMainSchedule::OpenBooks(TStrings* Names) { GetBooks()->OpenFiles(Names, false, ""); }

bool TMainSchedule::OpenBook(const std::string& FileName, bool Keep) {
  return GetBooks()->OpenFile(FileName, Keep, "");
}

void TMainSchedule::CloseBook(const std::string& FileName) { GetBooks()->CloseList(FileName); }

void TMainSchedule::GetBookNames(TStrings* Names) {
  Names->Clear();
  TScheduleLists* books = GetBooks();
  for (int32_t i = 0; i < books->Count(); ++i) Names->Add(books->GetList(i)->FileName());
}

void TMainSchedule::SetDataPath(const std::string& Path) {
  if (Path.empty()) return;
  GetBooks()->SetPath(IncludeTrailingPathDelimiter(Path));
  // These paths come from the books, so they are read only after SetPath.
  for (const std::string& folder : {GetIconPath(), GetImagePath(), GetSoundPath(), GetStylePath()})
    ForceDirectories(folder);
}

std::string TMainSchedule::GetDataPath() const { return GetBooks()->Path(); }

void TMainSchedule::ReflectScrollBars() {
  TBaseControl::ReflectScrollBars();
  const bool paper = FStyle->GetPaperVisible();
  FHScrollBar->SetVisible(paper);
  FVScrollBar->SetVisible(paper);
}
