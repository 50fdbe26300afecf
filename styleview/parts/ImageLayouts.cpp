/*
 * Keeps one picture read from a file and paints it within its layout part. A change of folder or
 * file name ends in a reload, which drops the old picture, works out the path and decodes the file
 * into either the JPEG or the bitmap slot. Painting then goes by which slot is filled, so at most
 * one may be filled at a time.
 */
#include "styleview/parts/ImageLayouts.h"

#include "foundation/drawing/DrawUtils.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

namespace {

// Draws with the canvas clipped to Clip, then puts the earlier clip back.
template <class F>
void WithClip(TCanvas* Canvas, const TRect& Clip, F Draw) {
  // Intersecting with the earlier clip means the drawing can narrow the area the caller allowed
  // but never widen it.
  const TRect saved = Canvas->GetClipRect();
  TRect clip;
  IntersectRects(saved, Clip, clip);
  Canvas->SetClipRect(clip);
  Draw();
  Canvas->SetClipRect(saved);
}

}  // namespace

TLayoutImage::TLayoutImage(TLayoutOptionClass OptionClass, TDataList* List)
    : TLayout(OptionClassOr<TImageOption>(OptionClass), List) {}

void TLayoutImage::AssignOption(TLayoutOption* Option) {
  TLayout::AssignOption(Option);
  TImageOption* o = GetOption();
  // Settings without a file name leave the present picture in place.
  if (o && !o->GetFilename().empty()) SetOptionFileName(o->GetFilename());
}

void TLayoutImage::SetFolder(const std::string& Folder) {
  if (Folder == FFolder) return;
  FFolder = Folder;
  Reload();
}

// Replaces a name given through SetFileName as well, but only when the settings' name really
// changes; the same name again leaves the other one shown.
void TLayoutImage::SetOptionFileName(const std::string& Name) {
  if (Name == FOptionFileName) return;
  FOptionFileName = Name;
  FFileName = Name;
  Reload();
}

void TLayoutImage::SetFileName(const std::string& Name) {
  if (Name == FFileName) return;
  if (Name.empty()) {
    // The settings' file is already the one shown, so it is not read again.
    if (FFileName == FOptionFileName) return;
    FFileName = FOptionFileName;
  } else {
    FFileName = Name;
  }
  Reload();
}

// Either kind of slash counts as a folder, so "sub/a.jpg" is used as it is, while "a.jpg" is
// looked for in FFolder.
std::string TLayoutImage::FilePath() const {
  if (FFileName.find('\\') != std::string::npos || FFileName.find('/') != std::string::npos) return FFileName;
  return FFolder.empty() ? FFileName : IncludeTrailingPathDelimiter(FFolder) + FFileName;
}

// Relies on Reload having emptied both slots: each early return leaves them as they are. The type
// is judged by the extension alone, in either case of letters.
void TLayoutImage::Load() {
  if (FFileName.empty()) return;
  const std::string path = FilePath();
  const std::string ext = UpperCase(ExtractFileExt(path));
  const bool jpeg = ext == ".JPEG" || ext == ".JPG";
  if ((!jpeg && ext != ".BMP") || !FileExists(path)) return;
  TOwned<TBitmap> picture(New<TBitmap>());
  try {
    if (jpeg) picture->LoadFromJpegFile(path);
    else picture->LoadFromFile(path);
  } catch (const std::exception&) {
    // A picture that cannot be decoded is left out like a missing one.
    return;
  }
  if (picture->Empty()) return;
  (jpeg ? FJpeg : FBitmap) = std::move(picture);
}

void TLayoutImage::Reload() {
  FLoading = true;
  Invalidate();
  FLoading = false;
  // Load fills one slot at most, and Draw asks for the JPEG first: a JPEG left here would hide a
  // bitmap loaded after it.
  FJpeg.reset();
  FBitmap.reset();
  Load();
  Invalidate();
}

void TLayoutImage::Draw(const TRect& DirtyRect) {
  TImageOption* o = GetOption();
  if (!o || !FCanvas || !RectsOverlap(FRect, DirtyRect)) return;
  if (!o->GetTransparent()) FillRectClipped(FCanvas, FRect, DirtyRect, o->GetBackInfo()->GetBackColor());
  TRect clip;
  IntersectRects(FRect, DirtyRect, clip);
  if (FLoading) {
    FCanvas->Font.SetName("Times New Roman");
    FCanvas->Font.SetStyle(TFontStyles{fsBold, fsItalic});
    FCanvas->Font.SetColor(clGray);
    FCanvas->Brush.Style = bsClear;
    const std::string text = "Loading...";
    const TPoint size = FCanvas->TextExtent(text);
    FCanvas->TextRect(clip, FRect.Left + (FRect.Width() - size.X) / 2, FRect.Top + (FRect.Height() - size.Y) / 2,
                      text);
  } else if (FJpeg) {
    TRect r;
    FitRectToAspect(FRect, {FJpeg->GetWidth(), FJpeg->GetHeight()}, r);
    // The size is taken before the edges move, because r.Width() changes with r.Left. Alignment 1
    // means left or top, 2 right or bottom; other values keep the fitted place. A picture 200 wide
    // in a part from 0 to 300 starts at 100 when aligned right.
    const int32_t w = r.Width(), h = r.Height();
    if (o->GetAlignmentL() == 1) r.Left = FRect.Left;
    else if (o->GetAlignmentL() == 2) r.Left = FRect.Right - w;
    if (o->GetAlignmentV() == 1) r.Top = FRect.Top;
    else if (o->GetAlignmentV() == 2) r.Top = FRect.Bottom - h;
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
    WithClip(FCanvas, clip, [&] { FCanvas->StretchDraw(r, *FJpeg); });
  } else if (FBitmap) {
    WithClip(FCanvas, clip, [&] { FCanvas->Draw(FRect.Left, FRect.Top, *FBitmap); });
  }
  // The frame comes last so that a picture filling the part does not cover it.
  if (o->GetFrameInfo()->CanView())
    DrawRectFrame(FCanvas, {FRect.Left, FRect.Top, FRect.Right - 1, FRect.Bottom - 1}, DirtyRect, false);
}
