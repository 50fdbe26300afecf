#!/usr/bin/env bash
# The end of a test run's output: the skipped and the failed cases by name, each with its reason,
# and the line "N passed, N failed, N skipped", from the records the group runners wrote
# (testsupport/RunGroup.sh). ClosingList.sh [--label=TEXT] FOLDER...: the records are the .txt
# files of each folder; TEXT follows the name of each case of the folders after it (which build
# they came from). A record that does not end with "finished" is of a runner that was ended before
# it named every case: its group is named as failed.
set -euo pipefail
# The records in the order of their names' bytes, whatever the language.
export LC_ALL=C
args=()
label=
shopt -s nullglob
for arg in "$@"; do
  if [[ $arg == --label=* ]]; then
    label=${arg#--label=}
  else
    files=("$arg"/*.txt)
    ((${#files[@]})) && args+=("label=$label" "${files[@]}")
  fi
done
# awk reads standard input where it is given no file.
((${#args[@]})) || args=(/dev/null)
exec awk '
  FNR == 1 { files[++nfiles] = FILENAME; labels[FILENAME] = label; groups[FILENAME] = "" }
  $1 == "group" { groups[FILENAME] = $2 }
  { last[FILENAME] = $1 }
  $1 == "passed" { ++passed }
  $1 == "skipped" || $1 == "failed" || $1 == "crashed" {
    kind = $1
    line = $2
    if (NF > 2) { $1 = $2 = ""; sub(/^ +/, ""); line = line " (" $0 ")" }
    line = line labels[FILENAME]
    if (kind == "skipped") skips[++skipped] = line
    else fails[++failed] = line
  }
  END {
    for (i = 1; i <= nfiles; ++i) {
      f = files[i]
      if (last[f] != "finished" && groups[f] != "")
        fails[++failed] = groups[f] " (its runner was ended before it named every case)" labels[f]
    }
    if (skipped) { print "\nSkipped cases:"; for (i = 1; i <= skipped; ++i) print "  " skips[i] }
    if (failed) { print "\nFailed cases:"; for (i = 1; i <= failed; ++i) print "  " fails[i] }
    printf "\n%d passed, %d failed, %d skipped\n", passed, failed, skipped
  }' "${args[@]}"
