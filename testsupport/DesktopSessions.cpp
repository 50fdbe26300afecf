/*
 * Gives tests an X desktop of their own: a virtual server, a window manager and simulated input,
 * each a child process. Construction checks the tools, starts the server, starts the popup
 * recorder and last the window manager; a step that fails leaves its reason in FFailure. Lookups
 * and captures go through the connection FX, while the recorder reads events on a second
 * connection in its own thread and shares only the mutex-guarded event list and the stop flag.
 * Since the watched programs run at their own pace, checks are repeated through WaitUntil until
 * they hold or time runs out.
 */
#include "testsupport/DesktopSessions.h"

#include "testsupport/TestSandbox.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

// Xlib last: its macros (None, Bool, Status...) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

extern char** environ;

namespace {

Display* X(void* Connection) { return static_cast<Display*>(Connection); }

// A window that goes away between listing and reading it is no error of the check.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// The inherited DISPLAY is left out before the new one is added, so that the child finds one entry
// and cannot reach the desktop the tests were started from.
std::vector<std::string> EnvironmentWith(const std::string& Display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  env.push_back("DISPLAY=" + Display);
  return env;
}

// Starts Program with Args (an argument list, no shell) and Env; 0 when it cannot be started.
// Descriptors without close-on-exec (the server's display pipe) stay open in the program.
pid_t Spawn(const std::string& Program, const std::vector<std::string>& Args, const std::vector<std::string>& Env) {
  // The pointer lists borrow the characters of Program, Args and Env, which therefore have to stay
  // unchanged until posix_spawnp has returned. Both lists end with a null pointer, as the call
  // requires.
  std::vector<char*> argv{const_cast<char*>(Program.c_str())};
  for (const std::string& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : Env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The tools' chatter stays out of the test's output, in a file of the sandbox; they read an
  // empty file.
  const std::string input = (TestSandboxFolder() / "desktop-tools.in").string();
  const std::string output = (TestSandboxFolder() / "desktop-tools.log").string();
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input.c_str(), O_RDONLY | O_CREAT, 0600);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // The file actions run in the order they were added: standard output has to be the log already
  // when standard error is made a copy of it.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, Program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

// Asks the process to end and looks for its exit 250 times, 20 ms apart, so for about 5 seconds,
// before it kills it. Both ways collect the exit status, so no zombie stays, and set Pid to 0,
// which makes a second call do nothing.
void Stop(pid_t& Pid) {
  if (Pid <= 0) return;
  kill(Pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 250; ++i) {
    if (waitpid(Pid, &status, WNOHANG) == Pid) {
      Pid = 0;
      return;
    }
    QThread::msleep(20);
  }
  kill(Pid, SIGKILL);
  waitpid(Pid, &status, 0);
  Pid = 0;
}

std::string AtomName(Display* D, Atom A) {
  char* name = XGetAtomName(D, A);
  if (!name) return {};
  std::string s = name;
  XFree(name);
  return s;
}

// The property's items of Format bits (32: longs), empty when the window lacks it.
template <typename T>
std::vector<T> Property(Display* D, ::Window W, const char* Name, Atom Type) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  std::vector<T> out;
  // The length counts units of 32 bits, so at most 4096 bytes are read and a longer value is cut.
  // A property of another type than Type yields no items.
  if (XGetWindowProperty(D, W, XInternAtom(D, Name, False), 0, 1024, False, Type, &actual, &format, &count, &rest,
                         &data) != Success || !data)
    return out;
  if (format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) out.push_back(static_cast<T>(items[i]));
  } else if (format == 8) {
    for (unsigned long i = 0; i < count; ++i) out.push_back(static_cast<T>(data[i]));
  }
  XFree(data);
  return out;
}

// The top-level client windows below Parent: the children of root and of the manager's frames.
void CollectClients(Display* D, ::Window Parent, int Depth, std::vector<::Window>& Out) {
  ::Window root = 0, parent = 0, *children = nullptr;
  // Frames may nest: the children of root are looked at with Depth 0, and the search goes down to
  // Depth 2. A window that is taken is not searched further, so a client's own inner windows stay
  // out of the list.
  unsigned int count = 0;
  if (!XQueryTree(D, Parent, &root, &parent, &children, &count)) return;
  const Atom wmState = XInternAtom(D, "WM_STATE", False);
  for (unsigned int i = 0; i < count; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, rest = 0;
    unsigned char* data = nullptr;
    // Asks for zero bytes of WM_STATE: only whether the property exists matters, and a type other
    // than 0 tells that. The window manager puts it on the clients it manages.
    const bool client = XGetWindowProperty(D, children[i], wmState, 0, 0, False, AnyPropertyType, &type, &format, &items,
                                           &rest, &data) == Success && type != 0;
    if (data) XFree(data);
    XWindowAttributes a{};
    const bool override = XGetWindowAttributes(D, children[i], &a) && a.override_redirect;
    // Override-redirect windows (menus, tooltips, balloons) are not managed and so lack WM_STATE;
    // they are taken only as direct children of root.
    if (client || (Depth == 0 && override)) Out.push_back(children[i]);
    else if (Depth < 2) CollectClients(D, children[i], Depth + 1, Out);
  }
  if (children) XFree(children);
}

}  // namespace

TDesktopSession::TDesktopSession(int32_t Width, int32_t Height) : FWidth(Width), FHeight(Height) {
  // All tools are looked up before anything is started, so a machine without one of them gets a
  // plain reason and no half-built desktop.
  for (const char* tool : {"Xvfb", "openbox", "xdotool"}) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
      FFailure = std::string("no ") + tool + " on this machine";
      return;
    }
  }
  if (!StartServer(Width, Height)) return;
  // The popups are recorded from before the window manager starts on.
  if (::Display* recording = XOpenDisplay(FDisplay.c_str())) {
    // This mask on the root window reports the mapping, moving, unmapping, destroying and
    // reparenting of its direct children. The XSync makes the server know of it before the window
    // manager starts.
    XSelectInput(recording, DefaultRootWindow(recording), SubstructureNotifyMask);
    XSync(recording, False);
    // The thread takes over this connection and closes it when it ends.
    FRecorder = std::thread([this, recording] { RecordPopups(recording); });
  }
  StartWindowManager();
}

TDesktopSession::~TDesktopSession() {
  // The order matters: the recorder and FX have to be done with the server before it stops,
  // because Xlib by default ends the whole process when a connection breaks. The recorder waits 50
  // ms at most between two looks at the flag, so the join is short.
  FStopRecording = true;
  if (FRecorder.joinable()) FRecorder.join();
  Stop(FWindowManager);
  if (FX) XCloseDisplay(X(FX));
  Stop(FServer);
}

void TDesktopSession::RecordPopups(void* Connection) {
  ::Display* d = X(Connection);
  const ::Window root = DefaultRootWindow(d);
  // What the recorder knows of each top-level window.
  struct TKnown {
    TRect Rect;
    bool Override = false;
    bool Mapped = false;
    int64_t Pid = 0;
  };
  // Kept by window id across events, because an unmap or destroy event carries neither place nor
  // process; what is reported for a popup that has gone comes from here.
  std::map<unsigned long, TKnown> windows;
  const auto record = [this](TPopupEvent::TKind Kind, unsigned long Id, const TKnown& K) {
    std::lock_guard<std::mutex> lock(FPopupsMutex);
    FPopupEvents.push_back({Kind, Id, K.Rect, K.Pid});
  };
  while (!FStopRecording) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == ConfigureNotify && e.xconfigure.event == root) {
        const XConfigureEvent& c = e.xconfigure;
        TKnown& k = windows[c.window];
        // The event gives the outer corner of the border, while the recorded place is that of the
        // content: x 100 with a border of 1 becomes 101. Describe reports the same corner, so the
        // two can be compared.
        const TRect place = Bounds(c.x + c.border_width, c.y + c.border_width, c.width, c.height);
        k.Override = c.override_redirect;
        if (!(place == k.Rect)) {
          k.Rect = place;
          // A window is often placed before it is shown; such a change is only remembered, and
          // Shown then carries the place.
          if (k.Mapped && k.Override) record(TPopupEvent::Moved, c.window, k);
        }
      } else if (e.type == MapNotify && e.xmap.event == root) {
        TKnown& k = windows[e.xmap.window];
        k.Override = e.xmap.override_redirect;
        k.Mapped = true;
        if (!k.Override) continue;
        XWindowAttributes a{};
        // A window that was not configured since its creation has no remembered place, so the
        // server is asked for it.
        if (k.Rect.Width() <= 0 && XGetWindowAttributes(d, e.xmap.window, &a))
          k.Rect = Bounds(a.x + a.border_width, a.y + a.border_width, a.width, a.height);
        // Read while the window is there, for Gone to carry it too; 0 stands for a window that
        // names no process.
        const std::vector<unsigned long> pid = Property<unsigned long>(d, e.xmap.window, "_NET_WM_PID", XA_CARDINAL);
        k.Pid = pid.empty() ? 0 : static_cast<int64_t>(pid.front());
        record(TPopupEvent::Shown, e.xmap.window, k);
      } else if ((e.type == UnmapNotify && e.xunmap.event == root) ||
                 (e.type == DestroyNotify && e.xdestroywindow.event == root)) {
        const unsigned long id = e.type == UnmapNotify ? e.xunmap.window : e.xdestroywindow.window;
        const auto it = windows.find(id);
        if (it == windows.end()) continue;
        // Destroying a shown window sends an unmap first and the destroy after it. Clearing Mapped
        // at the first keeps Gone from being recorded twice.
        if (it->second.Mapped && it->second.Override) record(TPopupEvent::Gone, id, it->second);
        it->second.Mapped = false;
        if (e.type == DestroyNotify) windows.erase(it);
      } else if (e.type == ReparentNotify && e.xreparent.event == root && e.xreparent.parent != root) {
        // Framed by the window manager: no popup.
        windows.erase(e.xreparent.window);
      }
    }
    // Sleeps until the server sends something, but no longer than 50 ms, so that the stop flag is
    // seen on a silent desktop too.
    pollfd p{ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, 50);
  }
  XCloseDisplay(d);
}

// From is the number of events the caller has already seen: with 5 recorded, 3 gives the last two,
// and 5 or more gives none. The result is a copy made under the lock, so the recorder may go on
// adding.
std::vector<TPopupEvent> TDesktopSession::PopupEvents(std::size_t From) {
  std::lock_guard<std::mutex> lock(FPopupsMutex);
  if (From >= FPopupEvents.size()) return {};
  return {FPopupEvents.begin() + static_cast<std::ptrdiff_t>(From), FPopupEvents.end()};
}

bool TDesktopSession::StartServer(int32_t Width, int32_t Height) {
  // The server writes the number of the display it took into the pipe.
  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    FFailure = "no pipe for the display number";
    return false;
  }
  // Only the reading end is closed in the started program; the writing end has to survive the
  // exec, since the server gets its number on the command line.
  fcntl(pipeFds[0], F_SETFD, FD_CLOEXEC);
  const std::string screen = std::to_string(Width) + "x" + std::to_string(Height) + "x24";
  // Clients reach it through its abstract socket alone: no socket in the system's /tmp/.X11-unix.
  FServer = Spawn("Xvfb", {"-displayfd", std::to_string(pipeFds[1]), "-nolisten", "tcp", "-nolisten", "unix",
                           "-screen", "0", screen},
                  EnvironmentWith(""));
  // With the test's own copy of the writing end closed, a server that dies early gives an end of
  // file and the loop below stops at once, instead of waiting out the 30 seconds.
  close(pipeFds[1]);
  std::string number;
  QElapsedTimer clock;
  clock.start();
  // The number may come in pieces, so reading goes on up to the line end. The short poll lets the
  // time limit be checked while nothing arrives.
  while (FServer && clock.elapsed() < 30000 && number.find('\n') == std::string::npos) {
    pollfd p{pipeFds[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[32];
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    number.append(buffer, static_cast<size_t>(n));
  }
  close(pipeFds[0]);
  // Digits without a line end may be only part of the number, so they count as a failed start.
  if (number.empty() || number.find('\n') == std::string::npos) {
    FFailure = "the X server did not start";
    return false;
  }
  // The text "99" with its line end gives the display ":99".
  FDisplay = ":" + number.substr(0, number.find('\n'));
  // The popups' recorder has a connection and a thread of its own.
  static const bool threads = XInitThreads() != 0;
  (void)threads;
  // Xlib has one error handler for the whole process, so this one serves the recorder's connection
  // as well. By default an error such as a window that has gone would end the test program.
  XSetErrorHandler(IgnoreXErrors);
  FX = XOpenDisplay(FDisplay.c_str());
  if (!FX) FFailure = "no connection to the X server " + FDisplay;
  return FX != nullptr;
}

bool TDesktopSession::StartWindowManager() {
  FWindowManager = Spawn("openbox", {"--sm-disable"}, EnvironmentWith(FDisplay));
  // The manager is up once it names its check window on the root window.
  ::Display* d = X(FX);
  const ::Window root = DefaultRootWindow(d);
  WaitUntil([&] { return !Property<unsigned long>(d, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty(); }, 30000);
  // WaitUntil does not tell whether the condition held or the time ran out, so the property is
  // read once more.
  if (Property<unsigned long>(d, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty()) {
    FFailure = "the window manager did not start";
    return false;
  }
  return true;
}

QProcessEnvironment TDesktopSession::Environment(QProcessEnvironment Env) const {
  Env.insert("DISPLAY", QString::fromStdString(FDisplay));
  Env.insert("QT_QPA_PLATFORM", "xcb");
  // A program that also found a Wayland display could open its windows there instead of on the
  // test's server.
  Env.remove("WAYLAND_DISPLAY");
  return Env;
}

std::optional<TDesktopWindow> TDesktopSession::Describe(unsigned long Id) {
  ::Display* d = X(FX);
  XWindowAttributes a{};
  // Viewable means that the window and all windows above it are mapped, so a minimized or hidden
  // window gives nothing, just like one that no longer exists.
  if (!XGetWindowAttributes(d, Id, &a) || a.map_state != IsViewable) return std::nullopt;
  int x = 0, y = 0;
  ::Window child = 0;
  // The attributes give a place relative to the parent, which for a framed window is the frame.
  // Translating the window's own corner to the root window gives its place on the screen.
  if (!XTranslateCoordinates(d, Id, DefaultRootWindow(d), 0, 0, &x, &y, &child)) return std::nullopt;
  TDesktopWindow w;
  w.Id = Id;
  w.Rect = Bounds(x, y, a.width, a.height);
  w.OverrideRedirect = a.override_redirect;
  const std::vector<char> title = Property<char>(d, Id, "_NET_WM_NAME", XInternAtom(d, "UTF8_STRING", False));
  w.Title.assign(title.begin(), title.end());
  const std::vector<unsigned long> types = Property<unsigned long>(d, Id, "_NET_WM_WINDOW_TYPE", XA_ATOM);
  if (!types.empty()) {
    w.Type = AtomName(d, types.front());
    const std::string prefix = "_NET_WM_WINDOW_TYPE_";
    // For example _NET_WM_WINDOW_TYPE_POPUP_MENU becomes popup_menu. A type without the prefix is
    // kept whole, in lower case.
    if (w.Type.rfind(prefix, 0) == 0) w.Type = w.Type.substr(prefix.size());
    std::transform(w.Type.begin(), w.Type.end(), w.Type.begin(), [](unsigned char c) { return std::tolower(c); });
  }
  // The window manager sets this property, as four widths, on the windows it manages. Their values
  // are not looked at: four zeros count as framed too.
  w.Framed = Property<unsigned long>(d, Id, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4;
  const std::vector<unsigned long> pid = Property<unsigned long>(d, Id, "_NET_WM_PID", XA_CARDINAL);
  if (!pid.empty()) w.Pid = static_cast<int64_t>(pid.front());
  return w;
}

std::vector<TDesktopWindow> TDesktopSession::Windows(int64_t Pid) {
  std::vector<TDesktopWindow> out;
  if (!FX) return out;
  ::Display* d = X(FX);
  XSync(d, False);
  std::vector<::Window> ids;
  CollectClients(d, DefaultRootWindow(d), 0, ids);
  for (::Window id : ids) {
    std::optional<TDesktopWindow> w = Describe(id);
    // Pid 0 takes the windows of every process. A window that went or was hidden since the listing
    // has no description and is skipped.
    if (w && (Pid == 0 || w->Pid == Pid)) out.push_back(*w);
  }
  return out;
}

std::optional<TDesktopWindow> TDesktopSession::Find(unsigned long Id) {
  if (!FX) return std::nullopt;
  XSync(X(FX), False);
  return Describe(Id);
}

std::optional<TDesktopWindow> TDesktopSession::WaitForWindow(int64_t Pid,
                                                             const std::function<bool(const TDesktopWindow&)>& Wanted,
                                                             int32_t TimeoutMs) {
  std::optional<TDesktopWindow> found;
  WaitUntil(
      [&] {
        const std::vector<TDesktopWindow> list = Windows(Pid);
        // The server lists windows from the bottom of the stack to the top, so going backwards
        // finds the topmost of several that match.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
          if (Wanted(*it)) {
            found = *it;
            return true;
          }
        }
        return false;
      },
      TimeoutMs);
  return found;
}

QImage TDesktopSession::Capture(unsigned long Drawable, int32_t X0, int32_t Y0, int32_t Width, int32_t Height) {
  if (!FX || Width <= 0 || Height <= 0) return {};
  ::Display* d = X(FX);
  XSync(d, False);
  // An area that leaves the window or the screen, or a window that is not viewable, is an error to
  // the server. With IgnoreXErrors in place it only leads to a null image here, and the caller
  // gets an empty picture.
  XImage* image = XGetImage(d, Drawable, X0, Y0, static_cast<unsigned>(Width), static_cast<unsigned>(Height), AllPlanes,
                            ZPixmap);
  if (!image) return {};
  QImage out(Width, Height, QImage::Format_RGB32);
  for (int32_t y = 0; y < Height; ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    // The colour channels only: a window with an alpha channel shows them on a plain screen.
    for (int32_t x = 0; x < Width; ++x) row[x] = 0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFFu);
  }
  XDestroyImage(image);
  return out;
}

QImage TDesktopSession::CaptureScreen(const TRect& R) {
  // Cut to the screen, because the root window has no pixels beyond it. An area wholly outside
  // ends with a width or height of 0 or less, which Capture answers with an empty picture.
  const TRect r{std::max(0, R.Left), std::max(0, R.Top), std::min(FWidth, R.Right), std::min(FHeight, R.Bottom)};
  if (!FX) return {};
  return Capture(DefaultRootWindow(X(FX)), r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

QImage TDesktopSession::CaptureWindow(const TDesktopWindow& W) {
  // The part of the window on the screen, in the window's coordinates.
  const int32_t left = std::max(0, -W.Rect.Left), top = std::max(0, -W.Rect.Top);
  // Cuts the same part as CaptureScreen does for W.Rect, so both pictures have one size. A window
  // 200 wide at -30 gives left 30 and right 200, so 170 columns; the screen's part runs from 0 to
  // 170.
  const int32_t right = std::min(W.Rect.Width(), FWidth - W.Rect.Left);
  const int32_t bottom = std::min(W.Rect.Height(), FHeight - W.Rect.Top);
  return Capture(W.Id, left, top, right - left, bottom - top);
}

void TDesktopSession::ClearOutsideShape(const TDesktopWindow& W, QImage& Image) {
  if (!FX || Image.isNull()) return;
  int count = 0, ordering = 0;
  XRectangle* rects = XShapeGetRectangles(X(FX), W.Id, ShapeBounding, &count, &ordering);
  if (!rects) return;
  // The capture starts where the window's part on the screen starts.
  const int32_t left = std::max(0, -W.Rect.Left), top = std::max(0, -W.Rect.Top);
  // What lies outside the shape is black in the result. Done to both pictures of a window, this
  // keeps whatever shows around a balloon from counting as a difference.
  QImage shaped(Image.size(), QImage::Format_RGB32);
  shaped.fill(0xFF000000u);
  for (int i = 0; i < count; ++i) {
    // The shape's rectangles count from the window's corner and the picture from its first visible
    // column and row, hence the shift. The cut to the picture keeps the copying inside both
    // buffers; an empty rectangle has its bottom above its top and copies nothing.
    const QRect r = QRect(rects[i].x - left, rects[i].y - top, rects[i].width, rects[i].height).intersected(Image.rect());
    for (int32_t y = r.top(); y <= r.bottom(); ++y)
      std::memcpy(shaped.scanLine(y) + r.left() * 4, Image.constScanLine(y) + r.left() * 4, static_cast<size_t>(r.width()) * 4);
  }
  XFree(rects);
  Image = shaped;
}

// True once the window's own pixels equal the screen's at its place and show at least MinColours
// colours. The colours are needed because a window that has drawn nothing yet would match the
// screen as well.
bool TDesktopSession::ShowsOwnRendering(const TDesktopWindow& W, int32_t TimeoutMs, std::string* Why, QImage* Image,
                                         int32_t MinColours) {
  QImage own, screen;
  int64_t differing = -1;
  bool gone = false;
  WaitUntil(
      [&] {
        // A window that went shows nothing any more.
        if (!Find(W.Id)) return gone = true;
        // Both of one moment: while the server is held, no client draws (a blinking caret, a clock).
        XGrabServer(X(FX));
        own = CaptureWindow(W);
        screen = CaptureScreen(W.Rect);
        XUngrabServer(X(FX));
        // The release may still wait in Xlib's buffer; the XSync sends it now, so that the other
        // programs are not held up while the pictures are compared.
        XSync(X(FX), False);
        // A shaped window (a balloon with its tail) shows only within its shape.
        ClearOutsideShape(W, own);
        ClearOutsideShape(W, screen);
        // Gives -1 when a capture failed or the sizes differ, for instance in the middle of a
        // resize. That is not 0, so the check is tried again.
        differing = DifferentPixels(own, screen);
        return differing == 0 && Colours(own, MinColours) >= MinColours;
      },
      TimeoutMs);
  // The last screen picture is handed out on failure too; it is empty when the window went before
  // the first capture.
  if (Image) *Image = screen;
  if (gone) {
    if (Why) *Why = "the window \"" + W.Title + "\" (" + W.Type + ") went before the screen showed it";
    return false;
  }
  if (differing == 0 && Colours(own, MinColours) >= MinColours) return true;
  static int failures = 0;
  // The running number keeps the files of several failures of one window apart within a run.
  const std::string name = "window-" + std::to_string(W.Id) + "-" + std::to_string(++failures);
  const std::string ownFile = SaveShot(own, name + "-own", true);
  const std::string screenFile = SaveShot(screen, name + "-screen", true);
  if (Why)
    *Why = std::to_string(differing) + " of " + std::to_string(static_cast<int64_t>(own.width()) * own.height()) +
           " pixels of the window \"" + W.Title + "\" (" + W.Type + ") differ on the screen, which shows " +
           std::to_string(Colours(screen, MinColours)) + " colours: " + ownFile + ", " + screenFile;
  return false;
}

QImage TDesktopSession::SettledScreen(const TRect& R, int32_t QuietMs, int32_t TimeoutMs) {
  QImage last;
  QElapsedTimer quiet;
  WaitUntil(
      [&] {
        QImage now = CaptureScreen(R);
        // Each change starts the quiet time anew, and so does the first picture, since there is
        // none to compare it with. A failed capture leaves last empty and counts as a change.
        if (last.isNull() || DifferentPixels(last, now) != 0) quiet.start();
        last = std::move(now);
        return quiet.elapsed() >= QuietMs;
      },
      TimeoutMs);
  // When the time ran out first, this is the latest picture of a screen that was still changing.
  return last;
}

bool TDesktopSession::Xdotool(const std::vector<std::string>& Args) {
  if (!FFailure.empty()) return false;
  const pid_t pid = Spawn("xdotool", Args, EnvironmentWith(FDisplay));
  if (!pid) return false;
  int status = 0;
  // Waits for the tool to end, so the input has been sent when this returns; how the programs
  // react to it has to be waited for separately.
  if (waitpid(pid, &status, 0) != pid) return false;
  if (FX) XSync(X(FX), False);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool TDesktopSession::Key(const std::vector<std::string>& Keys) {
  // The delay is in milliseconds between the keystrokes.
  std::vector<std::string> args{"key", "--delay", "40"};
  args.insert(args.end(), Keys.begin(), Keys.end());
  return Xdotool(args);
}

bool TDesktopSession::Click(TPoint P) {
  // With --sync the click waits until the pointer has really moved.
  return Xdotool({"mousemove", "--sync", std::to_string(P.X), std::to_string(P.Y), "click", "1"});
}

bool TDesktopSession::Clicks(const std::vector<TPoint>& Points) {
  std::vector<std::string> args;
  // All moves and clicks go into one run of the tool, so they follow each other faster than calls
  // of Click, which start a program each time.
  for (const TPoint& p : Points) args.insert(args.end(), {"mousemove", std::to_string(p.X), std::to_string(p.Y), "click", "1"});
  return Xdotool(args);
}

bool TDesktopSession::ResizeWindow(const TDesktopWindow& W, int32_t Width, int32_t Height) {
  // Does not wait for the new size: W keeps the old place and size, and the caller has to look the
  // window up again.
  return Xdotool({"windowsize", std::to_string(W.Id), std::to_string(Width), std::to_string(Height)});
}

std::string TDesktopSession::SaveShot(const QImage& Image, const std::string& Name, bool Failed) {
  QString folder = qEnvironmentVariable("VELMORA_DESKTOP_SHOTS");
  if (folder.isEmpty()) {
    // Without a folder in the environment only the pictures of failed checks are kept, in
    // desktop-shots below the current folder; for the others the returned name is empty.
    if (!Failed) return {};
    folder = QDir::current().absoluteFilePath("desktop-shots");
  }
  QDir().mkpath(folder);
  const QString file = QDir(folder).absoluteFilePath(QString::fromStdString(Name) + ".png");
  Image.save(file);
  return file.toStdString();
}

int64_t TDesktopSession::DifferentPixels(const QImage& A, const QImage& B) {
  // -1 keeps pictures that cannot be compared apart from 0, which means equal; two empty pictures
  // give -1 as well.
  if (A.size() != B.size() || A.isNull()) return -1;
  const QImage a = A.convertToFormat(QImage::Format_RGB32), b = B.convertToFormat(QImage::Format_RGB32);
  int64_t count = 0;
  for (int32_t y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int32_t x = 0; x < a.width(); ++x) count += (ra[x] & 0xFFFFFFu) != (rb[x] & 0xFFFFFFu);
  }
  return count;
}

int32_t TDesktopSession::Colours(const QImage& Image, int32_t Limit) {
  QSet<QRgb> seen;
  const QImage a = Image.convertToFormat(QImage::Format_RGB32);
  for (int32_t y = 0; y < a.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    for (int32_t x = 0; x < a.width(); ++x) {
      seen.insert(row[x] & 0xFFFFFFu);
      // Stops as soon as the limit is reached, so the result says "at least Limit" and a colourful
      // picture need not be read to its end.
      if (seen.size() >= Limit) return Limit;
    }
  }
  return static_cast<int32_t>(seen.size());
}

void TDesktopSession::WaitUntil(const std::function<bool()>& Ended, int32_t TimeoutMs) {
  // The program under check runs on its own: the desktop is polled, not driven by a clock.
  QElapsedTimer clock;
  // The condition is tested before the clock, so it runs at least once even with a time limit of
  // 0. The limit is looked at only between two tests: a slow one can overrun it.
  clock.start();
  while (!Ended() && clock.elapsed() < TimeoutMs) QThread::msleep(25);
}
