// The paper around the pages on the screen, and print jobs as the person meets them: into a
// named pipe, stopped half-way, or left behind by a program that did not end.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QPrintDialog>
#include <QDir>
#include <QWidget>
#include <filesystem>
#include <string>

#include "foundation/tests/ViewHost.h"
#include "platform/controls/Applications.h"
#include "platform/system/WorkProgress.h"
#include "platform/painting/Printers.h"
#include "platform/system/DateTimes.h"
#include "testsupport/TestSupport.h"

namespace {

// The spool files of prints in the temporary folder.
std::vector<std::string> SpoolFiles() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(QDir::tempPath().toStdString())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("velmora-print-", 0) == 0) names.push_back(name);
  }
  return names;
}

// A named pipe of the test's own with a reader it holds open, whose buffer takes a whole small
// document, so that the test reads it after the print.
struct TPipe {
  explicit TPipe(const TTempDir& Dir) : Path((Dir.Path() / "pipe").string()) {
    EXPECT_EQ(mkfifo(Path.c_str(), 0600), 0);
  }
  ~TPipe() {
    if (Reader >= 0) close(Reader);
  }
  void OpenReader() {
    Reader = open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(Reader, 0);
    fcntl(Reader, F_SETPIPE_SZ, 1 << 20);
  }
  std::string ReadAll() const {
    std::string bytes;
    char buffer[65536];
    ssize_t n = 0;
    while ((n = read(Reader, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
    return bytes;
  }
  std::string Path;
  int Reader = -1;
};

// A view of two pages whose printer prints into a named pipe of the test's own (read or not).
struct TPipePrint {
  explicit TPipePrint(bool Read) {
    if (Read) Pipe.OpenReader();
    Printer->SetOutputFileName(Dir.File("pipe"));
    Host.Papers(50);
    Host.View->Drawn.clear();
  }
  TTempDir Dir;
  TPipe Pipe{Dir};
  TViewHost Host{400, 600, 2};
  TOwned<TNkPrinter> Printer{New<TNkPrinter>()};
  TAppPrinterSet Set{Printer.get()};
};

}  // namespace

// Wherever the paper is not, the view shows its background: below a paper larger than the view
// and scrolled up, right of one scrolled to the left, and past the last paper.
TEST(BaseViewPaper, TheBackgroundWhereverThePaperIsNot) {
  struct Case {
    const char* Name;
    int32_t Ratio;
    TPoint Offset;  // from the paper's far corner: the paper ends this far inside the view
    TPoint Probe;
  };
  const Case cases[] = {
      {"scrolled down, 200 %", 200, {-1, 250}, {200, 500}},
      {"scrolled to the lower right, 400 %", 400, {250, 250}, {350, 500}},
      {"scrolled past the paper", 100, {-1, -1}, {200, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TViewHost host(400, 600, 1);
    host.Papers(c.Ratio);
    TBaseView* v = host.View;
    TRect paper;
    v->GetPaperRect(0, paper);
    // The paper's far edges brought that far into the view, or scrolled as far as it goes.
    const TPoint offset{c.Offset.X < 0 ? 0 : c.Offset.X - paper.Right, c.Offset.Y < 0 ? -100000 : c.Offset.Y - paper.Bottom};
    v->SetOffset(offset);
    TCanvas* canvas = v->GetCanvas();
    canvas->Brush = {clRed, bsSolid};
    canvas->FillRect(v->GetClientRect());
    v->Invalidate();
    v->Update();
    v->GetPaperRect(0, paper);
    EXPECT_FALSE(PtInRect(paper, c.Probe));
    EXPECT_EQ(ColorToRGB(canvas->GetPixel(c.Probe.X, c.Probe.Y)), ColorToRGB(clAppWorkSpace));
    EXPECT_EQ(ColorToRGB(canvas->GetPixel(399, 599)), ColorToRGB(clAppWorkSpace));
  }
}

// A print into a named pipe writes the whole document into it in order; a pipe that no program
// reads is refused before anything is drawn, saying why, and leaves no spool file.
TEST(BaseViewPrinting, APipeGetsTheWholeDocumentOrIsRefusedBeforeThePrint) {
  for (const bool reader : {true, false}) {
    SCOPED_TRACE(reader ? "read" : "not read");
    TPipePrint print(reader);
    TTempDir& dir = print.Dir;
    TViewHost& host = print.Host;
    if (reader) {
      host.View->Print("テスト", 0, 0, 0, 0);
      const std::string pdf = print.Pipe.ReadAll();
      EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
      EXPECT_NE(pdf.find("%%EOF", pdf.size() > 8 ? pdf.size() - 8 : 0), std::string::npos);
      EXPECT_EQ(host.View->Drawn.size(), 2u);
    } else {
      try {
        host.View->Print("テスト", 0, 0, 0, 0);
        ADD_FAILURE() << "printed";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "ファイル \"" + dir.File("pipe") + "\" に書き込めません（パイプを読み取るプログラムがありません）");
      }
      EXPECT_TRUE(host.View->Drawn.empty());
    }
    EXPECT_FALSE(print.Printer->Printing());
    EXPECT_FALSE(host.View->GetPrinting());
    EXPECT_TRUE(SpoolFiles().empty());
    struct stat kept {};
    ASSERT_EQ(stat((dir.Path() / "pipe").c_str(), &kept), 0);
    EXPECT_TRUE(S_ISFIFO(kept.st_mode));
  }
}

// The print preview window draws the pages of a print into a pipe without opening the pipe: its
// recording writes nothing, and a pipe no program reads yet is no error there.
TEST(BaseViewPrinting, ThePreviewOfAPrintIntoAPipeLeavesThePipeAlone) {
  TPipePrint print(false);
  TViewHost& host = print.Host;
  WhenModalShown([](QWidget* Window) {
    QCoreApplication::processEvents();
    Window->close();
  });
  EXPECT_NO_THROW(print.Printer->Preview("印刷", [&host](int32_t FromPage, int32_t ToPage) {
    host.View->Print("テスト", FromPage, ToPage, 0, 0);
  }));
  EXPECT_FALSE(host.View->Drawn.empty()) << "the preview drew nothing";
  EXPECT_TRUE(SpoolFiles().empty());
}

// Qt's print dialog tries the file chosen before it closes: a pipe that no program reads answers
// that try at once, where it kept the whole program waiting for a reader, and the print then
// refuses the pipe with its reason while the preview stays.
TEST(BaseViewPrinting, APipeChosenInThePrintDialogLeavesTheProgramAnswering) {
  TPipePrint print(false);
  TViewHost& host = print.Host;
  const std::string pipe = (print.Dir.Path() / "pipe").string();
  bool dialogShown = false;
  bool triedAtOnce = false;
  WhenModalShown([&](QWidget* Preview) {
    WhenModalShown([&](QWidget* Dialog) {
      dialogShown = qobject_cast<QPrintDialog*>(Dialog) != nullptr;
      // What the dialog's own try of the file meets: a pipe that takes a writer without waiting.
      const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      triedAtOnce = writer >= 0;
      if (writer >= 0) close(writer);
      if (dialogShown && triedAtOnce)
        static_cast<QDialog*>(Dialog)->accept();
      else
        Dialog->close();
    });
    const QString printCaption = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    for (QAction* action : Preview->findChildren<QAction*>()) {
      if (action->text() == printCaption) {
        action->trigger();
        break;
      }
    }
    Preview->close();
  });
  EXPECT_NO_THROW(print.Printer->Preview("印刷", [&host](int32_t FromPage, int32_t ToPage) {
    host.View->Print("テスト", FromPage, ToPage, 0, 0);
  }));
  EXPECT_TRUE(dialogShown);
  EXPECT_TRUE(triedAtOnce) << "the print dialog's try of the pipe would wait for a reader";
  EXPECT_EQ(TakeFilesMessages(),
            std::vector<std::string>{"ファイル \"" + print.Dir.File("pipe") +
                                     "\" に書き込めません（パイプを読み取るプログラムがありません）"});
  EXPECT_FALSE(print.Printer->Printing());
  EXPECT_TRUE(SpoolFiles().empty());
}

// A long print shows its progress, and stopped there it ends at once: the file asked for keeps
// what it held and no spool file is left. Meanwhile the cleaning of a later start leaves the
// living print's spool alone.
TEST(BaseViewPrinting, AStoppedPrintLeavesTheFileAsItWas) {
  TOwned<TApplication> app(New<TApplication>());
  TTempDir dir;
  WriteFileBytes(dir.Path() / "kept.pdf", "old");
  struct TWatchedPrinter : TNkPrinter {
    TApplication* App = nullptr;
    int32_t Pages = 0;
    std::vector<std::string> SpoolsSeen;
    void NewPage() override {
      ++Pages;
      // Two seconds a page on the program's clock: the progress shows from the second page.
      SetNowOverride(TDateTime{2026, 1, 1, 0, 0, 2 * Pages, 0});
      RemoveStaleSpoolFiles();
      SpoolsSeen.push_back(std::to_string(SpoolFiles().size()));
      // The person stops the print at the third page.
      if (Pages == 3) App->Terminate();
      TNkPrinter::NewPage();
    }
  };
  SetNowOverride(TDateTime{2026, 1, 1, 0, 0, 0, 0});
  TViewHost host(400, 600, 8);
  TOwned<TWatchedPrinter> printer(New<TWatchedPrinter>());
  printer->App = app.get();
  printer->SetOutputFileName(dir.File("kept.pdf"));
  {
    TAppPrinterSet set(printer.get());
    host.Papers(50);
    host.View->Drawn.clear();
    EXPECT_THROW(host.View->Print("テスト", 0, 0, 0, 0), EAbort);
  }
  SetNowOverride(std::nullopt);
  EXPECT_EQ(host.View->Drawn.size(), 3u);
  EXPECT_EQ(printer->SpoolsSeen, (std::vector<std::string>{"1", "1", "1"}));
  EXPECT_FALSE(printer->Printing());
  EXPECT_EQ(ReadFileBytes(dir.Path() / "kept.pdf"), "old");
  EXPECT_TRUE(SpoolFiles().empty());
}

// The spool files of prints that did not end are removed at the next start: only the user's own
// regular files that no living print holds; a link of that name and a held file stay.
TEST(BaseViewPrinting, SpoolFilesLeftByAnEarlierPrintAreRemoved) {
  EnsureQtApp();
  const std::filesystem::path temp = QDir::tempPath().toStdString();
  TTempDir dir;
  WriteFileBytes(dir.Path() / "elsewhere.pdf", "kept");
  WriteFileBytes(temp / "velmora-print-AAAAAA.pdf", "%PDF cut short");
  WriteFileBytes(temp / "velmora-print-BBBBBB.pdf", "%PDF being written");
  WriteFileBytes(temp / "velmora-report.pdf", "another program's");
  std::filesystem::create_symlink(dir.Path() / "elsewhere.pdf", temp / "velmora-print-CCCCCC.pdf");
  const int held = open((temp / "velmora-print-BBBBBB.pdf").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  RemoveStaleSpoolFiles();
  close(held);
  std::vector<std::string> left = SpoolFiles();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"velmora-print-BBBBBB.pdf", "velmora-print-CCCCCC.pdf"}));
  EXPECT_EQ(ReadFileBytes(dir.Path() / "elsewhere.pdf"), "kept");
  EXPECT_TRUE(std::filesystem::exists(temp / "velmora-report.pdf"));
  for (const char* name : {"velmora-print-BBBBBB.pdf", "velmora-print-CCCCCC.pdf", "velmora-report.pdf"})
    std::filesystem::remove(temp / name);
}
