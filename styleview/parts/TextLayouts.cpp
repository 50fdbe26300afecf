#include "styleview/parts/TextLayouts.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "foundation/calendar/DateStrs.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/calendar/Holidays.h"
#include "foundation/drawing/Screens.h"
#include "foundation/text/Strs.h"
#include "styleview/layout/LayoutViews.h"

// ---------------------------------------------------------------------------------------------
// TLayoutText

TLayoutText::TLayoutText(TLayoutOptionClass OptionClass, TDataList* List)
    : TLayout(OptionClassOr<TTextOption>(OptionClass), List) {}

void TLayoutText::GetDrawText(std::string& Text) {
  TTextOption* o = GetOption();
  Text = o ? o->GetCaption() : std::string();
}

TColor TLayoutText::GetDrawTextColor(TColor Color) { return Color; }

void TLayoutText::Realign() {
  TLayout::Realign();
  TTextOption* o = GetOption();
  if (!o || !FCanvas) return;
  FFontHeight = o->GetVertical() ? FRect.Width() : FRect.Height();
  TFont& font = FCanvas->Font;
  font.Assign(*o->GetViewInfoView()->GetFont());
  font.SetHeight(FFontHeight);
  std::string text;
  GetDrawText(text);
  const int32_t available = o->GetVertical() ? FRect.Height() : FRect.Width();
  const int32_t reserve = font.GetStyle().Contains(fsItalic) ? FFontHeight / 4 : 0;
  int32_t height = FFontHeight;
  while (FCanvas->TextWidth(text) + reserve > available && std::abs(height) > 1) {
    height = std::abs(height) < 2 ? 1 : std::abs(height) - 1;
    font.SetHeight(height);
  }
  FFontHeight = height;
}

namespace {

// Lowers the canvas font a pixel at a time while Too answers true (down to 1), keeping the sign
// of its height: a character's height (below 0) or its cell's.
void LowerFontWhile(TFont& Font, const std::function<bool()>& Too) {
  const int32_t sign = Font.GetHeight() < 0 ? -1 : 1;
  int32_t height = std::abs(Font.GetHeight());
  while (height > 1 && Too()) Font.SetHeight(sign * --height);
}

}  // namespace

void TLayoutText::PutDrawFont(std::string& Text) {
  TTextOption* o = GetOption();
  GetDrawText(Text);
  Text = UnescapeLineBreaks(Text);
  const TLayoutList* list = OwnerList();
  // A size of the option's own is in screen pixels, drawn at the view's zoom (1 on paper).
  const TLayoutView* view = list ? list->GetView() : nullptr;
  const double ratio = view ? view->GetRatio() : 1.0;
  TFont& font = FCanvas->Font;
  font.Assign(*o->GetViewInfoView()->GetFont());
  if (o->GetFontSizeAuto()) font.SetHeight(FFontHeight);
  else if (ratio != 1) font.SetHeight(std::min(-1, RoundEven(font.GetHeight() * ratio)));
  font.SetColor(GetDrawTextColor(font.GetColor()));
  // On paper narrower than the page was made for, the text shrinks to its part's length.
  if (!o->GetReturn()) FitFontToLength(FCanvas, Text, o->GetVertical() ? FRect.Height() : FRect.Width());
}

TRect TLayoutText::TextBox(const std::string& Text) const {
  const TTextOption* o = GetOption();
  int32_t lines = 1;
  for (std::string::size_type at = Text.find("\r\n"); at != std::string::npos; at = Text.find("\r\n", at + 2)) ++lines;
  const int32_t w = LongestLineWidth(FCanvas, Text);
  const int32_t h = lines * FCanvas->TextHeight("0") + (lines - 1) * RoundEven(o->GetLineSpace());
  auto place = [](int32_t From, int32_t To, int32_t Size, TBoxAlign Align) {
    return Align == baStart ? From : Align == baEnd ? To - Size : From + (To - From - Size) / 2;
  };
  const int32_t left = place(FRect.Left, FRect.Right, w, BoxAlignOf(o->GetLevelAlignment()));
  const int32_t top = place(FRect.Top, FRect.Bottom, h, BoxAlignOf(o->GetVerticalAlignment()));
  return {left, top, left + w, top + h};
}

void TLayoutText::GiveWay(std::string& Text) {
  // The texts of the parts this one overlaps that are drawn smaller; the larger text gives way, so
  // that which of the two is drawn first does not matter.
  std::vector<TRect> smaller;
  const int32_t own = std::abs(FCanvas->Font.GetHeight());
  const TLayoutList* list = OwnerList();
  for (int32_t i = 0; list && i < list->GetCount(); ++i) {
    auto* other = dynamic_cast<TLayoutText*>(list->Layouts(i));
    if (!other || other == this || !other->GetVisible() || !other->GetOption() || other->GetOption()->GetVertical() ||
        !RectsOverlap(other->FRect, FRect))
      continue;
    std::string otherText;
    other->PutDrawFont(otherText);
    if (otherText.empty() || std::abs(FCanvas->Font.GetHeight()) >= own) continue;
    // The two keep a quarter of the smaller text's height between them: side by side they read
    // as two words, not one.
    TRect box = other->TextBox(otherText);
    const int32_t gap = std::max(1, box.Height() / 4);
    box.Left -= gap;
    box.Right += gap;
    smaller.push_back(box);
  }
  PutDrawFont(Text);
  if (smaller.empty()) return;
  LowerFontWhile(FCanvas->Font, [&] {
    const TRect box = TextBox(Text);
    return std::any_of(smaller.begin(), smaller.end(), [&box](const TRect& R) { return RectsOverlap(box, R); });
  });
}

void TLayoutText::Draw(const TRect& DirtyRect) {
  TTextOption* o = GetOption();
  if (!o || !FCanvas) return;
  const TColor back = FOption->GetBackInfo()->GetBackColor();
  if (!o->GetTransparent()) FillRectClipped(FCanvas, FRect, DirtyRect, back);
  std::string text;
  PutDrawFont(text);
  // Parts may overlap by design, a text drawn where another part's is not: where the paper's shape
  // brings two such texts together, the larger gives way.
  if (!o->GetVertical() && !o->GetReturn()) GiveWay(text);
  FCanvas->Brush = {back, o->GetTransparent() ? bsClear : bsSolid};
  const TLayoutList* list = OwnerList();
  const TLayoutView* view = list ? list->GetView() : nullptr;
  const double ratio = view ? view->GetRatio() : 1.0;
  TRect clip;
  IntersectRects(FRect, DirtyRect, clip);
  const TTextSmoothing smooth = list && list->IsPrinting() ? smPlain : SmoothingOf(CheckAntiArius(o->GetAntiArius()));
  const RTextLayout layout{.Vertical = o->GetVertical(),
                           .Angle = o->GetVerticalAngle(),
                           .WordWrap = o->GetReturn(),
                           .Breaking = {.CharSpace = RoundEven(o->GetColumnSpace() * ratio),
                                        .ExpandTabs = true,
                                        .KeepWords = true,
                                        .Hang = true,
                                        .Kinsoku = true,
                                        .Marks = "○",
                                        .DialogueMark = "「"},
                           .HorzAlign = BoxAlignOf(o->GetLevelAlignment()),
                           .VertAlign = BoxAlignOf(o->GetVerticalAlignment()),
                           .LineSpace = RoundEven(o->GetLineSpace() * ratio),
                           .Transparent = o->GetTransparent(),
                           .Smooth = smooth};
  TPoint size;
  DrawTextBox(FCanvas, FRect, clip, text, layout, size);
}

// ---------------------------------------------------------------------------------------------
// TLayoutDate

std::string DateKindText(int32_t Kind, int32_t Style, const RDate& Date) {
  switch (Kind) {
    case 1: return DateToStrStyle(Date, Style);
    case 2: return YearToStr(Date, Style);
    case 3: return MonthToStr(Date, Style);
    case 4: return DayToStr(Date, Style);
    case 5: return DateWeekdayToStr(Date, Style);
    case 6: return WeekNoToStr(Date, Style);
    case 7: return GlobalHoliday ? GlobalHoliday->GetHolidayCaption(Date) : std::string();
    case 9: return KyurekiToStr(Date, Style);
    case 10: return RokuyoToStr(Date, 0);
    case 11: return SolarTermToStr(Date, 0);
    case 12: return EtoToStr(Date, Style);
    case 13: return ZodiacToStr(Date, 0);
    // Private holidays, sunrise and sunset as the calendar items of a day show them.
    case 8: case 14: case 15: return DateItemToStr(Kind, Date);
    default: return std::string();
  }
}

TLayoutDate::TLayoutDate(TLayoutOptionClass OptionClass, TDataList* List)
    : TLayoutText(OptionClassOr<TDateOption>(OptionClass), List), FDate(TodayDate) {}

void TLayoutDate::SetDate(const RDate& Date) {
  TDateOption* o = GetOption();
  if (!o) return;
  const RDate date = IncDateEx(Date, o->GetAddYear(), o->GetAddMonth(), o->GetAddDay());
  if (IsSameDate(date, FDate)) return;
  // The date is always taken, for the colour follows the whole date even where the text shows
  // only its year, month or day.
  std::string oldText, newText;
  GetDrawText(oldText);
  const TColor base = o->GetViewInfoView()->GetTextColor();
  const TColor oldColor = GetDrawTextColor(base);
  FDate = date;
  GetDrawText(newText);
  if (newText != oldText || GetDrawTextColor(base) != oldColor) Invalidate();
}

void TLayoutDate::GetDrawText(std::string& Text) {
  TDateOption* o = GetOption();
  if (!o) {
    Text.clear();
    return;
  }
  const std::string date = DateKindText(o->GetKind(), o->GetStyle(), FDate);
  Text = o->GetCaption().empty() ? date : ReplaceAll(o->GetCaption(), "%%", date);
}

TColor TLayoutDate::GetDrawTextColor(TColor Color) {
  TDateOption* o = GetOption();
  if (!o) return Color;
  return o->GetDayTextColor(FDate, GlobalHoliday && GlobalHoliday->IsHoliday(FDate), Color);
}
