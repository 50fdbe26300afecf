/*
 * Shows a text file read-only in an editor set into a white panel that the form paints itself.
 * ShowFile sets the caption, lets LoadFile open the file and cut it to a section or move to a
 * search text, and then runs the dialog. The cutting happens in the editor's lines only after the
 * file is open. A single instance is shared, so each load replaces the text of the one before.
 */
#include "app/dialogs/ReadmeDialogs.h"

#include "editor/EditLists.h"

namespace {

constexpr int32_t ReadmeDialogWidth = 514;
constexpr int32_t ReadmeDialogHeight = 477;
// The panel's distance to the dialog's sides, left, top, right and bottom.
constexpr int32_t MarginLeft = 8, MarginTop = 8, MarginRight = 8, MarginBottom = 44;
// The bevel and the white border inside the panel.
constexpr int32_t Bevel = 1, Border = 8;
// The editor style of read-only texts.
constexpr int32_t ReadmeStyleIndex = 27;

TReadmeDialog* ReadmeDialog = nullptr;

}  // namespace

TReadmeDialog::TReadmeDialog() {
  Position = poScreenCenter;
  SetBounds(0, 0, ReadmeDialogWidth, ReadmeDialogHeight);

  FOKBtn = New<TButton>(this);
  FOKBtn->SetCaption("閉じる");
  FOKBtn->Default = true;
  FOKBtn->ModalResult = mrOk;
  // The button stands in the middle of the 44-pixel strip below the panel: 477 - 44 + (44 - 25) /
  // 2 = 442, with the half rounded down.
  FOKBtn->SetBounds(ReadmeDialogWidth - MarginRight - 75, ReadmeDialogHeight - MarginBottom + (MarginBottom - 25) / 2, 75, 25);
  FOKBtn->SetAnchors(akRight | akBottom);

  FEditor = New<TEditor>(this);
  FEditor->SetParent(this);
  FEditor->SetStyleIndex(ReadmeStyleIndex);
  FEditor->SetBorderStyle(cbNone);
  FEditor->SetReadOnly(true);
  // Tab is left to the dialog, so it can move the focus on to the button.
  FEditor->SetWantTabs(false);
  FEditor->SetMinSize(50, 50);
  const TRect panel = PanelRect();
  const int32_t inset = Bevel + Border;
  // The panel runs from (8, 8) to (506, 433); with an inset of 9 the editor starts at (17, 17) and
  // measures 480 x 407.
  FEditor->SetBounds(panel.Left + inset, panel.Top + inset, panel.Right - panel.Left - 2 * inset,
                     panel.Bottom - panel.Top - 2 * inset);
  FEditor->SetAnchors(akLeft | akTop | akRight | akBottom);
}

TReadmeDialog::~TReadmeDialog() {
  if (ReadmeDialog == this) ReadmeDialog = nullptr;
}

// Taken from the current size, so the panel grows with the form just as the anchored editor does.
TRect TReadmeDialog::PanelRect() const {
  return {MarginLeft, MarginTop, GetWidth() - MarginRight, GetHeight() - MarginBottom};
}

void TReadmeDialog::Paint() {
  TCanvas* canvas = GetCanvas();
  const TRect panel = PanelRect();
  canvas->Brush.Style = bsSolid;
  canvas->Brush.Color = clWhite;
  // The fill goes first, as it would otherwise cover the sunken edge.
  canvas->FillRect(panel);
  canvas->DrawEdge(panel, BDR_SUNKENOUTER, BF_RECT);
}

void TReadmeDialog::LoadFile(const std::string& FileName, bool SectionOnly, const std::string& Find) {
  // A file that cannot be found shows an empty text, not the text shown before.
  FEditor->SetText(std::string());
  FEditor->OpenFile(FileName, false);
  if (Find.empty()) return;
  TEditorView* view = FEditor->GetView();
  if (SectionOnly) {
    TEditList* lines = view->GetLines();
    int32_t first = -1, last = -1;
    lines->FindSection(Find, first, last);
    // Without such a section the whole text stays.
    if (first < 0) return;
    lines->LockFormat();
    if (last >= 0) {
      while (lines->GetCount() > last + 1) lines->Delete(lines->GetCount() - 1);
    }
    for (int32_t i = 0; i < first; ++i) lines->Delete(0);
    lines->UnlockFormat();
    // The lines were changed beneath the view, so it starts afresh on the shortened text.
    view->DocumentReset(nullptr);
    return;
  }
  TPoint found;
  view->Find(Find, true, true, 1, 2, false, found);
  // Takes the search text away again, so the place found is shown without being marked.
  view->ClearFindText();
}

bool TReadmeDialog::ShowFile(const std::string& Caption, const std::string& FileName, bool SectionOnly,
                             const std::string& Find) {
  SetCaption(Caption);
  LoadFile(FileName, SectionOnly, Find);
  return ShowModal() == mrOk;
}

TReadmeDialog* GetReadmeDialog() {
  if (!ReadmeDialog) {
    ReadmeDialog = New<TReadmeDialog>();
    AddApplicationObject(ReadmeDialog);
  }
  return ReadmeDialog;
}
