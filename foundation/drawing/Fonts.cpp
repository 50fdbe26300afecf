/*
 * Keeps the shared interface font, translates font styles between words, codes and style sets, and
 * sizes, turns and lists fonts. Measuring goes from MeasureCharAt, which cuts one Cp932 character
 * out of a byte string, to GetCharWidth, which asks the canvas and records the answer in
 * CharWidthCache. That table is indexed by character code alone, and a call without UseCache still
 * writes to it, so a cached read returns the width under whichever font measured that character
 * last.
 */
#include "foundation/drawing/Fonts.h"

#include <QApplication>
#include <QChar>
#include <QFont>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/system/Cp932.h"
#include "foundation/text/Strs.h"

TFont* AppFont = nullptr;
uint16_t CharWidthCache[65536] = {};

namespace {

std::string UpperAscii(std::string S) {
  // toupper needs a value in the unsigned char range; a byte of a double-byte character may be
  // negative as a plain char.
  for (char& c : S) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return S;
}

// Filter codes: 0 lets everything pass, 1 and 2 pick one side, any other code nothing.
bool PassesFilter(uint8_t Code, bool First, bool Second) {
  switch (Code) {
    case 0: return true;
    case 1: return First;
    case 2: return Second;
    default: return false;
  }
}

}  // namespace

void CreateAppFont() {
  if (AppFont) return;
  AppFont = New<TFont>();
  AppFont->SetName(ScreenHasFont("メイリオ") ? "メイリオ" : "Ms UI Gothic");
  AppFont->SetSize(9);
  AppFont->SetColor(clBlack);
  AppFont->SetStyle({});
  // Without a QApplication there is no application font to set, but AppFont is still made.
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    TOwned<TCanvas> canvas(New<TCanvas>());
    canvas->Font.Assign(*AppFont);
    QFont font = canvas->GetQFont();
    // Qt's own windows size some texts from the point size (the page setup's sample page takes a
    // quarter of it), which a font given in pixels lacks: the same size in points of the screen.
    if (font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * 72.0 / ScreenPixelsPerInch());
    QApplication::setFont(font);
  }
}

void FreeAppFont() { FreeAndNil(AppFont); }

void FontStyleExToStr(TFontStyleEx Style, std::string& Text) {
  switch (Style) {
    case feNormal: Text = "Normal"; break;
    case feBold: Text = "Bold"; break;
    case feItalic: Text = "Italic"; break;
    case feBoldItalic: Text = "BoldItalic"; break;
    default: Text = ""; break;
  }
}

TFontStyleEx StrToFontStyleEx(const std::string& Text) {
  const std::string s = UpperAscii(Text);
  if (s == "NORMAL") return feNormal;
  if (s == "BOLD") return feBold;
  if (s == "ITALIC") return feItalic;
  if (s == "BOLDITALIC") return feBoldItalic;
  return feDefault;
}

// feDefault and feNormal both become the empty set, so converting back with
// FontStylesToFontStyleEx turns feDefault into feNormal.
TFontStyles FontStyleExToFontStyles(TFontStyleEx Style) {
  switch (Style) {
    case feBold: return {fsBold};
    case feItalic: return {fsItalic};
    case feBoldItalic: return {fsBold, fsItalic};
    default: return {};
  }
}

TFontStyleEx FontStylesToFontStyleEx(TFontStyles Styles) {
  if (Styles == TFontStyles{fsBold}) return feBold;
  if (Styles == TFontStyles{fsItalic}) return feItalic;
  if (Styles == TFontStyles{fsBold, fsItalic}) return feBoldItalic;
  return feNormal;
}

void SetFontPointSize(TFont* Font, double Size) {
  if (!Font) return;
  if (Size == 0) {
    Font->SetSize(9);
  } else if (Size == std::trunc(Size)) {
    Font->SetSize(static_cast<int32_t>(Size));
  } else {
    // Passes the rounded height together with the exact one: 9.5 points at 96 pixels per inch are
    // 12.67 pixels, so the height is -13 and the exact height -12.67.
    const double exact = Size * Font->GetPixelsPerInch() / 72;
    Font->SetHeight(-RoundEven(exact), -exact);
  }
}

void GetFontNames(TStrings* List, uint8_t TrueType, uint8_t Pitch, uint8_t Vertical, bool Sorted) {
  if (!List) return;
  TOwned<TStringList> names(New<TStringList>());
  names->SetSorted(Sorted);
  for (const TFontFace& f : ScreenFontFaces()) {
    const bool vertical = !f.Name.empty() && f.Name[0] == '@';
    // Code 1 picks the first flag and code 2 the second, and all three filters must pass: TrueType
    // 2, Pitch 1, Vertical 2 keeps fixed-pitch outline faces without "@".
    if (PassesFilter(TrueType, !f.TrueType, f.TrueType) && PassesFilter(Pitch, f.FixedPitch, !f.FixedPitch) &&
        PassesFilter(Vertical, vertical, !vertical))
      names->Add(f.Name);
  }
  List->Assign(*names);
}

void SetFontAngle(TFont* Font, int32_t Angle, bool UseVerticalFace) {
  if (!Font) return;
  if (UseVerticalFace && Angle == 270 && !Font->IsVerticalFace() && ScreenHasFont("@" + Font->GetName()))
    Font->SetName("@" + Font->GetName());
  // Escapement counts tenths of a degree, so 270 becomes 2700.
  Font->SetEscapement(Angle * 10);
}

int32_t GetCharWidth(TCanvas* Canvas, uint16_t Code, bool UseCache) {
  if (UseCache && CharWidthCache[Code] != 0) return CharWidthCache[Code];
  const std::string ch = QStringToCp932(QString(QChar(static_cast<char16_t>(Code))));
  // The lower bound keeps a measured width apart from 0, the mark for not measured, and the upper
  // bound fits the 16-bit entry. Without a canvas the result is 2, which is stored as well.
  const int32_t width = std::clamp(Canvas ? Canvas->TextWidth(ch) : 0, 2, 0xFFFF);
  CharWidthCache[Code] = static_cast<uint16_t>(width);
  return width;
}

void MeasureCharAt(TCanvas* Canvas, const std::string& Text, int32_t Pos, int32_t& CharLen, int32_t& Width,
                   bool UseCache, int32_t TabWidth) {
  const int32_t len = static_cast<int32_t>(Text.size());
  if (Pos < 1 || Pos > len) {
    // A length of 1 even outside the text lets a loop that steps by CharLen move on.
    CharLen = 1;
    Width = 0;
    return;
  }
  // A lead byte at the very end has no trail byte and counts as a single byte.
  CharLen = IsLeadByteValue(static_cast<unsigned char>(Text[Pos - 1])) && Pos < len ? 2 : 1;
  if (Text[Pos - 1] == '\t') {
    Width = TabWidth;
    return;
  }
  const QString ch = Cp932ToQString(Text.substr(Pos - 1, CharLen));
  // A character that converts to nothing is measured as a question mark.
  Width = GetCharWidth(Canvas, ch.isEmpty() ? u'?' : ch.at(0).unicode(), UseCache);
}

void ClearCharWidthCache() { std::fill(std::begin(CharWidthCache), std::end(CharWidthCache), uint16_t{0}); }
