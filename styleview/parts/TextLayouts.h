// Text parts: one text in the part's rectangle, across or in vertical writing, its font height
// fitted to the rectangle; and the date part, which shows one item of a date (the whole date,
// year, month, weekday, holiday, old calendar, rokuyo, solar term, eto, zodiac, sunrise or
// sunset), optionally inside a caption, coloured by the kind of day.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/calendar/Dates.h"
#include "styleview/layout/Layouts.h"
#include "styleview/options/TextOptions.h"

class TLayoutText : public TLayout {
public:
  // A part with settings of OptionClass (text settings when none is given).
  TLayoutText(TLayoutOptionClass OptionClass, TDataList* List);

  // The settings as text settings; null when the part was made with another class.
  TTextOption* GetOption() const { return dynamic_cast<TTextOption*>(FOption); }
  int32_t GetFontHeight() const { return FFontHeight; }

  // Fits the font height: the extent across the lines, lowered one unit at a time until the text
  // as one line fits along them (down to 1).
  void Realign() override;
  void Draw(const TRect& DirtyRect) override;
  // The text to draw: the caption.
  virtual void GetDrawText(std::string& Text);
  // The colour to draw the text with, given the font's: unchanged.
  virtual TColor GetDrawTextColor(TColor Color);

protected:
  int32_t FFontHeight = 0;

private:
  // Text (its line breaks made) and the canvas font it is drawn with: the display value's font at
  // the fitted or zoomed height, in the day's colour, lowered until the text fits its part along
  // its lines (unless it wraps).
  void PutDrawFont(std::string& Text);
  // Where Text in the canvas font lies in the part, as its alignments place it.
  TRect TextBox(const std::string& Text) const;
  // Lowers the canvas font while Text runs into the smaller text of a horizontal part that this
  // part overlaps; Text and the font as PutDrawFont leaves them.
  void GiveWay(std::string& Text);
};

class TLayoutDate : public TLayoutText {
public:
  TLayoutDate(TLayoutOptionClass OptionClass, TDataList* List);

  TDateOption* GetOption() const { return dynamic_cast<TDateOption*>(FOption); }
  const RDate& GetDate() const { return FDate; }
  // Takes Date moved by the settings' years, months and days; repaints when the text or its
  // colour changed.
  void SetDate(const RDate& Date);

  // The date text by kind and style; inside the caption in place of every "%%" when there is one.
  void GetDrawText(std::string& Text) override;
  // The holiday, Sunday or Saturday colour where the day is one and the value is shown.
  TColor GetDrawTextColor(TColor Color) override;

protected:
  RDate FDate;
};

// The text of one date item by kind (1 whole date ... 15 sunset; empty for other kinds).
std::string DateKindText(int32_t Kind, int32_t Style, const RDate& Date);
