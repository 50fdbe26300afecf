// Colour values, the system palette and the colour texts of the settings files.
#include <array>
#include <cctype>
#include <cstdio>

#include <QColor>

#include "platform/painting/Graphics.h"
#include "platform/system/SysUtils.h"

namespace {

// Colours of the system palette by index (clSystemColor | index), as $00BBGGRR.
constexpr std::array<TColor, 31> SystemPalette = {
    0xC8C8C8,  // scroll bar
    0x000000,  // desktop
    0xD1B499,  // active caption
    0xDBCDBF,  // inactive caption
    0xF0F0F0,  // menu
    0xFFFFFF,  // window
    0x646464,  // window frame
    0x000000,  // menu text
    0x000000,  // window text
    0x000000,  // caption text
    0xB4B4B4,  // active border
    0xFCF7F4,  // inactive border
    0xABABAB,  // application work space
    0xD77800,  // highlight
    0xFFFFFF,  // highlight text
    0xF0F0F0,  // button face
    0xA0A0A0,  // button shadow
    0x6D6D6D,  // grey text
    0x000000,  // button text
    0x000000,  // inactive caption text
    0xFFFFFF,  // button highlight
    0x696969,  // 3-D dark shadow
    0xE3E3E3,  // 3-D light
    0x000000,  // tooltip text
    0xE1FFFF,  // tooltip background
    0xB5B5B5,  // (unused)
    0xCC6600,  // hot light
    0xEAD1B9,  // gradient of the active caption
    0xF2E4D7,  // gradient of the inactive caption
    0xFF9933,  // menu highlight
    0xF0F0F0,  // menu bar
};

struct TColorName {
  TColor Color;
  const char* Name;
};

// The names the settings files use, in the order a value takes its name.
constexpr TColorName ColorNames[] = {
    {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
    {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
    {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
    {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"},
    {clMedGray, "clMedGray"}, {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"}, {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"}, {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"}, {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"}, {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"}, {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"}, {clMenuText, "clMenuText"}, {clNone, "clNone"},
    {clScrollBar, "clScrollBar"}, {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"}, {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"},
};

bool SameAscii(const std::string& A, const char* B) {
  size_t i = 0;
  for (; i < A.size() && B[i]; ++i) {
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i]))) return false;
  }
  return i == A.size() && B[i] == 0;
}

// An integer in decimal or hexadecimal ("$" or "0x") form, optionally signed, nothing else.
// Hexadecimal values fill all 32 bits ($FF000005 is a system colour); decimal ones are signed.
bool ParseInteger(const std::string& S, int64_t& Value) {
  if (S.empty() || static_cast<unsigned char>(S[0]) <= ' ') return false;  // no leading blanks here
  int64_t v = 0;
  if (!TryStrToInt64(S, v)) return false;
  const bool neg = S[0] == '-';
  const size_t p = (S[0] == '-' || S[0] == '+') ? 1 : 0;
  const bool hex = S.compare(p, 1, "$") == 0 || S.compare(p, 2, "0x") == 0 || S.compare(p, 2, "0X") == 0;
  if (!hex) {
    if (v < INT32_MIN || v > INT32_MAX) return false;
    Value = v;
    return true;
  }
  const uint64_t magnitude = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  if (magnitude > 0xFFFFFFFFull) return false;
  const int64_t s = static_cast<int32_t>(static_cast<uint32_t>(magnitude));
  Value = neg ? -s : s;
  return true;
}

}  // namespace

QColor ToQColor(TColor Color) {
  const TColor c = ColorToRGB(Color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor ColorToRGB(TColor Color) {
  if (Color < 0) {
    const uint32_t index = static_cast<uint32_t>(Color) & 0xFF;
    return index < SystemPalette.size() ? SystemPalette[index] : clBlack;
  }
  return Color & 0xFFFFFF;
}

std::string ColorToString(TColor Color) {
  for (const TColorName& n : ColorNames) {
    if (n.Color == Color) return n.Name;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "$%08X", static_cast<uint32_t>(Color));
  return buf;
}

TColor StringToColor(const std::string& S) {
  for (const TColorName& n : ColorNames) {
    if (SameAscii(S, n.Name)) return n.Color;
  }
  int64_t v = 0;
  if (!ParseInteger(S, v)) throw EConvertError("'" + S + "' は整数値ではありません");
  return static_cast<TColor>(v);
}
