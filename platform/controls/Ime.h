// The input method of a window: whether it takes input-method text, and the composition shown
// while the user composes.
#pragma once

#include <QPointer>
#include <string>

#include "platform/painting/Graphics.h"
#include "platform/painting/Types.h"

class QWidget;

// How a control sets the input method when it gets the focus: open (takes composed text), closed
// (plain keys only) or left as it is.
enum TImeMode { imClose, imOpen, imDontCare };

// Switches the input method of Window on or off. A missing window does nothing.
void SetImeOpenStatus(QWidget* Window, bool Open);
// Whether the input method of Window is on; false for a missing window.
bool GetImeOpenStatus(QWidget* Window);

// The text being composed, shown in a box over Window from a point, in a font of its own. A font
// turned by 270 degrees (vertical writing) runs the text downward in a column that ends at the
// point: the point is the column's top-right corner.
class TImeComposition {
public:
  explicit TImeComposition(QWidget* Window);
  ~TImeComposition();
  TImeComposition(const TImeComposition&) = delete;
  TImeComposition& operator=(const TImeComposition&) = delete;

  TPoint GetPos() const { return FPos; }
  void SetPos(TPoint Pos);
  const TFont& GetFont() const { return FFont; }
  void SetFont(const TFont& Font);
  // Code page 932; empty hides the box.
  const std::string& GetText() const { return FText; }
  void SetText(const std::string& Text);
  bool Vertical() const { return FFont.GetEscapement() == 2700; }
  // Where the composition starts, as the input method places its candidate list by it (window
  // coordinates): a caret across the line at the point.
  TRect CursorRect() const;
  // The box in window coordinates; empty while nothing is composed.
  TRect BoxRect() const;

private:
  void Place();
  int32_t CellHeight() const;

  QWidget* FWindow;
  QPointer<QWidget> FBox;
  TPoint FPos;
  TFont FFont;
  std::string FText;
};
