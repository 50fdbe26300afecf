#!/usr/bin/env bash
# The end of a test run's output: the skipped and the failed cases by name, each with its reason,
# and the line "N passed, N failed, N skipped", from the records the group runners wrote
# (testsupport/RunGroup.sh). ClosingList.sh [--label=TEXT] FOLDER...: the records are the .txt
# files of each folder; TEXT follows the name of each case of the folders after it (which build
# they came from). A record that does not end with "finished" is of a runner that was ended before
# it named every case: its group is named as failed. A case is counted once in a record, with the
# worst of the ends the record gives it (failed, then skipped, then passed). A folder may also hold
# CTest's list of its failed cases (ctest-failed.log, as Testing/Temporary/LastTestsFailed.log):
# each that no record of the folder stands for (a test CTest runs itself) is named as failed too.
# Where the records name no case at all, the list says that no case ran, and its exit status is 1.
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
    [[ -f $arg/ctest-failed.log ]] && files+=("$arg/ctest-failed.log")
    ((${#files[@]})) && args+=("label=$label" "folder=$arg" "${files[@]}")
  fi
done
# awk reads standard input where it is given no file.
((${#args[@]})) || args=(/dev/null)
exec awk '
  FILENAME ~ /\/ctest-failed\.log$/ {
    name = $0
    sub(/^[0-9]+:/, "", name)
    if (name != "") { ctestFailed[++nctest] = name; ctestFolders[nctest] = folder; ctestLabels[nctest] = label }
    next
  }
  FNR == 1 { files[++nfiles] = FILENAME; labels[FILENAME] = label; groups[FILENAME] = "" }
  $1 == "group" { groups[FILENAME] = $2; recorded[folder, $2] = 1 }
  { last[FILENAME] = $1 }
  $1 == "passed" || $1 == "skipped" || $1 == "failed" || $1 == "crashed" {
    key = FILENAME SUBSEP $2
    rank = $1 == "passed" ? 1 : $1 == "skipped" ? 2 : 3
    if (!(key in ranks)) order[++cases] = key
    else if (ranks[key] >= rank) next
    ranks[key] = rank
    line = $2
    if (NF > 2) { $1 = $2 = ""; sub(/^ +/, ""); line = line " (" $0 ")" }
    lines[key] = line labels[FILENAME]
  }
  END {
    for (i = 1; i <= cases; ++i) {
      key = order[i]
      if (ranks[key] == 1) ++passed
      else if (ranks[key] == 2) skips[++skipped] = lines[key]
      else fails[++failed] = lines[key]
    }
    for (i = 1; i <= nfiles; ++i) {
      f = files[i]
      if (last[f] != "finished" && groups[f] != "")
        fails[++failed] = groups[f] " (its runner was ended before it named every case)" labels[f]
    }
    for (i = 1; i <= nctest; ++i) {
      name = ctestFailed[i]
      program = name
      sub(/_(cannot_list|NOT_BUILT)$/, "", program)
      if (!((ctestFolders[i], name) in recorded) && !((ctestFolders[i], program) in recorded))
        fails[++failed] = name " (its CTest case failed)" ctestLabels[i]
    }
    if (skipped) { print "\nSkipped cases:"; for (i = 1; i <= skipped; ++i) print "  " skips[i] }
    if (failed) { print "\nFailed cases:"; for (i = 1; i <= failed; ++i) print "  " fails[i] }
    if (!passed && !failed && !skipped) print "\nNo case ran."
    printf "\n%d passed, %d failed, %d skipped\n", passed, failed, skipped
    exit !passed && !failed && !skipped
  }' "${args[@]}"
