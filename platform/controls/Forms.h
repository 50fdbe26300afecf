// Windows of the program: forms with their bounds, maximised state and restored bounds, modal
// showing, and the objects that live as long as the application.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/controls/Controls.h"

class QEventLoop;

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
// bsBorderless: a window without frame or title bar (short notices).
enum TFormBorderStyle { bsSizeable, bsDialog, bsBorderless };
// poDesigned keeps the bounds as set; poScreenCenter centres the form on the screen when shown.
enum TPosition { poDesigned, poScreenCenter };

// A top-level window. Its bounds are the window's position on the desktop and its client size.
class TForm : public TWinControl {
public:
  TForm();
  ~TForm() override;

  void SetBounds(int32_t Left, int32_t Top, int32_t Width, int32_t Height) override;
  TWindowState GetWindowState() const;
  void SetWindowState(TWindowState Value);
  // The bounds the form has when it is neither maximised nor minimised.
  TRect GetRestoredBounds() const;

  TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TPosition Position = poDesigned;

  void Show() override;
  void Hide();
  // Closes the form as the desktop's close button does.
  void Close();
  // Shows the form modally: the caller waits, while the program keeps working, until
  // ModalResult is set (by a button, Esc, closing the window or the program hiding it, the last two
  // giving mrCancel). Only keys pressed while it shows act in it: the repeats of a key held down
  // since before (in the window before it, or a synthetic key whose release was lost) are dropped.
  // A form that is shown modally already comes to the front, and the call answers mrCancel at once.
  TModalResult ShowModal();
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value);
  bool Modal() const { return FModalLoop != nullptr; }

  TNotifyEvent OnShow;

  bool CloseQuery() override;
  // Enter presses the Default button, Esc the Cancel button (or leaves a modal form).
  void KeyDown(uint16_t& Key, TShiftState Shift) override;

protected:
  void DoShow() override;
  void CaptionChanged() override;

private:
  void CenterOnScreen();

  TFormBorderStyle FBorderStyle = bsSizeable;
  TModalResult FModalResult = mrNone;
  QEventLoop* FModalLoop = nullptr;
};

// Runs Action once the program is back in its event loop, unless Form has gone by then.
void PostFormCall(TForm* Form, std::function<void()> Action);

// Objects made with the application as owner: they are freed, last made first, when the
// application ends (FreeApplicationObjects, which also hides any hint).
void AddApplicationObject(TObject* Obj);
// Takes Obj off the list when it is freed before the end.
void RemoveApplicationObject(TObject* Obj);
void FreeApplicationObjects();
// Frees Obj once the program is back in its event loop, so that an object may release itself from
// one of its own event handlers; FreeApplicationObjects frees what is still waiting.
void ReleaseObject(TObject* Obj);
