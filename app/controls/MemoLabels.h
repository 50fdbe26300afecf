// A multi-line label for Japanese text: word wrap with hanging punctuation, vertical writing,
// margins, line spacing, indented continuation lines, smoothed text, a frame and automatic sizing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/system/Classes.h"
#include "platform/controls/Controls.h"
#include "foundation/text/KivoTypes.h"

class TMemoLabel : public TGraphicControl {
public:
  explicit TMemoLabel(TControl* AOwner);
  ~TMemoLabel() override;

  // All lines joined by line breaks; setting a different text replaces the lines.
  std::string GetCaption() const;
  void SetCaption(const std::string& Value);
  TStringList* GetCaptions() const { return FCaptions; }
  void SetCaptions(const TStrings& Value);
  void Clear();
  TPoint GetNeedSize() const { return FNeedSize; }

  bool GetVertical() const { return FVertical; }
  void SetVertical(bool Value);
  bool GetWordrap() const { return FWordrap; }
  void SetWordrap(bool Value);
  int32_t GetLineSpace() const { return FLineSpace; }
  void SetLineSpace(int32_t Value);
  int32_t GetDefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(int32_t Value);
  int32_t GetLeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(int32_t Value);
  int32_t GetRightMargin() const { return FRightMargin; }
  void SetRightMargin(int32_t Value);
  int32_t GetTopMargin() const { return FTopMargin; }
  void SetTopMargin(int32_t Value);
  int32_t GetBottomMargin() const { return FBottomMargin; }
  void SetBottomMargin(int32_t Value);
  int32_t GetFrameShape() const { return FFrameShape; }
  void SetFrameShape(int32_t Value);
  int32_t GetRoundWidth() const { return FRoundWidth; }
  void SetRoundWidth(int32_t Value);
  bool GetTailHang() const { return FTailHang; }
  void SetTailHang(bool Value);
  const std::string& GetHangStr() const { return FHangStr; }
  void SetHangStr(const std::string& Value);
  int32_t GetIndentCount() const { return FIndentCount; }
  void SetIndentCount(int32_t Value);
  int32_t GetAntiArius() const { return FAntiArius; }
  void SetAntiArius(int32_t Value);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  // The frame pen; call PenChanged after changing it.
  TPen Pen;
  void PenChanged() { Invalidate(); }

  void SetVisible(bool Value) override;
  void SetParent(TWinControl* AParent) override;
  // Layout and painting wait while updates are pending.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // The line lengths of the last layout or painting.
  const TIntegers& Columns() const { return FColumns; }

protected:
  void Paint() override;
  void Resize() override;
  void FontChanged() override;

private:
  void TextChanged();
  void AdjustLayout(bool FromResize);
  void RunTextEngine(const TRect& R, bool Transparent, bool Marks, bool MeasureOnly);
  std::string ShownText() const;
  template <class T>
  void Store(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    AdjustLayout(false);
    Invalidate();
  }

  TIntegers FColumns;
  bool FVertical = false;
  bool FWordrap = true;
  int32_t FLineSpace = 6;
  int32_t FUpdateCount = 0;
  int32_t FFrameShape = 2;
  int32_t FRoundWidth = 8;
  TStringList* FCaptions;
  std::string FHangStr;
  int32_t FTopMargin = 4;
  int32_t FLeftMargin = 4;
  int32_t FRightMargin = 4;
  int32_t FBottomMargin = 4;
  bool FTailHang = false;
  int32_t FIndentCount = 0;
  int32_t FAntiArius = 1;
  bool FTransparent = false;
  bool FResizing = false;
  bool FAdjusting = false;
  int32_t FDefaultWidth = 0;
  TPoint FNeedSize;
  bool FAutoSize = false;
  TColor FColor = clInfoBk;
};

// The label's text with every two-character "\n" (outside double-byte characters) turned into a
// line break.
std::string ExpandLineBreakMarks(const std::string& Text);
