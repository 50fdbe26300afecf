// The number edits and their text routines.
#include "app/controls/NumberEdits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/system/Clipboard.h"
#include "platform/system/Nls.h"
#include "platform/system/SysUtils.h"

namespace {

// Converts between number texts and values, and keeps an edit field's text and FValue in step. The
// free functions do the parsing, rounding, grouping and key filtering by an RNumberFormat, without
// touching a control. In TNumberEdit, typing reaches Change, which parses the text into FValue,
// while setters go the other way through RewriteText and FormattedText; DoExit does both to tidy
// what was typed. FChangeSave makes Change return at once while the control rewrites its own text.
// TUpdownNumberEdit adds an arrow pair whose clicks, like the arrow keys, end in SetValue.
constexpr char KeyBack = 8, KeyTab = 9, KeyEnter = 13;

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsHexDigit(char C) { return IsDigit(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f'); }
bool Has(const std::string& S, char C) { return S.find(C) != std::string::npos; }

// Adds one to the magnitude of a decimal integer text, keeping its sign.
std::string IncrementMagnitude(const std::string& Int) {
  std::string sign, digits = Int;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    sign = digits.substr(0, 1);
    digits.erase(0, 1);
  }
  // Trailing nines turn to zero until a digit can take the carry: "-199" becomes "-200" and "99"
  // becomes "100". An empty text becomes "1", which covers a number such as ".9" rounded up.
  int i = static_cast<int>(digits.size()) - 1;
  while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
  if (i < 0) digits.insert(0, "1");
  else ++digits[static_cast<size_t>(i)];
  return sign + digits;
}

// A hexadecimal integer of at most MaxDigits digits.
bool ParseHex(const std::string& S, int MaxDigits, uint64_t& Value) {
  // Callers allow 16 digits at most, which is exactly 64 bits, so the loop cannot overflow.
  if (S.empty() || static_cast<int>(S.size()) > MaxDigits) return false;
  Value = 0;
  for (char c : S) {
    if (!IsHexDigit(c)) return false;
    // Setting bit 0x20 makes the letter lower case: 'B' becomes 'b', and 1 + 10 gives 11.
    const int d = IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
    Value = Value * 16 + static_cast<uint64_t>(d);
  }
  return true;
}

std::string HexText(uint64_t Value, int32_t MinDigits) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  // The body runs once even for zero, which so yields "0". A MinDigits below 1 counts as 1; 255
  // with MinDigits 4 gives "00FF".
  do {
    s.insert(s.begin(), digits[Value & 15]);
    Value >>= 4;
  } while (Value != 0);
  while (static_cast<int32_t>(s.size()) < std::max(MinDigits, 1)) s.insert(0, "0");
  return s;
}

[[noreturn]] void BadNumber(const std::string& Text) {
  throw EConvertError("'" + Text + "' は有効な整数値ではありません");
}

// The integer part of a decimal text read as a 64-bit integer (0 when unreadable) and grouped,
// the rest appended; a lost leading "-" is restored.
std::string RegroupText(const std::string& Text, const RNumberFormat& F) {
  const size_t sep = Text.find(F.Separator);
  std::string intPart = Text.substr(0, sep);
  // The rest starts with the separator itself, so a half-typed "1234." becomes "1,234." and typing
  // can go on.
  const std::string rest = sep == std::string::npos ? std::string() : Text.substr(sep);
  intPart.erase(std::remove(intPart.begin(), intPart.end(), F.GroupMark), intPart.end());
  int64_t n = 0;
  if (!TryStrToInt64(intPart, n)) n = 0;
  std::string out = GroupDigits(n, F.GroupMark) + rest;
  // The sign gets lost when the integer part is zero: "-0.5" is read as 0 and would come out as
  // "0.5".
  if (!Text.empty() && Text[0] == '-' && (out.empty() || out[0] != '-')) out.insert(0, "-");
  return out;
}

}  // namespace

std::string PlainFloatText(long double Value, char Separator) {
  std::string s = UpperCase(FloatToStr(Value));
  const size_t e = s.find('E');
  if (e != std::string::npos) {
    std::string mant = s.substr(0, e);
    // The exponent is written out as zeros, counting on one digit before the point. "1.5E-7" has
    // mantissa digits "15" and gets six zeros after "0.", giving 0.00000015; "1.5E20" gets 19
    // zeros after "15", since one digit was already a decimal.
    const int n = std::stoi(s.substr(e + 1));
    const bool negative = !mant.empty() && mant[0] == '-';
    if (negative) mant.erase(0, 1);
    const size_t dot = mant.find('.');
    const size_t fracDigits = dot == std::string::npos ? 0 : mant.size() - dot - 1;
    if (dot != std::string::npos) mant.erase(dot, 1);
    if (n < 0) s = "0." + std::string(static_cast<size_t>(-n - 1), '0') + mant;
    else s = mant + std::string(static_cast<size_t>(std::max<int64_t>(0, n - static_cast<int64_t>(fracDigits))), '0');
    if (negative) s.insert(0, "-");
  }
  // The separator is swapped in last because the steps above look for '.'.
  std::replace(s.begin(), s.end(), '.', Separator);
  return s;
}

std::string RoundText(const std::string& Text, int32_t Figures, TRoundMode Mode, char Separator, char GroupMark) {
  std::string t;
  for (char c : Text)
    if (c != GroupMark && static_cast<unsigned char>(c) >= ' ') t += c;
  const size_t sep = t.find(Separator);
  // A negative Figures means no rounding. A text that ends in the separator is returned with it.
  if (sep == std::string::npos || sep + 1 == t.size() || Figures < 0) return t;
  const std::string frac = t.substr(sep + 1);
  if (static_cast<int32_t>(frac.size()) <= Figures) return t;
  std::string kept = frac.substr(0, static_cast<size_t>(Figures));
  const std::string dropped = frac.substr(static_cast<size_t>(Figures));
  bool carry = false;
  // Rounding works on the digits and ignores the sign, so halves move away from zero: "-2.5" to no
  // decimals gives "-3.". rmUp also moves away from zero, but only if a dropped digit is not 0.
  // Any other mode just cuts.
  if (Mode == rmRound) carry = dropped[0] >= '5';
  else if (Mode == rmUp) carry = dropped.find_first_not_of('0') != std::string::npos;
  // The carry runs left through the kept decimals and may spill into the integer part: "2.995" to
  // two decimals keeps "99", turns it into "00" and ends as "3.00".
  for (int i = static_cast<int>(kept.size()) - 1; carry && i >= 0; --i) {
    char& d = kept[static_cast<size_t>(i)];
    if (d == '9') {
      d = '0';
    } else {
      ++d;
      carry = false;
    }
  }
  std::string intPart = t.substr(0, sep);
  if (carry) intPart = IncrementMagnitude(intPart);
  // With Figures 0 the result still ends in the separator, as in "3.", so callers that need a bare
  // integer remove it.
  return intPart + Separator + kept;
}

long double TextToValue(std::string& Text, const RNumberFormat& F) {
  // An empty text or a lone sign is what a user has while starting to type, so it counts as 0
  // instead of raising an error.
  if (Text.empty() || Text == "-" || Text == "+") return 0;
  if (F.NumberType == ntDecimal) {
    // This changes the caller's string: group marks and control characters are gone afterwards.
    // Pass a copy if the text is still to be shown.
    Text.erase(std::remove_if(Text.begin(), Text.end(),
                              [&](char c) { return c == F.GroupMark || static_cast<unsigned char>(c) < ' '; }),
               Text.end());
    if (Text.empty()) return 0;
    long double v = 0;
    if (Has(Text, F.Separator)) {
      std::string t = Text;
      std::replace(t.begin(), t.end(), F.Separator, '.');
      // Exponents and hexadecimal notation could pass as floating-point text, so their letters are
      // refused here.
      if (!TryStrToFloat(t, v) || t.find_first_of("eExX$") != std::string::npos) BadNumber(Text);
      return v;
    }
    int64_t n = 0;
    const bool plain = Text.find_first_not_of("+-0123456789") == std::string::npos;
    if (plain && TryStrToInt64(Text, n)) return static_cast<long double>(n);
    // Digits beyond 64 bits still make a number.
    if (plain && TryStrToFloat(Text, v)) return v;
    BadNumber(Text);
  }
  uint64_t n = 0;
  // With ValidMinus the sign is a character of its own and up to 16 digits are read. Otherwise at
  // most 8 digits are read as a signed 32-bit pattern, so "FFFFFFFE" means -2.
  if (F.ValidMinus) {
    const bool negative = Text[0] == '-';
    if (!ParseHex(negative ? Text.substr(1) : Text, 16, n)) BadNumber(Text);
    const auto v = static_cast<long double>(static_cast<int64_t>(n));
    return negative ? -v : v;
  }
  if (!ParseHex(Text, 8, n)) BadNumber(Text);
  return static_cast<int32_t>(static_cast<uint32_t>(n));
}

std::string GroupDigits(int64_t Value, char GroupMark) {
  const bool negative = Value < 0;
  std::string digits = std::to_string(Value);
  // The sign is removed from the text instead of negating Value, because the lowest 64-bit integer
  // has no positive counterpart.
  if (negative) digits.erase(0, 1);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A mark goes where the digits left are a multiple of three: 1234567 gets one with 6 left and
    // one with 3 left, giving 1,234,567 when the mark is a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += GroupMark;
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string FormattedText(long double& Value, const std::string& CurrentText, const RNumberFormat& F) {
  // Zero may lie outside the limits when ZeroEnabled is set, so a field can be zero although its
  // minimum is 1.
  if (F.Limit && (Value != 0 || !F.ZeroEnabled)) {
    if (F.LimitOptions.Min && Value < F.Min) Value = F.Min;
    else if (F.LimitOptions.Max && Value > F.Max) Value = F.Max;
  }
  std::string text;
  if (F.NumberType == ntHex) {
    std::string whole = RoundText(PlainFloatText(Value, F.Separator), 0, F.RoundMode, F.Separator, F.GroupMark);
    if (!whole.empty() && whole.back() == F.Separator) whole.pop_back();
    long double v = 0;
    int64_t n = 0;
    if (!TryStrToInt64(whole, n)) {
      std::replace(whole.begin(), whole.end(), F.Separator, '.');
      v = StrToFloatDef(whole, 0);
      // Converting a floating-point number outside the 64-bit range is undefined, so values near
      // the ends are set to the limits first.
      n = v >= 9.2e18L ? INT64_MAX : v <= -9.2e18L ? INT64_MIN : static_cast<int64_t>(v);
    }
    if (F.ValidMinus) {
      // Adding 1 before the negation and again after it avoids overflow at INT64_MIN; -5 becomes
      // 4, then 5.
      const uint64_t magnitude = n < 0 ? static_cast<uint64_t>(-(n + 1)) + 1 : static_cast<uint64_t>(n);
      text = (n < 0 ? "-" : "") + HexText(magnitude, F.Figure);
    } else {
      // Without a minus sign, negatives are shown as 32-bit patterns, so the value is held to that
      // range first. TextToValue reads the same pattern back as negative.
      const auto n32 = static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
      text = HexText(static_cast<uint32_t>(n32), F.Figure);
    }
  } else {
    const bool plus = !CurrentText.empty() && CurrentText[0] == '+';
    text = RoundText(PlainFloatText(Value, F.Separator), F.Figure, F.RoundMode, F.Separator, F.GroupMark);
    if (F.Comma) text = RegroupText(text, F);
    // Rounding has already limited the decimals to Figure, so resizing only adds zeros: with
    // Figure 3, "1.5" becomes "1.500" and "7" becomes "7.000".
    if (F.Fixed && F.Figure >= 0) {
      const size_t sep = text.find(F.Separator);
      if (sep != std::string::npos && F.Figure == 0) {
        text.erase(sep);
      } else if (sep != std::string::npos) {
        std::string frac = text.substr(sep + 1);
        frac.resize(static_cast<size_t>(F.Figure), '0');
        text = text.substr(0, sep + 1) + frac;
      } else if (F.Figure > 0) {
        text += F.Separator + std::string(static_cast<size_t>(F.Figure), '0');
      }
    }
    if (plus) text.insert(0, "+");
    if (!text.empty() && text.back() == F.Separator) text.pop_back();
  }
  // Value is read back from the finished text, so it equals what is shown: 2.5 with no decimals
  // and rmRound shows "3" and Value becomes 3. The copy is needed because TextToValue strips group
  // marks. A hidden zero is blanked only after this.
  std::string copy = text;
  Value = TextToValue(copy, F);
  if (Value == 0 && !F.ZeroVisible) text.clear();
  return text;
}

bool IsNumberKeyAllowed(char Key, const std::string& Text, int32_t SelStart, int32_t SelLength, bool CtrlDown,
                        int32_t MaxIntLength, const RNumberFormat& F) {
  if (CtrlDown) return true;
  const bool control = Key == KeyBack || Key == KeyTab || Key == KeyEnter;
  if (F.NumberType == ntHex) {
    if (control || IsHexDigit(Key)) return true;
    if (Key == '-') return F.ValidMinus;
    // In hexadecimal '+' serves only to take an existing minus away.
    return Key == '+' && !Text.empty() && Text[0] == '-';
  }
  if (!(control || Key == '+' || Key == '-' || IsDigit(Key) || Key == F.Separator)) return false;
  if (MaxIntLength <= 0) return true;
  const size_t sep = Text.find(F.Separator);
  const std::string intPart = Text.substr(0, sep);
  const auto digits = static_cast<int32_t>(
      std::count_if(intPart.begin(), intPart.end(), [&](char c) { return c != '+' && c != '-' && c != F.GroupMark; }));
  if (digits < MaxIntLength) return true;
  if (control || Key == '+' || Key == '-' || Key == F.Separator) return true;
  // Here the integer part is full. A caret behind the separator types decimals, which the limit
  // does not cover: with MaxIntLength 3 and "123.4", a digit is accepted at position 5 but refused
  // at position 1.
  if (sep != std::string::npos && static_cast<int32_t>(sep) < SelStart) return true;
  // A selection in the integer part makes room for the new digit, unless it is a single sign,
  // group mark or separator, whose replacement would add a digit.
  if (SelLength > 0 && (sep == std::string::npos || SelStart < static_cast<int32_t>(sep))) {
    const std::string selected = Text.substr(static_cast<size_t>(SelStart), static_cast<size_t>(SelLength));
    const bool trivial = selected.size() == 1 &&
                         (selected[0] == '+' || selected[0] == '-' || selected[0] == F.GroupMark || selected[0] == F.Separator);
    return !trivial;
  }
  return false;
}

void ToggleNumberSign(char Key, std::string& Text, int32_t& Caret, bool Hex) {
  auto removeFirst = [&] {
    Text.erase(0, 1);
    --Caret;
  };
  // The same key twice restores the text: "5", "-5", "5". The opposite sign is replaced in place,
  // so the caret moves only when a character is added or removed. A sign is expected at the front.
  if (Key == '-') {
    if (Has(Text, '-')) removeFirst();
    else if (Has(Text, '+')) Text[0] = '-';
    else {
      Text.insert(0, "-");
      ++Caret;
    }
  } else if (Hex) {
    if (Has(Text, '-')) removeFirst();
  } else if (Has(Text, '+')) {
    removeFirst();
  } else if (Has(Text, '-')) {
    Text[0] = '+';
  } else {
    Text.insert(0, "+");
    ++Caret;
  }
  // Removing the sign with the caret already at 0 would leave it at -1.
  Caret = std::max(Caret, 0);
}

std::string PasteNumberText(const std::string& Text, int32_t SelStart, int32_t SelLength, const std::string& Clip,
                            const RNumberFormat& F) {
  std::string text = Text;
  const auto start = static_cast<size_t>(std::clamp<int32_t>(SelStart, 0, static_cast<int32_t>(text.size())));
  text.erase(start, static_cast<size_t>(std::max(0, SelLength)));
  // Nothing may be pasted in front of a sign; the original text is returned with its selection
  // still in it.
  if (text.find_first_of("+-", start) != std::string::npos) return Text;
  size_t at = start;
  bool first = true;
  for (char c : Clip) {
    // Characters that do not fit are skipped and the rest still goes in: "3.4x" pasted at position
    // 2 of "12.5" gives "1234.5", as a separator is already there. A sign counts only as the very
    // first pasted character.
    bool take = false;
    if (F.NumberType == ntHex) {
      take = IsHexDigit(c);
    } else if (IsDigit(c)) {
      take = true;
    } else if (c == F.Separator) {
      take = !Has(text, F.Separator);
    } else if (c == '+' || c == '-') {
      take = first && at == 0 && text.find_first_of("+-") == std::string::npos;
    }
    first = false;
    if (!take) continue;
    text.insert(at++, 1, c);
  }
  return text;
}

// ---------------------------------------------------------------------------------------------
// TNumberEdit

TNumberEdit::TNumberEdit(TControl* AOwner, TWinControl* Parent) : TEdit(AOwner, Parent) {
  FFormat.Separator = LocaleDecimalSeparator();
  FFormat.GroupMark = LocaleThousandSeparator();
  SetAlignment(taRightJustify);
  FChangeSave = true;
  SetText("0");
  FChangeSave = false;
  SetImeMode(imClose);
}

void TNumberEdit::ClampToLimits(bool ZeroIncluded) {
  // ZeroIncluded makes zero obey the limits even when ZeroEnabled would exempt it.
  if (!FFormat.Limit || (!ZeroIncluded && FValue == 0 && FFormat.ZeroEnabled)) return;
  if (FFormat.LimitOptions.Min && FValue < FFormat.Min) FValue = FFormat.Min;
  else if (FFormat.LimitOptions.Max && FValue > FFormat.Max) FValue = FFormat.Max;
}

void TNumberEdit::RewriteText(bool Quiet) {
  // FValue is passed by reference and comes back limited and rounded as the text shows it.
  const std::string text = FormattedText(FValue, GetText(), FFormat);
  const bool save = FChangeSave;
  // The earlier state is saved and restored, so a call made while Change is already muted does not
  // switch it on again.
  FChangeSave = FChangeSave || Quiet;
  SetText(text);
  FChangeSave = save;
}

void TNumberEdit::SetValue(long double Value) {
  FValue = Value;
  ClampToLimits(false);
  RewriteText(false);
}

int32_t TNumberEdit::GetIntValue() const {
  // Rounding goes through the same text routine as the display, so 2.5 with rmRound gives 3.
  // Results beyond 32 bits stop at the nearest limit.
  std::string whole = RoundText(PlainFloatText(FValue, FFormat.Separator), 0, FFormat.RoundMode, FFormat.Separator,
                                FFormat.GroupMark);
  if (!whole.empty() && whole.back() == FFormat.Separator) whole.pop_back();
  std::replace(whole.begin(), whole.end(), FFormat.Separator, '.');
  const long double v = StrToFloatDef(whole, 0);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void TNumberEdit::SetComma(bool Value) {
  FFormat.Comma = Value;
  RewriteText(true);
  Invalidate();
}

void TNumberEdit::SetFigure(int32_t Value) {
  FFormat.Figure = Value;
  RewriteText(false);
  Invalidate();
}

void TNumberEdit::SetFixed(bool Value) {
  FFormat.Fixed = Value;
  RewriteText(false);
  Invalidate();
}

void TNumberEdit::SetLimit(bool Value) {
  FFormat.Limit = Value;
  if (Value && (FValue != 0 || !FFormat.ZeroEnabled)) {
    ClampToLimits(true);
    RewriteText(false);
    Invalidate();
  }
}

void TNumberEdit::SetLimitOptions(TLimitOptions Value) {
  FFormat.LimitOptions = Value;
  if (FFormat.Limit && (FValue != 0 || !FFormat.ZeroEnabled)) {
    ClampToLimits(true);
    RewriteText(false);
    Invalidate();
  }
}

void TNumberEdit::SetMax(long double Value) {
  FFormat.Max = Value;
  // The other bound is dragged along so that Min never exceeds Max; SetMin does the same upwards.
  if (FFormat.Min > Value) FFormat.Min = Value;
  if ((FValue < FFormat.Min || FValue > FFormat.Max) && FFormat.Limit && FFormat.LimitOptions.Max) {
    FValue = FFormat.Max;
    RewriteText(false);
  }
}

void TNumberEdit::SetMin(long double Value) {
  FFormat.Min = Value;
  if (FFormat.Max < Value) FFormat.Max = Value;
  if ((FValue < FFormat.Min || FValue > FFormat.Max) && FFormat.Limit && FFormat.LimitOptions.Min) {
    FValue = FFormat.Min;
    RewriteText(false);
  }
}

void TNumberEdit::SetNumberType(TNumberType Value) {
  if (FFormat.NumberType == Value) return;
  // The type is stored before SetText because Change parses the new text by it.
  FFormat.NumberType = Value;
  if (Value == ntDecimal) {
    std::string text = FloatToStr(FValue);
    std::replace(text.begin(), text.end(), '.', FFormat.Separator);
    SetText(text);
  } else {
    SetText(HexText(static_cast<uint32_t>(GetIntValue()), FFormat.Figure));
  }
  Invalidate();
}

void TNumberEdit::SetValidMinus(bool Value) {
  FFormat.ValidMinus = Value;
  if (FFormat.NumberType == ntHex) RewriteText(false);
}

void TNumberEdit::SetZeroEnabled(bool Value) {
  FFormat.ZeroEnabled = Value;
  if (!Value && FFormat.Limit && FValue == 0) {
    if (FFormat.Min > 0) FValue = FFormat.Min;
    else if (FFormat.Max < 0) FValue = FFormat.Max;
  }
}

void TNumberEdit::SetZeroVisible(bool Value) {
  if (FFormat.ZeroVisible == Value) return;
  FFormat.ZeroVisible = Value;
  std::string text = GetText();
  // An empty text reads as 0, so a hidden zero is found here and written out again. Text that is
  // no number is left as it stands.
  long double v = 0;
  try {
    v = TextToValue(text, FFormat);
  } catch (const EConvertError&) {
    return;
  }
  if (v == 0) RewriteText(false);
}

long double TNumberEdit::SteppedValue(TArrowKeyDirection Direction) const {
  long double next = FValue;
  if (Direction == adUp) next += GetIncrement();
  else if (Direction == adDown) next -= GetIncrement();
  if (!FFormat.Limit) return next;
  const TLimitOptions& o = FFormat.LimitOptions;
  // Wrapping needs both limits: with 0 to 10 and a step of 1, going up from 10 gives 11 and so 0.
  // With one limit the value stops there.
  if (o.Min && next < FFormat.Min) next = FWrap && o.Max ? FFormat.Max : FFormat.Min;
  else if (o.Max && next > FFormat.Max) next = FWrap && o.Min ? FFormat.Min : FFormat.Max;
  return next;
}

void TNumberEdit::StepValue(TArrowKeyDirection Direction) {
  long double next = SteppedValue(Direction);
  // DoArrowKeyChange takes next by reference, so an override can replace it; SetValue applies the
  // limits again afterwards.
  DoArrowKeyChange(Direction, next);
  SetValue(next);
}

void TNumberEdit::DoArrowKeyChange(TArrowKeyDirection Direction, long double& NewValue) {
  if (OnArrowKeyChange) OnArrowKeyChange(this, Direction, NewValue);
}

void TNumberEdit::KeyPress(char& Key) {
  if (!IsNumberKeyAllowed(Key, GetText(), GetSelStart(), GetSelLength(), IsKeyDown(VK_CONTROL), FMaxIntLength, FFormat)) {
    // A zero key marks the character as handled, so the edit does not insert it.
    Key = 0;
    return;
  }
  if (Key == '+' || Key == '-') {
    // A selection that starts at the front is deleted first, so '-' typed over a fully selected
    // number leaves just "-".
    if (GetSelStart() == 0 && GetSelLength() > 0) ClearSelection();
    std::string text = GetText();
    int32_t caret = GetSelStart();
    ToggleNumberSign(Key, text, caret, FFormat.NumberType == ntHex);
    SetText(text);
    SetSelStart(caret);
    Key = 0;
    return;
  }
  if (Key == FFormat.Separator && FFormat.NumberType == ntDecimal && Has(GetText(), FFormat.Separator)) {
    Key = 0;
    return;
  }
  TEdit::KeyPress(Key);
  FKeyin = true;
}

void TNumberEdit::KeyDown(uint16_t& Key, TShiftState Shift) {
  // The code is copied before the base call, so a handler that changes Key does not alter the
  // stepping.
  const uint16_t key = Key;
  TEdit::KeyDown(Key, Shift);
  if (!FAllowKeys) return;
  if (key == VK_UP) StepValue(adUp);
  else if (key == VK_DOWN) StepValue(adDown);
}

void TNumberEdit::Change() {
  if (FChangeSave) return;
  std::string text = GetText();
  if (text.empty() || text == "-" || text == "+") {
    // A lone sign or an empty field sets the value to 0 without calling the base Change.
    FValue = 0;
    return;
  }
  FValue = TextToValue(text, FFormat);
  if (FFormat.NumberType == ntDecimal) {
    if (FFormat.Comma) {
      const std::string before = GetText();
      const std::string grouped = RegroupText(before, FFormat);
      if (grouped != before) {
        const int32_t caret = GetSelStart();
        FChangeSave = true;
        SetText(grouped);
        FChangeSave = false;
        // One typed digit adds or removes at most one mark in the usual case, so the caret shifts
        // by one: "1234" with the caret at 4 becomes "1,234" with the caret at 5.
        int32_t next = caret;
        if (grouped.size() > before.size()) ++next;
        else if (grouped.size() < before.size()) --next;
        SetSelStart(std::clamp<int32_t>(next, 0, static_cast<int32_t>(grouped.size())));
      }
    }
    // Only the value is rounded and limited here. The typed text stays until DoExit or a setter
    // rewrites it, so typing is not disturbed.
    std::string rounded = RoundText(GetText(), FFormat.Figure, FFormat.RoundMode, FFormat.Separator, FFormat.GroupMark);
    FValue = TextToValue(rounded, FFormat);
  }
  ClampToLimits(true);
  TEdit::Change();
}

void TNumberEdit::Paste() {
  if (GetReadOnly() || !ClipboardHasText()) return;
  SetText(PasteNumberText(GetText(), GetSelStart(), GetSelLength(), GetClipboardText(), FFormat));
}

void TNumberEdit::DoEnter() {
  if (AutoSelect) SelectAll();
  else SetSelStart(static_cast<int32_t>(GetText().size()));
  FKeyin = false;
  TWinControl::DoEnter();
}

void TNumberEdit::DoExit() {
  FChangeSave = true;
  std::string text = GetText();
  try {
    // Text that cannot be read leaves FValue at its last good number, which then replaces the
    // text.
    FValue = TextToValue(text, FFormat);
  } catch (const EConvertError&) {
  }
  SetText(FormattedText(FValue, GetText(), FFormat));
  // This follows SetText so that FKeyin, set by KeyPress since the field was entered, decides the
  // final state.
  SetModified(FKeyin);
  FChangeSave = false;
  TEdit::DoExit();
}

// ---------------------------------------------------------------------------------------------
// TKivoNumberEdit

void TKivoNumberEdit::KeyPress(char& Key) {
  if (Key == KeyEnter) {
    Key = 0;
    return;
  }
  TNumberEdit::KeyPress(Key);
}

// ---------------------------------------------------------------------------------------------
// TInnerUpdown

TInnerUpdown::TInnerUpdown(TUpdownNumberEdit* Edit) : TCustomUpDown(Edit), FEdit(Edit) {
  SetOrientation(udVertical);
  SetMin(-100);
  SetMax(100);
  SetIncrement(1);
}

bool TInnerUpdown::DoChangingEx(long double, TUpDownDirection Direction) {
  // The proposed position is ignored; the pair only reports a direction, and the number is counted
  // in the edit.
  TCustomUpDown::DoChangingEx(GetPosition(), Direction);
  if (!FEdit->Focused() && FEdit->GetParent()) {
    FEdit->SetFocus();
    FEdit->Repaint();
  }
  long double next = FEdit->GetValue() + (Direction == updUp ? Increment : -Increment);
  // Clicks stop at the limits and do not wrap, unlike SteppedValue.
  if (FEdit->GetLimit()) {
    const TLimitOptions o = FEdit->GetLimitOptions();
    if (o.Min && next < FEdit->GetMin()) next = FEdit->GetMin();
    else if (o.Max && next > FEdit->GetMax()) next = FEdit->GetMax();
  }
  if (!FEdit->GetReadOnly()) {
    bool allow = true;
    // next is passed by value, so a handler can refuse the step through allow but not alter it.
    // DoUDChanged runs after SetValue, so its handler finds the new number.
    FEdit->DoUDClick(allow, next, Direction);
    if (allow) {
      FEdit->SetValue(next);
      FEdit->SetModified(true);
      FEdit->DoUDChanged();
    }
  }
  return false;  // the pair's own position never moves
}

// ---------------------------------------------------------------------------------------------
// TUpdownNumberEdit

TUpdownNumberEdit::TUpdownNumberEdit(TControl* AOwner, TWinControl* Parent) : TNumberEdit(AOwner, Parent) {
  SetAllowKeys(true);
  Updown();
}

TInnerUpdown* TUpdownNumberEdit::Updown() {
  if (!FUpdown) {
    // FUpdown must be set before SetOrientation, which calls Updown itself and would otherwise
    // create pairs without end.
    FUpdown = New<TInnerUpdown>(this);
    FUpdown->SetParent(this);
    FUpdown->Increment = FIncrement;
    SetOrientation(FUpdown->GetOrientation());
  }
  return FUpdown;
}

TUDOrientation TUpdownNumberEdit::GetOrientation() const { return FUpdown ? FUpdown->GetOrientation() : udVertical; }

void TUpdownNumberEdit::SetOrientation(TUDOrientation Value) {
  TInnerUpdown* ud = Updown();
  ud->SetOrientation(Value);
  const int32_t arrow = ScrollBarThickness();
  ud->SetWidth(Value == udVertical ? arrow : arrow + 10);
  LayoutUpdown();
}

void TUpdownNumberEdit::SetVisibleUpdown(bool Value) {
  FVisibleUpdown = Value;
  TInnerUpdown* ud = Updown();
  if (ud->GetVisible() != Value) {
    ud->SetVisible(Value);
    // Hiding gave the pair a width of 0 in LayoutUpdown, so its proper width is set again when it
    // reappears.
    if (Value) SetOrientation(ud->GetOrientation());
  }
  LayoutUpdown();
}

void TUpdownNumberEdit::LayoutUpdown() {
  if (!FUpdown) return;
  constexpr int32_t Edge = 2;
  const int32_t width = FVisibleUpdown ? std::max(FUpdown->GetWidth(), 1) : 0;
  // An edit 120 wide with a pair 17 wide puts it at 101 and gives a text margin of 21, which keeps
  // digits from running under the arrows. Hidden, the margin is 4.
  const int32_t left = GetWidth() - width - Edge;
  FUpdown->SetBounds(left, Edge, width, std::max(0, GetHeight() - 2 * Edge));
  SetRightTextMargin(GetWidth() - left + 2);
}

void TUpdownNumberEdit::Resize() {
  TNumberEdit::Resize();
  LayoutUpdown();
}

void TUpdownNumberEdit::SetEnabled(bool Value) {
  TNumberEdit::SetEnabled(Value);
  Updown()->SetEnabled(Value);
}

void TUpdownNumberEdit::Change() {
  TNumberEdit::Change();
  Repaint();
  if (FUpdown) FUpdown->Repaint();
}

long double TUpdownNumberEdit::DoGetIncrement() const { return FIncrement; }

void TUpdownNumberEdit::DoSetIncrement(long double Value) {
  FIncrement = Value;
  // The arrow keys use FIncrement and clicks use the pair's own copy, so both must be set
  // together.
  Updown()->Increment = Value;
}

void TUpdownNumberEdit::StepValue(TArrowKeyDirection Direction) {
  long double next = SteppedValue(Direction);
  if (FVisibleUpdown) {
    // At a limit the value does not move, so allow starts out false, though the handler is still
    // asked. With the pair hidden, the arrow-key event is raised instead.
    bool allow = next != GetValue();
    DoUDClick(allow, next, Direction == adUp ? updUp : Direction == adDown ? updDown : updNone);
    if (!allow) return;
  } else {
    DoArrowKeyChange(Direction, next);
  }
  SetValue(next);
}

void TUpdownNumberEdit::KeyPress(char& Key) {
  if (Key != 13) {
    TNumberEdit::KeyPress(Key);
    return;
  }
  TNumberEdit::KeyPress(Key);
  Key = 0;
  // The first default button around the edit that can be pressed.
  for (TWinControl* p = GetParent(); p; p = p->GetParent()) {
    for (int32_t i = 0; i < p->ControlCount(); ++i) {
      auto* b = dynamic_cast<TButton*>(p->GetControl(i));
      if (b && b->Default && b->GetEnabled() && b->Showing()) {
        b->Click();
        return;
      }
    }
  }
}

void TUpdownNumberEdit::DoUDChanged() {
  SetModified(true);
  if (OnUDChanged) OnUDChanged(this);
}

void TUpdownNumberEdit::DoUDClick(bool& AllowChange, long double NewValue, TUpDownDirection Direction) {
  if (OnUDClick) OnUDClick(this, AllowChange, NewValue, Direction);
}
