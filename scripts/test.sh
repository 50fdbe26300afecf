#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test in a fresh home, XDG and temporary folder, every object from the heap where
# the sanitizer sees it. Then runs the tests of what the block stores hold (the CTest label
# "stores": those of the stores themselves, of foundation's lists, books and views and of
# styleview/) a second time with the stores in use, as in the program people run
# (VELMORA_BLOCK_STORES=1). The arguments go to both runs of ctest. The end of the output names
# every skipped (and disabled) and every failed case, and counts the cases; a run of no case fails.
# The whole command has a deadline, VELMORA_TEST_MINUTES (65) minutes after its start, build
# included, well inside the 90 minutes of CI: at the deadline the group runners end the tests and
# name each case that did not run as failed, a minute later CTest ends any test still running, and
# the closing list still prints.
set -euo pipefail
# The closing list of a run that failed before any case could run: the one thing that failed.
failed_run() {
  printf '\nFailed cases:\n  %s\n\n0 passed, 1 failed, 0 skipped\n' "$1"
  exit 1
}
# The programs pass their folders to each other in settings files of one value a line: a temporary
# folder whose path holds a line break is refused before anything is built.
if [[ ${TMPDIR:-} == *[$'\r\n']* ]]; then
  failed_run "the test run (not run: the temporary folder's path (TMPDIR) holds a line break, which the settings files that the programs hand each other cannot hold: run the tests with a TMPDIR without one)"
fi
export VELMORA_TEST_DEADLINE=${VELMORA_TEST_DEADLINE:-$((EPOCHSECONDS + ${VELMORA_TEST_MINUTES:-65} * 60))}
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

build="$root/build/test"
jobs=${VELMORA_JOBS:-$(nproc)}
# The libraries and programs optimised as far as a failure's stack stays true (-Og, a sixth less
# compile time than -O1 for an eighth more run time); line tables are all the debug information
# such a stack needs (-g1).
# A test build that cannot be configured (a check of the folders or the test programs fails) or
# built ends the command with the closing list too, naming what failed.
failed_build() { failed_run "$1 (its first error is above)"; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" >/dev/null || failed_build "the configuration of the test build"
cmake --build "$build" -j "$jobs" || failed_build "the test build"

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/velmora-test-run.XXXXXX")
# Sockets need short paths: the tests make their short folders below this one (TestSandbox.h).
short=$(mktemp -d /tmp/velmora-short.XXXXXX)
# The runners' records of how each case ended, outside the sandbox the cases run in: a case that
# removes the sandbox takes no record with it, and no case is told where they are (RunGroup.sh).
records=$(mktemp -d "${TMPDIR:-/tmp}/velmora-test-records.XXXXXX")
trap 'rm -rf "$sandbox" "$short" "$records"' EXIT
mkdir -p "$sandbox/home" "$sandbox/config" "$sandbox/data" "$sandbox/cache" "$sandbox/tmp" "$sandbox/runtime"
chmod 700 "$sandbox/runtime"
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data" \
  XDG_CACHE_HOME="$sandbox/cache" XDG_RUNTIME_DIR="$sandbox/runtime" TMPDIR="$sandbox/tmp" \
  VELMORA_SHORT_SANDBOX="$short" QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:max_free_fill_size=65536:free_fill_byte=190 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
# CTest's list of the cases that failed is kept beside the records of each run: the closing list
# names a failed case that no record stands for (a test CTest runs itself).
failedList="$build/Testing/Temporary/LastTestsFailed.log"
keep_failed_list() {
  mkdir -p "$1"
  if [[ -f $failedList ]]; then mv "$failedList" "$1/ctest-failed.log"; fi
}
# A minute after the deadline, when the group runners have named what they did not run, CTest
# itself ends whatever still runs (a test it runs outside the runners): the deadline stands over all.
stopAt=$(date -d "@$((VELMORA_TEST_DEADLINE + 60))" +%H:%M:%S)
rm -f "$failedList"
(cd "$build" && VELMORA_TEST_RECORDS="$records/test" ctest --output-on-failure -j "$jobs" --stop-time "$stopAt" "$@") ||
  status=1
keep_failed_list "$records/test"
echo
echo "The tests of what the block stores hold, with the stores in use:"
(cd "$build" && VELMORA_BLOCK_STORES=1 VELMORA_TEST_RECORDS="$records/stores" \
  ctest --output-on-failure -j "$jobs" -L '^stores$' --stop-time "$stopAt" "$@") || status=1
keep_failed_list "$records/stores"

# The runner of each group records how each case ended (testsupport/RunGroup.sh); a run of no case
# fails.
bash "$root/testsupport/ClosingList.sh" "$records/test" --label=" [stores in use]" "$records/stores" || status=1
exit $status
