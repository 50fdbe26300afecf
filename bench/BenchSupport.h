// What the benchmark programs share: a generator of fixed seed, today held fixed, and the main
// function of a program that draws or needs a GUI application.
#pragma once

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchGenerator.h"
#include "foundation/calendar/Dates.h"

extern char** environ;

// Today for the whole run, so that the figures do not depend on the day they are taken.
inline void HoldToday(const RDate& Date) {
  TodayDate = Date;
  TodayWeekday = WeekdayOf(Date);
  TodayMJD = DateToMJD(Date);
}

// A new folder of the benchmark's own under the temporary folder (TMPDIR if set), named from
// Prefix; empty when none could be made.
inline std::filesystem::path MakeBenchFolder(const char* Prefix) {
  std::error_code ec;
  std::string pattern = (std::filesystem::temp_directory_path(ec) / (std::string(Prefix) + "XXXXXX")).string();
  return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// The wall time since Start, in milliseconds.
inline double MillisecondsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

// Runs the benchmarks inside an offscreen GUI application.
inline int RunGuiBenchmarks(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// The value of the option Name ("--name=") taken out of the arguments; empty when it is missing.
inline std::string TakeOption(int& argc, char** argv, const char* Name) {
  std::string value;
  int kept = 0;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], Name, std::strlen(Name)) == 0)
      value = argv[i] + std::strlen(Name);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  return value;
}

// Runs the benchmarks; the option Keep ("--keep_book=") is taken out of the arguments, and its
// value (a path the generated data is written to as well) goes into KeptPath.
inline int RunBenchmarksKeeping(int argc, char** argv, const char* Keep, std::string& KeptPath) {
  KeptPath = TakeOption(argc, argv, Keep);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Runs this program with Args and returns the number it prints.
inline double RunSelf(const std::vector<std::string>& Args) {
  std::vector<std::string> all{"/proc/self/exe"};
  all.insert(all.end(), Args.begin(), Args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  if (failed) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return out.empty() ? -1 : std::stod(out);
}
