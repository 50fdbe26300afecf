#!/usr/bin/env bash
# Runs the cases of one suite of a test program, the CTest case that cmake/VelmoraTestGroups.cmake
# makes of it: RunGroup.sh PROGRAM SUITE. The cases run in one process. A case that ends the
# process (a crash, a sanitizer report, the test main's watch on a case that hangs) is named as
# failed, and the cases that did not run yet run in a new process, again until each has run: a
# crash hides no other case of its suite. The test main writes the course of the cases into the
# file VELMORA_CASE_PROGRESS names (TestMain.cpp); the record of the group, with the crashed cases
# added, is kept in the folder VELMORA_TEST_RECORDS names (the test script lists the skipped and
# failed cases from there), else in case-records/ of the working folder.
# Exit status: 0 when every case passed, 77 when every case was skipped, 1 otherwise.
# Where all goes well the runner starts no program but the test program: it runs once for each
# suite of the test run.
set -uo pipefail
program=$1
suite=$2
records=${VELMORA_TEST_RECORDS:-$PWD/case-records}
[[ -d $records ]] || mkdir -p "$records"
record="$records/${program##*/}.${suite//\//_}"
exec 3>"$record.txt"

filter="$suite.*"
planned=()
declare -A reported=()
failed=0
skipped=0
runs=0
while :; do
  : >"$record.run"
  VELMORA_CASE_PROGRESS="$record.run" "$program" "--gtest_filter=$filter" 3>&-
  status=$?
  runs=$((runs + 1))
  current=
  ended=
  progress=0
  caseFailed=0
  while read -r kind name rest; do
    echo "$kind $name${rest:+ $rest}" >&3
    case $kind in
      planned) ((runs == 1)) && planned+=("$name") ;;
      started) current=$name ;;
      passed | failed | skipped)
        reported[$name]=1
        current=
        progress=1
        [[ $kind == failed ]] && caseFailed=1
        [[ $kind == skipped ]] && skipped=$((skipped + 1))
        ;;
      ended) ended="$name${rest:+ $rest}" ;;
    esac
  done <"$record.run"
  ((status != 0 || caseFailed)) && failed=1
  # What ended the process: the test main's word, else the signal or the exit status.
  why=$ended
  if [[ -z $why ]]; then
    if ((status > 128)); then
      why="crashed: signal SIG$(kill -l $((status - 128)) 2>/dev/null || echo $((status - 128)))"
    else
      why="the process ended with exit status $status"
    fi
  fi
  if [[ -n $current ]]; then
    echo "[  FAILED  ] $current ($why)"
    echo "crashed $current $why" >&3
    reported[$current]=1
    progress=1
    failed=1
  fi
  remaining=()
  for name in "${planned[@]}"; do
    [[ -z ${reported[$name]:-} ]] && remaining+=("$name")
  done
  if ((${#remaining[@]} == 0)); then
    # Every case ended, yet the process failed where no case did: before the first case (the
    # program did not start) or after the last (a leak report at the end).
    if ((status != 0 && !caseFailed)) && [[ -z $current ]]; then
      if ((${#planned[@]} == 0)); then
        echo "[  FAILED  ] $suite (the program ended before its first case, $why)"
      else
        echo "[  FAILED  ] $suite (the process ended after its cases, $why)"
      fi
      echo "crashed $suite $why" >&3
    fi
    break
  fi
  if ((!progress)); then
    # The process ended before the first of the cases left (while the suite was set up): none of
    # them can run.
    for name in "${remaining[@]}"; do
      echo "[  FAILED  ] $name (not run: the process ended before it, $why)"
      echo "crashed $name not run: the process ended before it, $why" >&3
    done
    break
  fi
  echo "[ RERUN    ] The ${#remaining[@]} case(s) of $suite that did not run, in a new process"
  filter=$(IFS=:; echo "${remaining[*]}")
done

if ((failed)); then
  if ((runs > 1)); then
    echo "[  FAILED  ] The failed cases of $suite in all its processes:"
    sed -n 's/^\(failed\|crashed\) \([^ ]*\).*/[  FAILED  ] \2/p' "$record.txt"
  fi
  exit 1
fi
if ((${#planned[@]} > 0 && skipped == ${#planned[@]})); then
  echo "[  SKIPPED ] Every case of $suite was skipped"
  exit 77
fi
exit 0
