/*
 * Collects the standard interactions with the user: message boxes, the input dialog, the wait
 * cursor, and the storing of window positions and colours as text. The message functions go
 * through ShowBox and differ in icon, sound and buttons. A placement text has the form
 * "left|top|width|height|maximized"; GetFormPlacementText writes it, and both readers split it
 * with PlacementNumbers, but they treat missing fields differently.
 */
#include "foundation/view/MessageBoxes.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/controls/Applications.h"
#include "platform/controls/Dialogs.h"
#include "foundation/drawing/DrawUtils.h"
#include "foundation/view/InputDialogs.h"
#include "platform/system/Processes.h"
#include "foundation/text/Strs.h"
#include "platform/system/SysUtils.h"

namespace {

// The cursor BeginWaitCursor replaced.
TCursor SavedCursor = crDefault;

TModalResult ShowBox(const std::string& Msg, bool Beep, uint32_t BeepType, TMsgDlgType Type,
                     std::initializer_list<TMsgDlgBtn> Buttons) {
  // The sound comes first because MessageDlg does not return until the box is closed.
  if (Beep) MessageBeep(BeepType);
  return MessageDlg(Msg, Type, Buttons);
}

// The numbers of the fields of a placement text, as many as it has: -1 for a non-number.
std::vector<int32_t> PlacementNumbers(const std::string& Text, bool& Maximized) {
  TStringList fields;
  SplitText(Text, &fields, "|");
  std::vector<int32_t> numbers;
  // "10|20|x" gives 10, 20 and -1, with Maximized false.
  for (int32_t i = 0; i < std::min(4, fields.GetCount()); ++i) numbers.push_back(StrToIntDef(fields[i], -1));
  Maximized = fields.GetCount() >= 5 && fields[4] == "1";
  return numbers;
}

}  // namespace

void ShowInfoMessage(const std::string& Msg, bool Beep) { ShowBox(Msg, Beep, MB_OK, mtInformation, {mbOK}); }

void ShowWarningMessage(const std::string& Msg, bool Beep) { ShowBox(Msg, Beep, MB_OK, mtWarning, {mbOK}); }

void ShowErrorMessage(const std::string& Msg, bool Beep) { ShowBox(Msg, Beep, MB_ICONEXCLAMATION, mtError, {mbOK}); }

bool ConfirmMessage(const std::string& Msg, bool Beep) {
  return ShowBox(Msg, Beep, MB_OK, mtConfirmation, {mbOK, mbCancel}) == mrOk;
}

TModalResult AskYesNo(const std::string& Msg, bool Beep) { return AskMessage(Msg, {mbYes, mbNo}, Beep); }

TModalResult AskMessage(const std::string& Msg, std::initializer_list<TMsgDlgBtn> Buttons, bool Beep) {
  return ShowBox(Msg, Beep, MB_OK, mtConfirmation, Buttons);
}

void ShowFilesMessagesInErrorBox() {
  OnFilesMessage = [](const std::string& Message) {
    // The box is posted rather than opened inside the reporting call, so no modal loop runs in the
    // middle of a file operation. The message is captured by value because the reference may be
    // gone by then.
    PostApplicationCall([Message] { ShowErrorMessage(Message, true); });
  };
}

bool ShowInputDialog(const std::string& Caption, const std::string& Prompt, std::string& Text) {
  if (!InputDialog) {
    InputDialog = New<TInputDialog>();
    AddApplicationObject(InputDialog);
  }
  InputDialog->SetCaption(Caption);
  InputDialog->LabelMes->SetCaption(Prompt);
  // Measured after the prompt is set, since the label's width depends on it. A prompt 400 wide
  // gives 432, one 100 wide the minimum of 339.
  InputDialog->SetClientWidth(std::max(InputDialog->LabelMes->GetWidth() + 32, 339));
  InputDialog->Edit->SetText(Text);
  const bool ok = InputDialog->ShowModal() == mrOk;
  // Text is overwritten on cancel too, so callers must check the result and keep the old value
  // themselves if they need it.
  Text = InputDialog->Edit->GetText();
  return ok;
}

void BeginWaitCursor() {
  SavedCursor = Screen().GetCursor();
  Screen().SetCursor(crHourGlass);
}

void EndWaitCursor() { Screen().SetCursor(SavedCursor); }

void WaitWithMessages(uint32_t Ms) {
  // The steady clock keeps the wait unaffected by changes of the system time. Event handlers can
  // run during the wait, so callers must expect their state to change.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (std::chrono::steady_clock::now() < end) ProcessMessages();
}

void KeepFormInWorkArea(TForm* Form) {
  TRect work;
  GetWorkArea(work);
  // Moves the form without resizing it: with a work area ending at 1920, a form 300 wide at 1800
  // goes to 1620.
  if (work.Right < Form->GetLeft() + Form->GetWidth()) Form->SetLeft(work.Right - Form->GetWidth());
  if (work.Bottom < Form->GetTop() + Form->GetHeight()) Form->SetTop(work.Bottom - Form->GetHeight());
}

void GetFormPlacementText(TForm* Form, int32_t RestoredLeft, int32_t RestoredTop, int32_t RestoredWidth,
                          int32_t RestoredHeight, std::string& Text) {
  const bool maximized = Form->GetWindowState() == wsMaximized;
  // A maximized form's own bounds are those of the maximized window, so the caller supplies the
  // restored ones.
  const TRect r = maximized ? Bounds(RestoredLeft, RestoredTop, RestoredWidth, RestoredHeight) : Form->GetBoundsRect();
  Text = IntToStr(r.Left) + "|" + IntToStr(r.Top) + "|" + IntToStr(r.Width()) + "|" + IntToStr(r.Height()) + "|" +
         (maximized ? "1" : "0");
}

void SetFormPlacementText(const std::string& Text, TForm* Form) {
  bool maximized = false;
  const std::vector<int32_t> n = PlacementNumbers(Text, maximized);
  const size_t count = n.size();
  if (count > 0) {
    int32_t left = n[0];
    // Fields missing from the text keep the form's present values.
    int32_t top = count > 1 ? n[1] : Form->GetTop();
    int32_t width = count > 2 ? n[2] : Form->GetWidth();
    int32_t height = count > 3 ? n[3] : Form->GetHeight();
    // A window larger than the whole desktop or wholly beside it (a damaged or hand-edited
    // settings file) would ask the windowing system for more room than there is, or could not be
    // reached: it takes the desktop's size at most, and a window wholly beside the desktop comes
    // onto its nearest edge. A window partly on the desktop keeps its place.
    const TRect desktop = Screen().GetDesktopRect();
    if (desktop.Width() > 0 && desktop.Height() > 0) {
      width = std::min(width, desktop.Width());
      height = std::min(height, desktop.Height());
      const auto onto = [](int32_t& At, int32_t Size, int32_t From, int32_t To) {
        // On a desktop from 0 to 1920, a window 800 wide at 2500 moves to 1120. The size was cut
        // to the desktop before, which keeps clamp's lower bound from exceeding its upper one; the
        // 64-bit sum cannot overflow on extreme stored values.
        if (At >= To || int64_t{At} + Size <= From) At = std::clamp(At, From, To - Size);
      };
      onto(left, width, desktop.Left, desktop.Right);
      onto(top, height, desktop.Top, desktop.Bottom);
    }
    Form->SetBounds(left, top, width, height);
  }
  // Comes after SetBounds, so that the stored bounds are in place as the restored size.
  if (maximized) Form->SetWindowState(wsMaximized);
}

void ParseFormPlacementText(const std::string& Text, int32_t& Left, int32_t& Top, int32_t& Width, int32_t& Height) {
  bool maximized = false;
  std::vector<int32_t> n = PlacementNumbers(Text, maximized);
  // Here missing fields become -1, the same as non-numbers: "10|20" gives 10, 20, -1, -1.
  n.resize(4, -1);
  Left = n[0];
  Top = n[1];
  Width = n[2];
  Height = n[3];
}

// The default colour is stored as empty text, which TextToColor turns back into clDefault.
void ColorToText(TColor Color, std::string& Text) { Text = Color == clDefault ? "" : ColorToString(Color); }

TColor TextToColor(const std::string& Text) { return Text.empty() ? clDefault : StringToColor(Text); }
