// The real program on a real desktop: its own X server with a window manager, a fresh home that
// takes the default data at the first start, real X input, and what the screen shows compared
// with each window's own rendering. Offscreen tests cannot see any of this: windows that do not
// reach the screen, bars laid out only after a resize, a crash of the sound backend.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/Cp932.h"
#include "testsupport/DesktopSessions.h"
#include "testsupport/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t StartTimeoutMs = 60000;
// The program's first start, from its launch to its main window (a busy machine may take more than
// a minute).
constexpr int32_t FirstStartMs = 150000;
// The shared desktop's screen.
constexpr int32_t ScreenWidth = 1280;
constexpr int32_t ScreenHeight = 900;

// A place on the screen in words: "(left,top)-(right,bottom)".
std::string Place(const TRect& R) {
  return "(" + std::to_string(R.Left) + "," + std::to_string(R.Top) + ")-(" + std::to_string(R.Right) + "," +
         std::to_string(R.Bottom) + ")";
}

class DesktopCheck : public testing::Test {
protected:
  // One desktop serves every case of the program: its X server and window manager start once, and
  // each case starts the program on it afresh. Where no desktop can start, every case is skipped
  // before its body runs.
  static void TearDownTestSuite() { SharedDesktop().reset(); }

  void SetUp() override {
    EnsureQtApp();
    if (!SharedDesktop()) SharedDesktop() = std::make_unique<TDesktopSession>(ScreenWidth, ScreenHeight);
    FDesktop = SharedDesktop().get();
    if (!FDesktop->Failure().empty()) GTEST_SKIP() << FDesktop->Failure();
  }

  ~DesktopCheck() override {
    if (FProgram && FProgram->state() != QProcess::NotRunning) {
      FProgram->kill();
      FProgram->waitForFinished(StartTimeoutMs);
    }
  }

  // The program's first start on the desktop, the data folder dialog answered with Enter (the
  // default data is copied), within FirstStartMs of the launch. The program's zone puts its next
  // full hour FullHourInSeconds after the launch: by default far enough that the hourly chime's
  // notice does not cover what a check compares.
  void StartProgram(int32_t FullHourInSeconds = 40 * 60) {
    ASSERT_NO_FATAL_FAILURE(Launch(FullHourInSeconds));
    if (IsSkipped()) return;

    // The first start asks for the data folder before the main window shows.
    const std::optional<TDesktopWindow> dialog =
        FDesktop->WaitForWindow(FPid, [](const TDesktopWindow&) { return true; }, LeftSinceLaunch(FirstStartMs));
    ASSERT_TRUE(dialog) << "no window of the program";
    ExpectShown(*dialog, "data-folder-dialog");
    ASSERT_TRUE(FDesktop->Key({"Return"}));
    // The today balloon carries the program's name too and may show first: the main window is the
    // one the window manager manages as a normal window.
    const std::optional<TDesktopWindow> main = FDesktop->WaitForWindow(
        FPid,
        [&](const TDesktopWindow& W) {
          return W.Id != dialog->Id && W.Title == "Velmora" && W.Type == "normal" && !W.OverrideRedirect;
        },
        LeftSinceLaunch(FirstStartMs));
    ASSERT_TRUE(main) << "no main window " << FirstStartMs / 1000 << " seconds after the launch";
    FMain = *main;
    // The today balloon follows the first show once the window manager has placed the window,
    // later on a slow machine: the start is done once it showed, which the record of the popups
    // tells however short it showed, and no check of the windows left takes its coming for its
    // going.
    FTodayBalloon = WaitForRecordedPopup(FPopupsFrom, StartTimeoutMs);
  }

  // The program's main window once it shows, within FirstStartMs of the launch.
  void WaitForMain() {
    const std::optional<TDesktopWindow> main = FDesktop->WaitForWindow(
        FPid, [](const TDesktopWindow& W) { return W.Title == "Velmora" && W.Type == "normal" && !W.OverrideRedirect; },
        LeftSinceLaunch(FirstStartMs));
    ASSERT_TRUE(main) << "no main window";
    FMain = *main;
  }

  // The program started on the desktop with a home of its own; Prepare lays out that home's files
  // first.
  void Launch(int32_t FullHourInSeconds = 40 * 60, const std::function<void()>& Prepare = nullptr) {
    // The pointer of the case before leaves no window hovered.
    ASSERT_TRUE(FDesktop->Xdotool({"mousemove", "--sync", "0", "0"}));
    for (const char* d : {"home", "config", "data", "run", "tmp"}) fs::create_directories(FRoot.Path() / d);
    fs::permissions(FRoot.Path() / "run", fs::perms::owner_all, fs::perm_options::replace);
    if (Prepare) Prepare();
    FEnv = FDesktop->Environment(QProcessEnvironment::systemEnvironment());
    FEnv.insert("HOME", Path("home"));
    FEnv.insert("XDG_CONFIG_HOME", Path("config"));
    FEnv.insert("XDG_DATA_HOME", Path("data"));
    FEnv.insert("XDG_RUNTIME_DIR", Path("run"));
    FEnv.insert("TMPDIR", Path("tmp"));
    FEnv.insert("TZ", ZoneWithFullHourIn(FullHourInSeconds));
    for (const auto& [name, value] : FMoreEnvironment) FEnv.insert(name, value);
    FPopupsFrom = FDesktop->PopupEvents().size();
    FLaunched.start();
    FProgram = Start({});
    ASSERT_TRUE(FProgram->waitForStarted(StartTimeoutMs));
    FPid = FProgram->processId();
  }

  // A start of the program with Args in the home of the first.
  std::unique_ptr<QProcess> Start(const QStringList& Args) {
    auto program = std::make_unique<QProcess>();
    program->setProcessEnvironment(FEnv);
    program->setWorkingDirectory(Path("tmp"));
    program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program->start(VELMORA_PROGRAM_DIR "/Velmora", Args);
    EXPECT_TRUE(program->waitForStarted(StartTimeoutMs));
    return program;
  }

  // Whether the process Pid waits in a read of a local socket: a later start waiting for the
  // running program's answer.
  static bool WaitsOnLocalSocket(int64_t Pid) {
    std::ifstream wchan("/proc/" + std::to_string(Pid) + "/wchan");
    std::string where;
    std::getline(wchan, where);
    return where.find("unix_stream") != std::string::npos;
  }

  // The program's topmost window titled Title (UTF-8) that the window manager manages.
  std::optional<TDesktopWindow> WaitForTitled(const char* Title, int32_t TimeoutMs = 20000) {
    return FDesktop->WaitForWindow(
        FPid, [&](const TDesktopWindow& W) { return W.Title == Title && !W.OverrideRedirect; }, TimeoutMs);
  }

  // The whole screen as it is now.
  QImage Screen() { return FDesktop->CaptureScreen(Bounds(0, 0, FDesktop->Width(), FDesktop->Height())); }

  // The box W, which opened over Before (the screen before it), shows on the screen: its place has
  // been drawn anew, and then shows the box's own rendering. A box that is mapped but not drawn yet
  // would show what lay under it and pass for its own rendering.
  void ExpectBoxShown(const TDesktopWindow& W, const QImage& Before, const std::string& What) {
    const QImage under = Before.copy(W.Rect.Left, W.Rect.Top, W.Rect.Width(), W.Rect.Height());
    TDesktopSession::WaitUntil([&] { return TDesktopSession::DifferentPixels(FDesktop->CaptureScreen(W.Rect), under) > 0; },
                               10000);
    const QImage drawn = FDesktop->SettledScreen(W.Rect);
    EXPECT_GT(TDesktopSession::DifferentPixels(drawn, under), W.Rect.Width() * W.Rect.Height() / 10)
        << What << " was not drawn: " << TDesktopSession::SaveShot(drawn, What + "-undrawn", true);
    ExpectShown(W, What);
  }

  // The data folder of the first start: the documents folder of the program's home.
  fs::path DataFolder() const { return FRoot.Path() / "home" / "Documents" / "Velmora"; }
  fs::path IniFile() const { return FRoot.Path() / "config" / "Tarnwick" / "Velmora" / "Velmora.ini"; }

  // A zone whose next full hour comes Seconds from now.
  static QString ZoneWithFullHourIn(int32_t Seconds) {
    const std::time_t now = std::time(nullptr);
    const int32_t ahead = static_cast<int32_t>((3600 - Seconds - now % 3600 + 7200) % 3600);
    char zone[32];
    std::snprintf(zone, sizeof zone, "VLM-%02d:%02d:%02d", ahead / 3600, ahead / 60 % 60, ahead % 60);
    return QString::fromLatin1(zone);
  }

  QString Path(const char* Sub) const { return QString::fromStdString((FRoot.Path() / Sub).string()); }

  // W shows its content on the screen: the screen shows the window's own rendering, which is
  // more than a plain area.
  void ExpectShown(const TDesktopWindow& W, const std::string& What) {
    std::string why;
    QImage shown;
    EXPECT_TRUE(FDesktop->ShowsOwnRendering(W, 15000, &why, &shown, 4)) << What << ": " << why;
    TDesktopSession::SaveShot(shown, What);
  }

  // The program's topmost window other than the main window.
  std::optional<TDesktopWindow> WaitForPopup(int32_t TimeoutMs = 10000) {
    return FDesktop->WaitForWindow(FPid, [&](const TDesktopWindow& W) { return W.Id != FMain.Id; }, TimeoutMs);
  }

  // A popup of the program as the desktop recorded it: the event of its showing, and where that
  // event is in the record.
  struct TRecordedPopup {
    TPopupEvent Shown;
    std::size_t Index = 0;
  };

  // The program's first popup that showed from the From-th event of the desktop's record on,
  // waiting up to TimeoutMs for one.
  std::optional<TRecordedPopup> WaitForRecordedPopup(std::size_t From, int32_t TimeoutMs) {
    std::optional<TRecordedPopup> found;
    TDesktopSession::WaitUntil(
        [&] {
          const std::vector<TPopupEvent> events = FDesktop->PopupEvents(From);
          for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].Kind == TPopupEvent::Shown && events[i].Pid == FPid) {
              found = TRecordedPopup{events[i], From + i};
              return true;
            }
          }
          return false;
        },
        TimeoutMs);
    return found;
  }

  // The places the popup P took from its showing to its going (or to now), in their order.
  std::vector<TRect> RecordedPlaces(const TRecordedPopup& P) {
    std::vector<TRect> places;
    for (const TPopupEvent& e : FDesktop->PopupEvents(P.Index)) {
      if (e.Id != P.Shown.Id) continue;
      if (e.Kind == TPopupEvent::Gone) break;
      if (places.empty() || !(places.back() == e.Rect)) places.push_back(e.Rect);
    }
    return places;
  }

  // The places Rects, in words.
  static std::string Places(const std::vector<TRect>& Rects) {
    std::string words;
    for (const TRect& r : Rects) words += (words.empty() ? "" : ", ") + Place(r);
    return words;
  }

  // The popup P shows its own rendering on the screen, unless it went before the screen showed
  // it (a popup that lives a few seconds, on a busy machine): false then.
  bool ShownUnlessGone(const TRecordedPopup& P, const std::string& What) {
    const std::optional<TDesktopWindow> w = FDesktop->Find(P.Shown.Id);
    if (!w) return false;
    std::string why;
    QImage shown;
    if (FDesktop->ShowsOwnRendering(*w, 15000, &why, &shown, 4)) {
      TDesktopSession::SaveShot(shown, What);
      return true;
    }
    EXPECT_FALSE(FDesktop->Find(P.Shown.Id)) << What << ": " << why;
    return false;
  }

  // The program's topmost window other than the main window that the window manager manages.
  std::optional<TDesktopWindow> WaitForDialog() {
    return FDesktop->WaitForWindow(
        FPid, [&](const TDesktopWindow& W) { return W.Id != FMain.Id && !W.OverrideRedirect; }, StartTimeoutMs);
  }

  // The window Id once its place has stayed for half a second, or nothing when it went meanwhile.
  std::optional<TDesktopWindow> Settled(unsigned long Id) {
    std::optional<TDesktopWindow> last = FDesktop->Find(Id);
    QElapsedTimer quiet;
    quiet.start();
    TDesktopSession::WaitUntil(
        [&] {
          const std::optional<TDesktopWindow> now = FDesktop->Find(Id);
          if (!now || !last || !(now->Rect == last->Rect)) {
            last = now;
            quiet.restart();
          }
          return !last || quiet.elapsed() >= 500;
        },
        10000);
    return last;
  }

  // Waits until only the main window of the program shows (the today balloon stays 7 seconds).
  void WaitForPopupsGone() {
    TDesktopSession::WaitUntil([&] { return FDesktop->Windows(FPid).size() <= 1; }, StartTimeoutMs);
    const std::vector<TDesktopWindow> shown = FDesktop->Windows(FPid);
    std::string listed;
    for (const TDesktopWindow& w : shown)
      listed += " " + w.Type + " \"" + w.Title + "\" " + std::to_string(w.Rect.Width()) + "x" + std::to_string(w.Rect.Height()) +
                "+" + std::to_string(w.Rect.Left) + "+" + std::to_string(w.Rect.Top) + ";";
    EXPECT_LE(shown.size(), 1u) << "windows left:" << listed;
  }

  // Sizes the main window's client area through the window manager and waits until it has that size.
  void Resize(int32_t Width, int32_t Height) {
    ASSERT_TRUE(FDesktop->ResizeWindow(FMain, Width, Height));
    TDesktopSession::WaitUntil(
        [&] {
          const std::optional<TDesktopWindow> w = FDesktop->Find(FMain.Id);
          return w && w->Rect.Width() == Width && w->Rect.Height() == Height;
        },
        10000);
    const std::optional<TDesktopWindow> w = FDesktop->Find(FMain.Id);
    ASSERT_TRUE(w);
    FMain = *w;
    ASSERT_EQ(FMain.Rect.Width(), Width);
  }

  // The main window's bars as the screen shows them once they have settled: the top bar (menu
  // button and style tabs) over the bottom strip (the page's last row, the bottom bar with back,
  // today, forward and the date box, and the status bar). The page's clock and balloon change on
  // their own and are left out.
  QImage SettledBars(const std::string& What) {
    WaitForPopupsGone();
    ExpectShown(FMain, What);
    const TRect r = FMain.Rect;
    const QImage top = FDesktop->SettledScreen(Bounds(r.Left, r.Top, r.Width(), 25));
    const QImage bottom = FDesktop->SettledScreen(Bounds(r.Left, r.Bottom - 150, r.Width(), 150));
    QImage bars(r.Width(), 175, QImage::Format_RGB32);
    QPainter painter(&bars);
    painter.drawImage(0, 0, top);
    painter.drawImage(0, 25, bottom);
    return bars;
  }

  static void ExpectSameBars(const QImage& Expected, const QImage& Shown, const std::string& What) {
    EXPECT_EQ(TDesktopSession::DifferentPixels(Expected, Shown), 0)
        << What << ": " << TDesktopSession::SaveShot(Expected, What + "-expected", true) << ", "
        << TDesktopSession::SaveShot(Shown, What + "-shown", true);
  }

  // Where a click on the style tab at X (from the window's left) lands, and whether the strip
  // shows that tab selected: a selected tab is light at its foot, the others dark green.
  TPoint Tab(int32_t X) const { return {FMain.Rect.Left + X, FMain.Rect.Top + 13}; }
  bool TabShownSelected(int32_t X) {
    const QImage foot = FDesktop->CaptureScreen(Bounds(FMain.Rect.Left + X, FMain.Rect.Top + 20, 1, 1));
    return !foot.isNull() && qGreen(foot.pixel(0, 0)) > 180;
  }
  // Waits until the strip shows the tab at X selected, or the program has ended.
  void WaitForTab(int32_t X) {
    TDesktopSession::WaitUntil([&] { return !Running() || TabShownSelected(X); }, StartTimeoutMs);
  }

  // "Velmora /Q" ends the program, which ends well (the sanitizer found nothing, no leak either),
  // and the start that asked.
  void EndByLaterStart() {
    const std::unique_ptr<QProcess> quit = Start({"/Q"});
    ASSERT_TRUE(FProgram->waitForFinished(StartTimeoutMs)) << "the program did not end";
    EXPECT_EQ(FProgram->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FProgram->exitCode(), 0);
    ASSERT_TRUE(quit->waitForFinished(StartTimeoutMs));
  }

  // Asks the system, not the event loop, which this test does not run while it waits.
  bool Running() const {
    return FProgram && FProgram->state() == QProcess::Running && !FProgram->waitForFinished(0);
  }

  // What is left of Ms counted from the program's launch, at least a second.
  int32_t LeftSinceLaunch(int64_t Ms) const {
    return static_cast<int32_t>(std::max<int64_t>(1000, Ms - FLaunched.elapsed()));
  }

  static std::unique_ptr<TDesktopSession>& SharedDesktop() {
    static std::unique_ptr<TDesktopSession> desktop;
    return desktop;
  }

  TTempDir FRoot;
  // Set in the program's environment besides its home.
  std::vector<std::pair<QString, QString>> FMoreEnvironment;
  TDesktopSession* FDesktop = nullptr;
  QProcessEnvironment FEnv;
  std::unique_ptr<QProcess> FProgram;
  int64_t FPid = 0;
  // When the program was launched, and the desktop's first record of popups since.
  QElapsedTimer FLaunched;
  std::size_t FPopupsFrom = 0;
  TDesktopWindow FMain;
  std::optional<TRecordedPopup> FTodayBalloon;
};

// At the first start the window shows at 800 x 600, and the today balloon over it, once, at the
// place the today button's greeting takes. The main menu shows its entries, from the Applications
// key and from the menu button, and so do the dialogs opened from it, the sidebars and the item
// edit sidebar's date dialog.
TEST_F(DesktopCheck, TheFirstWindowItsMenuAndItsDialogsShowOnTheScreen) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  EXPECT_EQ(FMain.Rect.Width(), 800);
  EXPECT_EQ(FMain.Rect.Height(), 600);
  // The today balloon of the first show: a shaped hint window over the page, for a few seconds.
  // The screen shows it while it shows (a busy machine may have let its seconds pass already).
  ASSERT_TRUE(FTodayBalloon) << "no today balloon";
  ShownUnlessGone(*FTodayBalloon, "today-balloon");
  // Places are compared once the window manager has framed the main window (later on a busy
  // machine) and the window stays where the frame put it.
  TDesktopSession::WaitUntil(
      [&] {
        const std::optional<TDesktopWindow> w = FDesktop->Find(FMain.Id);
        return w && w->Framed;
      },
      StartTimeoutMs);
  const std::optional<TDesktopWindow> main = Settled(FMain.Id);
  ASSERT_TRUE(main) << "the main window went";
  ASSERT_TRUE(main->Framed) << "the window manager put no frame round the main window";
  FMain = *main;
  // It showed where it stayed: not first where the window was before the frame came round it.
  const std::vector<TRect> places = RecordedPlaces(*FTodayBalloon);
  EXPECT_EQ(places.size(), 1u) << "the today balloon moved after it showed: " << Places(places);

  SettledBars("main-first");

  // The today button greets at the same place: the first balloon points at today's cell where the
  // window came to be, not where it was before the window manager put its frame around it. The
  // screen shows the greeting; where its seconds passed before the screen was looked at, the
  // button greets once more.
  std::optional<TRecordedPopup> again;
  for (int32_t greeting = 0; greeting < 3; ++greeting) {
    const std::size_t from = FDesktop->PopupEvents().size();
    ASSERT_TRUE(FDesktop->Click({FMain.Rect.Left + FMain.Rect.Width() / 2, FMain.Rect.Bottom - 21}));
    again = WaitForRecordedPopup(from, StartTimeoutMs);
    ASSERT_TRUE(again) << "no today balloon from the today button";
    if (ShownUnlessGone(*again, "today-button-balloon") || HasFailure()) break;
    again.reset();
  }
  ASSERT_TRUE(again) << "the today button's balloon went each time before the screen showed it";
  EXPECT_EQ(Places(RecordedPlaces(*again)), Place(places.front()))
      << "the first balloon's place differs from the today button's";
  WaitForPopupsGone();

  // The Applications key opens the main menu where the window has the focus.
  ASSERT_TRUE(FDesktop->Key({"Menu"}));
  std::optional<TDesktopWindow> menu = WaitForPopup();
  ASSERT_TRUE(menu) << "no menu from the Applications key";
  ExpectShown(*menu, "menu-key");
  ASSERT_TRUE(FDesktop->Key({"Escape"}));
  WaitForPopupsGone();

  // The menu button at the left end of the top bar.
  ASSERT_TRUE(FDesktop->Click({FMain.Rect.Left + 14, FMain.Rect.Top + 12}));
  menu = WaitForPopup();
  ASSERT_TRUE(menu) << "no menu from the menu button";
  ExpectShown(*menu, "menu-button");
  ASSERT_TRUE(FDesktop->Key({"Escape"}));
  WaitForPopupsGone();

  // The modal dialogs of the menu's last entries: from the bottom, "設定" (its last entry is the
  // option dialog) and "ヘルプ" (its last entry is the version dialog).
  const struct {
    const char* Name;
    std::vector<std::string> Keys;
  } dialogs[] = {{"option-dialog", {"Menu", "Up", "Up", "Up", "Right", "Up", "Return"}},
                 {"version-dialog", {"Menu", "Up", "Up", "Right", "Up", "Return"}}};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.Name);
    ASSERT_TRUE(FDesktop->Key(d.Keys));
    const std::optional<TDesktopWindow> dialog = FDesktop->WaitForWindow(
        FPid, [&](const TDesktopWindow& W) { return W.Id != FMain.Id && !W.OverrideRedirect; });
    ASSERT_TRUE(dialog) << "no dialog";
    ExpectShown(*dialog, d.Name);
    ASSERT_TRUE(FDesktop->Key({"Escape"}));
    WaitForPopupsGone();
  }

  // The sidebars beside the page: the book list and the item edit sidebar, from the first and
  // third buttons at the left end of the bottom bar.
  for (const auto& [name, x] : {std::pair{"book-list", 17}, {"item-edit-sidebar", 68}}) {
    SCOPED_TRACE(name);
    const TRect side = Bounds(FMain.Rect.Left, FMain.Rect.Top + 40, 180, 260);
    const QImage before = FDesktop->SettledScreen(side);
    ASSERT_TRUE(FDesktop->Click({FMain.Rect.Left + x, FMain.Rect.Bottom - 21}));
    // The new sidebar has replaced what showed there before.
    TDesktopSession::WaitUntil([&] { return TDesktopSession::DifferentPixels(before, FDesktop->CaptureScreen(side)) > 0; }, 10000);
    FDesktop->SettledScreen(side);
    ExpectShown(FMain, name);
  }

  // The date dialog of the item edit sidebar, from its date list's edit button once an item is
  // chosen: the weekly meeting of the default data, on the Monday of the page's second week.
  const TRect side = Bounds(FMain.Rect.Left, FMain.Rect.Top + 40, 180, 120);
  const QImage empty = FDesktop->SettledScreen(side);
  ASSERT_TRUE(FDesktop->Click({FMain.Rect.Left + 239, FMain.Rect.Top + 260}));
  TDesktopSession::WaitUntil([&] { return TDesktopSession::DifferentPixels(empty, FDesktop->CaptureScreen(side)) > 0; }, 10000);
  FDesktop->SettledScreen(side);
  ASSERT_TRUE(FDesktop->Click({FMain.Rect.Left + 117, FMain.Rect.Top + 126}));
  const std::optional<TDesktopWindow> dialog = FDesktop->WaitForWindow(
      FPid, [&](const TDesktopWindow& W) { return W.Id != FMain.Id && !W.OverrideRedirect; });
  ASSERT_TRUE(dialog) << "no date dialog";
  // The desktop has the title in UTF-8.
  EXPECT_EQ(dialog->Title, reinterpret_cast<const char*>(u8"日付の編集"));
  ExpectShown(*dialog, "date-dialog");
  ASSERT_TRUE(FDesktop->Key({"Escape"}));
  WaitForPopupsGone();
}

// Grown far beyond the screen and shrunk again at once, the window is laid out for its new size:
// its bars show what they showed at that size before it grew. The page lets events through while
// it lays itself out for the large size, the shrink among them; no half laid-out window may reach
// the screen meanwhile (a slow layout would leave it there long enough to look settled).
TEST_F(DesktopCheck, AWindowGrownVeryLargeAndShrunkAgainIsLaidOutAnew) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  ASSERT_NO_FATAL_FAILURE(Resize(1000, 700));
  const QImage before = SettledBars("main-1000");
  ASSERT_NO_FATAL_FAILURE(Resize(3000, 2000));
  // Shrunk while the large layout may still run.
  ASSERT_NO_FATAL_FAILURE(Resize(1000, 700));
  ExpectSameBars(before, SettledBars("main-shrunk"), "shrunk");
}

// Started so that the full hour of its time zone comes 100 seconds after the launch, the program
// plays the hourly chime through its real sound backend on a desktop without a sound device, shows
// the notice and keeps running. The main window shows before the full hour, or within its minute
// (whose first check chimes too) where the start takes up to its whole limit: the chime comes
// whatever the machine's speed.
TEST_F(DesktopCheck, AFullHourWithoutASoundDeviceLeavesTheProgramRunning) {
  // The program looks at the clock every 5 seconds once its window showed.
  constexpr int32_t fullHourMs = FirstStartMs - 50000;
  static_assert(FirstStartMs + 5000 < fullHourMs + 60000, "a start within its limit meets the full hour's minute");
  ASSERT_NO_FATAL_FAILURE(StartProgram(fullHourMs / 1000));
  // The chime's notice: a frameless strip 61 pixels high at the top left of the desktop.
  const std::optional<TDesktopWindow> notice = FDesktop->WaitForWindow(
      FPid, [&](const TDesktopWindow& W) { return W.Id != FMain.Id && W.Rect.Left < 50 && W.Rect.Height() == 61; },
      LeftSinceLaunch(fullHourMs + 60000 + StartTimeoutMs));
  EXPECT_TRUE(notice) << "no chime notice";
  if (notice) ExpectShown(*notice, "chime-notice");
  // The sound's time passes: the backend has had its chance to fail.
  FProgram->waitForFinished(5000);
  EXPECT_TRUE(Running()) << "the program ended at the full hour";
}

// The data folder goes away while the program runs (a drive pulled out; a folder without
// permission or a full disk refuse the save alike): an item added on the month page stays on the
// page, the error box says at once which book cannot be saved and why, and closing the window asks
// before anything is lost. Nothing makes the folder anew meanwhile, the main menu opened neither,
// and "再試行" while it is away fails and asks again. With the folder back, "再試行" writes the item
// into it and the program ends.
TEST_F(DesktopCheck, ABookThatCannotBeSavedIsToldAndQuittingAsks) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  if (IsSkipped()) return;
  WaitForPopupsGone();
  // Insert adds an item on the selected day and opens its caption editor.
  ASSERT_TRUE(FDesktop->Key({"Insert"}));
  FDesktop->SettledScreen(FMain.Rect);
  const fs::path away = FRoot.Path() / "home" / "Documents" / "Velmora-away";
  fs::rename(DataFolder(), away);
  ASSERT_TRUE(FDesktop->Xdotool({"type", "--delay", "50", "kept"}));
  QImage before = Screen();
  ASSERT_TRUE(FDesktop->Key({"Return"}));

  const std::optional<TDesktopWindow> error = WaitForTitled(reinterpret_cast<const char*>(u8"エラー"));
  ASSERT_TRUE(error) << "no error box";
  ExpectBoxShown(*error, before, "save-error-box");
  ASSERT_TRUE(FDesktop->Key({"Return"}));
  TDesktopSession::WaitUntil([&] { return !FDesktop->Find(error->Id); }, 10000);
  EXPECT_TRUE(Running());

  // The main menu, from the Applications key.
  ASSERT_TRUE(FDesktop->Key({"Menu"}));
  const std::optional<TDesktopWindow> menu = WaitForPopup();
  ASSERT_TRUE(menu) << "no menu from the Applications key";
  ASSERT_TRUE(FDesktop->Key({"Escape"}));
  WaitForPopupsGone();
  EXPECT_FALSE(fs::exists(DataFolder()));

  // The window's close box, through the window manager's key.
  FDesktop->SettledScreen(FMain.Rect);
  before = Screen();
  ASSERT_TRUE(FDesktop->Key({"alt+F4"}));
  const std::optional<TDesktopWindow> question = WaitForTitled(reinterpret_cast<const char*>(u8"確認"));
  ASSERT_TRUE(question) << "quitting did not ask";
  ExpectBoxShown(*question, before, "unsaved-question");
  EXPECT_TRUE(Running());

  // "再試行" (the box's default button) while the folder is away: the save fails again and the
  // question comes back.
  ASSERT_TRUE(FDesktop->Key({"Return"}));
  const std::optional<TDesktopWindow> again = FDesktop->WaitForWindow(
      FPid,
      [&](const TDesktopWindow& W) {
        return W.Id != question->Id && W.Title == reinterpret_cast<const char*>(u8"確認") && !W.OverrideRedirect;
      },
      20000);
  ASSERT_TRUE(again) << "a failed retry did not ask again";
  ExpectShown(*again, "unsaved-question-again");
  EXPECT_FALSE(fs::exists(DataFolder()));
  EXPECT_TRUE(Running());

  // The item was kept in memory all along: with the folder back, "再試行" writes it, and the
  // program ends.
  fs::rename(away, DataFolder());
  ASSERT_TRUE(FDesktop->Key({"Return"}));
  ASSERT_TRUE(FProgram->waitForFinished(StartTimeoutMs)) << "the program did not end";
  EXPECT_EQ(FProgram->exitCode(), 0);
  std::string books;
  for (const fs::directory_entry& e : fs::directory_iterator(DataFolder()))
    if (e.path().extension() == ".vld") books += ReadFileBytes(e.path());
  EXPECT_NE(books.find("kept"), std::string::npos);
}

// The data folder that the settings name is not there at the start (a drive not mounted yet): the
// program says so before it makes anything, and "キャンセル" ends it with nothing made and the
// settings as they were.
TEST_F(DesktopCheck, AMissingDataFolderIsAskedForBeforeAnythingIsMade) {
  const std::string ini = "[Option]\r\nDataPath=" + DataFolder().string() + "/\r\nBooks=a.vld\r\n";
  ASSERT_NO_FATAL_FAILURE(Launch(40 * 60, [&] {
    fs::create_directories(IniFile().parent_path());
    WriteFileBytes(IniFile(), ini);
  }));
  if (IsSkipped()) return;
  // Nothing of the program shows before the question.
  const QImage before = Screen();
  const std::optional<TDesktopWindow> question = WaitForTitled(reinterpret_cast<const char*>(u8"確認"), StartTimeoutMs);
  ASSERT_TRUE(question) << "no question about the data folder";
  ExpectBoxShown(*question, before, "missing-data-folder-question");
  EXPECT_FALSE(fs::exists(DataFolder()));
  ASSERT_TRUE(FDesktop->Key({"Escape"}));
  ASSERT_TRUE(FProgram->waitForFinished(StartTimeoutMs)) << "the program did not end";
  EXPECT_EQ(FProgram->exitCode(), 0);
  EXPECT_FALSE(fs::exists(DataFolder()));
  EXPECT_EQ(ReadFileBytes(IniFile()), ini);
}

// Typing into the memo part of an item whose memo has 10,000 lines, on the Daily page: twenty keys
// typed as fast as a person types write the book once, when typing pauses, and the book then holds
// every key and the rest of the memo as it was; keys typed just before "Velmora /Q" are in the
// book after the program ended.
TEST_F(DesktopCheck, KeysTypedIntoALongMemoAreInTheBookWhenTypingPausesAndAfterAQuit) {
  const fs::path data = FRoot.Path() / "memo-data";
  const fs::path book = data / "a.vld";
  std::string memo;
  static const char* const phrases[] = {"今日は朝から雨が降っていた。", "Meeting notes と予定を書き写す。",
                                        "資料は第3章の12ページにある。", "\t買い物：牛乳、パン、卵、りんご。"};
  for (int32_t i = 0; i < 10000; ++i)
    memo += (i ? "\\n" : "") + std::string(phrases[i % 4]) + phrases[(i * 7 + 3) % 4];
  // The program's texts are code page 932, as the literals here are.
  const std::string head = "=?/?/? \"本\"\r\n?/?/? \"毎日の予定|";
  const std::string lines = head + memo + "\"\r\n";
  ASSERT_NO_FATAL_FAILURE(Launch(40 * 60, [&] {
    fs::create_directories(data);
    WriteFileBytes(book, lines);
    fs::create_directories(IniFile().parent_path());
    WriteFileBytes(IniFile(), "[Option]\r\nDataPath=" + data.string() +
                                  "/\r\nBooks=a.vld\r\nStyleTabs=Daily\r\nStartStyleName=Daily\r\n");
  }));
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(WaitForMain());
  WaitForPopupsGone();
  // The item's caption in the day's list selects it; a double click on the memo part's first line
  // opens the memo for writing.
  const TRect r = FMain.Rect;
  ASSERT_TRUE(FDesktop->Click({r.Left + 600, r.Top + 96}));
  FDesktop->SettledScreen(r);
  ASSERT_TRUE(FDesktop->Xdotool({"mousemove", "--sync", std::to_string(r.Left + 560), std::to_string(r.Top + 438)}));
  ASSERT_TRUE(FDesktop->Xdotool({"click", "--repeat", "2", "--delay", "80", "1"}));
  FDesktop->SettledScreen(r);
  // Every write of the book is a new file renamed onto it.
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, data.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  const auto writes = [watch] {
    int32_t n = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;)
      for (char* p = buffer; p < buffer + got;) {
        const auto* e = reinterpret_cast<const inotify_event*>(p);
        if (e->len > 0 && std::string(e->name) == "a.vld") ++n;
        p += sizeof(inotify_event) + e->len;
      }
    return n;
  };
  const std::string typed = "abcdefghijklmnopqrst";
  ASSERT_TRUE(FDesktop->Xdotool({"type", "--delay", "60", typed}));
  int32_t written = 0;
  TDesktopSession::WaitUntil(
      [&] {
        written += writes();
        return ReadFileBytes(book).find(typed) != std::string::npos;
      },
      StartTimeoutMs);
  std::string saved = ReadFileBytes(book);
  const std::size_t at = saved.find(typed);
  ASSERT_NE(at, std::string::npos) << "the keys are not in the book";
  EXPECT_EQ(saved.substr(0, at).find(head), 0u);
  EXPECT_EQ(saved.erase(at, typed.size()), lines) << "the rest of the memo changed";
  written += writes();
  EXPECT_LE(written, 3) << "the book was written " << written << " times for " << typed.size() << " keys";

  // Keys typed just before a quit.
  ASSERT_TRUE(FDesktop->Xdotool({"type", "--delay", "60", "uvwxy"}));
  ASSERT_NO_FATAL_FAILURE(EndByLaterStart());
  close(watch);
  EXPECT_NE(ReadFileBytes(book).find(typed + "uvwxy"), std::string::npos) << "the keys before the quit are lost";
}

// A later start killed while another's data folder dialog shows: "Velmora /P" shows the dialog
// and waits; a second "Velmora /P" is killed by its process id while it waits for its answer; Esc
// leaves the dialog. The waiting start ends, the killed start's "/P" shows the dialog once more,
// and after Esc there "終了" of the main menu ends the program.
TEST_F(DesktopCheck, AKilledLaterStartLeavesTheWaitingOneItsAnswerAndTheProgramItsEnd) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  if (IsSkipped()) return;
  WaitForPopupsGone();
  const auto dialogShown = [this] { return WaitForDialog(); };
  const std::unique_ptr<QProcess> waiting = Start({"/P"});
  std::optional<TDesktopWindow> dialog = dialogShown();
  ASSERT_TRUE(dialog) << "no data folder dialog";
  ExpectShown(*dialog, "data-folder-dialog-of-a-later-start");

  const std::unique_ptr<QProcess> killed = Start({"/P"});
  TDesktopSession::WaitUntil([&] { return WaitsOnLocalSocket(killed->processId()); }, StartTimeoutMs);
  ASSERT_TRUE(WaitsOnLocalSocket(killed->processId())) << "the second start does not wait for its answer";
  ASSERT_EQ(kill(static_cast<pid_t>(killed->processId()), SIGKILL), 0);
  ASSERT_TRUE(killed->waitForFinished(StartTimeoutMs));
  EXPECT_EQ(waiting->state(), QProcess::Running);

  ASSERT_TRUE(FDesktop->Key({"Escape"}));
  ASSERT_TRUE(waiting->waitForFinished(StartTimeoutMs)) << "the waiting start got no answer";
  EXPECT_EQ(waiting->exitCode(), 0);
  // The dialog went before the answer; the killed start's message is handled next.
  TDesktopSession::WaitUntil([&] { return !FDesktop->Find(dialog->Id); }, 2000);
  dialog = dialogShown();
  ASSERT_TRUE(dialog) << "no data folder dialog for the killed start";
  ExpectShown(*dialog, "data-folder-dialog-of-the-killed-start");
  ASSERT_TRUE(FDesktop->Key({"Escape"}));
  WaitForPopupsGone();

  // "終了", the main menu's last entry.
  ASSERT_TRUE(FDesktop->Key({"Menu", "Up", "Return"}));
  ASSERT_TRUE(FProgram->waitForFinished(StartTimeoutMs)) << "the program did not end";
  EXPECT_EQ(FProgram->exitCode(), 0);
}

// Eight later starts "Velmora /P" at once, each data folder dialog left with Esc whose key then
// stays down (its release lost, as a synthetic key's can be: the desktop repeats it for ever). Every
// start is answered, and one more "/P" shows its dialog, which stays while Esc repeats into it,
// until the key comes up and is pressed anew.
TEST_F(DesktopCheck, ADataFolderDialogShowsWhileAnEscHeldFromBeforeRepeats) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  if (IsSkipped()) return;
  WaitForPopupsGone();
  const auto dialogShown = [this] { return WaitForDialog(); };
  // However the case ends, the key comes up: the desktop serves the cases after it.
  const struct TKeyUp {
    TDesktopSession* Desktop;
    ~TKeyUp() { Desktop->Xdotool({"keyup", "Escape"}); }
  } keyUp{FDesktop};
  std::vector<std::unique_ptr<QProcess>> starts;
  for (int i = 0; i < 8; ++i) starts.push_back(Start({"/P"}));
  const auto ended = [&] {
    std::size_t n = 0;
    for (const auto& p : starts) n += p->state() == QProcess::NotRunning || p->waitForFinished(0) ? 1 : 0;
    return n;
  };
  for (std::size_t i = 0; i < 8; ++i) {
    ASSERT_TRUE(dialogShown()) << "no dialog for start " << i;
    if (i > 0) {
      ASSERT_TRUE(FDesktop->Xdotool({"keyup", "Escape"}));
    }
    ASSERT_TRUE(FDesktop->Xdotool({"keydown", "Escape"}));
    TDesktopSession::WaitUntil([&] { return ended() > i; }, StartTimeoutMs);
    ASSERT_GT(ended(), i) << "start " << i << " got no answer";
  }
  for (const auto& p : starts) EXPECT_EQ(p->exitCode(), 0);

  const std::unique_ptr<QProcess> last = Start({"/P"});
  const std::optional<TDesktopWindow> dialog = dialogShown();
  ASSERT_TRUE(dialog) << "no dialog while Esc repeats";
  ExpectShown(*dialog, "data-folder-dialog-while-esc-repeats");
  EXPECT_TRUE(FDesktop->Find(dialog->Id));
  EXPECT_EQ(last->state(), QProcess::Running);
  ASSERT_TRUE(FDesktop->Xdotool({"keyup", "Escape"}));
  ASSERT_TRUE(FDesktop->Key({"Escape"}));
  ASSERT_TRUE(last->waitForFinished(StartTimeoutMs)) << "the last start got no answer";
  EXPECT_EQ(last->exitCode(), 0);
}

// On a desktop that draws every window at twice its size (a high-density screen), each style tab
// paints its page, the memo part's style among them, and the program ends as asked; started again
// there with that style as its last one, it shows its window at once.
TEST_F(DesktopCheck, EveryTabPaintsOnADesktopScaledByTwoAndTheLastOneStartsAgain) {
  FMoreEnvironment = {{"QT_SCALE_FACTOR", "2"}};
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  if (IsSkipped()) return;
  WaitForPopupsGone();
  const TRect r = FMain.Rect;
  const TRect page = Bounds(r.Left, r.Top + 60, r.Width(), std::min(r.Bottom, FDesktop->Height()) - r.Top - 60);
  // The page shows anew (a clock's hand may be all that moved), or the program has ended.
  QImage before;
  const auto shownAnew = [&] {
    TDesktopSession::WaitUntil(
        [&] { return !Running() || TDesktopSession::DifferentPixels(before, FDesktop->CaptureScreen(page)) > 0; },
        StartTimeoutMs);
    if (Running()) before = FDesktop->SettledScreen(page);
  };
  // The first tab ("Daily", the style with the memo part), then each next one from the keyboard.
  before = FDesktop->SettledScreen(page);
  ASSERT_TRUE(FDesktop->Click({r.Left + 100, r.Top + 26}));
  for (int32_t tab = 0; tab < 10; ++tab) {
    SCOPED_TRACE(tab);
    shownAnew();
    ASSERT_TRUE(Running()) << "the program ended on the tab";
    if (tab < 9) ASSERT_TRUE(FDesktop->Key({"Right"}));
  }
  ASSERT_TRUE(FDesktop->Click({r.Left + 100, r.Top + 26}));
  shownAnew();
  ASSERT_TRUE(Running()) << "the program ended on the first tab again";
  // "Velmora /Q" ends the program, which ends well, and the start that asked.
  const auto endAsAsked = [&] {
    const std::unique_ptr<QProcess> quit = Start({"/Q"});
    ASSERT_TRUE(FProgram->waitForFinished(StartTimeoutMs)) << "the program did not end";
    EXPECT_EQ(FProgram->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(FProgram->exitCode(), 0);
    ASSERT_TRUE(quit->waitForFinished(StartTimeoutMs));
  };
  ASSERT_NO_FATAL_FAILURE(endAsAsked());
  ASSERT_NE(ReadFileBytes(IniFile()).find("StartStyleName=Daily"), std::string::npos);

  FProgram = Start({});
  FPid = FProgram->processId();
  const std::optional<TDesktopWindow> main = FDesktop->WaitForWindow(
      FPid, [](const TDesktopWindow& W) { return W.Title == "Velmora" && W.Type == "normal" && !W.OverrideRedirect; },
      StartTimeoutMs);
  ASSERT_TRUE(main) << "no main window at the second start";
  ExpectShown(*main, "scaled-daily-start");
  ASSERT_TRUE(Running());
  endAsAsked();
}

// Two programs on one data folder (two computers whose folder a sync tool shares: here two homes, two
// desktops) have the book 自分.vld open, and each adds an item at the same moment (Insert, a caption,
// Return). Both items are in the book, both pages show them (alike, once the mark has moved on to
// the next day), and neither program says more than the balloon of a book read again.
TEST_F(DesktopCheck, TwoProgramsOnOneDataFolderKeepTheItemsBothAddAtOnce) {
  TDesktopSession second(ScreenWidth, ScreenHeight);
  if (!second.Failure().empty()) GTEST_SKIP() << second.Failure();
  const fs::path shared = FRoot.Path() / "shared";
  const fs::path book = shared / NativeFileName(Utf8ToCp932("自分.vld"));
  const std::string ini = Utf8ToCp932("[Option]\r\nDataPath=" + shared.string() +
                                      "/\r\nBooks=自分.vld\r\nStyleTabs=BlockMonthly\r\nStartStyleName=BlockMonthly\r\n");
  ASSERT_NO_FATAL_FAILURE(Launch(40 * 60, [&] {
    fs::create_directories(shared);
    WriteFileBytes(book, Utf8ToCp932("=?/?/? \"自分\"\r\n"));
    fs::create_directories(IniFile().parent_path());
    WriteFileBytes(IniFile(), ini);
  }));
  if (IsSkipped()) return;
  const auto isMain = [](const TDesktopWindow& W) { return W.Title == "Velmora" && W.Type == "normal" && !W.OverrideRedirect; };
  const std::optional<TDesktopWindow> mainA = FDesktop->WaitForWindow(FPid, isMain, LeftSinceLaunch(FirstStartMs));
  ASSERT_TRUE(mainA) << "no main window of the first program";
  FMain = *mainA;

  // The second program: a home of its own on the second desktop, the same data folder.
  const fs::path homeB = FRoot.Path() / "b";
  for (const char* d : {"home", "config", "data", "run", "tmp"}) fs::create_directories(homeB / d);
  fs::permissions(homeB / "run", fs::perms::owner_all, fs::perm_options::replace);
  fs::create_directories(homeB / "config" / "Tarnwick" / "Velmora");
  WriteFileBytes(homeB / "config" / "Tarnwick" / "Velmora" / "Velmora.ini", ini);
  QProcessEnvironment envB = second.Environment(QProcessEnvironment::systemEnvironment());
  for (const auto& [name, sub] : {std::pair<const char*, const char*>{"HOME", "home"}, {"XDG_CONFIG_HOME", "config"},
                                  {"XDG_DATA_HOME", "data"}, {"XDG_RUNTIME_DIR", "run"}, {"TMPDIR", "tmp"}})
    envB.insert(name, QString::fromStdString((homeB / sub).string()));
  envB.insert("TZ", FEnv.value("TZ"));
  QProcess programB;
  programB.setProcessEnvironment(envB);
  programB.setWorkingDirectory(QString::fromStdString((homeB / "tmp").string()));
  programB.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  programB.start(VELMORA_PROGRAM_DIR "/Velmora", {});
  ASSERT_TRUE(programB.waitForStarted(StartTimeoutMs));
  const int64_t pidB = programB.processId();
  const auto endB = [&] {
    programB.kill();
    programB.waitForFinished(StartTimeoutMs);
  };
  const std::optional<TDesktopWindow> mainB = second.WaitForWindow(pidB, isMain, FirstStartMs);
  if (!mainB) endB();
  ASSERT_TRUE(mainB) << "no main window of the second program";

  // Each page, its clock left out, once the greeting has gone.
  const auto page = [&](TDesktopSession& Desktop, const TDesktopWindow& W, int64_t Pid) {
    TDesktopSession::WaitUntil([&] { return Desktop.Windows(Pid).size() <= 1; }, StartTimeoutMs);
    QImage shot = Desktop.CaptureScreen(W.Rect);
    QPainter(&shot).fillRect(0, 0, 140, 150, Qt::black);
    return shot;
  };
  ASSERT_TRUE(FDesktop->Key({"Right"}));
  ASSERT_TRUE(second.Key({"Right"}));
  FDesktop->SettledScreen(FMain.Rect);
  const QImage empty = page(*FDesktop, FMain, FPid);
  ASSERT_TRUE(FDesktop->Key({"Left"}));
  ASSERT_TRUE(second.Key({"Left"}));

  // At the same moment on both desktops.
  const auto add = [](TDesktopSession& Desktop, const TDesktopWindow& W, const char* Caption) {
    EXPECT_TRUE(Desktop.Key({"Insert"}));
    Desktop.SettledScreen(W.Rect);
    EXPECT_TRUE(Desktop.Xdotool({"type", "--delay", "50", Caption}));
    EXPECT_TRUE(Desktop.Key({"Return"}));
  };
  std::thread addingB([&] { add(second, *mainB, "haircut B"); });
  add(*FDesktop, FMain, "dentist A");
  addingB.join();
  TDesktopSession::WaitUntil(
      [&] {
        const std::string text = ReadFileBytes(book);
        return text.find("dentist A") != std::string::npos && text.find("haircut B") != std::string::npos;
      },
      StartTimeoutMs);
  const std::string written = ReadFileBytes(book);
  EXPECT_NE(written.find("dentist A"), std::string::npos) << written;
  EXPECT_NE(written.find("haircut B"), std::string::npos) << written;
  EXPECT_EQ(written.find(Utf8ToCp932("\"予定\"")), std::string::npos) << written;

  // Both pages show both items: with the mark on the next day, they are alike, and not empty.
  ASSERT_TRUE(FDesktop->Key({"Right"}));
  ASSERT_TRUE(second.Key({"Right"}));
  QImage shownA, shownB;
  TDesktopSession::WaitUntil(
      [&] {
        shownA = page(*FDesktop, FMain, FPid);
        shownB = page(second, *mainB, pidB);
        return TDesktopSession::DifferentPixels(shownA, shownB) == 0;
      },
      20000);
  EXPECT_EQ(TDesktopSession::DifferentPixels(shownA, shownB), 0)
      << TDesktopSession::SaveShot(shownA, "two-programs-a", true) << ", "
      << TDesktopSession::SaveShot(shownB, "two-programs-b", true);
  EXPECT_GT(TDesktopSession::DifferentPixels(shownA, empty), 0) << TDesktopSession::SaveShot(empty, "two-programs-empty", true);
  // No word of another program's change kept beside the book, nothing in Backup/ but the backup.
  const auto notices = [](TDesktopSession& Desktop, int64_t Pid) {
    int32_t count = 0;
    for (const TDesktopWindow& w : Desktop.Windows(Pid)) count += w.Title == reinterpret_cast<const char*>(u8"警告");
    return count;
  };
  EXPECT_LE(notices(*FDesktop, FPid) + notices(second, pidB), 1);
  for (const fs::directory_entry& e : fs::directory_iterator(shared / "Backup"))
    EXPECT_EQ(e.path().filename(), book.filename()) << e.path();
  endB();
}

// Places of the style tabs on the strip at the first start (from the window's left).
constexpr int32_t DailyTab = 50;
constexpr int32_t BlockMonthlyTab = 264;
constexpr int32_t YearlyTab = 447;

// Two tab clicks as fast as the desktop sends them: the second comes while the program switches to
// the first tab's style and lays the page out anew (letting the windows take their new places).
// It waits until that switch has ended, and then switches to its own tab: nothing the first
// switch still holds (Daily's memo part) is freed under it.
TEST_F(DesktopCheck, ASecondTabClickDuringASwitchSwitchesOnceTheFirstHasEnded) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  if (IsSkipped()) return;
  WaitForPopupsGone();
  for (const int32_t second : {BlockMonthlyTab, YearlyTab}) {
    SCOPED_TRACE(second);
    ASSERT_TRUE(FDesktop->Clicks({Tab(DailyTab), Tab(second)}));
    WaitForTab(second);
    ASSERT_TRUE(Running()) << "the program ended";
    EXPECT_TRUE(TabShownSelected(second));
  }
  ASSERT_NO_FATAL_FAILURE(EndByLaterStart());
  EXPECT_NE(ReadFileBytes(IniFile()).find("StartStyleName=Yearly"), std::string::npos);
}

// A tab clicked right after the window was sized anew (in the time the issue saw, 7 ms): the
// click comes while the program lays out the page for the new size. It switches once the layout
// has ended, and the layout goes on with the parts it began with (Daily's memo part).
TEST_F(DesktopCheck, ATabClickRightAfterAResizeSwitchesOnceTheLayoutHasEnded) {
  ASSERT_NO_FATAL_FAILURE(StartProgram());
  if (IsSkipped()) return;
  WaitForPopupsGone();
  const struct {
    int32_t Width, Height, Tab;
  } rounds[] = {{900, 660, BlockMonthlyTab}, {800, 600, YearlyTab}};
  for (const auto& r : rounds) {
    SCOPED_TRACE(r.Tab);
    ASSERT_TRUE(FDesktop->Click(Tab(DailyTab)));
    WaitForTab(DailyTab);
    ASSERT_TRUE(Running()) << "the program ended";
    FDesktop->SettledScreen(FMain.Rect);
    const TPoint click = Tab(r.Tab);
    ASSERT_TRUE(FDesktop->Xdotool({"windowsize", "--sync", std::to_string(FMain.Id), std::to_string(r.Width),
                                   std::to_string(r.Height), "mousemove", std::to_string(click.X),
                                   std::to_string(click.Y), "click", "1"}));
    WaitForTab(r.Tab);
    ASSERT_TRUE(Running()) << "the program ended";
    EXPECT_TRUE(TabShownSelected(r.Tab));
  }
  ASSERT_NO_FATAL_FAILURE(EndByLaterStart());
  EXPECT_NE(ReadFileBytes(IniFile()).find("StartStyleName=Yearly"), std::string::npos);
}

// A later start's "/R" reads a book of 100,000 items again while the page has an item marked: keys
// pressed meanwhile and the page's clock, whose hand moves every second, do not run inside the
// read (whose progress lets events run), where they would paint or move the mark among the items
// the read is freeing; the window sized anew meanwhile lays out a page that holds none of them.
// The program goes on and ends well.
TEST_F(DesktopCheck, KeysAndTheClockDuringAReadAgainWaitForItsEnd) {
  ASSERT_NO_FATAL_FAILURE(Launch(40 * 60, [&] {
    // Items on every day from the 1st to the 28th of 16 years' months, about 18 a day.
    std::string book = "=?/?/? \"big\"\r\n";
    uint32_t seed = 7;
    const auto next = [&](uint32_t N) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 8) % N;
    };
    for (int32_t i = 0; i < 100000; ++i) {
      const uint32_t hour = 10 + next(9);
      book += std::to_string(2020 + next(16)) + "/" + std::to_string(1 + next(12)) + "/" + std::to_string(1 + next(28)) +
              " " + std::to_string(hour) + ":00~" + std::to_string(hour + 1) + ":30 \"Item" + std::to_string(i) + "\"\r\n";
    }
    fs::create_directories(DataFolder());
    WriteFileBytes(DataFolder() / "big.vld", book);
    fs::create_directories(IniFile().parent_path());
    WriteFileBytes(IniFile(), "[Option]\r\nDataPath=" + DataFolder().string() + "/\r\nBooks=big.vld\r\n");
  }));
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(WaitForMain());
  // The today balloon follows the first show, later on a busy machine; then it goes.
  FTodayBalloon = WaitForRecordedPopup(FPopupsFrom, StartTimeoutMs);
  WaitForPopupsGone();
  // The first entry of the second week's second day, which every month has.
  ASSERT_TRUE(FDesktop->Click({FMain.Rect.Left + 180, FMain.Rect.Top + 242}));
  FDesktop->SettledScreen(FMain.Rect);

  const std::unique_ptr<QProcess> reread = Start({"/R"});
  // The later start has handed over its "/R" and waits for it to be handled: the read has begun.
  TDesktopSession::WaitUntil([&] { return WaitsOnLocalSocket(reread->processId()); }, StartTimeoutMs);
  ASSERT_TRUE(FDesktop->Key({"Down", "Right", "Down"}));
  // The window sized anew meanwhile lays the page out while the items are being freed.
  ASSERT_TRUE(FDesktop->ResizeWindow(FMain, 900, 660));
  ASSERT_TRUE(reread->waitForFinished(StartTimeoutMs)) << "the read did not end";
  EXPECT_EQ(reread->exitCode(), 0);
  ASSERT_TRUE(Running()) << "the program ended";
  ExpectShown(FMain, "page-after-the-read");
  ASSERT_NO_FATAL_FAILURE(EndByLaterStart());
}

// Where no X server can start (here the search path holds none of the desktop's programs), every
// case of the check is skipped and the test program ends well.
TEST(DesktopCheckWithoutAServer, EveryCaseIsSkipped) {
  EnsureQtApp();
  TTempDir noPrograms;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PATH", QString::fromStdString(noPrograms.Path().string()));
  QProcess check;
  check.setProcessEnvironment(env);
  check.setProcessChannelMode(QProcess::MergedChannels);
  check.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DesktopCheck.*"});
  ASSERT_TRUE(check.waitForFinished(StartTimeoutMs));
  const std::string output = check.readAll().toStdString();
  EXPECT_EQ(check.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(check.exitCode(), 0) << output;
  EXPECT_NE(output.find("no Xvfb on this machine"), std::string::npos) << output;
  EXPECT_NE(output.find("[  PASSED  ] 0 tests."), std::string::npos) << output;
  EXPECT_EQ(output.find("FAILED"), std::string::npos) << output;
}

}  // namespace
