// The message boxes of the program and the helpers around forms: the one-line input dialog, the
// hourglass cursor, a wait that keeps the program working, keeping a form on the work area, the
// placement text of a window ("left|top|width|height|max") and the text form of colours.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/controls/Dialogs.h"
#include "platform/controls/Forms.h"
#include "platform/painting/Graphics.h"

// The information, warning and error boxes ("情報", "警告", "エラー", button "OK"), each after
// the desktop's alert sound when Beep is set. They return when the box is closed.
void ShowInfoMessage(const std::string& Msg, bool Beep);
void ShowWarningMessage(const std::string& Msg, bool Beep);
void ShowErrorMessage(const std::string& Msg, bool Beep);
// The confirmation box ("確認", "OK" and "キャンセル"): true for "OK"; false for "キャンセル",
// Esc or closing the box.
bool ConfirmMessage(const std::string& Msg, bool Beep);
// The question box ("確認", "はい(&Y)" and "いいえ(&N)"): mrYes, or mrNo also for Esc and for
// closing the box.
TModalResult AskYesNo(const std::string& Msg, bool Beep);
// The question box ("確認") with Buttons, the first the default one: the modal result of the
// pressed button; Esc and closing the box press "キャンセル" when it has one.
TModalResult AskMessage(const std::string& Msg, std::initializer_list<TMsgDlgBtn> Buttons, bool Beep);

// Makes the file messages (ShowFilesMessage) show in the error box with a beep; the main program
// and the plug-ins call it at their start. A message that comes while the program handles an
// event shows once that event is done, so that no box opens in the middle of a change.
void ShowFilesMessagesInErrorBox();

// The shared one-line input dialog with Caption and the prompt Prompt, its edit holding Text.
// True when OK was pressed; Text receives the edit's text.
bool ShowInputDialog(const std::string& Caption, const std::string& Prompt, std::string& Text);

// Saves the screen cursor and shows the hourglass; EndWaitCursor restores the saved cursor
// (crDefault before any BeginWaitCursor). The pair does not nest.
void BeginWaitCursor();
void EndWaitCursor();

// Returns after Ms milliseconds, handling the program's events again and again meanwhile.
void WaitWithMessages(uint32_t Ms);

// Moves Form left and up so that its right and bottom edges lie inside the work area; its size
// stays, its left and top edges are not tested.
void KeepFormInWorkArea(TForm* Form);

// The placement text of Form: its bounds, or the given restored bounds when it is maximised, and
// "1" for maximised or "0".
void GetFormPlacementText(TForm* Form, int32_t RestoredLeft, int32_t RestoredTop, int32_t RestoredWidth,
                          int32_t RestoredHeight, std::string& Text);
// Applies a placement text: each present field sets its value (-1 when it is not a number), a
// missing one leaves it; a fifth field "1" maximises the form.
void SetFormPlacementText(const std::string& Text, TForm* Form);
// The first four fields of a placement text; -1 for each missing or non-numeric field.
void ParseFormPlacementText(const std::string& Text, int32_t& Left, int32_t& Top, int32_t& Width, int32_t& Height);

// "" for clDefault, else the colour's name or "$" and its hexadecimal value.
void ColorToText(TColor Color, std::string& Text);
// clDefault for "", else the colour of a name or number; EConvertError for anything else.
TColor TextToColor(const std::string& Text);
