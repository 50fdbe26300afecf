// Edits for numbers: a value shown with grouping, fixed decimals or in hexadecimal, with limits
// and stepping (TNumberEdit); one that swallows Enter (TKivoNumberEdit); and one with an up-down
// button pair inside its right edge (TUpdownNumberEdit).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/controls/ComCtrls.h"
#include "platform/controls/StdCtrls.h"

enum TRoundMode { rmDown, rmRound, rmUp };
enum TNumberType { ntDecimal, ntHex };
enum TArrowKeyDirection { adNone, adUp, adDown };

// Which bounds are enforced.
struct TLimitOptions {
  bool Max = true;
  bool Min = true;
  bool operator==(const TLimitOptions&) const = default;
};

using TArrowKeyEvent = std::function<void(TObject* Sender, TArrowKeyDirection Direction, long double& NewValue)>;
using TUDClickEvent =
    std::function<void(TObject* Sender, bool& AllowChange, long double NewValue, TUpDownDirection Direction)>;

// How a number edit shows its value; the text routines below read it.
struct RNumberFormat {
  TNumberType NumberType = ntDecimal;
  bool ValidMinus = false;
  int32_t Figure = -1;
  bool Fixed = false;
  bool Comma = false;
  TRoundMode RoundMode = rmDown;
  bool Limit = false;
  TLimitOptions LimitOptions;
  long double Min = 0;
  long double Max = 0;
  bool ZeroEnabled = true;
  bool ZeroVisible = true;
  char Separator = '.';
  char GroupMark = ',';
};

// The value as plain decimal text with Separator, never in exponent notation.
std::string PlainFloatText(long double Value, char Separator);
// Text (group marks and control characters removed) cut to Figures decimals by Mode.
std::string RoundText(const std::string& Text, int32_t Figures, TRoundMode Mode, char Separator, char GroupMark);
// The value of a number text; "", "-" and "+" are 0. Decimal text loses its group marks and
// control characters in place. EConvertError for text that is no number.
long double TextToValue(std::string& Text, const RNumberFormat& Format);
// Integer digits grouped in threes ("#,##0") with GroupMark.
std::string GroupDigits(int64_t Value, char GroupMark);
// The text of Value as the edit shows it; Value becomes the value the text reads as. CurrentText
// keeps a leading "+".
std::string FormattedText(long double& Value, const std::string& CurrentText, const RNumberFormat& Format);
// Whether a typed character may go into Text (caret and selection at SelStart, SelLength).
bool IsNumberKeyAllowed(char Key, const std::string& Text, int32_t SelStart, int32_t SelLength, bool CtrlDown,
                        int32_t MaxIntLength, const RNumberFormat& Format);
// Typing "+" or "-" toggles the sign of Text; Caret follows.
void ToggleNumberSign(char Key, std::string& Text, int32_t& Caret, bool Hex);
// Text with the clipboard's characters inserted at SelStart in place of the selection, only those
// that keep it a number.
std::string PasteNumberText(const std::string& Text, int32_t SelStart, int32_t SelLength, const std::string& Clip,
                            const RNumberFormat& Format);

class TNumberEdit : public TEdit {
public:
  explicit TNumberEdit(TWinControl* AOwner) : TNumberEdit(AOwner, AOwner) {}
  TNumberEdit(TControl* AOwner, TWinControl* Parent);
  intptr_t Tag = 0;

  long double GetValue() const { return FValue; }
  void SetValue(long double Value);
  // The value rounded by RoundMode, clamped to 32 bits.
  int32_t GetIntValue() const;
  int32_t AsInteger() const { return GetIntValue(); }

  bool GetAllowKeys() const { return FAllowKeys; }
  void SetAllowKeys(bool Value) { FAllowKeys = Value; }
  bool GetComma() const { return FFormat.Comma; }
  void SetComma(bool Value);
  int32_t GetFigure() const { return FFormat.Figure; }
  void SetFigure(int32_t Value);
  bool GetFixed() const { return FFormat.Fixed; }
  void SetFixed(bool Value);
  bool GetLimit() const { return FFormat.Limit; }
  void SetLimit(bool Value);
  TLimitOptions GetLimitOptions() const { return FFormat.LimitOptions; }
  void SetLimitOptions(TLimitOptions Value);
  long double GetMax() const { return FFormat.Max; }
  void SetMax(long double Value);
  long double GetMin() const { return FFormat.Min; }
  void SetMin(long double Value);
  int32_t GetMaxIntLength() const { return FMaxIntLength; }
  void SetMaxIntLength(int32_t Value) { FMaxIntLength = Value; }
  TNumberType GetNumberType() const { return FFormat.NumberType; }
  void SetNumberType(TNumberType Value);
  TRoundMode GetRoundMode() const { return FFormat.RoundMode; }
  void SetRoundMode(TRoundMode Value) { FFormat.RoundMode = Value; }
  bool GetValidMinus() const { return FFormat.ValidMinus; }
  void SetValidMinus(bool Value);
  bool GetWrap() const { return FWrap; }
  void SetWrap(bool Value) { FWrap = Value; }
  bool GetZeroEnabled() const { return FFormat.ZeroEnabled; }
  void SetZeroEnabled(bool Value);
  bool GetZeroVisible() const { return FFormat.ZeroVisible; }
  void SetZeroVisible(bool Value);
  long double GetIncrement() const { return DoGetIncrement(); }
  void SetIncrement(long double Value) { DoSetIncrement(Value); }

  // One step up, down or none, within the limits (wrapping with Wrap).
  virtual void StepValue(TArrowKeyDirection Direction);

  TArrowKeyEvent OnArrowKeyChange;

  void KeyPress(char& Key) override;
  void KeyDown(uint16_t& Key, TShiftState Shift) override;
  void DoEnter() override;
  void DoExit() override;
  void Paste() override;

protected:
  virtual void DoArrowKeyChange(TArrowKeyDirection Direction, long double& NewValue);
  virtual long double DoGetIncrement() const { return FIncrement; }
  virtual void DoSetIncrement(long double Value) { FIncrement = Value; }
  void Change() override;
  // The value one step away, within the limits.
  long double SteppedValue(TArrowKeyDirection Direction) const;
  // Rewrites the text from the value; with Quiet the change handling does nothing.
  void RewriteText(bool Quiet);
  const RNumberFormat& Format() const { return FFormat; }

  long double FIncrement = 1;

private:
  void ClampToLimits(bool ZeroIncluded);

  RNumberFormat FFormat;
  bool FAllowKeys = false;
  bool FChangeSave = false;
  bool FKeyin = false;
  int32_t FMaxIntLength = 0;
  long double FValue = 0;
  bool FWrap = false;
};

// A number edit that takes no Enter character.
class TKivoNumberEdit : public TNumberEdit {
public:
  using TNumberEdit::TNumberEdit;
  void KeyPress(char& Key) override;
};

class TUpdownNumberEdit;

// The up-down pair inside a TUpdownNumberEdit: its presses step the edit's value; its own position
// never moves.
class TInnerUpdown : public TCustomUpDown {
public:
  TInnerUpdown(TUpdownNumberEdit* Edit);
  long double Increment = 1;

protected:
  bool DoChangingEx(long double NewValue, TUpDownDirection Direction) override;

private:
  TUpdownNumberEdit* FEdit;
};

class TUpdownNumberEdit : public TNumberEdit {
public:
  explicit TUpdownNumberEdit(TWinControl* AOwner) : TUpdownNumberEdit(AOwner, AOwner) {}
  TUpdownNumberEdit(TControl* AOwner, TWinControl* Parent);

  TUDOrientation GetOrientation() const;
  void SetOrientation(TUDOrientation Value);
  bool GetVisibleUpdown() const { return FVisibleUpdown; }
  void SetVisibleUpdown(bool Value);
  TInnerUpdown* Updown();
  void SetEnabled(bool Value) override;
  void StepValue(TArrowKeyDirection Direction) override;
  void KeyPress(char& Key) override;

  TNotifyEvent OnUDChanged;
  TUDClickEvent OnUDClick;

  virtual void DoUDChanged();
  virtual void DoUDClick(bool& AllowChange, long double NewValue, TUpDownDirection Direction);

protected:
  long double DoGetIncrement() const override;
  void DoSetIncrement(long double Value) override;
  void Resize() override;
  void Change() override;

private:
  void LayoutUpdown();

  TInnerUpdown* FUpdown = nullptr;
  bool FVisibleUpdown = true;
};
