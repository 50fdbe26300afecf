#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs every test in a fresh home, XDG and temporary folder. Then builds the tests of what the
# block stores hold without the sanitizer (build/stores: those of the stores themselves, of
# foundation/ and of styleview/), where the stores hand out the objects as in the program people
# run, and runs them. The arguments go to both runs of ctest. The end of the output names every
# skipped and every failed case, and counts the cases.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"

build="$root/build/test"
stores="$root/build/stores"
jobs=${VELMORA_JOBS:-$(nproc)}
# Line tables are all the debug information a failure's stack needs (-g1).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" >/dev/null
cmake --build "$build" -j "$jobs"
# The libraries optimised, the test sources not (as in the test build), no debug information.
cmake -S "$root" -B "$stores" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_STORE_TESTS=ON \
  -DVELMORA_BENCH=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1" >/dev/null
cmake --build "$stores" -j "$jobs" --target velmora_store_tests

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/velmora-test-run.XXXXXX")
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/home" "$sandbox/config" "$sandbox/data" "$sandbox/cache" "$sandbox/tmp" "$sandbox/runtime"
chmod 700 "$sandbox/runtime"
records="$sandbox/records"
export HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data" \
  XDG_CACHE_HOME="$sandbox/cache" XDG_RUNTIME_DIR="$sandbox/runtime" TMPDIR="$sandbox/tmp" \
  QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:max_free_fill_size=65536:free_fill_byte=190 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
(cd "$build" && VELMORA_TEST_RECORDS="$records/test" ctest --output-on-failure -j "$jobs" "$@") || status=1
echo
echo "The tests of the block stores, built without the sanitizer (build/stores):"
(cd "$stores" && VELMORA_TEST_RECORDS="$records/stores" ctest --output-on-failure -j "$jobs" "$@") ||
  status=1

# The runner of each group records how each case ended (testsupport/RunGroup.sh).
shopt -s nullglob
files=("$records"/test/*.txt "$records"/stores/*.txt)
if ((${#files[@]})); then
  awk '
    FNR == 1 { build = FILENAME ~ /\/records\/stores\// ? " [build/stores]" : "" }
    $1 == "passed" { ++passed }
    $1 == "skipped" || $1 == "failed" || $1 == "crashed" {
      kind = $1
      line = $2
      if (NF > 2) { $1 = $2 = ""; sub(/^ +/, ""); line = line " (" $0 ")" }
      line = line build
      if (kind == "skipped") skips[++skipped] = line
      else fails[++failed] = line
    }
    END {
      if (skipped) { print "\nSkipped cases:"; for (i = 1; i <= skipped; ++i) print "  " skips[i] }
      if (failed) { print "\nFailed cases:"; for (i = 1; i <= failed; ++i) print "  " fails[i] }
      printf "\n%d passed, %d failed, %d skipped\n", passed, failed, skipped
    }' "${files[@]}"
fi
exit $status
