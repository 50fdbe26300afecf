// The user-interface font, the font styles of displayed values, font sizes in fractional points,
// the font list, rotated fonts for vertical writing and the character-width cache.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/Classes.h"
#include "platform/painting/Graphics.h"

enum TFontStyleEx : uint8_t { feDefault = 0, feNormal = 1, feBold = 2, feItalic = 3, feBoldItalic = 4 };

// The user-interface font: made by CreateAppFont at start-up and freed by FreeAppFont.
extern TFont* AppFont;
// One width in pixels per UTF-16 character code; 0 = not measured. Valid only for the font the
// widths were measured with: whoever changes that font clears the cache.
extern uint16_t CharWidthCache[65536];

// Makes AppFont when it does not exist: "メイリオ" when the screen has it, else "Ms UI Gothic",
// 9 points, black, no style; the application's own font follows it.
void CreateAppFont();
void FreeAppFont();

// "Normal", "Bold", "Italic", "BoldItalic"; "" for feDefault and any other value.
void FontStyleExToStr(TFontStyleEx Style, std::string& Text);
// The four words in any letter case; anything else is feDefault.
TFontStyleEx StrToFontStyleEx(const std::string& Text);
TFontStyles FontStyleExToFontStyles(TFontStyleEx Style);
// {bold}, {italic} and {bold, italic} give their value; every other set gives feNormal.
TFontStyleEx FontStylesToFontStyleEx(TFontStyles Styles);

// Size 0 sets 9 points; a whole size sets the point size; a fraction sets the height to
// -Size * PixelsPerInch / 72, rounded.
void SetFontPointSize(TFont* Font, double Size);

// Replaces List's lines with the installed face names passing the filters (code 0: any).
// TrueType 1: not outline fonts, 2: outline fonts. Pitch 1: fixed, 2: variable. Vertical 1: only
// "@" faces, 2: none of them. Any other code lets nothing pass. Sorted drops duplicates.
void GetFontNames(TStrings* List, uint8_t TrueType, uint8_t Pitch, uint8_t Vertical, bool Sorted);

// Rotates Font by Angle degrees; at 270 with UseVerticalFace it takes the "@" face of its name
// when the screen has it.
void SetFontAngle(TFont* Font, int32_t Angle, bool UseVerticalFace);

// Width of one character in pixels, at least 2; measured widths are stored in the cache, which is
// read only with UseCache.
int32_t GetCharWidth(TCanvas* Canvas, uint16_t Code, bool UseCache);
// The character at the 1-based byte position Pos: its byte length and width (TabWidth for a tab).
void MeasureCharAt(TCanvas* Canvas, const std::string& Text, int32_t Pos, int32_t& CharLen, int32_t& Width,
                   bool UseCache, int32_t TabWidth);
void ClearCharWidthCache();
