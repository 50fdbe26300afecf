// Controls over Qt widgets: the screen cursor; controls with bounds, visibility, anchors, a font
// taken from their parent, mouse, drag and drop and hints; graphic controls shown by their parent;
// windowed controls with keys, wheel, focus, dialog codes and child controls; the classic scroll
// codes; and the hint request a control answers.
//
// Painting may happen at any time, not only while the window system asks for it: every control
// keeps a backing image that its canvas draws on, and the window shows that image. Invalidate
// marks the control for painting, Update paints what is marked at once, and anything drawn on the
// canvas in between is shown the next time the window is refreshed.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/Classes.h"
#include "platform/painting/Graphics.h"
#include "platform/controls/Ime.h"
#include "platform/painting/Types.h"

class QWidget;

// ---------------------------------------------------------------------------------------------
// Keys, buttons and codes of input events

// Virtual key codes.
constexpr uint16_t VK_BACK = 8;
constexpr uint16_t VK_TAB = 9;
constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_SHIFT = 16;
constexpr uint16_t VK_CONTROL = 17;
constexpr uint16_t VK_MENU = 18;
constexpr uint16_t VK_ESCAPE = 27;
constexpr uint16_t VK_SPACE = 32;
constexpr uint16_t VK_PRIOR = 33;
constexpr uint16_t VK_NEXT = 34;
constexpr uint16_t VK_END = 35;
constexpr uint16_t VK_HOME = 36;
constexpr uint16_t VK_LEFT = 37;
constexpr uint16_t VK_UP = 38;
constexpr uint16_t VK_RIGHT = 39;
constexpr uint16_t VK_DOWN = 40;
constexpr uint16_t VK_INSERT = 45;
constexpr uint16_t VK_DELETE = 46;
// The Applications (context menu) key.
constexpr uint16_t VK_APPS = 93;
constexpr uint16_t VK_F1 = 112;

// Dialog codes: which keys a control wants for itself.
constexpr uint32_t DLGC_WANTARROWS = 0x01;
constexpr uint32_t DLGC_WANTTAB = 0x02;
constexpr uint32_t DLGC_WANTALLKEYS = 0x04;
constexpr uint32_t DLGC_WANTCHARS = 0x80;

enum TShiftFlag : uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };

// The keys and buttons held during an input event.
using TShiftState = TEnumSet<TShiftFlag, uint8_t>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
enum TScrollBarKind { sbHorizontal, sbVertical };
// A control's border: none, or a single sunken frame.
enum TBorderStyle { bsNone, bsSingle };

// ---------------------------------------------------------------------------------------------
// Cursors and the screen

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// A cursor image of the program's resources (see LoadCursorA).
struct TCursorResource;
using HCURSOR = const TCursorResource*;

// The program's cursor resource Name: "VERTICALCURSOR" (an I-beam lying across vertical text) and
// "REVERSECURSOR" (an arrow pointing to the upper right); null for any other name. The resources
// live as long as the program.
HCURSOR LoadCursorA(const std::string& Name);

// The desktop: the cursor shown over the whole program and the area windows may use.
class TScreen {
public:
  // The application's cursor table: a control or the screen showing cursor Index shows the image
  // set here; null where nothing is set (the standard cursors keep their own shapes).
  HCURSOR GetCursors(TCursor Index) const;
  void SetCursors(TCursor Index, HCURSOR Value);
  TCursor GetCursor() const { return FCursor; }
  // Any cursor but crDefault is shown over every window of the program until crDefault returns.
  void SetCursor(TCursor Value);
  // The desktop without the panels of the desktop environment; empty without a screen.
  TRect GetWorkAreaRect() const;
  // The whole desktop over every screen; empty without a screen.
  TRect GetDesktopRect() const;
  // Size of the whole desktop; 0 without a screen.
  int32_t GetWidth() const;
  int32_t GetHeight() const;

private:
  TCursor FCursor = crDefault;
  std::vector<std::pair<TCursor, HCURSOR>> FCursors;
};

TScreen& Screen();

// Results of a modal window.
using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// Sides of the parent a control keeps its distance to when the parent changes its size.
using TAnchors = uint8_t;
constexpr TAnchors akLeft = 1;
constexpr TAnchors akTop = 2;
constexpr TAnchors akRight = 4;
constexpr TAnchors akBottom = 8;

// Where a control docks in its parent: along an edge over the parent's whole width or height, or
// over what the docked controls leave free. Top docks go first, then bottom, left, right, client.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// ---------------------------------------------------------------------------------------------
// Controls

class TControl;
class TWinControl;
class TPopupMenu;
struct TCMHintShow;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int32_t X, int32_t Y)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int32_t X, int32_t Y)>;
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int32_t& ScrollPos)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char& Key)>;

// A control: position in its parent (for a window without parent, on the desktop) and size,
// visibility, anchors, caption, font, mouse, drag and drop, hints and a backing image. A control
// frees the controls it owns (those made with it as owner) when it goes. Until its font is
// changed a control takes the font of its parent.
class TControl : public TObject {
public:
  explicit TControl(TControl* AOwner);
  ~TControl() override;

  TControl* GetOwner() const { return FOwner; }
  TWinControl* GetParent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  // The Qt widget of a windowed control; null for a graphic control.
  QWidget* Handle() const { return FHandle; }

  int32_t GetLeft() const { return FLeft; }
  int32_t GetTop() const { return FTop; }
  int32_t GetWidth() const { return FWidth; }
  int32_t GetHeight() const { return FHeight; }
  void SetLeft(int32_t Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int32_t Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int32_t Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int32_t Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  TRect GetClientRect() const { return {0, 0, FWidth, FHeight}; }
  int32_t GetClientWidth() const { return FWidth; }
  int32_t GetClientHeight() const { return FHeight; }
  void SetClientWidth(int32_t Value) { SetWidth(Value); }
  void SetClientHeight(int32_t Value) { SetHeight(Value); }
  TPoint ClientToScreen(TPoint P) const;
  TPoint ScreenToClient(TPoint P) const;

  // A window without parent is visible while it is shown.
  bool GetVisible() const;
  virtual void SetVisible(bool Value);
  bool GetEnabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  TAnchors GetAnchors() const { return FAnchors; }
  // Remembers the distances to the anchored sides as they are now.
  void SetAnchors(TAnchors Value);
  // Keeps the anchored distances after the parent's client size changed.
  void ParentResized();
  const std::string& GetCaption() const { return FCaption; }
  void SetCaption(const std::string& Value);
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value) { FShowHint = Value; }
  const std::string& GetHint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  TCursor GetDragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }

  TFont Font;
  TFont* GetFont() { return &Font; }
  bool GetParentFont() const { return FParentFont; }
  // Whether the control and all its parents are visible and the top one is shown.
  bool Showing() const;
  // Whether the control's window has come onto the screen: the desktop has mapped it, and a frame
  // it puts round a new window is there by then, so that ClientToScreen gives the place a person
  // sees. A window shown by the program comes there later, on a busy desktop by seconds.
  bool OnScreen() const;

  // The canvas on the control's backing image (made on first use at the control's size).
  virtual TCanvas* GetCanvas();
  // Marks the whole control for painting.
  virtual void Invalidate();
  void InvalidateRect(const TRect& R);
  // Paints what is marked now, and shows the result.
  virtual void Update();
  void Repaint() {
    Invalidate();
    Update();
  }
  // Shows what was drawn on the canvas outside painting (the window refreshes soon).
  void ShowCanvas();
  // Paints the marked part of the control into its image (the canvas clipped to it).
  void PaintPending();

  // Drag and drop within the program. Immediate starts at once; otherwise the drag starts when
  // the mouse moves farther than Threshold pixels (-1: the system's drag threshold).
  void BeginDrag(bool Immediate, int32_t Threshold = -1);
  bool Dragging() const;
  void EndDrag(bool Drop);

  // Platform handlers; the base fires the matching events.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y);
  virtual void Click();
  virtual void DblClick();
  virtual void DragOver(TObject* Source, int32_t X, int32_t Y, TDragState State, bool& Accept);
  virtual void DragDrop(TObject* Source, int32_t X, int32_t Y);
  virtual void DragCanceled() {}
  virtual void DoEndDrag(TObject* Target, int32_t X, int32_t Y);
  // The hint request.
  virtual void HintShow(TCMHintShow& /*Message*/) {}
  // The mouse came over the control, and left it (a graphic control too); fire the events.
  virtual void MouseEnter();
  virtual void MouseLeave();

  // Docking in the parent (see TAlign); setting it re-arranges the parent's docked controls.
  TAlign GetAlign() const { return FAlign; }
  void SetAlign(TAlign Value);
  // Multiplies position and size by M / D (and the font height of a control with its own font);
  // a windowed control scales its children too.
  virtual void ScaleBy(int32_t M, int32_t D);
  // The menu a right click on the control pops up at the mouse, and the Menu key or Shift+F10 on
  // the focused control at its KeyboardMenuPoint; not owned.
  TPopupMenu* PopupMenu = nullptr;
  // Where the keyboard opens PopupMenu, in client coordinates: the top left corner.
  virtual TPoint KeyboardMenuPoint() const { return {0, 0}; }

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnResize;
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;

protected:
  // Bounds changed; fires OnResize.
  virtual void Resize();
  virtual void Paint() {}
  // Paints the marked part into the image: Paint for a control without a window.
  virtual void PaintControl() { Paint(); }
  virtual void CaptionChanged() {}
  virtual void FontChanged();
  // The parent's font changed: a control that keeps its parent's font takes it.
  void TakeParentFont(const TFont& ParentFont);
  // The image the control paints into; made on first use.
  TBitmap* Image();
  // Removes a freed child or owned control from the lists.
  void RemoveComponent(TControl* Component);
  // Draws on the canvas what the parent shows under the control (the parent's picture and the
  // controls without a window beneath this one), for controls that let their background through.
  void DrawParentBackground();

  TControl* FOwner = nullptr;
  TWinControl* FParent = nullptr;
  QWidget* FHandle = nullptr;
  int32_t FLeft = 0;
  int32_t FTop = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  bool FShowHint = false;
  std::string FHint;
  TCursor FCursor = crDefault;
  TCursor FDragCursor = crDrag;
  TRect FDirty;  // the part marked for painting; empty when none

private:
  friend class TWinControl;
  void RememberAnchorDistances();

  std::vector<TControl*> FComponents;
  TOwned<TBitmap> FImage;
  bool FPainting = false;
  std::string FCaption;
  TAnchors FAnchors = akLeft | akTop;
  TAlign FAlign = alNone;
  int32_t FRightDistance = 0;
  int32_t FBottomDistance = 0;
  bool FParentFont = true;
  bool FTakingParentFont = false;
};

// A control without a window of its own, shown by its parent.
class TGraphicControl : public TControl {
public:
  using TControl::TControl;
};

// A control with a window: keys, wheel, focus and child controls. The window clears its
// background with Color before it paints.
class TWinControl : public TControl {
public:
  explicit TWinControl(TControl* AOwner);
  ~TWinControl() override;

  void SetParent(TWinControl* AParent) override;
  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
  void SetVisible(bool Value) override;
  void SetEnabled(bool Value) override;
  void Invalidate() override;
  void Update() override;

  TColor Color = clBtnFace;
  // Files dropped on the window from the desktop, in the order given (system paths); the window
  // takes drops of files only after SetAcceptFiles and while this is set.
  std::function<void(const std::vector<std::string>& Files)> OnDropFiles;
  void SetAcceptFiles(bool Value);
  // Makes a top-level window of the control (for a control without parent) and shows it.
  virtual void Show();
  bool Focused() const;
  // Whether the control has its window's keyboard: it has the keyboard, or gets it back when its
  // window is active again.
  bool HasWindowKeyboard() const;
  void SetFocus();
  // Whether the control took the keyboard last from the Tab key, Tab or Shift+Tab (not from a
  // press, the program, its window becoming active or the control before it hiding).
  bool TabbedInto() const { return FTabbedInto; }
  // Gives the keyboard to the control that follows this one in its window's Tab order (Forward)
  // or comes before it, as a Tab or Shift+Tab from it would.
  void SelectNext(bool Forward);
  bool GetTabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  // Whether a press on the control gives it the keyboard (the default). A panel that only holds
  // buttons and pictures leaves the keyboard where it was, as the controls it holds take none.
  void SetClickFocus(bool Value);
  int32_t ControlCount() const { return static_cast<int32_t>(FControls.size()); }
  TControl* GetControl(int32_t Index) const { return FControls.at(static_cast<size_t>(Index)); }
  // The visible, enabled child without a window of its own at the client point, else null.
  TControl* ControlAtPos(TPoint P) const;
  void SetMinSize(int32_t Width, int32_t Height);
  // Places the docked children (see TAlign) in the client area.
  void AlignControls();
  // Scales the children by M / D (not the control itself).
  void ScaleControls(int32_t M, int32_t D);
  void ScaleBy(int32_t M, int32_t D) override;

  // Which keys the control wants (DLGC_...); Tab moves the focus unless DLGC_WANTTAB is set.
  virtual uint32_t GetDlgCode() { return DLGC_WANTARROWS; }
  // A key went down; a handler that takes the key sets it to 0, and a key left alone goes on to
  // the parent.
  virtual void KeyDown(uint16_t& Key, TShiftState Shift);
  virtual void KeyUp(uint16_t& Key, TShiftState Shift);
  // Each notch of the wheel (120 units) runs DoMouseWheelDown or DoMouseWheelUp; true when handled.
  virtual bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos);
  virtual bool DoMouseWheelDown(TShiftState Shift, TPoint MousePos);
  virtual bool DoMouseWheelUp(TShiftState Shift, TPoint MousePos);
  virtual void DoEnter();
  virtual void DoExit();
  // Whether the control closes (a window being closed by the desktop).
  virtual bool CloseQuery() { return true; }

  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // Typed text: each single-byte character of code page 932 comes here after its key went through
  // KeyDown (also when KeyDown took the key). Characters typed with Alt held do not. Double-byte
  // characters typed without composing come as a composition result (WMImeComposition), in one
  // piece, so that no half of one is ever taken for a character of its own. A control that uses
  // the character (writes it) sets Key to 0: the key then goes on to no other control or window.
  virtual void KeyPress(char& Key);
  TKeyPressEvent OnKeyPress;

  // The input method. imOpen and imDontCare let the control take composed text, imClose does not.
  TImeMode GetImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value);
  // A composition begins; its text changes as the user composes; it ends. The result (code page
  // 932) comes once, through WMImeComposition, before the composition ends; no character
  // messages follow it.
  virtual void WMImeStartComposition() {}
  virtual void WMImeComposition(const std::string& /*Result*/) {}
  virtual void WMImeEndComposition() {}
  bool GetImeComposing() const { return FImeComposing; }
  // Where the composition shows (client coordinates; see TImeComposition) and in which font.
  void SetImeCompositionWindow(TPoint Pos);
  void SetImeCompositionFont(const TFont& Font);
  const TImeComposition* GetImeComposition() const { return FImeComposition.get(); }

protected:
  // The control shows Widget (made without Qt parent; a plain one when null).
  TWinControl(TControl* AOwner, QWidget* Widget);
  // Runs once the window exists (the first time the control is shown or given a parent).
  virtual void CreateWnd() {}
  // The window was shown by the program.
  virtual void DoShow() {}
  // The window became the desktop's active window (it or one of its controls takes the keys).
  virtual void DoActivate() {}
  // The window's client area moved on the desktop, also where the window's own place stayed (the
  // desktop put its frame around a new window).
  virtual void DoMove() {}
  // The window came onto the screen (see OnScreen): after it was shown, and again after it was
  // hidden or minimised and came back.
  virtual void DoOnScreen() {}
  // Keeps the anchored children in place, then fires OnResize.
  void Resize() override;
  void FontChanged() override;
  // Clears the background, then runs Paint and PaintFrame.
  void PaintControl() override;
  // Clears the client area with Color; true when the background is done (by this or Paint).
  virtual bool EraseBackground();
  // Draws over Paint's work (a window's border).
  virtual void PaintFrame() {}

private:
  friend class TControl;
  friend class TControlWidget;
  void InsertControl(TControl* Control);
  void RemoveControl(TControl* Control);
  void ApplyFocusPolicy();
  void HandleCreated();
  void PaintWindow(const TRect& R, QWidget* Widget);
  // The window was moved or sized by the desktop.
  void WindowMoved();
  // Text of a key: single bytes to KeyPress, runs of double-byte characters as one result. True
  // when the control used a byte (its KeyPress set it to 0).
  bool TypeText(const std::string& Text);
  // An input-method event: the committed text and the text still being composed (code page 932).
  void InputMethodInput(const std::string& Commit, const std::string& Preedit);
  TImeComposition* Composition();

  std::vector<TControl*> FControls;
  bool FTabStop = false;
  bool FClickFocus = true;
  bool FTabbedInto = false;
  bool FHandleCreated = false;
  bool FInSetBounds = false;
  bool FAligning = false;
  int32_t FWheelAccumulator = 0;
  TImeMode FImeMode = imDontCare;
  bool FImeComposing = false;
  std::unique_ptr<TImeComposition> FImeComposition;
};

// Where the keyboard is in a window, kept so that it can go back there: Remember notes the control
// of Control's window that has the window's keyboard; GiveBack gives the keyboard back to it when
// it still exists, shows and is enabled, else to Fallback.
class TKeyboardPlace {
public:
  void Remember(const TWinControl* Control);
  void GiveBack(TWinControl* Fallback);

private:
  QPointer<QWidget> FWidget;
};

// A windowed control that paints itself on its canvas.
class TCustomControl : public TWinControl {
public:
  using TWinControl::TWinControl;
  TCanvas* Canvas() { return GetCanvas(); }
};

// The system's mouse and key state.
TPoint GetCursorPos();
void SetCursorPos(TPoint P);
// Whether the key is held down now (as the controls saw it).
bool IsKeyDown(uint16_t Key);
int32_t DragThreshold();
int32_t WheelScrollLines();
int32_t DoubleClickTime();
// Thickness of a scroll bar.
int32_t ScrollBarThickness();
// Waits Ms milliseconds while handling events; true (at once) when a mouse button goes down on one
// of the program's controls meanwhile.
bool WaitForMouseButton(int32_t Ms);

// Runs Action once the program is back in its event loop, unless Control has gone by then. What a
// paint must not do (change a control's style or size) goes this way.
void PostControlCall(TWinControl* Control, std::function<void()> Action);

// Moves the picture of Scroll on the canvas's image by (DX, DY), within Clip.
void ScrollDC(TCanvas* Canvas, int32_t DX, int32_t DY, const TRect& Scroll, const TRect& Clip);
