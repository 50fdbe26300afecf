// Typing into the memo part of the program's real main window: a book of 100,000 items beside the
// default books, one of its items with a memo of 60, 3,000 or 10,000 lines, shown in the Daily
// style's memo part and opened for writing by a double click. One iteration types 20 characters at
// the start of the memo and then waits, idle, until the book holds them (the item's memo is the
// editor's text and the book has nothing left unsaved), so the writing of the book counts as well.
// The time is the process's CPU time; "key_ms" is that time for one key.
//
// The window is offscreen unless QT_QPA_PLATFORM names another platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchPrograms.h"
#include "bench/BenchSupport.h"
#include "foundation/model/ScheduleItems.h"
#include "foundation/model/ScheduleLists.h"
#include "styleview/parts/MemoLayouts.h"
#include "styleview/view/ScheduleViews.h"

namespace {

constexpr RDate Today{2026, 5, 13};
constexpr int BookItems = 100000;
constexpr int KeysTyped = 20;
constexpr const char* BookFile = "typing.vld";

// A line of a memo as people write them: Japanese and Latin words, digits, now and then a tab.
std::string MemoLine(int Index) {
  static const char* const phrases[] = {"今日は朝から雨が降っていた。", "Meeting notes と予定を書き写す。",
                                        "資料は第3章の12ページにある。", "\t買い物：牛乳、パン、卵、りんご。",
                                        "締め切りは2026年12月25日。",   "The quick brown fox jumps over."};
  return std::string(phrases[Index % 6]) + phrases[(Index * 7 + 3) % 6];
}

// The book: the item with the memo of Lines lines on today, then BookItems - 1 items over two years.
std::filesystem::path WriteBook(const std::filesystem::path& Folder, int Lines) {
  const std::filesystem::path path = Folder / BookFile;
  std::ofstream out(path, std::ios::binary);
  out << "=?/?/? \"入力\"\r\n";
  out << "2026/5/13 \"メモのある予定|";
  for (int i = 0; i < Lines; ++i) out << (i ? "\\n" : "") << MemoLine(i);
  out << "\"\r\n";
  for (int i = 1; i < BookItems; ++i)
    out << 2025 + i % 2 << '/' << 1 + i % 12 << '/' << 1 + i % 28 << " \"予定" << i << "\"\r\n";
  return path;
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

void MemoTyping(benchmark::State& State) {
  const int lines = static_cast<int>(State.range(0));
  const std::filesystem::path folder = MakeBenchFolder("velmora-typing-");
  {
    TBenchProgram program(Today, {WriteBook(folder, lines)});
    program.OpenWindow();
    TSchedule* schedule = program.Main->GetSchedule();
    schedule->SelectStyle("Daily");
    schedule->SetDate(Today);
    program.Settle();
    TScheduleView* view = schedule->View();
    TScheduleLists* books = schedule->GetBooks();
    TScheduleList* book = books->GetList(books->Count() - 1);
    TScheduleItem* item = book->Count() == BookItems ? book->GetItem(0) : nullptr;
    if (item) view->SelectItemRow(item);
    program.Settle();
    TLayoutMemo* memo = nullptr;
    for (int32_t i = 0; i < view->GetLayouts()->GetCount() && !memo; ++i)
      memo = dynamic_cast<TLayoutMemo*>(view->GetLayouts()->Layouts(i));
    if (!item || !memo || memo->GetItem() != item) {
      State.SkipWithError("the memo part does not show the item");
      return;
    }
    QWidget* editor = memo->GetEditor()->Handle();
    // As a double click on the memo's text opens it for writing.
    memo->GetEditor()->OnDblClick(memo->GetEditor());
    memo->GetEditor()->SetFocus();
    program.Settle();
    if (!memo->Writing()) {
      State.SkipWithError("the memo did not open for writing");
      return;
    }
    double cpu = 0;
    for (auto _ : State) {
      const double start = ProcessCpuSeconds();
      for (int k = 0; k < KeysTyped; ++k) {
        const char c = static_cast<char>('a' + k % 26);
        const auto key = static_cast<Qt::Key>(Qt::Key_A + k % 26);
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(editor, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(c)));
        QApplication::sendEvent(editor, &up);
        program.Settle();
      }
      // The pause after the keys: idle until the book holds what was typed.
      while (item->Memo() != memo->GetText() || book->Modified()) {
        QThread::msleep(5);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
      }
      cpu += ProcessCpuSeconds() - start;
    }
    State.counters["key_ms"] = cpu * 1000 / (static_cast<double>(State.iterations()) * KeysTyped);
    State.counters["memo_KB"] = static_cast<double>(item->Memo().size()) / 1024;
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

BENCHMARK(MemoTyping)->Arg(60)->Arg(3000)->Arg(10000)->Iterations(3)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
