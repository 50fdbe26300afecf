// The printer object over Qt's printer.
#include "platform/painting/Printers.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QSet>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPaintEngine>
#include <QPainter>
#include <QTemporaryFile>
#include <exception>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cmath>
#include <ctime>
#include <iterator>

#include "platform/system/Classes.h"
#include "platform/system/Cp932.h"
#include "platform/system/SysUtils.h"
#include "platform/system/WorkProgress.h"

TNkPrinter* AppPrinter = nullptr;

namespace {

// An A4 sheet at 360 dots per inch stands in for a missing printer.
constexpr int32_t NoPrinterDpi = 360;
constexpr TPoint NoPrinterA4 = {2976, 4209};

struct TPaperName {
  int32_t Number;
  QPageSize::PageSizeId Id;
  const char* Name;
};

constexpr TPaperName PaperNames[] = {
    {DMPAPER_LETTER, QPageSize::Letter, "レター"},   {DMPAPER_LEGAL, QPageSize::Legal, "リーガル"},
    {DMPAPER_A3, QPageSize::A3, "A3"},               {DMPAPER_A4, QPageSize::A4, "A4"},
    {DMPAPER_A5, QPageSize::A5, "A5"},               {DMPAPER_B4, QPageSize::JisB4, "B4 (JIS)"},
    {DMPAPER_B5, QPageSize::JisB5, "B5 (JIS)"},      {DMPAPER_JAPANESE_POSTCARD, QPageSize::Postcard, "はがき"},
};
constexpr int32_t PaperNameCount = static_cast<int32_t>(std::size(PaperNames));

TPoint Swapped(TPoint P, bool Swap) { return Swap ? TPoint{P.Y, P.X} : P; }

// The preview window, which closes after a print only when CanClose allows it.
class TPreviewDialog : public QPrintPreviewDialog {
public:
  using QPrintPreviewDialog::QPrintPreviewDialog;
  std::function<bool()> CanClose;
  void accept() override {
    if (!CanClose || CanClose()) QPrintPreviewDialog::accept();
  }
};

// Qt's print dialog tries the file it is to print into by opening it for writing, which waits on a
// named pipe until some program reads it: the whole program would freeze there. While a print
// dialog is shown, a pipe named in its file field is held open for reading here, so that the
// dialog's try returns at once; the print itself then finds out whether a real reader is there
// (BeginDoc), and refuses the pipe with its reason if not.
class TPrintDialogPipeGuard : public QObject {
public:
  TPrintDialogPipeGuard() { QCoreApplication::instance()->installEventFilter(this); }
  ~TPrintDialogPipeGuard() override { Release(); }
  TPrintDialogPipeGuard(const TPrintDialogPipeGuard&) = delete;
  TPrintDialogPipeGuard& operator=(const TPrintDialogPipeGuard&) = delete;

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    auto* dialog = qobject_cast<QPrintDialog*>(Watched);
    if (!dialog) return false;
    if (Event->type() == QEvent::Show) {
      auto* field = dialog->findChild<QLineEdit*>("filename");
      if (!field) return false;
      if (!FWatched.contains(field)) {
        FWatched.insert(field);
        connect(field, &QLineEdit::textChanged, this, &TPrintDialogPipeGuard::Hold);
        connect(field, &QObject::destroyed, this, [this, field] { FWatched.remove(field); });
      }
      Hold(field->text());
    } else if (Event->type() == QEvent::Hide) {
      Release();
    }
    return false;
  }

private:
  void Hold(const QString& Path) {
    Release();
    const QByteArray native = QFile::encodeName(Path);
    struct stat file {};
    if (native.isEmpty() || stat(native.constData(), &file) != 0 || !S_ISFIFO(file.st_mode)) return;
    FReader = open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  void Release() {
    if (FReader >= 0) close(FReader);
    FReader = -1;
  }

  QSet<QObject*> FWatched;
  int FReader = -1;
};

}  // namespace

TNkPrinter::TNkPrinter() = default;

TNkPrinter::~TNkPrinter() {
  EndTarget();
  FCanvas.reset();
  FPrinter.reset();
}

namespace {

// Pages are drawn in dots of PrintDotsPerInch on every printer and file; the print dialog may make
// the printer's engine anew for another queue, so the resolution is set again before each use.
QPrinter* InPrintDots(QPrinter* P) {
  if (P && P->resolution() != PrintDotsPerInch && P->printerState() != QPrinter::Active)
    P->setResolution(PrintDotsPerInch);
  return P;
}

}  // namespace

QPrinter* TNkPrinter::Printer() {
  if (FPrinter) return InPrintDots(FPrinter.get());
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
  QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
    if (all.isEmpty()) return nullptr;
    info = all.first();
  }
  FPrinter = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
  return InPrintDots(FPrinter.get());
}

bool TNkPrinter::ExistsPrinter() { return Printer() != nullptr; }

bool TNkPrinter::CanPrintToFile() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void TNkPrinter::SetOutputFileName(const std::string& FileName) {
  if (FPrinting || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  FCanvas.reset();
  if (!FPrinter) FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
  FFilePrinter = false;
  FPrinter->setOutputFormat(QPrinter::PdfFormat);
  FPrinter->setOutputFileName(QString::fromStdString(NativeFileName(FileName)));
  ApplySettings();
}

TPoint TNkPrinter::DPI() {
  QPrinter* p = Printer();
  if (!p) return {NoPrinterDpi, NoPrinterDpi};
  return {p->resolution(), p->resolution()};
}

TPoint TNkPrinter::PaperExtent() {
  QPrinter* p = Printer();
  if (!p) return Swapped(NoPrinterA4, FOrientation == poLandscape);
  const QRect r = p->pageLayout().fullRectPixels(p->resolution());
  return {r.width(), r.height()};
}

TPoint TNkPrinter::PageExtent() {
  QPrinter* p = Printer();
  if (!p) return Swapped(NoPrinterA4, FOrientation == poLandscape);
  const QRect r = p->pageLayout().paintRectPixels(p->resolution());
  return {r.width(), r.height()};
}

TPoint TNkPrinter::Offset() {
  QPrinter* p = Printer();
  if (!p) return {0, 0};
  const QRect r = p->pageLayout().paintRectPixels(p->resolution());
  return {r.left(), r.top()};
}

uint32_t TNkPrinter::PrintCaps() { return ExistsPrinter() ? nkPcPaperSize | nkPcOrientation : 0; }

bool TNkPrinter::HasPaperSizeNumber(int32_t Number) const {
  if (Number == DMPAPER_USER) return true;
  for (const TPaperName& n : PaperNames) {
    if (n.Number == Number) return true;
  }
  return false;
}

void TNkPrinter::PaperSizeNames(TStrings* Names) const {
  if (!Names) return;
  Names->Clear();
  for (const TPaperName& n : PaperNames) Names->Add(n.Name);
}

int32_t TNkPrinter::PaperSizeIndex() const {
  for (int32_t i = 0; i < PaperNameCount; ++i) {
    if (PaperNames[i].Number == FPaperSizeNumber) return i;
  }
  return -1;
}

int32_t TNkPrinter::GetPaperSizeNumber(int32_t Index) const {
  if (Index < 0 || Index >= PaperNameCount) return FPaperSizeNumber;
  return PaperNames[Index].Number;
}

TPoint TNkPrinter::PaperSizeTenthMm() {
  const TPoint dots = PaperExtent();
  const TPoint dpi = DPI();
  auto tenths = [](int32_t Dots, int32_t Dpi) {
    return Dpi > 0 ? static_cast<int32_t>(std::lround(Dots * 254.0 / Dpi)) : 0;
  };
  return {tenths(dots.X, dpi.X), tenths(dots.Y, dpi.Y)};
}

void TNkPrinter::SetPaperSizeNumber(int32_t Value) {
  if (HasPaperSizeNumber(Value)) FPaperSizeNumber = Value;
}

void TNkPrinter::SetUserPaperExtent(TPoint Value) { FUserPaperExtent = Value; }

void TNkPrinter::SetOrientation(TPrinterOrientation Value) { FOrientation = Value; }

void TNkPrinter::ApplySettings() {
  QPrinter* p = Printer();
  if (!p) return;
  p->setPageOrientation(FOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (FPaperSizeNumber == DMPAPER_USER) {
    const double dpi = p->resolution();
    if (FUserPaperExtent.X > 0 && FUserPaperExtent.Y > 0 && dpi > 0) {
      const TPoint portrait = Swapped(FUserPaperExtent, FOrientation == poLandscape);
      p->setPageSize(QPageSize(QSizeF(portrait.X * 25.4 / dpi, portrait.Y * 25.4 / dpi), QPageSize::Millimeter));
    }
    return;
  }
  for (const TPaperName& n : PaperNames) {
    if (n.Number == FPaperSizeNumber) p->setPageSize(QPageSize(n.Id));
  }
}

TCanvas* TNkPrinter::Canvas() {
  if (!FCanvas) FCanvas.reset(New<TCanvas>(static_cast<QPaintDevice*>(Printer())));
  FCanvas->Font.SetPixelsPerInch(DPI().Y);
  return FCanvas.get();
}

namespace {

std::string CannotWrite(const QString& File) { return "ファイル \"" + SystemFileName(File.toStdString()) + "\" に書き込めません"; }

// The message with why a pipe could not be written, where the system's error number tells it.
std::string CannotWritePipe(const QString& File, int Error) {
  const std::string message = CannotWrite(File);
  if (Error == ENXIO || Error == EPIPE) return message + "（パイプを読み取るプログラムがありません）";
  return WithWriteProblem(message, Error);
}

// Whether Bytes hold a whole PDF file: its end mark written.
bool WholePdf(const QByteArray& Bytes) { return Bytes.startsWith("%PDF") && Bytes.trimmed().endsWith("%%EOF"); }

const QString SpoolPattern = "velmora-print-XXXXXX.pdf";

// The spool file's lock, held by the print that writes it: an open descriptor of the file with an
// exclusive lock, -1 when it cannot be had.
int LockSpool(const QString& Name, bool Wait) {
  const int fd = open(QFile::encodeName(Name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | (Wait ? 0 : LOCK_NB)) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Opens the named pipe Native for writing, blocking once open; -1 with Error set when no program
// reads it or it cannot be opened. The print dialog tries the file it is given by opening and
// closing it, which ends a reader that reads once: a reader that opens the pipe again is waited for
// a moment, never longer.
int OpenPipe(const std::string& Native, int& Error) {
  int fd = -1;
  for (int tries = 0; tries < 100; ++tries) {
    fd = open(Native.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 || errno != ENXIO) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (fd < 0) {
    Error = errno;
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// Writes Bytes into the pipe Fd in order; the system's error number, 0 when all were written. A
// reader that went away is an error (EPIPE), not a signal that ends the program.
int WriteToPipe(int Fd, const QByteArray& Bytes) {
  sigset_t pipeSignal, saved;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &saved);
  const int error = WriteAll(Fd, std::string_view(Bytes.constData(), static_cast<size_t>(Bytes.size())));
  if (error == EPIPE) {
    // The signal raised for this write is taken here, so that it is not delivered later.
    const timespec none{0, 0};
    sigtimedwait(&pipeSignal, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return error;
}

}  // namespace

void TNkPrinter::BeginDoc(const std::string& Title) {
  QPrinter* p = Printer();
  if (!p || FPrinting) return;
  p->setDocName(Cp932ToQString(Title));
  FAborted = false;
  FPageNo = 1;
  // A file is written whole at the end or not at all: the pages go to a spool file first, which
  // EndDoc checks and saves as the file asked for (the old file kept when that fails).
  FTarget = p->outputFileName();
  if (!FTarget.isEmpty()) {
    const std::string native = QFile::encodeName(FTarget).toStdString();
    // The preview's recording writes nothing: it leaves a pipe unopened.
    const bool recording = p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Picture;
    struct stat target {};
    if (!recording && stat(native.c_str(), &target) == 0 && S_ISFIFO(target.st_mode)) {
      int error = 0;
      FPipe = OpenPipe(native, error);
      if (FPipe < 0) throw Exception(CannotWritePipe(FTarget, error));
    }
    FSpool = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/" + SpoolPattern);
    if (FSpool->open()) FSpoolLock = LockSpool(FSpool->fileName(), true);
    if (FSpoolLock < 0) {
      FSpool.reset();
      EndTarget();
      throw Exception(CannotWrite(FTarget));
    }
    FSpool->close();
    p->setOutputFileName(FSpool->fileName());
  }
  FPrinting = true;
  if (QPainter* painter = Canvas()->Painter()) {
    // The preview's recording of the pages, which writes no file.
    FRecording = painter->paintEngine() && painter->paintEngine()->type() == QPaintEngine::Picture;
    if (!FRecording) {
      if (const auto& makeProgress = PrintProgressMaker()) FProgress = makeProgress();
    }
    return;
  }
  // The job could not be opened (a printer the print system refuses): said, where nothing would
  // be printed without a word.
  FPrinting = false;
  FCanvas.reset();
  if (!FTarget.isEmpty()) {
    p->setOutputFileName(FTarget);
    FSpool.reset();
    EndTarget();
    throw Exception(CannotWrite(FTarget));
  }
  throw Exception("プリンター \"" + QStringToCp932(p->printerName()) + "\" で印刷を始められません");
}

void TNkPrinter::EndTarget() {
  if (FPipe >= 0) close(FPipe);
  FPipe = -1;
  if (FSpoolLock >= 0) close(FSpoolLock);
  FSpoolLock = -1;
}

void TNkPrinter::NewPage() {
  if (!FPrinting || !FPrinter) return;
  FPrinter->newPage();
  ++FPageNo;
  if (!FProgress) return;
  try {
    FProgress(FPageTotal > 0 ? std::to_string(FPageNo) + " / " + std::to_string(FPageTotal) + " ページ"
                                   : std::to_string(FPageNo) + " ページ");
  } catch (const EAbort&) {
    FAborted = true;
    throw;
  }
}

void TNkPrinter::EndDoc() {
  if (!FPrinting) return;
  FPrinting = false;
  FProgress = nullptr;
  FPageTotal = 0;
  // A stopped print to a printer is called off there; one into a file leaves the file as it was.
  if (FAborted && FPrinter && !FSpool) FPrinter->abort();
  const bool ended = !FCanvas || FCanvas->Release();
  if (!FSpool) return;
  const std::unique_ptr<QTemporaryFile> spool = std::move(FSpool);
  const QString target = FTarget;
  struct TEnd {
    TNkPrinter& Owner;
    ~TEnd() { Owner.EndTarget(); }
  } end{*this};
  if (FPrinter) FPrinter->setOutputFileName(target);
  if (FRecording || FAborted) return;
  QByteArray bytes;
  if (spool->open()) bytes = spool->readAll();
  // A painter that could not end its document, or a spool cut short (its disk full), leaves the
  // file asked for as it was.
  if (!ended || !WholePdf(bytes)) throw Exception(CannotWrite(target));
  if (FPipe >= 0) {
    if (const int error = WriteToPipe(FPipe, bytes)) throw Exception(CannotWritePipe(target, error));
    return;
  }
  SaveFileSafely(SystemFileName(target.toStdString()), bytes.toStdString(), "", false);
}

int32_t TNkPrinter::Copies() {
  // The preview records the page once; a printer that makes its copies itself gets one.
  if (!FPrinter || !FPrinting || FRecording || FPrinter->supportsMultipleCopies()) return 1;
  return std::max(1, FPrinter->copyCount());
}

bool TNkPrinter::CollateCopies() { return FPrinter && FPrinter->collateCopies(); }

bool TNkPrinter::Preview(const std::string& Caption,
                         const std::function<void(int32_t FromPage, int32_t ToPage)>& PaintPages) {
  QPrinter* p = Printer();
  if (FPrinting) return false;
  if (!p) {
    // No printer installed: the dialog prints into a PDF file, which its print dialog offers.
    if (!CanPrintToFile()) return false;
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
    FFilePrinter = true;
    p = Printer();
    ApplySettings();
  }
  // The file printer of this window only: without printers the page metrics answer as before.
  struct TDropFilePrinter {
    TNkPrinter& Owner;
    ~TDropFilePrinter() {
      if (!Owner.FFilePrinter) return;
      Owner.FCanvas.reset();
      Owner.FPrinter.reset();
      Owner.FFilePrinter = false;
    }
  } drop{*this};
  // The canvas is made again on the printer in the mode the preview puts it in.
  FCanvas.reset();
  TPrintDialogPipeGuard pipeGuard;
  TPreviewDialog dialog(p);
  dialog.setWindowTitle(Cp932ToQString(Caption));
  // An error of the drawing must not pass through Qt's signal: it is raised after the window.
  std::exception_ptr error;
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [this, &PaintPages, &error](QPrinter* Target) {
    FCanvas.reset();
    try {
      if (!error) PaintPages(Target->fromPage(), Target->toPage());
    } catch (...) {
      error = std::current_exception();
    }
    FCanvas.reset();
  });
  // A print that failed (a file that could not be written) is said in a window, and the preview
  // stays for another try; any other error closes it and is raised after it.
  dialog.CanClose = [&error] {
    if (!error) return true;
    try {
      std::rethrow_exception(error);
    } catch (const EAbort&) {
      // The person stopped the print: the preview stays, with nothing to say.
      error = nullptr;
      return false;
    } catch (const Exception& e) {
      error = nullptr;
      ShowFilesMessage(e.Message());
      return false;
    } catch (...) {
      return true;
    }
  };
  const bool printed = dialog.exec() == QDialog::Accepted;
  FCanvas.reset();
  if (error) std::rethrow_exception(error);
  return printed;
}

std::function<TPrintProgress()>& PrintProgressMaker() {
  static std::function<TPrintProgress()> maker;
  return maker;
}

void CreateAppPrinter() {
  if (!AppPrinter) AppPrinter = New<TNkPrinter>();
}

void FreeAppPrinter() { FreeAndNil(AppPrinter); }

void RemoveStaleSpoolFiles() {
  const QDir folder(QDir::tempPath());
  QString filter = SpoolPattern;
  filter.replace("XXXXXX", "*");
  for (const QString& name : folder.entryList({filter}, QDir::Files | QDir::Hidden | QDir::System)) {
    const QString path = folder.filePath(name);
    struct stat file {};
    // Only the user's own files, never through a link.
    if (lstat(QFile::encodeName(path).constData(), &file) != 0 || !S_ISREG(file.st_mode) || file.st_uid != getuid())
      continue;
    // A living print holds its spool's lock.
    const int lock = LockSpool(path, false);
    if (lock < 0) continue;
    unlink(QFile::encodeName(path).constData());
    close(lock);
  }
}
