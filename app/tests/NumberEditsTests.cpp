/*
 * Checks number entry on two levels: free functions that format, parse, filter and paste text
 * without a window, and edit controls driven by simulated keys that show the same rules at work. A
 * format record carries the options for both, such as decimals, rounding, hex, grouping and
 * limits. In the controls text and value move together: setting a value writes formatted text, and
 * an accepted key changes both. Limits can part them, since a text of 0 may stand while the value
 * is already clamped.
 */
#include <gtest/gtest.h>

#include "platform/system/Clipboard.h"
#include "app/tests/ControlHosts.h"
#include "app/controls/NumberEdits.h"

namespace {

// A Figure of -1 leaves the decimals as they are: 1234567.5 keeps its .5 and 1.5e-7 is written out
// in full.
RNumberFormat Decimal(int32_t Figure = -1, TRoundMode Mode = rmDown) {
  RNumberFormat f;
  f.Figure = Figure;
  f.RoundMode = Mode;
  return f;
}

}  // namespace

TEST(NumberText, FormatsAsTheEditShowsIt) {
  struct TCase {
    long double value;
    RNumberFormat format;
    std::string text;
  };
  RNumberFormat fixed2 = Decimal(2), fixed0 = Decimal(0), comma = Decimal(), hidden = Decimal();
  fixed2.Fixed = fixed0.Fixed = true;
  comma.Comma = true;
  hidden.ZeroVisible = false;
  RNumberFormat hex;
  hex.NumberType = ntHex;
  RNumberFormat hexMinus = hex;
  hexMinus.ValidMinus = true;
  hexMinus.Figure = 4;
  RNumberFormat limited = Decimal();
  limited.Limit = true;
  limited.Min = 1;
  limited.Max = 10;
  // Without Fixed, Figure only shortens: -0.996 becomes "-1.00", but 2.5 has fewer than two
  // decimals and stays "2.5". Fixed pads as well, so 3 gives "3.00". Plain hex shows a negative
  // number as 32-bit two's complement, while ValidMinus writes a sign and the magnitude, here
  // filled to four digits. Limits clamp -5 to 1 and 20 to 10 but let 0 through, although it lies
  // below the minimum.
  const TCase cases[] = {
      {1.005L, Decimal(2, rmRound), "1.01"},
      {1.005L, Decimal(2, rmDown), "1.00"},
      {1.001L, Decimal(2, rmUp), "1.01"},
      {-0.996L, Decimal(2, rmRound), "-1.00"},
      {2.5L, Decimal(2, rmRound), "2.5"},
      {3, fixed2, "3.00"},
      {3.7L, fixed0, "3"},
      {1234567.5L, comma, "1,234,567.5"},
      {-0.5L, comma, "-0.5"},
      {5000000000.0L, comma, "5,000,000,000"},  // grouping beyond 32 bits
      {0, hidden, ""},
      {-1, hex, "FFFFFFFF"},
      {-255, hexMinus, "-00FF"},
      {255, hex, "FF"},
      {-5, limited, "1"},
      {20, limited, "10"},
      {0, limited, "0"},
      {1.5e-7L, Decimal(), "0.00000015"},
      {1.5e20L, Decimal(), "150000000000000000000"},
  };
  for (const TCase& c : cases) {
    long double v = c.value;
    EXPECT_EQ(FormattedText(v, "", c.format), c.text) << static_cast<double>(c.value);
  }
  long double v = 12;
  // A plus sign in the text passed in is carried over to the newly formatted number.
  EXPECT_EQ(FormattedText(v, "+5", Decimal()), "+12");
}

TEST(NumberText, ReadsTextAndRejectsWhatIsNoNumber) {
  RNumberFormat hex;
  hex.NumberType = ntHex;
  RNumberFormat hexMinus = hex;
  hexMinus.ValidMinus = true;
  struct TCase {
    std::string text;
    RNumberFormat format;
    long double value;
  };
  // An empty text or a lone sign reads as 0, so a half-typed number raises no error. Grouping
  // commas are skipped, and eight hex digits are read as a signed 32-bit number, which makes
  // FFFFFFFF -1.
  const TCase cases[] = {
      {"", Decimal(), 0}, {"-", Decimal(), 0}, {"+", Decimal(), 0}, {"1,234", Decimal(), 1234},
      {"-12.5", Decimal(), -12.5L}, {"FFFFFFFF", hex, -1}, {"-ff", hexMinus, -255},
  };
  for (const TCase& c : cases) {
    std::string t = c.text;
    EXPECT_EQ(TextToValue(t, c.format), c.value) << c.text;
  }
  // Neither an exponent nor a "$" prefix is accepted, even though other number parsers may take
  // them.
  for (const std::string bad : {"1x", "1e5", "$10"}) {
    std::string t = bad;
    EXPECT_THROW(TextToValue(t, Decimal()), EConvertError) << bad;
  }
  // Nine hex digits do not fit into 32 bits, so they are rejected rather than cut.
  std::string t = "123456789";
  EXPECT_THROW(TextToValue(t, hex), EConvertError);
}

TEST(NumberText, KeyFilterSignsAndPaste) {
  RNumberFormat f = Decimal();
  EXPECT_TRUE(IsNumberKeyAllowed('5', "12", 2, 0, false, 0, f));
  EXPECT_FALSE(IsNumberKeyAllowed('a', "12", 2, 0, false, 0, f));
  EXPECT_TRUE(IsNumberKeyAllowed('a', "12", 2, 0, true, 0, f));
  // With three integer digits: more digits only after the separator or over a real selection.
  EXPECT_FALSE(IsNumberKeyAllowed('4', "123", 3, 0, false, 3, f));
  EXPECT_TRUE(IsNumberKeyAllowed('4', "123.", 4, 0, false, 3, f));
  EXPECT_TRUE(IsNumberKeyAllowed('4', "123", 1, 1, false, 3, f));
  // The selection covers only the sign, so replacing it frees no digit place and a fourth digit is
  // refused.
  EXPECT_FALSE(IsNumberKeyAllowed('4', "-123", 0, 1, false, 3, f));
  EXPECT_TRUE(IsNumberKeyAllowed('.', "123", 3, 0, false, 3, f));
  RNumberFormat hex;
  hex.NumberType = ntHex;
  EXPECT_TRUE(IsNumberKeyAllowed('f', "1", 1, 0, false, 0, hex));
  // Without ValidMinus a hex number has no sign at all, so both sign keys are refused.
  EXPECT_FALSE(IsNumberKeyAllowed('-', "1", 1, 0, false, 0, hex));
  EXPECT_FALSE(IsNumberKeyAllowed('+', "1", 1, 0, false, 0, hex));

  struct TSign {
    char key;
    std::string before;
    int32_t caret;
    std::string after;
    int32_t caretAfter;
  };
  // The same sign again removes it, the other sign replaces it. The caret keeps its place among
  // the digits: it moves by one when a sign is added or removed, stays put when one replaces
  // another, and does not drop below 0 when it stood before the sign.
  const TSign signs[] = {{'-', "12", 2, "-12", 3}, {'-', "-12", 3, "12", 2}, {'+', "-12", 3, "+12", 3},
                         {'+', "+12", 0, "12", 0}, {'-', "+12", 1, "-12", 1}};
  for (const TSign& s : signs) {
    std::string text = s.before;
    int32_t caret = s.caret;
    ToggleNumberSign(s.key, text, caret, false);
    EXPECT_EQ(text, s.after);
    EXPECT_EQ(caret, s.caretAfter);
  }

  // The letter, the minus after a digit and the second separator are dropped one by one; the rest
  // of the paste still goes in.
  EXPECT_EQ(PasteNumberText("", 0, 0, "a1-2.3.4", f), "12.34");
  EXPECT_EQ(PasteNumberText("5", 0, 0, "-7", f), "-75");
  EXPECT_EQ(PasteNumberText("-5", 0, 0, "7", f), "-5");  // a sign after the insertion point
  EXPECT_EQ(PasteNumberText("123", 1, 1, "9", f), "193");
}

TEST(NumberEdit, TypingTogglesSignsAndSkipsEmptyChanges) {
  TControlHost h;
  auto* edit = h.Add<TNumberEdit>();
  QWidget* q = edit->Handle();
  int changes = 0;
  edit->OnChange = [&](TObject*) { ++changes; };
  edit->SetText("12");
  EXPECT_EQ(changes, 1);
  edit->SetSelStart(2);
  TControlHost::Key(q, Qt::Key_Minus, "-");
  EXPECT_EQ(edit->GetText(), "-12");
  EXPECT_EQ(edit->GetValue(), -12);
  TControlHost::Key(q, Qt::Key_Minus, "-");
  EXPECT_EQ(edit->GetText(), "12");
  // The second period and the letter are refused, so only ".5" is added to the 12.
  TControlHost::Key(q, Qt::Key_Period, ".");
  TControlHost::Key(q, Qt::Key_5, "5");
  TControlHost::Key(q, Qt::Key_Period, ".");
  TControlHost::Key(q, Qt::Key_A, "a");
  EXPECT_EQ(edit->GetText(), "12.5");
  EXPECT_EQ(edit->GetValue(), 12.5L);
  changes = 0;
  // These texts hold no number yet, so no change is reported even though the value falls from 12.5
  // to 0.
  for (const char* quiet : {"", "-", "+"}) edit->SetText(quiet);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(edit->GetValue(), 0);

  edit->SetText("");
  edit->SetMaxIntLength(3);
  // The 4 is refused as a fourth integer digit, but the digits after the separator do not count
  // towards the three.
  TControlHost::Type(q, "1234.56");
  EXPECT_EQ(edit->GetText(), "123.56");

  edit->SetText("");
  SetClipboardText("a1-2.3.4");
  // Ctrl+V arrives with the control character 0x16, and the clipboard text goes through the same
  // filtering as in PasteNumberText.
  TControlHost::Key(q, Qt::Key_V, "\x16", Qt::ControlModifier);
  EXPECT_EQ(edit->GetText(), "12.34");
}

TEST(NumberEdit, CommaRegroupsWhileTyping) {
  TControlHost h;
  auto* edit = h.Add<TNumberEdit>();
  edit->SetComma(true);
  edit->SetValue(999);
  EXPECT_EQ(edit->GetText(), "999");
  edit->SetSelStart(3);
  TControlHost::Key(edit->Handle(), Qt::Key_9, "9");
  EXPECT_EQ(edit->GetText(), "9,999");
  // The typed digit alone would put the caret at 4; the comma inserted before it moves it on to 5.
  EXPECT_EQ(edit->GetSelStart(), 5);
  EXPECT_EQ(edit->GetValue(), 9999);
}

TEST(NumberEdit, LimitsStepAndWrap) {
  TControlHost h;
  auto* edit = h.Add<TNumberEdit>();
  edit->SetMax(10);
  edit->SetMin(1);
  edit->SetLimit(true);
  edit->SetValue(-5);
  EXPECT_EQ(edit->GetValue(), 1);
  edit->SetValue(20);
  EXPECT_EQ(edit->GetValue(), 10);
  edit->SetValue(0);
  EXPECT_EQ(edit->GetText(), "0");
  EXPECT_EQ(edit->GetValue(), 1);  // the change handling clamps zero too

  edit->SetAllowKeys(true);
  edit->SetValue(10);
  QWidget* q = edit->Handle();
  TControlHost::Key(q, Qt::Key_Up);
  EXPECT_EQ(edit->GetValue(), 10);
  edit->SetWrap(true);
  // With Wrap on, a step past one limit lands on the other: up from 10 gives 1, and down from 1
  // gives 10.
  TControlHost::Key(q, Qt::Key_Up);
  EXPECT_EQ(edit->GetValue(), 1);
  TControlHost::Key(q, Qt::Key_Down);
  EXPECT_EQ(edit->GetValue(), 10);
  std::vector<TArrowKeyDirection> steps;
  // The handler receives the new value by reference and has the last word: down from 10 ends at 5
  // instead of 9.
  edit->OnArrowKeyChange = [&](TObject*, TArrowKeyDirection D, long double& V) {
    steps.push_back(D);
    V = 5;
  };
  TControlHost::Key(q, Qt::Key_Down);
  EXPECT_EQ(edit->GetValue(), 5);
  EXPECT_EQ(steps, std::vector<TArrowKeyDirection>{adDown});

  edit->SetValue(2.5L);
  // The integer value follows the rounding mode: 2.5 is cut to 2 by default and becomes 3 with
  // rmRound.
  EXPECT_EQ(edit->GetIntValue(), 2);
  edit->SetRoundMode(rmRound);
  EXPECT_EQ(edit->GetIntValue(), 3);
}

TEST(UpdownNumberEdit, ButtonsClampKeysWrapAndEnterClicksTheDefaultButton) {
  TControlHost h;
  auto* edit = h.Add<TUpdownNumberEdit>();
  edit->SetBounds(10, 10, 80, 24);
  edit->SetMax(3);
  edit->SetMin(1);
  edit->SetLimit(true);
  edit->SetWrap(true);
  edit->SetValue(3);
  int changed = 0;
  edit->OnUDChanged = [&](TObject*) { ++changed; };
  TInnerUpdown* ud = edit->Updown();
  // In the edit's own coordinates the buttons end 2 pixels short of its right edge: 80 - 2 = 78.
  EXPECT_EQ(ud->GetLeft() + ud->GetWidth(), 78);
  ud->Press(updUp);
  EXPECT_EQ(edit->GetValue(), 3);  // the buttons never wrap
  // A press that leaves the value at the limit still counts as a change and sets Modified.
  EXPECT_EQ(changed, 1);
  EXPECT_TRUE(edit->GetModified());
  ud->Press(updDown);
  EXPECT_EQ(edit->GetValue(), 2);
  // The position is back at 0 after a press, so the number is held by the edit and not by the
  // buttons.
  EXPECT_EQ(ud->GetPosition(), 0);
  // Clearing Allow stops the step before the value changes, and OnUDChanged is not called either;
  // the count stays at 2.
  edit->OnUDClick = [](TObject*, bool& Allow, long double, TUpDownDirection) { Allow = false; };
  ud->Press(updDown);
  EXPECT_EQ(edit->GetValue(), 2);
  edit->OnUDClick = nullptr;
  edit->SetValue(3);
  TControlHost::Key(edit->Handle(), Qt::Key_Up);
  EXPECT_EQ(edit->GetValue(), 1);  // keys wrap
  EXPECT_EQ(changed, 2);           // and fire no up-down change

  auto* ok = new TButton(h.Window.get());
  ok->Default = true;
  ok->SetVisible(true);
  int clicks = 0;
  ok->OnClick = [&](TObject*) { ++clicks; };
  std::string keys;
  edit->OnKeyPress = [&](TObject*, char& K) { keys += K == 13 ? "<enter>" : std::string(1, K); };
  TControlHost::Key(edit->Handle(), Qt::Key_Return, "\r");
  EXPECT_EQ(clicks, 1);
  // Enter does both: it clicks the default button and still reaches OnKeyPress as character 13.
  EXPECT_EQ(keys, "<enter>");
}

TEST(KivoNumberEdit, SwallowsEnter) {
  TControlHost h;
  auto* edit = h.Add<TKivoNumberEdit>();
  int presses = 0;
  edit->OnKeyPress = [&](TObject*, char&) { ++presses; };
  TControlHost::Key(edit->Handle(), Qt::Key_Return, "\r");
  TControlHost::Key(edit->Handle(), Qt::Key_1, "1");
  // Only the "1" is counted; Enter never reaches the handler.
  EXPECT_EQ(presses, 1);
}
