/*
 * Shows a modal version box whose texts are painted rather than made of label controls.
 * ShowVersionDialog sets the colours on the one shared dialog and passes the option on; showing it
 * fills the captions through DoShow and UpdateLabels, and TVersionBox then paints them over its
 * gradient. As the labels are plain data, a change to one becomes visible only after the box is
 * invalidated. The OK button, the keys and the loss of activation meet in CloseDialog.
 */
#include "app/dialogs/VersionDialogs.h"

#include "app/options/AppOptions.h"
#include "platform/controls/Applications.h"
#include "foundation/calendar/Dates.h"
#include "platform/system/AppEvents.h"
#include "foundation/drawing/Fonts.h"
#include "app/controls/GradBoxes.h"
#include "foundation/view/VerInfos.h"

namespace {

constexpr int32_t VersionDialogWidth = 340;
constexpr int32_t VersionDialogHeight = 218;
constexpr TColor DesignStartColor = 15458520;
constexpr TColor DesignEndColor = 5126183;
constexpr TColor DesignTitleColor = 3644148;
const char* const LabelFontName = "メイリオ";
const char* const RightsPrefix = "Copyright (C) ";
const char* const RightsHolder = "The Velmora Project";

TVersionDialog* VersionDialog = nullptr;

}  // namespace

// The dialog's background: a horizontal gradient with the icon and the labels drawn on it.
class TVersionBox : public TGradBox {
public:
  explicit TVersionBox(TVersionDialog* Dialog) : TGradBox(Dialog), FDialog(Dialog) {
    SetStartColor(DesignStartColor);
    SetEndColor(DesignEndColor);
  }

protected:
  void Paint() override {
    TGradBox::Paint();
    TCanvas* canvas = GetCanvas();
    if (Application) canvas->Draw(12, GetHeight() - 12 - 16 - 32, *Application->GetIcon());
    for (const TVersionLabel* l : {&FDialog->LabelComment, &FDialog->LabelTitle, &FDialog->LabelOs,
                                   &FDialog->LabelVersion, &FDialog->LabelRights})
      DrawLabel(canvas, *l);
  }

private:
  void DrawLabel(TCanvas* Canvas, const TVersionLabel& Label) {
    // The canvas keeps its font from label to label, so each one starts again from the dialog's
    // font; otherwise the title's name and size would pass to LabelOs, which sets neither.
    Canvas->Font.Assign(FDialog->Font);
    if (!Label.FontName.empty()) Canvas->Font.SetName(Label.FontName);
    if (Label.FontHeight > 0) Canvas->Font.SetHeight(-Label.FontHeight);
    Canvas->Font.SetColor(Label.Color);
    Canvas->Brush.Style = bsClear;
    // Measured only now that the font is set. The title's bounds end at 16 + 308 = 324, so a text
    // 100 wide starts at 224.
    const int32_t x = Label.RightAlign ? Label.Bounds.Right - Canvas->TextWidth(Label.Caption) : Label.Bounds.Left;
    Canvas->TextRect(Label.Bounds, x, Label.Bounds.Top, Label.Caption);
  }

  TVersionDialog* FDialog;
};

TVersionDialog::TVersionDialog() {
  SetCaption("バージョン情報");
  SetBorderStyle(bsDialog);
  Position = poScreenCenter;
  SetBounds(0, 0, VersionDialogWidth, VersionDialogHeight);
  if (AppFont) Font.Assign(*AppFont);

  FGradBox = New<TVersionBox>(this);
  FGradBox->SetParent(this);
  FGradBox->SetBounds(0, 0, VersionDialogWidth, VersionDialogHeight);
  FGradBox->SetAnchors(akLeft | akTop | akRight | akBottom);

  const int32_t right = VersionDialogWidth - 16;
  LabelComment = {"", Bounds(16, 16, right - 16, 20), true, LabelFontName, 12, clBtnFace};
  LabelTitle = {"", Bounds(16, 38, right - 16, 26), true, LabelFontName, 16, DesignTitleColor};
  LabelOs = {"", Bounds(16, 72, right - 16, 18), true, "", 0, clBtnFace};
  LabelVersion = {"", Bounds(16, 92, right - 16, 18), true, "", 0, clBtnFace};
  LabelRights = {"", Bounds(12, VersionDialogHeight - 26, 230, 16), false, LabelFontName, 9, clBtnFace};

  FButtonClose = New<TButton>(this);
  FButtonClose->SetCaption("OK");
  FButtonClose->SetBounds(VersionDialogWidth - 12 - 75, VersionDialogHeight - 12 - 25, 75, 25);
  FButtonClose->OnClick = [this](TObject*) { CloseDialog(); };

  // Turning to another window closes the dialog.
  FDeactivateListener = AddApplicationDeactivateListener([this] { CloseDialog(); });
}

TVersionDialog::~TVersionDialog() {
  // The listener holds this dialog's pointer and would be called on a destroyed object if it
  // stayed registered.
  RemoveApplicationDeactivateListener(FDeactivateListener);
  if (VersionDialog == this) VersionDialog = nullptr;
}

// Kept out of the header, where TVersionBox is only declared and the compiler cannot yet know that
// it is a TGradBox.
TGradBox* TVersionDialog::GetGradBox() const { return FGradBox; }

void TVersionDialog::SetTitleColor(TColor Value) {
  LabelTitle.Color = Value;
  FGradBox->Invalidate();
}

std::string TVersionDialog::YearRange() const {
  const int32_t year = TodayDate.Year;
  // With a first year of 2001 and 2010 as today's year this gives "2001-2010"; a missing option,
  // or a first year that is not earlier, gives "2010" alone.
  if (FOption && FOption->GetFirstYear() < year) return std::to_string(FOption->GetFirstYear()) + "-" + std::to_string(year);
  return std::to_string(year);
}

void TVersionDialog::UpdateLabels() {
  if (AppVerInfo) {
    LabelComment.Caption = AppVerInfo->GetComments();
    LabelTitle.Caption = AppVerInfo->GetProductName();
    LabelVersion.Caption = "Version " + AppVerInfo->GetFileVersion();
  }
  LabelOs.Caption = "for Linux";
  LabelRights.Caption = RightsPrefix + YearRange() + " " + RightsHolder;
  FGradBox->Invalidate();
}

void TVersionDialog::ShowWithOption(TAppOption* Option) {
  // Set before ShowModal, because DoShow reads it there. The pointer stays after closing, so the
  // option must outlive later calls of YearRange.
  FOption = Option;
  ShowModal();
}

void TVersionDialog::DoShow() {
  UpdateLabels();
  TForm::DoShow();
}

void TVersionDialog::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    Key = 0;
    CloseDialog();
    return;
  }
  TForm::KeyDown(Key, Shift);
}

void TVersionDialog::CloseDialog() {
  // The deactivate listener lives as long as the dialog and can also fire while it is hidden; then
  // there is nothing to close.
  if (GetVisible()) Close();
}

TVersionDialog* GetVersionDialog() {
  if (!VersionDialog) {
    VersionDialog = New<TVersionDialog>();
    AddApplicationObject(VersionDialog);
  }
  return VersionDialog;
}

void ShowVersionDialog(TAppOption* Option, TColor StartColor, TColor EndColor, TColor TitleColor) {
  TVersionDialog* dialog = GetVersionDialog();
  // The colours stay in the shared dialog, so KeepDialogColor means the colour last set, not the
  // design's.
  if (StartColor != KeepDialogColor) dialog->GetGradBox()->SetStartColor(StartColor);
  if (EndColor != KeepDialogColor) dialog->GetGradBox()->SetEndColor(EndColor);
  if (TitleColor != KeepDialogColor) dialog->SetTitleColor(TitleColor);
  dialog->ShowWithOption(Option);
}
