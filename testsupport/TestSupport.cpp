/*
 * Lets tests drive widgets as the desktop would, set up files, images and process-wide state, and
 * compare results. Work on a modal window rests on a timer that is started before the blocking
 * call and fires inside that window's event loop. Small classes change a global setting in their
 * constructor and put the old one back in their destructor, so objects of the same class that
 * overlap must end in reverse order. The save hook is one shared global: TSavesCannotWrite and
 * StopSaveAtEachStep both set it and leave it empty, so they cannot be combined. Helpers that wait
 * keep Qt's events running, with a deadline of 60 seconds.
 */
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLabel>
#include <QKeyEvent>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>
#include <algorithm>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "platform/system/Cp932.h"
#include "platform/controls/Forms.h"
#include "platform/painting/Printers.h"
#include "platform/system/SysUtils.h"
#include "platform/system/Timers.h"
#include "platform/controls/TrayIcons.h"

void EnsureQtApp() {
  if (QCoreApplication::instance()) return;
  // Static because QApplication keeps a reference to argc and the argv pointers for as long as it
  // lives.
  static int argc = 1;
  static char arg0[] = "velmora_tests";
  static char* argv[] = {arg0, nullptr};
  new QApplication(argc, argv);  // ended by ReleaseQtApp at the end of the test main
}

void ReleaseQtApp() {
  if (!QCoreApplication::instance()) return;
  // Has to come before the delete, while there still is an application for these objects to be
  // freed under. The delete then also takes the timers of WhenModalShown, which are the
  // application's children.
  FreeApplicationObjects();
  delete QCoreApplication::instance();
}

namespace {

// The watches of WhenModalShown still polling.
std::vector<QPointer<QTimer>>& ModalWatches() {
  // QPointer, because a watch that has finished deletes its own timer: its entry turns null here
  // instead of dangling, and EndModalWatches can delete it without harm.
  static std::vector<QPointer<QTimer>> watches;
  return watches;
}

}  // namespace

namespace {

std::vector<std::string>& RecordedFilesMessages() {
  static std::vector<std::string> messages;
  return messages;
}

}  // namespace

std::vector<std::string> TakeFilesMessages() {
  std::vector<std::string> taken;
  // The swap empties the record, so a second call returns just the messages that came after the
  // first.
  taken.swap(RecordedFilesMessages());
  return taken;
}

void RecordFilesMessages() {
  OnFilesMessage = [](const std::string& Message) { RecordedFilesMessages().push_back(Message); };
}

void ClearFilesMessages() { RecordedFilesMessages().clear(); }

// The old check is saved before the body replaces it, and the destructor puts it back.
TTrayPresence::TTrayPresence(bool Present) : FSaved(TrayAvailability()) {
  TrayAvailability() = [Present] { return Present; };
}

TTrayPresence::~TTrayPresence() { TrayAvailability() = FSaved; }

// Ends watches whose window did not come up. Left alone, such a timer would go on polling and run
// its action on a modal window of a later test.
void EndModalWatches() {
  for (const QPointer<QTimer>& timer : ModalWatches()) delete timer.data();
  ModalWatches().clear();
}

// Call it before the code that opens the window, since that call blocks until the window closes.
// The timer passes through three stages: waiting for a modal window, running Action once on it,
// then watching that it goes away.
void WhenModalShown(std::function<void(QWidget* Window)> Action) {
  EnsureQtApp();
  // Polls the event loop; the window gets the ticks after Action to close before it is closed.
  constexpr int kWaitTicks = 500;
  auto* timer = new QTimer(QCoreApplication::instance());
  ModalWatches().emplace_back(timer);
  // The state is shared with the callback because it must outlive this function. The inner
  // QPointer turns null when the window is deleted, which counts as closed.
  auto window = std::make_shared<QPointer<QWidget>>();
  auto acted = std::make_shared<bool>(false);
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, window, acted, ticks, Action] {
    QWidget* modal = QApplication::activeModalWidget();
    // The flag is set before Action is called, so Action gets one call at most, on the first modal
    // window seen.
    if (!*acted) {
      if (!modal) return;
      *acted = true;
      *window = modal;
      Action(modal);
      return;
    }
    // The watch also ends when another modal window has come in front of this one; that is not
    // counted as a failure.
    if (!*window || modal != *window) {
      timer->deleteLater();
      return;
    }
    // At 10 ms a tick, 500 ticks give the window about five seconds. Then the test is marked as
    // failed and the window closed, so that the blocked call can return instead of hanging the
    // run.
    if (++*ticks < kWaitTicks) return;
    ADD_FAILURE() << "a modal window stayed open";
    modal->close();
    timer->deleteLater();
  });
  timer->start(10);
}

namespace {

template <class T>
std::vector<T*> VisibleChildren(QWidget* Window) {
  std::vector<T*> found;
  for (T* w : Window->findChildren<T*>()) {
    // Asks whether the child would show if Window did, so this works on a window that is not on
    // screen; a child inside a hidden panel is left out.
    if (w->isVisibleTo(Window)) found.push_back(w);
  }
  return found;
}

}  // namespace

// Caption is compared as code page 932 bytes with the button's full text, including the & that
// marks a shortcut letter. The first match is clicked. True means that a button was found: Qt
// ignores click() on a disabled one, and the result is still true.
bool ClickButton(QWidget* Window, const std::string& Caption) {
  for (QAbstractButton* b : VisibleChildren<QAbstractButton>(Window)) {
    if (QStringToCp932(b->text()) == Caption) {
      b->click();
      // Returns at once: the click may have closed the window and deleted the buttons in the list.
      return true;
    }
  }
  return false;
}

// Qt's entry for a key as the window system hands it over, as its test library uses it.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* Window, QEvent::Type Type, int Key, Qt::KeyboardModifiers Modifiers,
                                    const QString& Text = QString(), bool AutoRepeat = false, ushort Count = 1);

namespace {

void SendAsDesktop(QWidget* W, QEvent* E) {
  QWidget* top = W->window();
  QWindow* window = top->windowHandle();
  // Marks the event as coming from the system. QCoreApplication::sendEvent would clear the mark
  // again, which is why notify is called directly below.
  QSpontaneKeyEvent::setSpontaneous(E);
  // Qt's own way for input that came from the system: past the event filters of the application,
  // as the window's handler is reached for it.
  if (window) QCoreApplication::instance()->notify(window, E);
  else QCoreApplication::instance()->notify(top, E);
}

}  // namespace

void DesktopMouse(QWidget* W, QEvent::Type Type, QPoint P, Qt::MouseButton Button) {
  // Qt reports the buttons held after the event, so a release no longer includes its own button. A
  // move is sent with none held, thus as a hover and not as a drag.
  const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease || Type == QEvent::MouseMove ? Qt::NoButton : Button;
  // The event goes to the top-level window, so the point must be in its coordinates: (3, 4) in a
  // widget placed at (10, 20) becomes (13, 24).
  const QPoint local = W->mapTo(W->window(), P);
  QMouseEvent e(Type, QPointF(local), QPointF(local), QPointF(W->mapToGlobal(P)), Button, held, Qt::NoModifier);
  SendAsDesktop(W, &e);
}

void DesktopClick(QWidget* W, QPoint P, Qt::MouseButton Button) {
  DesktopMouse(W, QEvent::MouseButtonPress, P, Button);
  DesktopMouse(W, QEvent::MouseButtonRelease, P, Button);
}

void DesktopClicksInQuickSuccession(QWidget* W, QPoint First, QPoint Second) {
  // The first click may destroy the widget. The second is then dropped, but done is still set, so
  // the wait below ends.
  const QPointer<QWidget> target(W);
  bool done = false;
  // A timer of the program's own kind, due at once: where the program's input waits, so do its
  // timers.
  TOwned<TTimer> second(New<TTimer>());
  second->SetInterval(1);
  second->OnTimer = [&](TObject*) {
    // Switched off before the click, which may itself run events and would otherwise let the timer
    // fire again.
    second->SetEnabled(false);
    if (target) DesktopClick(target, Second);
    done = true;
  };
  DesktopClick(W, First);
  QDeadlineTimer deadline(60000);
  while (!done && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

void DesktopKey(QWidget* W, int Key, Qt::KeyboardModifiers Modifiers, const QString& Text) {
  QWindow* window = W->window()->windowHandle();
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    // The window system's own road: a press goes to the application's shortcuts first (the marked
    // letters of the labels and buttons that show), then to the widget with the keyboard.
    if (window) {
      qt_handleKeyEvent(window, type, Key, Modifiers, Text);
      continue;
    }
    // A widget without a native window has no QWindow to take the key, so the event goes to the
    // top-level widget itself.
    QKeyEvent e(type, Key, Modifiers, Text);
    SendAsDesktop(W, &e);
  }
}

std::vector<std::string> ButtonTexts(QWidget* Window) {
  auto buttons = VisibleChildren<QAbstractButton>(Window);
  // Sorts from left to right. Positions are mapped to Window because buttons may sit in different
  // panels, where their own x values do not compare. Buttons with the same x keep the order in
  // which Qt lists them.
  std::stable_sort(buttons.begin(), buttons.end(), [Window](QAbstractButton* A, QAbstractButton* B) {
    return A->mapTo(Window, QPoint(0, 0)).x() < B->mapTo(Window, QPoint(0, 0)).x();
  });
  std::vector<std::string> texts;
  for (QAbstractButton* b : buttons) texts.push_back(QStringToCp932(b->text()));
  return texts;
}

// Texts come in Qt's child order, not by position as in ButtonTexts. Labels without text, such as
// those showing a picture, are left out.
std::vector<std::string> LabelTexts(QWidget* Window) {
  std::vector<std::string> texts;
  for (QLabel* l : VisibleChildren<QLabel>(Window)) {
    if (!l->text().isEmpty()) texts.push_back(QStringToCp932(l->text()));
  }
  return texts;
}

TTempDir::TTempDir() {
  std::random_device rd;
  const auto base = std::filesystem::temp_directory_path();
  for (;;) {
    FPath = base / ("velmora-test-" + std::to_string(rd()));
    // False means the name is already taken, so another number is drawn. Other errors throw, which
    // keeps the loop from running forever in a folder that cannot be written.
    if (std::filesystem::create_directory(FPath)) break;
  }
}

TTempDir::~TTempDir() {
  std::error_code ec;
  // A test may have taken away the rights to the folder, and its contents could not be removed
  // then. The error code keeps the destructor from throwing.
  std::filesystem::permissions(FPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(FPath, ec);
}

std::string TTempDir::SysPath() const { return SystemFileName(FPath.string()); }

std::string TTempDir::File(const std::string& Name) const { return SysPath() + "/" + Name; }

bool SetFileLocalTime(const std::filesystem::path& Path, const TDateTime& Value) {
  std::tm local{};
  // tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
  local.tm_year = Value.Year - 1900;
  local.tm_mon = Value.Month - 1;
  local.tm_mday = Value.Day;
  local.tm_hour = Value.Hour;
  local.tm_min = Value.Min;
  local.tm_sec = Value.Sec;
  // Lets mktime work out whether daylight saving time applies on that date.
  local.tm_isdst = -1;
  const std::time_t stamp = std::mktime(&local);
  // mktime reports failure as -1, which is also the second before the epoch, so that one moment is
  // refused too.
  if (stamp == static_cast<std::time_t>(-1)) return false;
  const struct timeval times[2] = {{stamp, 0}, {stamp, 0}};
  return utimes(Path.c_str(), times) == 0;
}

TGermanNumbers::TGermanNumbers() {
  const char* current = std::setlocale(LC_NUMERIC, nullptr);
  // Copied at once, because the next setlocale call may overwrite the string it returned.
  FSaved = current ? current : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return;
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 2.5);
  // Checks what printf really writes: the object counts as active just when 2.5 comes out with a
  // comma.
  FActive = std::string(text) == "2,5";
}

TGermanNumbers::~TGermanNumbers() { std::setlocale(LC_NUMERIC, FSaved.c_str()); }

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFileBytes(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::filesystem::path& Path, const std::string& Bytes) {
  std::ofstream out(Path, std::ios::binary | std::ios::trunc);
  out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
}

std::string DigestOf(std::string_view Bytes) {
  uint64_t h = 1469598103934665603ull;
  // Unsigned char keeps bytes above 127 from being sign-extended, and the 64-bit product wraps by
  // definition. Stored digests keep matching only while the constants and the order of the two
  // steps stay as they are.
  for (unsigned char c : Bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  std::ostringstream out;
  out << std::hex;
  // The width holds for the next output alone, so it must directly precede the number. Padding
  // gives 16 digits whatever the value, so digests can be compared as text.
  out.width(16);
  out.fill('0');
  out << h;
  return out.str();
}

// Reads pairs split by white space, so a name cannot contain a space. For a repeated name the last
// digest wins, a name without a digest at the end is dropped, and a missing file gives an empty
// map.
std::map<std::string, std::string> ReadDigests(const std::filesystem::path& File) {
  std::map<std::string, std::string> digests;
  std::ifstream in(File);
  std::string name, digest;
  while (in >> name >> digest) digests[name] = digest;
  return digests;
}

TOwned<TBitmap> MakeTestBitmap(int32_t Width, int32_t Height) {
  EnsureQtApp();
  TOwned<TBitmap> b(New<TBitmap>());
  b->SetSize(Width, Height);
  return b;
}

std::vector<std::string> PixelRows(TBitmap& Bitmap, const std::map<TColor, char>& Legend) {
  std::map<TColor, char> legend = {{clWhite, '.'}, {clBlack, '#'}, {clRed, 'r'}, {clBlue, 'b'}};
  // The caller's colours are turned to RGB first, and they replace a built-in letter for the same
  // colour. With no legend given, a row of white, black and green pixels reads ".#?".
  for (const auto& [color, letter] : Legend) legend[ColorToRGB(color)] = letter;
  std::vector<std::string> rows;
  TCanvas* c = Bitmap.GetCanvas();
  for (int32_t y = 0; y < Bitmap.GetHeight(); ++y) {
    std::string row;
    for (int32_t x = 0; x < Bitmap.GetWidth(); ++x) {
      const auto it = legend.find(c->GetPixel(x, y));
      row += it == legend.end() ? '?' : it->second;
    }
    rows.push_back(row);
  }
  return rows;
}

// Makes a picture of a single colour; for a gray one just R counts. JPEG is lossy, so decoded
// pixels may be slightly off and are better compared with a tolerance, as in ColorNear.
std::string MakeJpeg(int Width, int Height, uint8_t R, uint8_t G, uint8_t B, bool Gray) {
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer the library allocates one itself. The pointer and size are final only after
  // jpeg_finish_compress, and the buffer is ours to free.
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = Width;
  info.image_height = Height;
  info.input_components = Gray ? 1 : 3;
  info.in_color_space = Gray ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on the input colour space, so that must be set before this call.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(Width) * 3);
  for (int x = 0; x < Width; ++x) {
    // One component per pixel for gray, three for colour: pixel 2 starts at byte 2 or at byte 6.
    row[x * info.input_components] = R;
    if (!Gray) row[x * 3 + 1] = G, row[x * 3 + 2] = B;
  }
  while (info.next_scanline < info.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  return bytes;
}

std::string ShellQuoted(const std::string& Text) {
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so each one closes the text, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : Text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct TSavesCannotWrite::TKept {
  rlimit Limit{};
  struct sigaction Signal {};
};

// Makes saves fail on writing by means of the process's file size limit. SIGXFSZ has to be
// ignored, since by default it ends the program; ignored, the write fails with an error that the
// save can handle.
TSavesCannotWrite::TSavesCannotWrite() : FKept(std::make_unique<TKept>()) {
  getrlimit(RLIMIT_FSIZE, &FKept->Limit);
  struct sigaction ignored {};
  ignored.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignored, &FKept->Signal);
  OnSaveFileStep = [Limit = FKept->Limit](const char* Step) {
    rlimit limit = Limit;
    // Just the soft limit drops to 0: a lowered hard limit could not be raised again without
    // privileges. The next step of another name starts from the saved copy and so lifts the limit.
    if (std::string(Step) == "create") limit.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &limit);
  };
}

TSavesCannotWrite::~TSavesCannotWrite() {
  OnSaveFileStep = nullptr;
  setrlimit(RLIMIT_FSIZE, &FKept->Limit);
  sigaction(SIGXFSZ, &FKept->Signal, nullptr);
}

namespace {
// Thrown by the save hook: no part of the program catches it, so the save stops where it is.
struct TSaveStopped {};
}  // namespace

// A first complete run records the steps, then Save is repeated once per step and stopped there.
// With steps a, b and c, Save runs four times and Check gets "", "a", "b" and "c". Prepare must
// bring back the same starting state, or the steps would no longer line up.
int StopSaveAtEachStep(const std::function<void()>& Prepare, const std::function<void()>& Save,
                       const std::function<void(const std::string& StoppedAfter)>& Check) {
  std::vector<std::string> steps;
  OnSaveFileStep = [&](const char* Step) { steps.emplace_back(Step); };
  Prepare();
  Save();
  OnSaveFileStep = nullptr;
  Check("");
  EXPECT_FALSE(steps.empty());
  for (std::size_t stop = 0; stop < steps.size(); ++stop) {
    SCOPED_TRACE("stopped after " + steps[stop] + " (" + std::to_string(stop + 1) + ")");
    Prepare();
    std::size_t done = 0;
    OnSaveFileStep = [&](const char*) {
      // The count moves on past stop, so steps reported while the stopped save cleans up do not
      // throw a second time.
      if (done++ == stop) throw TSaveStopped();
    };
    bool stopped = false;
    try {
      Save();
    } catch (const TSaveStopped&) {
      stopped = true;
    }
    // Removed before Check, so that a save made there is not stopped.
    OnSaveFileStep = nullptr;
    EXPECT_TRUE(stopped);
    Check(steps[stop]);
  }
  return static_cast<int>(steps.size());
}

// The name is kept as a pointer and used again in the destructor, so it must outlive the object; a
// string literal does. A variable that was not set before is unset again at the end.
TEnvVar::TEnvVar(const char* Name, const std::optional<std::string>& Value) : FName(Name) {
  if (const char* old = std::getenv(Name)) FOld = old;
  Set(Value);
}

TEnvVar::~TEnvVar() { Set(FOld); }

void TEnvVar::Set(const std::optional<std::string>& Value) {
  if (Value) setenv(FName, Value->c_str(), 1);
  else unsetenv(FName);
  // Has the C library read TZ again, so that a changed time zone takes effect in local time
  // conversions.
  tzset();
}

testing::AssertionResult ColorNear(TColor Actual, TColor Expected, int Tolerance) {
  const TColor a = ColorToRGB(Actual), e = ColorToRGB(Expected);
  // Each channel is judged by itself and the limit is included: with a tolerance of 2, red 102
  // against 100 passes and 103 fails, however close green and blue are.
  const bool near = std::abs(GetRValue(a) - GetRValue(e)) <= Tolerance &&
                    std::abs(GetGValue(a) - GetGValue(e)) <= Tolerance &&
                    std::abs(GetBValue(a) - GetBValue(e)) <= Tolerance;
  auto rgb = [](TColor C) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", GetRValue(C), GetGValue(C), GetBValue(C));
    return std::string(text);
  };
  if (near) return testing::AssertionSuccess();
  return testing::AssertionFailure() << rgb(a) << " is not within " << Tolerance << " of " << rgb(e);
}

testing::AssertionResult SameImage(const QImage& Actual, const QImage& Expected) {
  if (Actual.size() != Expected.size())
    return testing::AssertionFailure() << "the image is " << Actual.width() << "x" << Actual.height() << ", not "
                                       << Expected.width() << "x" << Expected.height();
  // One common format lets images of different formats be compared by colour and alpha.
  const QImage a = Actual.convertToFormat(QImage::Format_ARGB32), e = Expected.convertToFormat(QImage::Format_ARGB32);
  int64_t count = 0;
  TRect bounds;
  TPoint first;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == e.pixel(x, y)) continue;
      // Right and bottom edges lie one past the pixel: differences at (2, 3) and (5, 4) give the
      // bounds 2, 3, 6, 5.
      if (count++ == 0) first = {x, y}, bounds = {x, y, x + 1, y + 1};
      bounds = UnionRect(bounds, {x, y, x + 1, y + 1});
    }
  if (count == 0) return testing::AssertionSuccess();
  char colours[64];
  std::snprintf(colours, sizeof colours, "#%08X where #%08X was expected", a.pixel(first.X, first.Y),
                e.pixel(first.X, first.Y));
  return testing::AssertionFailure() << count << " of " << int64_t(a.width()) * a.height() << " pixels differ, within "
                                     << bounds << "; the first, at " << first << ", is " << colours;
}

// The printer is not owned: the caller keeps it alive for as long as this object is.
TAppPrinterSet::TAppPrinterSet(TNkPrinter* Printer) : FSaved(AppPrinter) { AppPrinter = Printer; }

TAppPrinterSet::~TAppPrinterSet() { AppPrinter = FSaved; }

// Each case's function builds its state at a path that must not exist yet, in a parent folder that
// does. The link points to a folder beside it by a relative name.
std::vector<RFolderCase> PrivateFolderCases() {
  namespace fs = std::filesystem;
  std::vector<RFolderCase> cases = {
      {"missing", [](const fs::path&) {}, true},
      {"ours but open", [](const fs::path& P) { fs::create_directory(P), fs::permissions(P, fs::perms(0755)); }, true},
      {"link elsewhere", [](const fs::path& P) { fs::create_directory(P.parent_path() / "x"), fs::create_directory_symlink("x", P); }, false},
      {"a file", [](const fs::path& P) { WriteFileBytes(P, ""); }, false},
  };
  if (AnotherUsersFolderCanBeMade())
    cases.push_back({"another user's", [](const fs::path& P) {
                       fs::create_directory(P);
                       ASSERT_EQ(chown(P.c_str(), 65534, 65534), 0) << P;
                     },
                     false});
  return cases;
}

// Giving a folder to another user takes root rights, so the case that needs it is left out for
// other users.
bool AnotherUsersFolderCanBeMade() { return geteuid() == 0; }

// The text travels with a closing zero byte. It is added as a string of length one, since
// appending the literal "\0" would add nothing.
std::string CopyDataBytes(const std::string& Text) { return CopyDataBytes(TCopyDataMessage{0, Text + std::string(1, '\0')}); }

// Plays a client that hangs up: closes its end, then runs events until the receiver's side has
// noticed. Fd becomes -1 so that the caller does not close the number again.
void LeaveWhileEventsRun(int& Fd, QObject* Receiver) {
  const QPointer<QLocalSocket> connection = Receiver->findChild<QLocalSocket*>();
  ASSERT_TRUE(connection);
  close(Fd);
  Fd = -1;
  QEventLoop loop;
  QObject::connect(connection, &QObject::destroyed, &loop, &QEventLoop::quit);
  // What the connection posted when it went (its deletion among it) runs before the loop ends.
  QObject::connect(connection, &QLocalSocket::disconnected, &loop, [&loop] {
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  loop.exec();
  // A null pointer means that the connection was already deleted, which is as good as
  // disconnected. A wait that ran into the deadline shows up here as a failure.
  EXPECT_TRUE(!connection || connection->state() == QLocalSocket::UnconnectedState);
}

// File must be the absolute path with links resolved, since that is what the entries under /proc
// show.
bool WaitUntilOpenedBy(int64_t Pid, const std::filesystem::path& File) {
  const std::filesystem::path fds = "/proc/" + std::to_string(Pid) + "/fd";
  for (QDeadlineTimer deadline(60000); !deadline.hasExpired();) {
    std::error_code ec;
    std::filesystem::directory_iterator it(fds, ec);
    // The process has ended or its entries cannot be read, so waiting longer is pointless.
    if (ec) return false;
    bool opened = false;
    for (; !opened && it != std::filesystem::directory_iterator(); it.increment(ec))
      opened = std::filesystem::read_symlink(it->path(), ec) == File;
    // The file is opened before its lock is tried: only a start resting between two tries (in
    // nanosleep or clock_nanosleep, as its main thread's system call shows) has surely met the
    // lock held. A lock given up before would be taken by that first try.
    if (opened) {
      std::ifstream call("/proc/" + std::to_string(Pid) + "/syscall");
      long number = -1;
      // For a process that is running the file holds a word instead of a number; reading then
      // fails and the next round tries again.
      if (call >> number && (number == SYS_nanosleep || number == SYS_clock_nanosleep)) return true;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return false;
}

bool AnsweredWhileEventsRun(int Fd) {
  for (QDeadlineTimer deadline(60000); !deadline.hasExpired();) {
    QCoreApplication::processEvents();
    pollfd client {Fd, POLLIN, 0};
    // Covers both a timeout and an interrupted call. A closed connection also wakes poll, though
    // just POLLIN was asked for.
    if (poll(&client, 1, 5) <= 0) continue;
    char byte = 0;
    const ssize_t n = recv(Fd, &byte, 1, MSG_DONTWAIT);
    // One byte is taken from the socket and means an answer; 0 means that the other side closed
    // without one. On an error the loop tries again until the deadline.
    if (n >= 0) return n == 1;
  }
  return false;
}
