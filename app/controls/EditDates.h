// A date picker drawn as text: an era button, then year, month and day with their units. A field
// is typed in a number edit laid over it and stepped with small triangle buttons under it; the
// year shows as a Western year or in a Japanese era.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/calendar/Dates.h"
#include "platform/controls/ExtCtrls.h"
#include "foundation/text/KivoTypes.h"
#include "platform/controls/Menus.h"
#include "app/controls/NumberEdits.h"

enum TDateKind { dkNone, dkYear, dkMonth, dkDay };

// Displayed eras: 0 the Western year, 1 明治, 2 大正, 3 昭和, 4 平成, 5 令和.
constexpr int32_t GengoCount = 6;
extern const std::array<const char*, GengoCount> GengoNames;

// The displayed era of Date's own era (0 outside the five modern eras).
int32_t GengoOfDate(const RDate& Date);
// The year shown for Date with era Gengo displayed: the Western year, the year within the era,
// or, for a date outside that era, 2 after moving Date's year to the era's second year.
int32_t DisplayedYear(RDate& Date, int32_t Gengo);
// The Western year of a year typed with era Gengo displayed.
int32_t TypedYearToYear(int32_t Year, int32_t Gengo);

// A small filled triangle pointing left or right; it lightens under the mouse and shifts while
// pressed.
class TTriangleButton : public TGraphicControl {
public:
  explicit TTriangleButton(TControl* AOwner);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TDirection GetDirection() const { return FDirection; }
  void SetDirection(TDirection Value);
  bool GetActive() const { return FActive; }
  intptr_t Tag = 0;

  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void SetEnabled(bool Value) override;

protected:
  void Paint() override;

private:
  int32_t FOffset = 0;
  TColor FColor = clWindowText;
  TDirection FDirection = drRight;
  bool FActive = false;
};

class TEditDate : public TGraphicControl {
public:
  explicit TEditDate(TControl* AOwner);
  ~TEditDate() override;

  const RDate& GetDate() const { return FDate; }
  void SetDate(const RDate& Value);
  void Today();
  // Commits the field being typed.
  void EditExit();
  int32_t GetGengo() const { return FGengo; }
  void SetGengo(int32_t Value);

  bool GetEditOnly() const { return FEditOnly; }
  void SetEditOnly(bool Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  bool ParentColor = false;
  TColor GetTriangleButtonColor() const { return FTriangleButtonColor; }
  void SetTriangleButtonColor(TColor Value);
  int32_t GetSpace() const { return FSpace; }
  void SetSpace(int32_t Value);
  bool KeyRealTimeReflect = false;
  TNotifyEvent OnChange;

  void SetParent(TWinControl* AParent) override;
  void SetEnabled(bool Value) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseLeave() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;

  // The parts, for the owner and for tests.
  TSpeedButton* EraButton() const { return FSpeedButton; }
  TKivoNumberEdit* NumberEdit(TDateKind Kind) const;
  TTriangleButton* TriangleButton(TDateKind Kind, bool Right) const;
  TPopupMenu* EraMenu() const { return FPopupMenu; }
  TKivoNumberEdit* FocusNumberEdit() const { return FFocusNumberEdit; }
  const TRect& DateRect(TDateKind Kind) const { return FDateRects[Kind]; }
  TDateKind ExpandDateKind() const { return FExpandDateKind; }
  // The field at a client point; Hover widens the fields as the mouse sees them.
  TDateKind HitTest(TPoint P, bool Hover);
  // The field a press at a client point opens: on its number or its unit.
  TDateKind FieldAtPress(TPoint P);
  // Opens the era menu as releasing the mouse on the era button does.
  void PopupEraMenu();
  // Steps a field as pressing its triangle does.
  void StepField(TDateKind Kind, bool Right);
  // Opens a field for typing as a click on it does: its editor takes the keyboard, its text
  // selected.
  void FocusField(TDateKind Kind);
  // The date's places in the window's Tab order in compact mode, controls of no size before and
  // after the fields: a Tab that reaches the first opens the year, a Shift+Tab that reaches the
  // last opens the day, and Tab and Shift+Tab in a field go from field to field. Hidden in
  // edit-only mode, where the editors show and take the Tabs themselves.
  TWinControl* TabStop(bool After) const { return FTabStops[After ? 1 : 0]; }

protected:
  void Paint() override;
  void Resize() override;
  void FontChanged() override;

private:
  void Measure(int32_t& Width, int32_t& Height);
  void Layout();
  void CreateEdits();
  void CreateTriangles();
  void ShowTriangles(TDateKind Kind);
  void UpdateEdits();
  void WriteField(TKivoNumberEdit* Edit);
  void CommitEdit(TKivoNumberEdit* Edit);
  // A field's editor that closes with the keyboard gives it back where it was before the field
  // opened (quietly to the first stop, which then opens nothing).
  void LeaveField(TKivoNumberEdit* Edit);
  // Tab (Forward) or Shift+Tab in a field of compact mode: on to the next field, or out of the date.
  void TabFromField(TDateKind Kind, bool Forward);
  void ApplyColors();
  void ResetExpand();
  void DoChange();
  void CreateMenu();

  TSpeedButton* FSpeedButton = nullptr;
  std::array<TKivoNumberEdit*, 4> FNumberEdits{};
  std::array<TWinControl*, 2> FTabStops{};
  TKeyboardPlace FKeyboardBeforeField;
  bool FQuietStops = false;
  TKivoNumberEdit* FFocusNumberEdit = nullptr;
  std::array<TTriangleButton*, 6> FTriangleButtons{};
  TPopupMenu* FPopupMenu = nullptr;
  RDate FDate;
  int32_t FGengo = 0;
  TRect FGengoRect;
  std::array<TRect, 4> FDateRects{};
  TDateKind FExpandDateKind = dkNone;
  TDateKind FOldExpandDateKind = dkNone;
  TDateKind FEditDateKind = dkNone;
  int32_t FButtonSize = 0;
  TColor FColor = clBtnFace;
  TColor FTriangleButtonColor;
  bool FEditOnly = false;
  int32_t FSpace = 0;
  bool FLayouting = false;
  bool FUpdatingEdits = false;
};
