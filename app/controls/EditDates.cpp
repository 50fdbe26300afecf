// The date edit and its triangle buttons.
#include "app/controls/EditDates.h"

#include <cmath>

#include "foundation/calendar/DateStrs.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/drawing/Fonts.h"
#include "foundation/view/MessageBoxes.h"
#include "platform/controls/Forms.h"
#include "platform/system/SysUtils.h"

// Shows a date as painted text and lets it be changed by typing, by triangle buttons or through an
// era menu. FDate holds the Western date and FGengo the calendar its year is shown in, 0 for
// Western and otherwise an index into this table. The number editors, triangles and Tab stops are
// siblings of the date edit in its parent, placed over it by Layout. In compact mode one editor at
// a time appears over the text and its value goes to FDate when it is left; in edit-only mode the
// editors always show and write as they change. Code that reads or replaces FDate from outside a
// field calls EditExit first.
const std::array<const char*, GengoCount> GengoNames = {"西暦", "明治", "大正", "昭和", "平成", "令和"};

namespace {

// A field's editor: in compact mode it takes Tab and Shift+Tab itself, to go from field to field.
class TDateFieldEdit : public TKivoNumberEdit {
public:
  TDateFieldEdit(TEditDate* Date, TWinControl* Parent) : TKivoNumberEdit(Date, Parent), FDate(Date) {}
  uint32_t GetDlgCode() override {
    // Asking for Tab brings it to the editor's OnKeyDown. In edit-only mode the window's own Tab
    // handling moves between the fields.
    return TKivoNumberEdit::GetDlgCode() | (FDate->GetEditOnly() ? 0 : DLGC_WANTTAB);
  }

private:
  const TEditDate* FDate;
};

const char* const UnitTexts[4] = {"", "年", "月", "日"};
constexpr int32_t EraMenuToday = GengoCount + 1;
constexpr int32_t EraMenuInfo = GengoCount + 2;

// Needs Gengo 1 or more, and era codes that follow one another in the order of GengoNames.
uint8_t EraOfGengo(int32_t Gengo) { return static_cast<uint8_t>(EraMeiji + Gengo - 1); }

}  // namespace

// Gives 0, the Western calendar, for a date outside the eras from Meiji to Reiwa.
int32_t GengoOfDate(const RDate& Date) {
  uint8_t era = 0;
  int32_t year = 0;
  DateToEra(Date, era, year);
  return era >= EraMeiji && era <= EraReiwa ? era - EraMeiji + 1 : 0;
}

// Gives the year to show and may change Date to fit it: a date outside the chosen era is moved to
// year 2 of that era. With Gengo 3, Showa, a date in 2024 becomes 1927 and 2 is returned. Year 2
// is a full calendar year, while year 1 begins part-way through one, so any month stays within the
// era.
int32_t DisplayedYear(RDate& Date, int32_t Gengo) {
  if (Gengo <= 0) return Date.Year;
  uint8_t era = 0;
  int32_t year = 0;
  DateToEra(Date, era, year);
  if (era == EraOfGengo(Gengo)) return year;
  Date.Year = EraToYear(EraOfGengo(Gengo), 2);
  return 2;
}

// The way back from DisplayedYear: year 6 with Gengo 5, Reiwa, gives 2024, and with Gengo 0 the
// year is taken as it is.
int32_t TypedYearToYear(int32_t Year, int32_t Gengo) { return Gengo <= 0 ? Year : EraToYear(EraOfGengo(Gengo), Year); }

// ---------------------------------------------------------------------------------------------
// TTriangleButton

TTriangleButton::TTriangleButton(TControl* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 12, 17); }

void TTriangleButton::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Invalidate();
}

void TTriangleButton::SetDirection(TDirection Value) {
  if (FDirection == Value) return;
  FDirection = Value;
  Invalidate();
}

void TTriangleButton::MouseEnter() {
  FActive = true;
  Invalidate();
  TGraphicControl::MouseEnter();
}

void TTriangleButton::MouseLeave() {
  FActive = false;
  Invalidate();
  TGraphicControl::MouseLeave();
}

void TTriangleButton::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    // Moves the triangle one pixel right and down while the left button is held.
    FOffset = 1;
    Invalidate();
  }
  TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TTriangleButton::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == mbLeft) {
    FOffset = 0;
    Invalidate();
  }
  TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TTriangleButton::SetEnabled(bool Value) {
  TGraphicControl::SetEnabled(Value);
  Invalidate();
}

void TTriangleButton::Paint() {
  TCanvas* c = GetCanvas();
  DrawParentBackground();
  const TColor parentColor = GetParent() ? GetParent()->Color : clBtnFace;
  TColor pen = FColor;
  // Disabled wins over the mouse being above the button.
  if (!GetEnabled()) pen = clSilver;
  else if (FActive) pen = BlendColor(ColorToRGB(FColor), ColorToRGB(parentColor), 0.5);
  c->Pen = {pen, 1, psSolid};
  c->Brush = {pen, bsSolid};
  const int32_t o = FOffset;
  const int32_t w = GetClientWidth();
  // Half the height, so the slanted edges run at 45 degrees. A button 12 wide and 17 high has h 8:
  // the left triangle has its tip at 0, 8 and its corners at 8, 0 and 8, 16; the right one has its
  // tip at 11, 8.
  const int32_t h = (GetClientHeight() - 1) / 2;
  switch (FDirection) {
    case drLeft: c->Polygon({{o, h + o}, {h + o, o}, {h + o, 2 * h + o}}); break;
    case drRight: c->Polygon({{w - 1 + o, h + o}, {w - h - 1 + o, o}, {w - h - 1 + o, 2 * h + o}}); break;
    case drNone: {
      const int32_t m = RoundEven(w * 0.1);
      const TRect r{m + o, m + o, w - m + o, GetClientHeight() - m + o};
      FillGradientRect(c, r, BlendColor(ColorToRGB(pen), clWhite, 0.05), pen, true);
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// TEditDate

TEditDate::TEditDate(TControl* AOwner) : TGraphicControl(AOwner), FDate(GetToday()) {
  if (AppFont) Font.Assign(*AppFont);
  FTriangleButtonColor = Font.GetColor();
  FSpeedButton = New<TSpeedButton>(this);
  FSpeedButton->SetCaption(GengoNames[0]);
  FSpeedButton->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int32_t, int32_t) { PopupEraMenu(); };
  // The era button lies over the left end of the date, so entering it also puts away the triangles
  // of a field.
  FSpeedButton->OnMouseEnter = [this](TObject*) { ResetExpand(); };
  SetBounds(GetLeft(), GetTop(), 165, 40);
}

TEditDate::~TEditDate() {
  if (FPopupMenu) FPopupMenu->Free();
  // The edits go first, with their events, while the date edit still exists.
  for (TKivoNumberEdit*& e : FNumberEdits) {
    if (!e) continue;
    e->OnExit = nullptr;
    e->OnChange = nullptr;
    FreeAndNil(e);
  }
  for (TWinControl*& stop : FTabStops) {
    if (!stop) continue;
    stop->OnEnter = nullptr;
    FreeAndNil(stop);
  }
  for (TTriangleButton*& t : FTriangleButtons) FreeAndNil(t);
}

TKivoNumberEdit* TEditDate::NumberEdit(TDateKind Kind) const { return FNumberEdits[Kind]; }

// The triangles are stored in pairs, left before right, starting with the year: the right one of
// the month is (2 - 1) * 2 + 1, or 3.
TTriangleButton* TEditDate::TriangleButton(TDateKind Kind, bool Right) const {
  if (Kind == dkNone) return nullptr;
  return FTriangleButtons[static_cast<size_t>((Kind - 1) * 2 + (Right ? 1 : 0))];
}

// Takes the parts along to the new parent, since they are its children and not the date edit's.
// The first stop, the editors and the last stop move in that order, which is their Tab order.
void TEditDate::SetParent(TWinControl* AParent) {
  TGraphicControl::SetParent(AParent);
  FSpeedButton->SetParent(AParent);
  if (FTabStops[0]) FTabStops[0]->SetParent(AParent);
  for (TKivoNumberEdit* e : FNumberEdits)
    if (e) e->SetParent(AParent);
  if (FTabStops[1]) FTabStops[1]->SetParent(AParent);
  for (TTriangleButton* b : FTriangleButtons)
    if (b) b->SetParent(AParent);
  // The fields take their place in the window's Tab order where the date edit stands among its
  // siblings, whether typed first or not.
  CreateEdits();
  Layout();
  ApplyColors();
}

void TEditDate::DoChange() {
  if (OnChange) OnChange(this);
}

void TEditDate::SetDate(const RDate& Value) {
  FDate = Value;
  // An era display follows the date: Heisei becomes Reiwa for a date in 2020, and a date before
  // Meiji falls back to Western. A Western display stays Western.
  if (FGengo > 0) FGengo = GengoOfDate(FDate);
  FSpeedButton->SetCaption(GengoNames[static_cast<size_t>(FGengo)]);
  UpdateEdits();
  Invalidate();
  DoChange();
}

void TEditDate::Today() {
  FDate = GetToday();
  // Always returns to the Western calendar, unlike SetDate.
  FGengo = 0;
  FSpeedButton->SetCaption(GengoNames[0]);
  UpdateEdits();
  Invalidate();
  DoChange();
}

void TEditDate::SetGengo(int32_t Value) {
  if (Value < 0 || Value >= GengoCount) return;
  FGengo = Value;
  FSpeedButton->SetCaption(GengoNames[static_cast<size_t>(Value)]);
  // Runs before OnChange because it can move FDate into the chosen era; the handler then sees the
  // date that the fields show.
  UpdateEdits();
  Invalidate();
  DoChange();
}

void TEditDate::UpdateEdits() {
  if (!FNumberEdits[dkYear]) return;
  FUpdatingEdits = true;
  RDate shown = FDate;
  const int32_t year = DisplayedYear(shown, FGengo);
  // DisplayedYear may have moved the year, and storing it keeps the date equal to what the editors
  // show.
  FDate = shown;
  FNumberEdits[dkYear]->SetValue(year);
  FNumberEdits[dkMonth]->SetValue(FDate.Month);
  FNumberEdits[dkDay]->SetValue(FDate.Day);
  FUpdatingEdits = false;
}

void TEditDate::SetEditOnly(bool Value) {
  if (FEditOnly == Value) return;
  FEditOnly = Value;
  Layout();
}

void TEditDate::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  Invalidate();
}

void TEditDate::SetTriangleButtonColor(TColor Value) {
  FTriangleButtonColor = Value;
  ApplyColors();
}

void TEditDate::SetSpace(int32_t Value) {
  if (FSpace == Value) return;
  FSpace = Value;
  Layout();
}

void TEditDate::SetEnabled(bool Value) {
  TGraphicControl::SetEnabled(Value);
  ApplyColors();
}

void TEditDate::ApplyColors() {
  const bool enabled = GetEnabled();
  Font.SetColor(enabled ? clBlack : 0x808080);
  FSpeedButton->SetEnabled(enabled);
  FSpeedButton->Font.SetColor(Font.GetColor());
  for (TTriangleButton* b : FTriangleButtons)
    if (b) b->SetColor(enabled ? FTriangleButtonColor : 0x808080);
  // Disabled along with the editors, so that Tab passes the whole date by.
  for (TWinControl* stop : FTabStops)
    if (stop) stop->SetEnabled(enabled);
  for (TKivoNumberEdit* e : FNumberEdits)
    if (e) e->SetEnabled(enabled);
  Invalidate();
}

void TEditDate::FontChanged() {
  TGraphicControl::FontChanged();
  // The constructor can change the font before it has made the button, so there may be nothing to
  // pass it on to yet.
  if (!FSpeedButton) return;
  FSpeedButton->Font.Assign(Font);
  for (TKivoNumberEdit* e : FNumberEdits)
    if (e) e->Font.Assign(Font);
  Layout();
}

void TEditDate::Resize() {
  TGraphicControl::Resize();
  Layout();
}

// Sets out the fields from left to right, each from the one before, and returns the total size.
// With signs 16 wide, digits 8 wide and a gap of 4, the year covers 40 to 76, the month 96 to 116,
// the day 136 to 156, and the width is 176. Each number field is 4 wider than its digits.
void TEditDate::Measure(int32_t& Width, int32_t& Height) {
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  // A Space other than 0 replaces the gap of either mode.
  const int32_t gap = FSpace != 0 ? FSpace : FEditOnly ? 8 : 4;
  const int32_t h = c->TextHeight("西暦");
  FGengoRect = {4, 4, 4 + c->TextWidth("西暦"), h + 4};
  for (TRect& r : FDateRects) r = FGengoRect;
  FDateRects[dkNone] = {};
  TRect& y = FDateRects[dkYear];
  y.Left = FGengoRect.Right + 4;
  y.Right = y.Left + c->TextWidth("0000") + 4;
  TRect& m = FDateRects[dkMonth];
  m.Left = y.Right + c->TextWidth("年") + gap;
  m.Right = m.Left + c->TextWidth("00") + 4;
  TRect& d = FDateRects[dkDay];
  d.Left = m.Right + c->TextWidth("月") + gap;
  d.Right = d.Left + c->TextWidth("00") + 4;
  Width = d.Right + c->TextWidth("日") + gap;
  Height = FGengoRect.Bottom + 4;
}

// Sizes the date edit from its font and places each existing part around it, in the parent's
// coordinates. Does nothing without a parent; SetParent calls it again.
void TEditDate::Layout() {
  if (!GetParent() || FLayouting) return;
  // SetBounds leads to Resize and CreateEdits calls Layout, so without this flag the method would
  // run into itself.
  FLayouting = true;
  if (FEditOnly) {
    CreateEdits();
    CreateTriangles();
  }
  int32_t width = 0, height = 0;
  Measure(width, height);
  FButtonSize = RoundEven(height * 0.4);
  // In compact mode the triangles overlap the lower edge; in edit-only mode they stand below it.
  // For a height of 24 the button size is 10: compact gives b -5 and a total height of 19,
  // edit-only gives b 6 and a total of 40.
  const int32_t b = FEditOnly ? 6 : -(FButtonSize / 2);
  SetBounds(GetLeft(), GetTop(), width, height + b + (FEditOnly ? FButtonSize : 0));
  TCanvas* c = GetCanvas();
  // The canvas still has the font that Measure assigned, so the caption is measured in the right
  // size.
  const std::string& era = FSpeedButton->GetCaption();
  FSpeedButton->SetBounds(GetLeft(), GetTop(), c->TextWidth(era) + 8, c->TextHeight(era) + 8);
  for (int32_t k = dkYear; k <= dkDay; ++k) {
    const TRect& r = FDateRects[static_cast<size_t>(k)];
    if (TKivoNumberEdit* e = FNumberEdits[static_cast<size_t>(k)])
      e->SetBounds(GetLeft() + r.Left, GetTop() + r.Top - 3, r.Width() + 4, r.Height() + 8);
    if (TTriangleButton* l = TriangleButton(static_cast<TDateKind>(k), false))
      l->SetBounds(GetLeft() + r.Left + 4, GetTop() + r.Bottom + b, FButtonSize, FButtonSize);
    if (TTriangleButton* rb = TriangleButton(static_cast<TDateKind>(k), true))
      rb->SetBounds(GetLeft() + r.Right, GetTop() + r.Bottom + b, FButtonSize, FButtonSize);
  }
  // The stops lie at the year and at the day, with no size.
  for (const bool after : {false, true}) {
    if (TWinControl* stop = TabStop(after)) {
      const TRect& r = FDateRects[after ? dkDay : dkYear];
      stop->SetBounds(GetLeft() + r.Left, GetTop() + r.Top, 0, 0);
      // The stops let Tab into a compact date whose editors are hidden. In edit-only mode the
      // editors take Tab themselves, and a visible stop would be one place too many.
      stop->SetVisible(!FEditOnly);
    }
  }
  if (FEditOnly) {
    for (int32_t k = dkYear; k <= dkDay; ++k) FNumberEdits[static_cast<size_t>(k)]->SetVisible(true);
    for (TTriangleButton* t : FTriangleButtons) t->SetVisible(true);
  }
  FLayouting = false;
}

// Makes the stops and the three editors once, as soon as there is a parent to hold them; later
// calls return at once. The editors start hidden, and Layout shows them in edit-only mode.
void TEditDate::CreateEdits() {
  if (FNumberEdits[dkYear] || !GetParent()) return;
  static const int32_t maxima[4] = {0, 9999, 12, 31};
  // The stops and the editors are made in the order of the window's Tabs: first stop, year, month,
  // day, last stop.
  auto makeStop = [this](TDateKind Opens) {
    auto* stop = New<TWinControl>(this);
    stop->SetParent(GetParent());
    stop->SetTabStop(true);
    stop->SetClickFocus(false);
    stop->OnEnter = [this, stop, Opens](TObject*) {
      // Set while code here moves the keyboard through a stop, so that the stop does not open a
      // field.
      if (FQuietStops) return;
      // Tab opens the year at the first stop, Shift+Tab the day at the last one.
      if (stop->TabbedInto()) {
        FocusField(Opens);
        return;
      }
      // A window that becomes active with no control holding its keyboard gives it to its first
      // place in the Tab order: it goes on past the date, where it would go without the date.
      FQuietStops = true;
      FTabStops[1]->SelectNext(true);
      FQuietStops = false;
    };
    return stop;
  };
  FTabStops[0] = makeStop(dkYear);
  for (int32_t k = dkYear; k <= dkDay; ++k) {
    auto* e = New<TDateFieldEdit>(this, GetParent());
    e->SetVisible(false);
    e->Font.Assign(Font);
    e->SetMax(maxima[k]);
    e->SetMin(1);
    e->SetLimit(true);
    e->Tag = k;
    FNumberEdits[static_cast<size_t>(k)] = e;
    e->OnEnter = [this, e](TObject*) {
      FFocusNumberEdit = e;
      FEditDateKind = static_cast<TDateKind>(e->Tag);
    };
    e->OnExit = [this, e](TObject*) {
      // CommitEdit clears FFocusNumberEdit, so an editor that was already committed is not
      // committed again when it loses the keyboard.
      if (FFocusNumberEdit == e) CommitEdit(e);
    };
    e->OnKeyDown = [this, e](TObject*, uint16_t& Key, TShiftState Shift) {
      if (Key == VK_TAB && !FEditOnly) {
        // The key is used up here, so Tab is not handled a second time further on.
        Key = 0;
        TabFromField(static_cast<TDateKind>(e->Tag), !Shift.Contains(ssShift));
      } else if (Key == VK_RETURN) {
        EditExit();
        // The fields of a dialog: Return, the date taken, goes on to the dialog's default button.
        if (FEditOnly) {
          for (TWinControl* p = GetParent(); p; p = p->GetParent()) {
            if (auto* form = dynamic_cast<TForm*>(p)) {
              form->KeyDown(Key, Shift);
              break;
            }
          }
        }
      } else if (Key == VK_ESCAPE && !FEditOnly) {
        // A dialog's fields always show: there Escape goes on to the dialog's cancel button.
        LeaveField(e);
        e->SetVisible(false);
      }
    };
    e->OnChange = [this, e](TObject*) {
      // The check for the day editor holds back changes made while the editors are still being set
      // up, before the date has been put into them.
      if (!FEditOnly || !FNumberEdits[dkDay]) return;
      WriteField(e);
      DoChange();
    };
  }
  FTabStops[1] = makeStop(dkDay);
  UpdateEdits();
  Layout();
}

// Moves to the neighbouring field, or out of the date at either end: forward from the month opens
// the day, forward from the day goes on behind the last stop.
void TEditDate::TabFromField(TDateKind Kind, bool Forward) {
  const int32_t next = Kind + (Forward ? 1 : -1);
  if (next >= dkYear && next <= dkDay) {
    FocusField(static_cast<TDateKind>(next));
    return;
  }
  // Out of the date: on from the stop at its end, which the keyboard passes by.
  FTabStops[Forward ? 1 : 0]->SelectNext(Forward);
}

// Makes the six triangles once: in edit-only mode with the first layout, in compact mode when the
// mouse first comes over a field.
void TEditDate::CreateTriangles() {
  if (FTriangleButtons[0] || !GetParent()) return;
  for (int32_t k = dkYear; k <= dkDay; ++k) {
    for (const bool right : {false, true}) {
      auto* t = New<TTriangleButton>(this);
      t->SetParent(GetParent());
      t->SetVisible(false);
      t->SetDirection(right ? drRight : drLeft);
      t->Tag = k;
      t->SetColor(GetEnabled() ? FTriangleButtonColor : 0x808080);
      t->OnMouseDown = [this, k, right](TObject*, TMouseButton Button, TShiftState, int32_t, int32_t) {
        if (Button == mbLeft) StepField(static_cast<TDateKind>(k), right);
      };
      FTriangleButtons[static_cast<size_t>((k - 1) * 2 + (right ? 1 : 0))] = t;
    }
  }
  Layout();
}

// Shows the pair of one field and hides the others; dkNone hides them all. Triangles not made yet
// are skipped.
void TEditDate::ShowTriangles(TDateKind Kind) {
  for (int32_t k = dkYear; k <= dkDay; ++k)
    for (const bool right : {false, true})
      if (TTriangleButton* t = TriangleButton(static_cast<TDateKind>(k), right)) t->SetVisible(k == Kind);
}

// Copies one editor's number into FDate. A year is read in the shown calendar, so 6 under Reiwa
// stores 2024.
void TEditDate::WriteField(TKivoNumberEdit* Edit) {
  const int32_t v = Edit->GetIntValue();
  switch (Edit->Tag) {
    case dkYear: FDate.Year = TypedYearToYear(v, FGengo); break;
    case dkMonth: FDate.Month = v; break;
    case dkDay: FDate.Day = v; break;
    default: break;
  }
}

void TEditDate::CommitEdit(TKivoNumberEdit* Edit) {
  // Cleared before anything moves the keyboard or hides the editor, because either can raise
  // OnExit, which would commit the same editor again.
  FFocusNumberEdit = nullptr;
  FEditDateKind = dkNone;
  WriteField(Edit);
  if (!FEditOnly) {
    LeaveField(Edit);
    Edit->SetVisible(false);
  }
  Invalidate();
  DoChange();
}

// Gives the keyboard back to where it was before the date was entered. An editor that no longer
// has the keyboard is left alone, so focus already moved elsewhere is not pulled back.
void TEditDate::LeaveField(TKivoNumberEdit* Edit) {
  if (!Edit->HasWindowKeyboard()) return;
  FQuietStops = true;
  FKeyboardBeforeField.GiveBack(FTabStops[0]);
  FQuietStops = false;
}

// Commits the field being typed in, if one is open. Called before the date is stepped or the menu
// opens, so the typed number is not lost.
void TEditDate::EditExit() {
  if (FFocusNumberEdit && FFocusNumberEdit->GetVisible()) CommitEdit(FFocusNumberEdit);
}

TDateKind TEditDate::HitTest(TPoint P, bool Hover) {
  TDateKind hit = dkNone;
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  const int32_t unit = c->TextWidth("年");
  for (int32_t k = dkYear; k <= dkDay; ++k) {
    TRect r = FDateRects[static_cast<size_t>(k)];
    // For hovering, the zone takes the full height and the unit sign too, so the mouse can reach
    // the triangles at the lower edge without leaving the field.
    if (Hover) r = {r.Left, 0, r.Right + unit, GetClientHeight()};
    if (P.X >= r.Left && P.X < r.Right && P.Y >= r.Top && P.Y < r.Bottom) hit = static_cast<TDateKind>(k);
  }
  return hit;
}

TDateKind TEditDate::FieldAtPress(TPoint P) {
  // A field takes a press on its number and on its whole unit ("年", "月", "日"), over the height
  // of the date.
  TCanvas* c = GetCanvas();
  c->Font.Assign(Font);
  for (int32_t k = dkYear; k <= dkDay; ++k) {
    const TRect& r = FDateRects[static_cast<size_t>(k)];
    // The unit is painted 4 pixels right of the number, so this is where its text ends.
    const int32_t right = r.Right + 4 + c->TextWidth(UnitTexts[k]);
    if (P.X >= r.Left && P.X < right && P.Y >= 0 && P.Y < GetClientHeight()) return static_cast<TDateKind>(k);
  }
  return dkNone;
}

void TEditDate::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  // No triangles come up while a field is open for typing; in edit-only mode they show all the
  // time.
  if (FEditOnly || FFocusNumberEdit) return;
  FExpandDateKind = HitTest({X, Y}, true);
  // Mouse moves within one field end here; the layout runs only when the field changes.
  if (FExpandDateKind == FOldExpandDateKind) return;
  FOldExpandDateKind = FExpandDateKind;
  CreateTriangles();
  Layout();
  ShowTriangles(FExpandDateKind);
}

void TEditDate::ResetExpand() {
  if (FEditOnly) return;
  ShowTriangles(dkNone);
  // The old kind is cleared too, or coming back to the same field would look like no change and
  // its triangles would stay hidden.
  FExpandDateKind = FOldExpandDateKind = dkNone;
}

void TEditDate::MouseLeave() {
  TGraphicControl::MouseLeave();
  ResetExpand();
}

void TEditDate::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  // Comes before FEditDateKind is set, since committing the open field resets it to dkNone.
  if (!FEditOnly) EditExit();
  const TDateKind hit = FieldAtPress({X, Y});
  if (!FEditOnly) FEditDateKind = hit;
  if (hit != dkNone) FocusField(hit);
}

// Puts the keyboard in one field, its text selected. In compact mode it first notes where the
// keyboard was, shows the editor and hides the other two at the end.
void TEditDate::FocusField(TDateKind Kind) {
  if (Kind == dkNone || !GetParent()) return;
  CreateEdits();
  Layout();
  TKivoNumberEdit* edit = FNumberEdits[Kind];
  if (!FEditOnly) {
    bool typing = false;
    for (TKivoNumberEdit* e : FNumberEdits) typing = typing || (e && e->HasWindowKeyboard());
    // Only on entering the date from outside: going from year to month must not replace the
    // control that LeaveField returns to.
    if (!typing) FKeyboardBeforeField.Remember(GetParent());
    ShowTriangles(dkNone);
    edit->SetVisible(true);
  }
  edit->SelectAll();
  edit->SetFocus();
  if (FEditOnly) return;
  // Set after SetFocus, because the field left by it commits itself in OnExit and clears both of
  // these.
  FFocusNumberEdit = edit;
  FEditDateKind = Kind;
  // The others hide once the keyboard is in this one: a field hidden with the keyboard would pass
  // it on to the next control of the window.
  for (int32_t k = dkYear; k <= dkDay; ++k)
    if (k != Kind) FNumberEdits[static_cast<size_t>(k)]->SetVisible(false);
}

void TEditDate::StepField(TDateKind Kind, bool Right) {
  // Takes over a number still being typed, so the step counts from it and not from the old date.
  EditExit();
  FExpandDateKind = Kind;
  const int32_t step = Right ? 1 : -1;
  SetDate(IncDateEx(FDate, Kind == dkYear ? step : 0, Kind == dkMonth ? step : 0, Kind == dkDay ? step : 0));
  if (TKivoNumberEdit* e = FNumberEdits[Kind]; e && e->GetVisible()) {
    e->SetFocus();
    // In a field that stays open the caret goes to the end, ready for more typing.
    e->SetSelStart(static_cast<int32_t>(e->GetText().size()));
  }
  DoChange();
}

// Makes the menu once. The era items must come first and in table order, because PopupEraMenu
// finds them by index.
void TEditDate::CreateMenu() {
  if (FPopupMenu) return;
  FPopupMenu = New<TPopupMenu>();
  FPopupMenu->AutoHotkeys = true;
  auto add = [this](const std::string& Caption, TNotifyEvent Click) {
    auto* item = New<TMenuItem>();
    item->SetCaption(Caption);
    item->OnClick = std::move(Click);
    FPopupMenu->Items()->Add(item);
    return item;
  };
  for (int32_t g = 0; g < GengoCount; ++g) {
    TMenuItem* item = add(GengoNames[static_cast<size_t>(g)], [this, g](TObject*) { SetGengo(g); });
    item->SetRadioItem(true);
    item->SetGroupIndex(1);
  }
  add("-", nullptr);
  add("今日", [this](TObject*) { Today(); });
  add("暦情報", [this](TObject*) { ShowInfoMessage(DateToStrStyle(FDate, 11), false); });
}

void TEditDate::PopupEraMenu() {
  // The captions and the mark depend on FDate, so an open field is committed before they are
  // worked out.
  EditExit();
  CreateMenu();
  const int32_t own = GengoOfDate(FDate);
  for (int32_t g = 0; g < GengoCount; ++g) {
    TMenuItem* item = FPopupMenu->Items()->GetItem(g);
    std::string caption = GengoNames[static_cast<size_t>(g)];
    // Marks the era the date belongs to when another calendar is shown: a date in 2024 shown as
    // Western puts the arrow at Reiwa and the check at the Western item.
    if (g == own && own != FGengo) caption += " ←";
    item->SetCaption(caption);
    item->SetChecked(g == FGengo);
  }
  const TPoint p = ClientToScreen({0, FSpeedButton->GetHeight()});
  FPopupMenu->Popup(p.X, p.Y);
}

void TEditDate::Paint() {
  TCanvas* c = GetCanvas();
  c->Brush = {ParentColor && GetParent() ? GetParent()->Color : FColor, bsSolid};
  c->FillRect(GetClientRect());
  c->Font.Assign(Font);
  if (!GetEnabled()) c->Font.SetColor(0x808080);
  c->Brush.Style = bsClear;
  RDate shown = FDate;
  const int32_t year = DisplayedYear(shown, FGengo);
  // As in UpdateEdits, the year that DisplayedYear may have moved is kept, so the date matches the
  // painted text.
  FDate = shown;
  const std::string texts[4] = {"", IntToStr(year), MonthToStr(FDate, 0), DayToStr(FDate, 0)};
  for (int32_t k = dkYear; k <= dkDay; ++k) {
    const TRect& r = FDateRects[static_cast<size_t>(k)];
    const std::string& t = texts[k];
    // Numbers end at the right edge of their field, so the unit after them stays in place however
    // many digits there are.
    c->TextOut(r.Right - c->TextWidth(t), r.Top, t);
    c->TextOut(r.Right + 4, r.Top, UnitTexts[k]);
  }
}
