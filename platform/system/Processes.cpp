/*
 * Starts other programs through QProcess and runs the application's pending events on request.
 * Starts without waiting go through a replaceable starter, while a waited run inside an
 * application drives an event loop of its own until the program ends or its limit passes. The
 * paint and hold scopes only move depth counters, which ProcessMessages reads to decide whether to
 * run none, some or all of the waiting events.
 */
#include "platform/system/Processes.h"

#include <cstdio>

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTimer>

namespace {

QStringList ToQStringList(const std::vector<std::string>& Items) {
  QStringList list;
  for (const std::string& s : Items) list << QString::fromStdString(s);
  return list;
}

void Prepare(QProcess& Process, const TProcessStart& Start) {
  Process.setProgram(QString::fromStdString(Start.Program));
  Process.setArguments(ToQStringList(Start.Args));
  Process.setProcessChannelMode(QProcess::ForwardedChannels);
  if (!Start.WorkDir.empty()) Process.setWorkingDirectory(QString::fromStdString(Start.WorkDir));
}

// A watched start runs as a child of the application, which hears its end; without an
// application nobody could hear it, and it starts on its own.
bool StartWithQt(const TProcessStart& Start) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!Start.OnEnd || !app) {
    QProcess process;
    Prepare(process, Start);
    return process.startDetached();
  }
  auto* process = new QProcess(app);
  Prepare(*process, Start);
  QObject::connect(process, &QProcess::finished, process,
                   [process, onEnd = Start.OnEnd](int ExitCode, QProcess::ExitStatus Status) {
                     // The handler runs inside a signal of this same object, so deletion has to
                     // wait for the event loop.
                     process->deleteLater();
                     onEnd(Status == QProcess::NormalExit ? ExitCode : -1);
                   });
  process->start();
  // A failed start sends no finished signal, so OnEnd stays silent and the object is deleted here.
  if (process->waitForStarted(-1)) return true;
  delete process;
  return false;
}

}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& Params) {
  std::vector<std::string> args;
  std::string current;
  // Kept apart from current so that an empty quoted part still counts: a "" b gives three
  // arguments, the middle one empty.
  bool inArg = false;
  bool quoted = false;
  for (std::string::size_type i = 0; i < Params.size(); ++i) {
    const char c = Params[i];
    if (c == '"') {
      inArg = true;
      if (quoted && i + 1 < Params.size() && Params[i + 1] == '"') {
        current += '"';
        ++i;
      } else {
        quoted = !quoted;
      }
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (inArg) args.push_back(current);
      current.clear();
      inArg = false;
    } else {
      current += c;
      inArg = true;
    }
  }
  // An unclosed quote runs to the end of the text, blanks included.
  if (inArg) args.push_back(current);
  return args;
}

TProcessStarter& DetachedProcessStarter() {
  static TProcessStarter starter = StartWithQt;
  return starter;
}

bool StartProcessDetached(const TProcessStart& Start) {
  const TProcessStarter& starter = DetachedProcessStarter();
  return starter ? starter(Start) : false;
}

bool RunProcessAndWait(const TProcessStart& Start, int* ExitCode, int LimitMs, bool* Overdue) {
  QProcess process;
  Prepare(process, Start);
  process.start();
  if (!process.waitForStarted(-1)) return false;
  bool overdue = false;
  if (QCoreApplication::instance()) {
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&] {
      // Some errors leave the program running; those must not end the wait.
      if (process.state() == QProcess::NotRunning) loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
      overdue = true;
      loop.quit();
    });
    if (LimitMs >= 0) limit.start(LimitMs);
    // The program may have ended before the loop starts; exec would then wait for a finished
    // signal that is already past.
    if (process.state() != QProcess::NotRunning) loop.exec();
  } else if (LimitMs >= 0) {
    overdue = !process.waitForFinished(LimitMs);
  }
  // Ended by force, it does not end normally: its exit code is -1.
  overdue = overdue && process.state() != QProcess::NotRunning;
  if (overdue) process.kill();
  // Waits out the kill, and does the whole waiting when there is neither an application nor a
  // limit; the exit status below counts only after the end.
  process.waitForFinished(-1);
  if (Overdue) *Overdue = overdue;
  if (ExitCode) *ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return true;
}

namespace {

// Depths and not flags, since scopes nest: closing an inner one must leave the outer in force.
int PaintDepth = 0;
int RefusedInPaints = 0;
int HoldDepth = 0;

}  // namespace

TEventHoldScope::TEventHoldScope() { ++HoldDepth; }

TEventHoldScope::~TEventHoldScope() { --HoldDepth; }

bool EventsHeld() { return HoldDepth > 0; }

TWindowPaintScope::TWindowPaintScope() { ++PaintDepth; }

TWindowPaintScope::~TWindowPaintScope() { --PaintDepth; }

bool WindowPainting() { return PaintDepth > 0; }

int MessagesRefusedInPaints() { return RefusedInPaints; }

void ProcessMessages() {
  if (PaintDepth > 0) {
    // Counts each refused call but tells only of the first, when the old value is 0.
    if (RefusedInPaints++ == 0) std::fprintf(stderr, "Velmora: pending events were asked for inside a paint\n");
    return;
  }
  if (!QCoreApplication::instance()) return;
  if (HoldDepth > 0)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::X11ExcludeTimers);
  else
    QCoreApplication::processEvents();
}
