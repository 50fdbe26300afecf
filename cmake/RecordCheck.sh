#!/usr/bin/env bash
# Runs one of the build's checks (a CMake script that CTest runs as a test: the layers, the map,
# the test groups, ...) and records how it ended for the closing list of the test run
# (testsupport/ClosingList.sh), as the group runner records the cases of a group
# (testsupport/RunGroup.sh): RecordCheck.sh NAME COMMAND [ARGUMENT...]. The record NAME.check.txt
# goes into the folder VELMORA_TEST_RECORDS names, else into case-records/ of the working folder: the
# check passed, or failed with the first fault it named and the message it ended with. The check's output follows, and its exit
# status is this script's.
set -uo pipefail
name=$1
shift
records=${VELMORA_TEST_RECORDS:-$PWD/case-records}
mkdir -p "$records"
output=$(mktemp)
trap 'rm -f "$output"' EXIT

"$@" >"$output" 2>&1
status=$?
cat "$output"

{
  echo "group $name"
  if ((status == 0)); then
    echo "passed $name"
  else
    # The first fault the check named (the first failed case of a test program) and the message
    # of its error, on one line; else its exit status. A case of the program may print the output
    # of programs it ran, with cases of their own that failed: a failed case counts where it ends
    # a case of the program itself, one begun while no other was running.
    first=$(awk '
      $1 == "[" && $3 == "]" && ($2 == "RUN" || $2 == "OK" || $2 == "FAILED") {
        name = $4
        sub(/,$/, "", name)
        if ($2 == "RUN") { running[++depth] = name; next }
        for (k = depth; k > 0 && running[k] != name; --k) {}
        if (!k) next
        depth = k - 1
        if (!depth && $2 == "FAILED") { print; exit }
      }' "$output")
    [[ -n $first ]] || first=$(sed -n '/^CMake Error/q; /[^ ]/{p; q}' "$output")
    why=$(sed -n '/^CMake Error/,$p' "$output" | sed '1d' | tr -s ' \t\n' ' ' | sed 's/^ //; s/ $//')
    [[ -n $why ]] || why="it ended with exit status $status"
    [[ -z $first ]] || why="$first - $why"
    echo "failed $name $why"
  fi
  echo "finished"
} >"$records/$name.check.txt"
exit $status
