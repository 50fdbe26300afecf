// Helpers shared by the test programs.
#pragma once

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QPoint>
#include <QString>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/DateTimes.h"
#include "platform/painting/Graphics.h"
#include "platform/system/Processes.h"
#include "platform/system/SingleInstance.h"

class QObject;
class QWidget;
class TNkPrinter;

// Whether the tests run under AddressSanitizer, where every step costs many times more: the
// longest tests draw or run less there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool UnderSanitizer = true;
// Of the sanitizer's allocator: whether P is the start of a block that it handed out.
extern "C" int __sanitizer_get_ownership(const volatile void* P);
#else
inline constexpr bool UnderSanitizer = false;
#endif

// Makes sure a QApplication exists (offscreen in the test run) for tests that need Qt's GUI.
void EnsureQtApp();
// Ends the QApplication of EnsureQtApp, if any, while the program is still whole (the objects
// the application owns are freed first).
void ReleaseQtApp();

// Runs Action on the next modal window that opens, so that a test can drive a modal box or
// dialog: Action reads the window and closes it, for instance with ClickButton. A window that
// Action leaves open is closed after a while, so that a faulty test fails instead of hanging.
void WhenModalShown(std::function<void(QWidget* Window)> Action);
// Ends every watch of WhenModalShown, also one whose window never came: the test main calls it
// after each case, so that no case answers a window of the next.
void EndModalWatches();
// Clicks the button of Window whose text is Caption (code page 932); false when there is none.
bool ClickButton(QWidget* Window, const std::string& Caption);
// The texts of Window's buttons in their order on the screen, left to right (code page 932).
std::vector<std::string> ButtonTexts(QWidget* Window);
// Every text Window's labels show (code page 932).
std::vector<std::string> LabelTexts(QWidget* Window);

// Input as the desktop hands it to the program: to the top-level window of W, marked as the
// system's own, so that Qt does on its way what it does for a real press or key: a press gives the
// keyboard by the focus policies of the widgets under it and their parents, a key goes to the
// application's shortcuts first (the marked letters of the captions that show), then to the widget
// that has the keyboard. P is in W's coordinates.
void DesktopMouse(QWidget* W, QEvent::Type Type, QPoint P, Qt::MouseButton Button = Qt::LeftButton);
void DesktopClick(QWidget* W, QPoint P, Qt::MouseButton Button = Qt::LeftButton);
void DesktopKey(QWidget* W, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier, const QString& Text = {});
// Two clicks in quick succession, as a busy program gets them: the second comes due while the
// program handles the first and is handled at the first moment that handling lets pending events
// run (a page laid out for a tab switch); a program that holds the person's input there takes it
// once the first has ended. Returns when both have been handled. P in W's coordinates; a W that
// the first click freed is not clicked again.
void DesktopClicksInQuickSuccession(QWidget* W, QPoint First, QPoint Second);

// The test main records the file messages (ShowFilesMessage) in place of the program's error box:
// the messages of the running case so far, in order, taken off the record. Each case starts with
// none.
std::vector<std::string> TakeFilesMessages();
// Starts the record; the test main calls it once, and ClearFilesMessages after each case.
void RecordFilesMessages();
void ClearFilesMessages();

// The middle of a rectangle (halves rounded down), where a click or a probe lands.
inline TPoint Middle(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

// A fresh folder below the test run's temporary folder, removed with the object.
class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::filesystem::path& Path() const { return FPath; }
  // The path as the system's code page 932 text, ending without a delimiter.
  std::string SysPath() const;
  // Path of a file in the folder as code page 932 text.
  std::string File(const std::string& Name) const;

private:
  std::filesystem::path FPath;
};

// Sets an environment variable (std::nullopt: removes it) while it lives; TZ takes effect at once.
class TEnvVar {
public:
  TEnvVar(const char* Name, const std::optional<std::string>& Value);
  ~TEnvVar();
  TEnvVar(const TEnvVar&) = delete;
  TEnvVar& operator=(const TEnvVar&) = delete;

private:
  void Set(const std::optional<std::string>& Value);
  const char* FName;
  std::optional<std::string> FOld;
};

// Makes Path the process's working folder while it lives.
class TCurrentDir {
public:
  explicit TCurrentDir(const std::filesystem::path& Path) : FSaved(std::filesystem::current_path()) {
    std::filesystem::current_path(Path);
  }
  ~TCurrentDir() { std::filesystem::current_path(FSaved); }
  TCurrentDir(const TCurrentDir&) = delete;
  TCurrentDir& operator=(const TCurrentDir&) = delete;

private:
  std::filesystem::path FSaved;
};

// Makes Printer (null: none) the program's printer while it lives.
class TAppPrinterSet {
public:
  explicit TAppPrinterSet(TNkPrinter* Printer);
  ~TAppPrinterSet();
  TAppPrinterSet(const TAppPrinterSet&) = delete;
  TAppPrinterSet& operator=(const TAppPrinterSet&) = delete;

private:
  TNkPrinter* FSaved;
};

// Holds the program's clock at a fixed local date and time while it lives.
class TFixedClock {
public:
  explicit TFixedClock(const TDateTime& Value) { SetNowOverride(Value); }
  ~TFixedClock() { SetNowOverride(std::nullopt); }
  TFixedClock(const TFixedClock&) = delete;
  TFixedClock& operator=(const TFixedClock&) = delete;
};

// Stamps a file's last access and write with a local date and time; false when that fails.
bool SetFileLocalTime(const std::filesystem::path& Path, const TDateTime& Value);

// Switches the C library's numbers to the German form (decimal comma) while it lives, when the
// machine has that locale: tests show with it that files and texts do not follow the process locale.
class TGermanNumbers {
public:
  TGermanNumbers();
  ~TGermanNumbers();
  TGermanNumbers(const TGermanNumbers&) = delete;
  TGermanNumbers& operator=(const TGermanNumbers&) = delete;
  // True when the switch took place: the C library now writes 2.5 as "2,5".
  bool Active() const { return FActive; }

private:
  std::string FSaved;
  bool FActive = false;
};

// Gives the program a desktop with (Present) or without a notification area while it lives.
class TTrayPresence {
public:
  explicit TTrayPresence(bool Present);
  ~TTrayPresence();
  TTrayPresence(const TTrayPresence&) = delete;
  TTrayPresence& operator=(const TTrayPresence&) = delete;

private:
  std::function<bool()> FSaved;
};

// Reads and writes whole files as bytes.
// What may stand where a private folder of the user is to be made: nothing, a folder of the user
// open to others, a link to another folder, a file, and another user's folder where one can be
// made (AnotherUsersFolderCanBeMade). Usable: whether the folder can serve as the user's private
// folder after all.
struct RFolderCase {
  const char* Name;
  std::function<void(const std::filesystem::path& Folder)> Prepare;
  bool Usable;
};
std::vector<RFolderCase> PrivateFolderCases();
// Only root can give a folder to another user: the tests run by anyone else go without that row.
bool AnotherUsersFolderCanBeMade();

std::string ReadFileBytes(const std::filesystem::path& Path);
void WriteFileBytes(const std::filesystem::path& Path, const std::string& Bytes);

// 64-bit FNV-1a of Bytes, as 16 hex digits: the digests of the digest tests.
std::string DigestOf(std::string_view Bytes);
// The digests of a fixture file of "name digest" lines, by name; none for a missing file.
std::map<std::string, std::string> ReadDigests(const std::filesystem::path& File);

// Whether Actual is within Tolerance of Expected in each of red, green and blue: blends and
// smoothing round their channels on their own; the message names both colours.
testing::AssertionResult ColorNear(TColor Actual, TColor Expected, int Tolerance = 2);
// Whether Actual shows the same pixels as Expected, whatever the format; else the message gives
// both sizes, or how many pixels differ, the rectangle that holds them and the first of them.
testing::AssertionResult SameImage(const QImage& Actual, const QImage& Expected);

// A white bitmap of the given size for pixel tests (Qt's GUI made ready first).
TOwned<TBitmap> MakeTestBitmap(int32_t Width, int32_t Height);
// The bitmap as one text row per pixel row: each pixel becomes its letter in Legend, "?" when the
// colour has none. White is "." unless Legend says otherwise.
std::vector<std::string> PixelRows(TBitmap& Bitmap, const std::map<TColor, char>& Legend = {});

// Records what would be started without a wait instead of starting it, while it lives; each start
// succeeds unless Started is false (the program is not there). A watched start's end comes when the
// test calls its OnEnd.
class TRecordedStarts {
public:
  explicit TRecordedStarts(bool Started = true) : FSaved(DetachedProcessStarter()) {
    DetachedProcessStarter() = [this, Started](const TProcessStart& Start) {
      Starts.push_back(Start);
      return Started;
    };
  }
  ~TRecordedStarts() { DetachedProcessStarter() = FSaved; }
  TRecordedStarts(const TRecordedStarts&) = delete;
  TRecordedStarts& operator=(const TRecordedStarts&) = delete;
  std::vector<TProcessStart> Starts;

private:
  TProcessStarter FSaved;
};

// The bytes a later start sends over the single-instance channel: the header (no flags) and Text
// with its ending zero.
std::string CopyDataBytes(const std::string& Text);
// Closes the client of Fd (then -1) and runs an event loop, as a modal dialog would, until the
// connection of the single-instance Receiver has seen it go and what that posted has run.
void LeaveWhileEventsRun(int& Fd, QObject* Receiver);
// Runs the event loop until the receiver answers the client of Fd (true) or closes the connection
// (false); a minute at most.
bool AnsweredWhileEventsRun(int Fd);

// Runs the event loop until process Pid has File open and rests between two tries of its lock
// (true), or has ended or a minute passed (false): a later start that waits for a running one
// keeps the lock file open meanwhile.
bool WaitUntilOpenedBy(int64_t Pid, const std::filesystem::path& File);

// A JPEG file's bytes: Width by Height pixels of one colour (grey levels only with Gray).
std::string MakeJpeg(int Width, int Height, uint8_t R, uint8_t G, uint8_t B, bool Gray);

// Text as one word of a shell script written by a test, whatever characters it holds.
std::string ShellQuoted(const std::string& Text);

// While it lives, a save (SaveFileSafely) cannot write its new file, as on a disk that is full:
// from the moment the save made the file until it is written, the process may make no file grow
// (its file size limit is nothing), with the signal of that limit ignored so that the write fails.
class TSavesCannotWrite {
public:
  TSavesCannotWrite();
  ~TSavesCannotWrite();
  TSavesCannotWrite(const TSavesCannotWrite&) = delete;
  TSavesCannotWrite& operator=(const TSavesCannotWrite&) = delete;

private:
  struct TKept;
  std::unique_ptr<TKept> FKept;
};

// Stops a save after each of its file operations in turn, as a program killed at that moment
// would leave it: Prepare lays out the files, Save saves them (through SaveFileSafely), and
// Check looks at the files after every stopped save, with the name of the last operation done,
// and once more, with "", after a save that ran through. Returns the number of operations.
int StopSaveAtEachStep(const std::function<void()>& Prepare, const std::function<void()>& Save,
                       const std::function<void(const std::string& StoppedAfter)>& Check);
