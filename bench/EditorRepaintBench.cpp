// The memo editor in each of its 30 built-in styles beside Qt's plain text editor, on the same text
// and window: the time to open a memo of a few hundred paragraphs (text set and first paint) and
// the time of one full repaint of the window.
//
// Run it on its own (QT_QPA_PLATFORM defaults to offscreen here); the figures to compare are the
// ratios of each style's times to those of "PlainTextEdit".
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>

#include "platform/controls/Controls.h"
#include "platform/system/Cp932.h"
#include "editor/Editors.h"
#include "platform/controls/Forms.h"

namespace {

constexpr int WindowWidth = 900;
constexpr int WindowHeight = 700;
constexpr int ParagraphCount = 300;

// A memo of the kind people write: Japanese sentences with ruby, dialogue, tabs, Latin words,
// digits and a URL here and there; the same text on every run.
std::string MemoText() {
  static const char* const phrases[] = {
      "今日は朝から雨が降っていた。",     "駅前の本屋で新しい手帳を買った。", "漢字《かんじ》の読みを確かめる。",
      "「明日の会議は何時からですか」",   "Meeting notes と予定を書き写す。", "来週の水曜日に歯医者の予約がある。",
      "｜東雲《しののめ》の空が明るくなる。", "資料は第3章の12ページにある。",   "ＡＢＣ商事の田中さんに電話する。",
      "――そう言って彼は笑った。",       "買い物：牛乳、パン、卵、りんご。", "参考：https://example.com/velmora/notes",
      "週末は図書館で本を読む予定だ。",   "The quick brown fox jumps over.",  "　段落の始めは一字下げる。",
      "締め切りは2026年12月25日。",       "電車が遅れて十分ほど待った。",     "季節の変わり目は体調に気をつける。"};
  constexpr int phraseCount = sizeof(phrases) / sizeof(phrases[0]);
  std::mt19937 random(45);
  std::string text;
  for (int p = 0; p < ParagraphCount; ++p) {
    if (p > 0) text += "\r\n";
    if (p % 7 == 3) text += "\t";
    const int sentences = 1 + static_cast<int>(random() % 5);
    for (int s = 0; s < sentences; ++s) {
      text += phrases[random() % phraseCount];
      if (random() % 6 == 0) text += "\t";
    }
  }
  return text;
}

// Both editors paint their whole window (text, frame and scroll bars) into the same kind of image.
QImage& PaintTarget() {
  static QImage image(WindowWidth, WindowHeight, QImage::Format_ARGB32_Premultiplied);
  return image;
}

// The editor on a shown window of the benchmark's size.
struct TEditorWindow {
  explicit TEditorWindow(int32_t StyleIndex) {
    Window.reset(New<TWinControl>(nullptr));
    Window->SetBounds(0, 0, WindowWidth, WindowHeight);
    Window->Show();
    Editor = New<TEditor>(Window.get());
    Editor->SetParent(Window.get());
    Editor->SetBounds(0, 0, WindowWidth, WindowHeight);
    Editor->GetStyle()->SetDefaultIndex(StyleIndex);
    QApplication::processEvents();
  }
  void Paint() const {
    Editor->Invalidate();
    Window->Handle()->render(&PaintTarget());
  }
  TOwned<TWinControl> Window;
  TEditor* Editor = nullptr;
};

void EditorOpen(benchmark::State& State, int32_t StyleIndex) {
  const std::string text = MemoText();
  TEditorWindow w(StyleIndex);
  for (auto _ : State) {
    w.Editor->SetText(text);
    w.Paint();
  }
  QApplication::processEvents();
}

void EditorRepaint(benchmark::State& State, int32_t StyleIndex) {
  TEditorWindow w(StyleIndex);
  w.Editor->SetText(MemoText());
  w.Paint();
  for (auto _ : State) w.Paint();
  QApplication::processEvents();
}

struct TPlainWindow {
  TPlainWindow() {
    Edit.resize(WindowWidth, WindowHeight);
    Edit.show();
    QApplication::processEvents();
  }
  void Paint() { Edit.render(&PaintTarget()); }
  QPlainTextEdit Edit;
};

void PlainOpen(benchmark::State& State) {
  const QString text = Cp932ToQString(MemoText());
  TPlainWindow w;
  for (auto _ : State) {
    w.Edit.setPlainText(text);
    w.Paint();
  }
  QApplication::processEvents();
}

void PlainRepaint(benchmark::State& State) {
  TPlainWindow w;
  w.Edit.setPlainText(Cp932ToQString(MemoText()));
  w.Paint();
  for (auto _ : State) w.Paint();
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("PlainTextEdit/Open", PlainOpen)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("PlainTextEdit/Repaint", PlainRepaint)->Unit(benchmark::kMillisecond);
  for (int32_t i = 0; i < EditorPresetCount; ++i) {
    const std::string name = "Style" + std::to_string(i) + "/";
    benchmark::RegisterBenchmark((name + "Open").c_str(), EditorOpen, i)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "Repaint").c_str(), EditorRepaint, i)->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FreeApplicationObjects();
  return 0;
}
