// The sandbox of every test program: however a test program is started (by the test script, by
// ctest, by hand or from a debugger), it runs with a fresh home, XDG folders and temporary folder
// of its own and with Qt's offscreen platform, so that no test reaches a person's files, display,
// pointer or clipboard. The test main enters it before anything else runs and removes it at the end.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Why no test runs where the temporary folder's path holds a line break (TMPDIR); the test script
// and the group runner refuse such a folder before they start a program.
inline constexpr char TemporaryFolderLineBreak[] =
    "the temporary folder's path (TMPDIR) holds a line break, which the settings files that the programs hand each "
    "other cannot hold: run the tests with a TMPDIR without one";

// Makes the sandbox below the temporary folder the program was started with and points the
// environment at it; ends the program with status 1 and the words above where that folder's path
// holds a line break. Runs once; later calls do nothing.
void EnterTestSandbox();
// Removes the sandbox folder with everything the tests left in it.
void LeaveTestSandbox();

// The sandbox folder of this run; empty before EnterTestSandbox.
const std::filesystem::path& TestSandboxFolder();
// A folder of the sandbox with a short path, for what needs one (the short folders of sockets),
// made on first use: below the folder VELMORA_SHORT_SANDBOX names (the test script makes one and
// removes it at the end of the run, whatever happened to the programs), else below /tmp. The
// sandbox makes it as it is entered, names it to this program and the programs it starts as the
// place of the short folders of sockets (VELMORA_SOCKET_FOLDERS), and takes it with it when it goes.
const std::filesystem::path& ShortTestFolder();
// The leak checker's list of blocks that libraries outside the project keep to the end of a process:
// the test programs take it as their own, and the programs they start read it from the file the
// sandbox names in LSAN_OPTIONS.
const char* LeakSuppressions();
// The value an environment variable had when the program started, before the sandbox replaced it.
std::optional<std::string> OriginalEnvironment(const std::string& Name);
