// A desktop of its own for checks of what a program shows on a real screen: an X server (Xvfb,
// on the display it picks itself) with a window manager (openbox), input through the server
// (xdotool) and captures through the server. A check compares what the screen shows with the
// window's own rendering: the screen capture is the root window's pixels, the window's rendering
// is the window's pixels as the server holds them for it. Both are read with XGetImage: xwd and
// import assemble a root capture window by window (the server has several visuals) and show the
// program's popups and dialogs over its main window as black areas that the screen does not show.
#pragma once

#include <QImage>
#include <QProcessEnvironment>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "platform/painting/Types.h"

// A top-level window of a client, as the window manager and the server see it.
struct TDesktopWindow {
  unsigned long Id = 0;
  // Where the window is on the screen (its client area, without the window manager's frame).
  TRect Rect;
  // The window's title (UTF-8).
  std::string Title;
  // The last part of its window type, lower case: "normal", "dialog", "popup_menu", "tooltip"...
  std::string Type;
  int64_t Pid = 0;
  bool OverrideRedirect = false;
  // Whether the window manager has put its frame round the window (it named the frame's extents).
  bool Framed = false;
};

// A popup (a window the window manager leaves alone: a balloon, a menu) that showed, moved or went,
// as the server told of it.
struct TPopupEvent {
  enum TKind { Shown, Moved, Gone };
  TKind Kind = Shown;
  unsigned long Id = 0;
  // Where the popup is from then on (where it was, for Gone).
  TRect Rect;
  // The process that made it, as the popup named it when it showed.
  int64_t Pid = 0;
};

class TDesktopSession {
public:
  // Starts the server with a screen of Width x Height and the window manager on it.
  TDesktopSession(int32_t Width, int32_t Height);
  ~TDesktopSession();
  TDesktopSession(const TDesktopSession&) = delete;
  TDesktopSession& operator=(const TDesktopSession&) = delete;

  // Empty when the desktop is up; otherwise why it is not (a program missing, a failed start).
  const std::string& Failure() const { return FFailure; }
  // The screen's size.
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  // The display's name (":N").
  const std::string& Display() const { return FDisplay; }
  // Env with this desktop as the display of the Qt programs started with it.
  QProcessEnvironment Environment(QProcessEnvironment Env) const;

  // The viewable top-level windows of the process Pid (0: of every process), bottom to top.
  std::vector<TDesktopWindow> Windows(int64_t Pid = 0);
  // The topmost viewable window of Pid for which Wanted holds, waiting up to TimeoutMs for one.
  std::optional<TDesktopWindow> WaitForWindow(int64_t Pid, const std::function<bool(const TDesktopWindow&)>& Wanted,
                                              int32_t TimeoutMs = 20000);
  // The window Id as it is now (its rectangle after a move or resize); nothing once it has gone.
  std::optional<TDesktopWindow> Find(unsigned long Id);
  // What the popups of the screen did since the desktop started, in their order, from the From-th
  // event on: recorded as the server tells of it, so that a popup that came and went between two
  // looks at the screen is still seen.
  std::vector<TPopupEvent> PopupEvents(std::size_t From = 0);

  // What the screen shows in R (screen coordinates, clipped to the screen).
  QImage CaptureScreen(const TRect& R);
  // The window's own rendering (its pixels as the server holds them, whatever covers it).
  QImage CaptureWindow(const TDesktopWindow& W);
  // Waits up to TimeoutMs until the screen within W's rectangle and shape shows exactly W's own
  // rendering, both captured while the server is held, with at least MinColours colours (a window
  // not painted yet shows one). False when it never does: Why then tells how many pixels differ, and
  // both images are saved (see SaveShot); or at once when the window went. Image receives the last
  // screen capture.
  bool ShowsOwnRendering(const TDesktopWindow& W, int32_t TimeoutMs = 10000, std::string* Why = nullptr,
                         QImage* Image = nullptr, int32_t MinColours = 1);
  // Waits up to TimeoutMs until R has stayed the same for QuietMs; returns the last capture.
  QImage SettledScreen(const TRect& R, int32_t QuietMs = 600, int32_t TimeoutMs = 20000);

  // Real X input: keys as xdotool names them ("Menu", "ctrl+Next"), one after the other.
  bool Key(const std::vector<std::string>& Keys);
  // A click of the left button at P (screen coordinates).
  bool Click(TPoint P);
  // Clicks of the left button at each point in turn, as fast as the server takes them: the later
  // ones reach a program that is still busy with the first (two tab clicks in quick succession).
  bool Clicks(const std::vector<TPoint>& Points);
  // The window manager sizes the window's client area to Width x Height.
  bool ResizeWindow(const TDesktopWindow& W, int32_t Width, int32_t Height);
  // Runs xdotool with Args on this display; true when it ended with 0.
  bool Xdotool(const std::vector<std::string>& Args);

  // Saves Image as Name.png in the folder that VELMORA_DESKTOP_SHOTS names, or, for a failed
  // comparison, in the folder "desktop-shots" of the working folder; returns the file's path.
  static std::string SaveShot(const QImage& Image, const std::string& Name, bool Failed = false);
  // How many pixels of A and B (of one size) differ; -1 when the sizes differ.
  static int64_t DifferentPixels(const QImage& A, const QImage& B);
  // How many different colours Image holds, counting up to Limit.
  static int32_t Colours(const QImage& Image, int32_t Limit = 64);

  // Lets TimeoutMs pass (at most), or less when Ended says the wait is over, polling the desktop.
  static void WaitUntil(const std::function<bool()>& Ended, int32_t TimeoutMs);

private:
  bool StartServer(int32_t Width, int32_t Height);
  bool StartWindowManager();
  QImage Capture(unsigned long Drawable, int32_t X, int32_t Y, int32_t Width, int32_t Height);
  // Black outside W's shape (a window without one has its whole rectangle as its shape).
  void ClearOutsideShape(const TDesktopWindow& W, QImage& Image);
  std::optional<TDesktopWindow> Describe(unsigned long Id);
  // Records the popups' events, through a connection of its own, until FStopRecording.
  void RecordPopups(void* Connection);

  std::string FFailure;
  std::string FDisplay;
  void* FX = nullptr;  // the server connection (Display*)
  pid_t FServer = 0;
  pid_t FWindowManager = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::mutex FPopupsMutex;
  std::vector<TPopupEvent> FPopupEvents;
  std::atomic<bool> FStopRecording{false};
  std::thread FRecorder;
};
