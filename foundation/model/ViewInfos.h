// How one displayed value looks: shown and printed or not, its font, its decoration line and its
// colours; stored as nine comma-separated fields, quoted in option and style files and unquoted
// inside book lines, and applied to a canvas for the screen or the printer.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/model/DataLists.h"
#include "foundation/drawing/Fonts.h"
#include "platform/painting/Graphics.h"

// The nine values of a view info, in their stored order.
struct RViewInfo {
  int32_t Status;
  std::string FontName;
  double FontSize;
  TFontStyleEx FontStyleEx;
  int32_t Decorate;
  double LineWidth;
  TColor TextColor;
  TColor BackColor;
  TColor DecorateColor;
};

// The font a cleared view info takes.
extern std::string DefaultViewFontName;
extern int32_t DefaultViewFontSize;

// 0: clear; 2 and 4: dotted; any other value solid.
TPenStyle DecorateToPenStyle(int32_t Decorate);

class TViewInfo : public TDataItem {
public:
  using TDataItem::TDataItem;

  int32_t GetStatus() const { return FStatus; }
  void SetStatus(int32_t Value);
  const std::string& GetFontName() const { return FFontName; }
  void SetFontName(const std::string& Value);
  double GetFontSize() const { return FFontSize; }
  void SetFontSize(double Value);
  TFontStyleEx GetFontStyleEx() const { return FFontStyleEx; }
  void SetFontStyleEx(TFontStyleEx Value);
  int32_t GetDecorate() const { return FDecorate; }
  void SetDecorate(int32_t Value);
  double GetLineWidth() const { return FLineWidth; }
  void SetLineWidth(double Value);
  TColor GetTextColor() const { return FTextColor; }
  void SetTextColor(TColor Value);
  TColor GetBackColor() const { return FBackColor; }
  void SetBackColor(TColor Value);
  TColor GetDecorateColor() const { return FDecorateColor; }
  void SetDecorateColor(TColor Value);
  // 0 text, 1 background, 2 decoration colour.
  TColor GetColor(int32_t ColorNo) const;
  void SetColor(int32_t ColorNo, TColor Color);

  TFontStyles GetFontStyles() const;
  // Stores the style without notification.
  void SetFontStyles(TFontStyles Styles);
  // The font built from the values; owned by the view info.
  TFont* GetFont();
  TFont* OldFont() const { return FOldFont; }

  std::string GetText() override;
  // Whether every field of the comma text S reads as what it is: numbers as numbers, the font
  // style as one of its names, colours as colour names or numbers (an empty field is unset); a
  // text holding control bytes reads as nothing.
  static bool Readable(const std::string& S);
  std::string GetNoQuoteText();
  void SetNoQuoteText(const std::string& S);
  void Clear() override;

  bool IsDoubleLine() const { return FDecorate == 3 || FDecorate == 4; }
  bool CanView() const { return FStatus == 1 || FStatus == 2; }
  bool CanPrint() const { return FStatus == 1; }
  bool CanDraw(bool Printing) const { return CanPrint() || (!Printing && CanView()); }

  void ReflectDefault(const RViewInfo& Rec);
  bool EqualDefault(const RViewInfo& Rec) const;
  // Takes every value that is set in Source, without notification.
  void ReflectViewInfo(const TViewInfo* Source);
  // True when both are null or all nine values are equal.
  static bool EqualViewInfo(const TViewInfo* A, const TViewInfo* B);

  // Puts the values that are set (with UseStandard, the user-interface font's in place of unset
  // font values) on Canvas; the font height it sets is scaled by Ratio, a height it leaves alone
  // is taken to be at Ratio already.
  void ReflectViewInfoToCanvas(TCanvas* Canvas, double Ratio, bool Printing, bool PaperVisible, bool Transparent,
                               int32_t FontAngle, bool PaperVisibleIsMm, bool UseStandard);
  void ReflectPenStyleToCanvas(TCanvas* Canvas, double Ratio, bool Printing, bool PaperVisible,
                               bool PaperVisibleIsMm);
  // The decoration's width in device pixels, at least 1.
  int32_t RealLineWidth(double Ratio, bool Printing, bool PaperVisible, bool PaperVisibleIsMm) const;

protected:
  void CreateObjects() override;
  void DestroyObjects() override;
  void AssignData(TDataItem* Source) override;
  void ReadText(const std::string& S) override;

private:
  RViewInfo Values() const;
  void TakeValues(const RViewInfo& Rec);
  std::string FieldsText(bool Quoted) const;
  void ReadFields(const TStrings& Fields, bool Quoted);
  template <class T>
  void SetValue(T& Field, const T& Value, int32_t ValueNo);

  int32_t FStatus = 1;
  TFont* FFont = nullptr;
  std::string FFontName;
  double FFontSize = 0;
  TFontStyleEx FFontStyleEx = feNormal;
  int32_t FDecorate = 0;
  double FLineWidth = 0;
  TColor FTextColor = clBlack;
  TColor FBackColor = clWhite;
  TColor FDecorateColor = clBlack;
  TFont* FOldFont = nullptr;
};
