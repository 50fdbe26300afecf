/*
 * Holds the look of a text (font, colours and decoration line), turns it to and from
 * comma-separated text, merges it with another look and applies it to a canvas. Empty names,
 * negative numbers, size 0 and the default style and colour mean "not set", and merging and
 * drawing pass over them. Setters with a value number go through SetValue, which brackets a change
 * with Changing and Changed, while reading, assigning and merging write the fields directly. The
 * record and the text keep the nine fields in the same order. CreateObjects must run before
 * GetFont, which fills the font made there.
 */
#include "foundation/model/ViewInfos.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "foundation/drawing/Prints.h"
#include "foundation/text/KivoTypes.h"

// Clear reads both values on each call, so a new value shows at the next Clear and not in view
// infos already filled.
std::string DefaultViewFontName = "ＭＳ Ｐゴシック";
int32_t DefaultViewFontSize = 12;

namespace {

// The numbers passed to Changing and Changed. They are not the positions in the text form: the
// decoration is 6 here but field 4 there.
enum TValueNo {
  vnStatus = 0,
  vnFontName = 1,
  vnFontSize = 2,
  vnFontStyleEx = 3,
  vnTextColor = 4,
  vnBackColor = 5,
  vnDecorate = 6,
  vnDecorateColor = 7,
  vnLineWidth = 8
};

// A decimal number in general form with up to 15 significant digits.
std::string FloatText(double X) {
  // Fifteen digits with sign, point and exponent take at most 22 characters, so the buffer holds
  // any double.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15G", X);
  return buf;
}

// Drops spaces and control bytes at both ends. The unsigned cast keeps bytes from 0x80 up, as in
// Japanese text, from comparing as negative and being cut.
std::string Trimmed(const std::string& S) {
  size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  return S.substr(b, e - b);
}

// A whole decimal number (or "$" hexadecimal) filling the text; Default otherwise.
int32_t IntOr(const std::string& S, int32_t Default) {
  const std::string t = Trimmed(S);
  if (t.empty()) return Default;
  // The "$" is skipped before the conversion: "$1F" gives 31, and "$" alone gives Default.
  const bool hex = t[0] == '$';
  const char* start = t.c_str() + (hex ? 1 : 0);
  if (*start == 0) return Default;
  char* end = nullptr;
  // strtoll sets errno only on failure, so an old value has to be cleared first. Overflow then
  // shows in errno, and a number that fits 64 bits but not 32 is caught by the range test instead
  // of being cut down.
  errno = 0;
  const long long v = std::strtoll(start, &end, hex ? 16 : 10);
  if (*end != 0 || errno != 0 || v < INT32_MIN || v > INT32_MAX) return Default;
  return static_cast<int32_t>(v);
}

// A decimal number filling the text; 0 otherwise.
double FloatOr0(const std::string& S) {
  const std::string t = Trimmed(S);
  if (t.empty()) return 0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // Text left over after the number makes the whole field 0: "12pt" is 0, not 12.
  return *end == 0 ? v : 0;
}

// A font size or line width as read: no number is 0, and a size beyond any page's is held at the
// largest.
double SizeOr0(const std::string& S) { return BoundedNumber(FloatOr0(S), 1000, 0); }

// clDefault is written as an empty text, which TextColor turns back into clDefault, so "not set"
// survives writing and reading.
std::string ColorText(TColor C) { return C == clDefault ? std::string() : ColorToString(C); }

TColor TextColor(const std::string& S) { return S.empty() ? clDefault : StringToColor(S); }

}  // namespace

// Any number other than 0, 2 and 4 gives a solid line, negative ones included.
TPenStyle DecorateToPenStyle(int32_t Decorate) {
  if (Decorate == 0) return psClear;
  if (Decorate == 2 || Decorate == 4) return psDot;
  return psSolid;
}

// ---------------------------------------------------------------------------------------------
// Objects and values

void TViewInfo::CreateObjects() {
  FFont = New<TFont>();
  FOldFont = New<TFont>();
}

void TViewInfo::DestroyObjects() {
  FreeAndNil(FFont);
  FreeAndNil(FOldFont);
}

void TViewInfo::Clear() {
  TDataItem::Clear();
  // Black and white rather than clDefault: a cleared view info is a complete look, not an unset
  // one.
  TakeValues({1, DefaultViewFontName, static_cast<double>(DefaultViewFontSize), feNormal, 0, 0, clBlack, clWhite,
              clBlack});
}

RViewInfo TViewInfo::Values() const {
  // The values are matched by position, so this list and the one in Clear must follow the order of
  // RViewInfo's members.
  return {FStatus, FFontName, FFontSize, FFontStyleEx, FDecorate, FLineWidth, FTextColor, FBackColor, FDecorateColor};
}

void TViewInfo::TakeValues(const RViewInfo& Rec) {
  FStatus = Rec.Status;
  FFontName = Rec.FontName;
  FFontSize = Rec.FontSize;
  FFontStyleEx = Rec.FontStyleEx;
  FDecorate = Rec.Decorate;
  FLineWidth = Rec.LineWidth;
  FTextColor = Rec.TextColor;
  FBackColor = Rec.BackColor;
  FDecorateColor = Rec.DecorateColor;
}

void TViewInfo::AssignData(TDataItem* Source) {
  TDataItem::AssignData(Source);
  // A source of another class leaves the values alone.
  if (auto* v = dynamic_cast<TViewInfo*>(Source)) TakeValues(v->Values());
}

template <class T>
void TViewInfo::SetValue(T& Field, const T& Value, int32_t ValueNo) {
  // Setting the same value notifies nobody. Otherwise Changing still finds the old value in the
  // field and Changed the new one.
  if (Field == Value) return;
  Changing(ValueNo);
  Field = Value;
  Changed(ValueNo);
}

void TViewInfo::SetStatus(int32_t Value) { SetValue(FStatus, Value, vnStatus); }
void TViewInfo::SetFontName(const std::string& Value) { SetValue(FFontName, Value, vnFontName); }
void TViewInfo::SetFontSize(double Value) { SetValue(FFontSize, Value, vnFontSize); }
void TViewInfo::SetFontStyleEx(TFontStyleEx Value) { SetValue(FFontStyleEx, Value, vnFontStyleEx); }
void TViewInfo::SetTextColor(TColor Value) { SetValue(FTextColor, Value, vnTextColor); }
void TViewInfo::SetBackColor(TColor Value) { SetValue(FBackColor, Value, vnBackColor); }
void TViewInfo::SetDecorate(int32_t Value) { SetValue(FDecorate, Value, vnDecorate); }
void TViewInfo::SetDecorateColor(TColor Value) { SetValue(FDecorateColor, Value, vnDecorateColor); }
void TViewInfo::SetLineWidth(double Value) { SetValue(FLineWidth, Value, vnLineWidth); }

TColor TViewInfo::GetColor(int32_t ColorNo) const {
  switch (ColorNo) {
    case 0: return FTextColor;
    case 1: return FBackColor;
    case 2: return FDecorateColor;
    default: return 0;
  }
}

void TViewInfo::SetColor(int32_t ColorNo, TColor Color) {
  // Goes through the setters, so a colour set by number is notified like any other; an unknown
  // number is ignored.
  switch (ColorNo) {
    case 0: SetTextColor(Color); break;
    case 1: SetBackColor(Color); break;
    case 2: SetDecorateColor(Color); break;
    default: break;
  }
}

TFontStyles TViewInfo::GetFontStyles() const { return FontStyleExToFontStyles(FFontStyleEx); }

void TViewInfo::SetFontStyles(TFontStyles Styles) { FFontStyleEx = FontStylesToFontStyleEx(Styles); }

TFont* TViewInfo::GetFont() {
  // One font object serves every call and is freed by DestroyObjects. The next call overwrites it,
  // so a caller must neither free it nor count on it keeping an earlier look.
  FFont->SetName(FFontName);
  SetFontPointSize(FFont, FFontSize);
  FFont->SetStyle(GetFontStyles());
  FFont->SetColor(FTextColor);
  return FFont;
}

// ---------------------------------------------------------------------------------------------
// Text forms

std::string TViewInfo::FieldsText(bool Quoted) const {
  std::string style;
  FontStyleExToStr(FFontStyleEx, style);
  TStringList fields;
  fields.Add(std::to_string(FStatus));
  fields.Add(FFontName);
  // Size 0 is "0" in the quoted form and blank in the other; SizeOr0 reads both as 0.
  fields.Add(!Quoted && FFontSize == 0 ? std::string() : FloatText(FFontSize));
  fields.Add(style);
  // A negative decoration is left blank, which ReadFields turns back into -1.
  fields.Add(FDecorate < 0 ? std::string() : std::to_string(FDecorate));
  fields.Add(FLineWidth > 0 ? FloatText(FLineWidth) : std::string());
  fields.Add(ColorText(FTextColor));
  fields.Add(ColorText(FBackColor));
  fields.Add(ColorText(FDecorateColor));
  // The other form joins the fields with bare commas, and SetNoQuoteText splits at each comma it
  // finds.
  if (Quoted) return fields.GetCommaText();
  std::string s;
  for (int32_t i = 0; i < fields.GetCount(); ++i) s += (i ? "," : "") + fields[i];
  return s;
}

void TViewInfo::ReadFields(const TStrings& Fields, bool Quoted) {
  // Fields missing at the end keep the values from Clear, while a blank field is read as such: a
  // text of two fields has a black text colour, a blank seventh field gives clDefault.
  Clear();
  const int32_t n = Fields.GetCount();
  if (n > 0) FStatus = IntOr(Fields[0], 0);
  if (n > 1) FFontName = Fields[1];
  if (n > 2) FFontSize = SizeOr0(Fields[2]);
  if (n > 3) FFontStyleEx = StrToFontStyleEx(Fields[3]);
  // A blank is -1 in both forms. Text that is no number, such as "abc", gives 0 in the quoted form
  // and -1 in the other.
  if (n > 4) FDecorate = Quoted && !Fields[4].empty() ? IntOr(Fields[4], 0) : IntOr(Fields[4], -1);
  if (n > 5) FLineWidth = SizeOr0(Fields[5]);
  if (n > 6) FTextColor = TextColor(Fields[6]);
  if (n > 7) FBackColor = TextColor(Fields[7]);
  if (n > 8) FDecorateColor = TextColor(Fields[8]);
}

std::string TViewInfo::GetText() { return FieldsText(true); }

// Tests a text without storing anything. ReadFields replaces most bad fields with a fallback, so
// damage has to be found here, before reading.
bool TViewInfo::Readable(const std::string& S) {
  // Control bytes are no part of any field (a font name included): the text is damaged.
  const auto control = [](char C) { return (static_cast<unsigned char>(C) < 0x20 && C != '\t') || C == 0x7F; };
  if (std::any_of(S.begin(), S.end(), control)) return false;
  TStringList fields;
  fields.SetCommaText(S);
  // A whole number reads the same whatever the default for no number.
  const auto integer = [](const std::string& F) { return Trimmed(F).empty() || IntOr(F, 0) == IntOr(F, 1); };
  const auto number = [](const std::string& F) {
    const std::string t = Trimmed(F);
    char* end = nullptr;
    if (t.empty()) return true;
    std::strtod(t.c_str(), &end);
    return *end == 0;
  };
  // StringToColor reports a bad colour by throwing, which is turned into an answer here.
  const auto color = [](const std::string& F) {
    if (F.empty()) return true;
    try {
      StringToColor(F);
      return true;
    } catch (const EConvertError&) {
      return false;
    }
  };
  // The tests follow the field order of ReadFields. The font name and fields past the ninth pass
  // unchecked; a style that is not empty but reads as feDefault counts as unreadable.
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    const std::string& f = fields[i];
    const bool ok = i == 0 || i == 4   ? integer(f)
                    : i == 2 || i == 5 ? number(f)
                    : i == 3           ? f.empty() || StrToFontStyleEx(f) != feDefault
                    : i >= 6 && i <= 8 ? color(f)
                                       : true;
    if (!ok) return false;
  }
  return true;
}

void TViewInfo::ReadText(const std::string& S) {
  // An empty text keeps the present values instead of resetting them.
  if (S.empty()) return;
  TStringList fields;
  fields.SetCommaText(S);
  ReadFields(fields, true);
}

std::string TViewInfo::GetNoQuoteText() { return FieldsText(false); }

void TViewInfo::SetNoQuoteText(const std::string& S) {
  if (S.empty()) return;
  TStringList fields;
  // Splits at each comma and keeps empty fields, so "1," gives "1" and a blank; the last piece has
  // no comma after it and ends the loop.
  for (size_t start = 0;;) {
    const size_t comma = S.find(',', start);
    fields.Add(S.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // A bad colour makes ReadFields throw after Clear and the earlier fields have taken effect, so
  // EndSeting has to run on that path too.
  BeginSeting();
  try {
    ReadFields(fields, false);
  } catch (...) {
    EndSeting();
    throw;
  }
  EndSeting();
}

// ---------------------------------------------------------------------------------------------
// Defaults and merging

void TViewInfo::ReflectDefault(const RViewInfo& Rec) {
  // TakeValues replaces all nine fields; Clear is needed for the base class's clearing, which
  // TakeValues does not do.
  Clear();
  TakeValues(Rec);
}

bool TViewInfo::EqualDefault(const RViewInfo& Rec) const {
  return FStatus == Rec.Status && FFontName == Rec.FontName && FFontSize == Rec.FontSize &&
         FFontStyleEx == Rec.FontStyleEx && FDecorate == Rec.Decorate && FLineWidth == Rec.LineWidth &&
         FTextColor == Rec.TextColor && FBackColor == Rec.BackColor && FDecorateColor == Rec.DecorateColor;
}

void TViewInfo::ReflectViewInfo(const TViewInfo* Source) {
  if (!Source) return;
  // Only values that are set in Source are taken over. Zero counts as set for status, decoration
  // and line width but not for the font size: a source with size 0 and decoration 0 keeps the size
  // here and removes the decoration.
  if (Source->FStatus >= 0) FStatus = Source->FStatus;
  if (!Source->FFontName.empty()) FFontName = Source->FFontName;
  if (Source->FFontSize > 0) FFontSize = Source->FFontSize;
  if (Source->FFontStyleEx != feDefault) FFontStyleEx = Source->FFontStyleEx;
  if (Source->FDecorate >= 0) FDecorate = Source->FDecorate;
  if (Source->FLineWidth >= 0) FLineWidth = Source->FLineWidth;
  if (Source->FTextColor != clDefault) FTextColor = Source->FTextColor;
  if (Source->FBackColor != clDefault) FBackColor = Source->FBackColor;
  if (Source->FDecorateColor != clDefault) FDecorateColor = Source->FDecorateColor;
}

bool TViewInfo::EqualViewInfo(const TViewInfo* A, const TViewInfo* B) {
  // Two missing view infos are equal; a missing one never equals an existing one.
  if (!A || !B) return !A && !B;
  return A->EqualDefault(B->Values());
}

// ---------------------------------------------------------------------------------------------
// Canvas

void TViewInfo::ReflectViewInfoToCanvas(TCanvas* Canvas, double Ratio, bool Printing, bool PaperVisible,
                                        bool Transparent, int32_t FontAngle, bool PaperVisibleIsMm,
                                        bool UseStandard) {
  if (!Canvas) return;
  TFont& font = Canvas->Font;
  // Without AppFont there is no standard look to fall back on, and unset values leave the canvas
  // font as it is.
  const bool standard = UseStandard && AppFont;
  if (!FFontName.empty()) font.SetName(FFontName);
  else if (standard) font.SetName(AppFont->GetName());
  // Only a size set here is scaled: a size the view info leaves alone is the canvas's own, which
  // is already at the view's scale, and scaling it again would scale it twice.
  const bool sized = FFontSize > 0 || standard;
  if (FFontSize > 0) SetFontPointSize(&font, FFontSize);
  else if (standard) font.SetSize(AppFont->GetSize());
  if (FFontStyleEx != feDefault) font.SetStyle(GetFontStyles());
  else if (standard) font.SetStyle(AppFont->GetStyle());
  if (FTextColor != clDefault) font.SetColor(FTextColor);
  else if (standard) font.SetColor(AppFont->GetColor());
  // At ratio 1.5 a height of -16 becomes -24. A result that rounds to 0, as -1 does at 0.4, is
  // held at -1. The exact height is an argument of SetHeight, so it is read before the font
  // changes.
  if (sized && Ratio != 1) {
    const int32_t h = RoundEven(font.GetHeight() * Ratio);
    font.SetHeight(h >= 0 ? -1 : h, font.GetExactHeight() * Ratio);
  }
  if (FontAngle > 0) SetFontAngle(&font, FontAngle, true);
  Canvas->Brush.Style = Transparent ? bsClear : bsSolid;
  if (FBackColor != clDefault) Canvas->Brush.Color = FBackColor;
  ReflectPenStyleToCanvas(Canvas, Ratio, Printing, PaperVisible, PaperVisibleIsMm);
}

void TViewInfo::ReflectPenStyleToCanvas(TCanvas* Canvas, double Ratio, bool Printing, bool PaperVisible,
                                        bool PaperVisibleIsMm) {
  // With no decoration, or none set, the pen keeps what the canvas had.
  if (!Canvas || FDecorate <= 0) return;
  Canvas->Pen.Style = DecorateToPenStyle(FDecorate);
  Canvas->Pen.Width = RealLineWidth(Ratio, Printing, PaperVisible, PaperVisibleIsMm);
  if (FDecorateColor != clDefault) Canvas->Pen.Color = FDecorateColor;
}

int32_t TViewInfo::RealLineWidth(double Ratio, bool Printing, bool PaperVisible, bool PaperVisibleIsMm) const {
  const double w = FLineWidth;
  // Double lines are drawn with width 1 whatever the line width says.
  if (w <= 0 || IsDoubleLine()) return 1;
  int32_t width;
  // In millimetres, a visible paper goes through dots per inch: 0.5 mm at 600 dpi is 11.8, so 12
  // dots, with Ratio left out when printing. On a 96 dpi screen 1 mm at ratio 2 is 7.56, so 8.
  // Without a visible paper the number is only scaled by Ratio.
  if (PaperVisibleIsMm) {
    if (PaperVisible && Printing) width = RoundEven(PrinterDpi * w / 25.4);
    else if (PaperVisible) width = RoundEven(ScreenDpi * w / 25.4 * Ratio);
    else width = RoundEven(w * Ratio);
  } else {
    // Here the width counts in pixels: printing converts the rounded number to printer dots and
    // ignores Ratio, the screen only scales it.
    width = Printing ? PixelsToPrinterDots(RoundEven(w)) : RoundEven(w * Ratio);
  }
  // A thin line at a small ratio can round to 0; it is kept at 1 so that the result is at least
  // one dot.
  return width < 1 ? 1 : width;
}
