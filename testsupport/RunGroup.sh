#!/usr/bin/env bash
# Runs the cases of a group of suites of a test program, the CTest case that
# cmake/VelmoraTestGroups.cmake makes of them: RunGroup.sh PROGRAM SUITES [LIMIT [CASES [DISABLED]]],
# where SUITES is one suite or several joined with "+", LIMIT the group's seconds ("" for none),
# CASES how many cases the program listed for the group when CTest read its list and DISABLED the
# disabled cases the record names as skipped, joined with ":". The cases run in one
# process. A case that ends the process (a crash, a sanitizer report, the test main's watch on a
# case that hangs) is named as failed, and the cases that did not run yet run in a new process,
# again until each has run: a crash hides no other case of its suite, nor of the other suites. When
# two cases of a suite hang one after the other with no case ending between them, the hang is taken
# as one the suite's cases share (in the fixture's SetUp, say): the suite's cases left are named as
# not run instead of each waiting out the watch. A process that ends in the set-up of a suite (the
# watch of the test main ends a hang there too) names that suite's cases left as not run; one that
# ends in a suite's tear-down names the suite; one that ends after its last suite names the group;
# one that ends before it said which cases it has names the suite it would have run first. The
# other suites' cases go on in a new process. A group that ran fewer cases than CASES fails and
# names the cases of its suites that never ran.
# The runner ends the test program itself, and names the case it was running and the cases left,
# when LIMIT seconds have passed since the runner started or when the time VELMORA_TEST_DEADLINE
# gives (seconds since 1970) has come, whichever is first: the whole test run ends in time, and
# CTest's own limit of the group, set well above LIMIT, never cuts the runner short.
# The test program runs in a session of its own, its output into a file that the runner passes on
# once it ended; when it ends, whatever it started and left behind is killed with its session, so
# that no process of a case outlives its group or holds the output CTest reads. The test main keeps
# the processes that leave the session too (TestMain.cpp): it kills them once the cases ended and
# records them ("left PID NAME"), and the runner names the group as failed with them.
# RunGroup.sh --cannot-list PROGRAM stands for a test program whose cases could not be listed when
# CTest read them (a crash in a static initialiser, no program at all, or a list of no case it
# runs): it names the program as failed with what the listing does.
# The test main writes the course of the cases into the file VELMORA_CASE_PROGRESS names
# (TestMain.cpp); the record of the group, PROGRAM.SUITES.txt with the crashed cases and those not
# run added, is kept in the folder VELMORA_TEST_RECORDS names (testsupport/ClosingList.sh lists the
# skipped and failed cases from there; the test program is not told where it is), else in
# case-records/ of the working folder, beside the program's output of its last process (.out). The
# record starts with the line "group SUITES" and ends with "finished" once the runner has named
# every case.
# Where the temporary folder's path (TMPDIR) holds a line break, which no test program runs with
# (testsupport/TestSandbox.h), the runner starts nothing and names the group, or the program, as
# failed with the reason.
# Exit status: 0 when every case passed, 77 when every case was skipped, 1 otherwise.
# Where all goes well the runner starts no program but the test program (under setsid, and timeout
# where a limit is set) and cat for its output: it runs once for each group of the test run.
set -uo pipefail
records=${VELMORA_TEST_RECORDS:-$PWD/case-records}
[[ -d $records ]] || mkdir -p "$records"
# Only the runners write records: no case learns where they are.
unset VELMORA_TEST_RECORDS

# Why a process ended, from its exit status.
status_reason() {
  if (($1 > 128)); then
    echo "crashed: signal SIG$(kill -l $(($1 - 128)) 2>/dev/null || echo $(($1 - 128)))"
  else
    echo "the process ended with exit status $1"
  fi
}

# A temporary folder whose path holds a line break: no program runs (TestSandbox.h says why), and
# the group, or the program that could not list its cases, is named with the reason at once.
if [[ ${TMPDIR:-} == *[$'\r\n']* ]]; then
  if [[ $1 == --cannot-list ]]; then
    name=${2##*/}
    exec 3>"$records/$name.cannot-list.txt"
  else
    name=$2
    exec 3>"$records/${1##*/}.${name//\//_}.txt"
  fi
  why="not run: the temporary folder's path (TMPDIR) holds a line break, which the settings files that the programs hand each other cannot hold"
  echo "group $name" >&3
  echo "[  FAILED  ] $name ($why)"
  echo "crashed $name $why" >&3
  echo "finished" >&3
  exit 1
fi

if [[ $1 == --cannot-list ]]; then
  program=$2
  exec 3>"$records/${program##*/}.cannot-list.txt"
  echo "group ${program##*/}" >&3
  if [[ ! -x $program ]]; then
    why="the program was not built"
  else
    # In a session of its own, killed once the listing ended, as the runs of the cases below.
    listing="$records/${program##*/}.cannot-list.out"
    setsid timeout -k 10 60 "$program" --gtest_list_tests </dev/null >"$listing" 3>&- &
    lister=$!
    wait $lister 2>/dev/null
    status=$?
    kill -KILL -- -$lister 2>/dev/null
    cat "$listing"
    if ((status == 124 || status == 137)); then
      why="hung: the listing ran longer than 60 seconds"
    elif ((status == 0)) && ! awk '/^[^ ]/ { off = $0 ~ /^([^ ]*\/)?DISABLED_/ }
                                   /^  [^ ]/ && !off && $1 !~ /^DISABLED_/ { found = 1 }
                                   END { exit !found }' "$listing"; then
      why="it lists no case it runs"
    elif ((status == 0)); then
      why="it listed them only after CTest had read the test list: run ctest again"
    else
      why=$(status_reason $status)
    fi
  fi
  echo "[  FAILED  ] ${program##*/} (cannot list its cases: $why)"
  echo "crashed ${program##*/} cannot list its cases: $why" >&3
  echo "finished" >&3
  exit 1
fi

program=$1
group=$2
limit=${3:-}
listedCases=${4:-}
IFS=+ read -ra suites <<<"$group"
IFS=: read -ra disabled <<<"${5:-}"
record="$records/${program##*/}.${group//\//_}"
exec 3>"$record.txt"
echo "group $group" >&3
# The disabled cases never run: the closing list names them among the skipped.
for name in "${disabled[@]}"; do echo "skipped $name disabled" >&3; done

# When the runner stops the test program, and why.
stop=
stopWhy=
started=$EPOCHSECONDS
if [[ -n $limit ]]; then
  stop=$((started + limit))
  stopWhy="the group ran out of its $limit seconds"
fi
deadline=${VELMORA_TEST_DEADLINE:-}
if [[ -n $deadline ]] && { [[ -z $stop ]] || ((deadline < stop)); }; then
  stop=$deadline
  stopWhy="the test run's deadline came"
fi

# The cases and suites named in the record, and whether one of them failed.
declare -A named=()
namedFailure=0
# Names Case as failed for Why, on the output and in the record.
name_failed() {
  echo "[  FAILED  ] $1 ($2)"
  echo "crashed $1 $2" >&3
  named[$1]=1
  namedFailure=1
}

finish() {
  echo "finished" >&3
  exit "$1"
}

# The filter of the cases of the suites Suites....
suites_filter() {
  local IFS=:
  set -- "${@/%/.*}"
  echo "$*"
}

if [[ -n $stop ]] && ((EPOCHSECONDS >= stop)); then
  # Too late to run anything: the cases are named from the program's list.
  declare -A listed=()
  prefix=
  while IFS= read -r line; do
    if [[ $line =~ ^([^\ ].*)\.(\ .*)?$ ]]; then
      prefix=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\ \ ([^\ ]+) && -n $prefix && ${BASH_REMATCH[1]} != DISABLED_* ]]; then
      name_failed "$prefix.${BASH_REMATCH[1]}" "not run: $stopWhy"
      listed[$prefix]=1
    fi
  done < <(timeout -k 5 30 "$program" "--gtest_filter=$(suites_filter "${suites[@]}")" --gtest_list_tests 2>/dev/null 3>&-)
  for suite in "${suites[@]}"; do
    [[ -n ${listed[$suite]:-} ]] || name_failed "$suite" "not run: $stopWhy"
  done
  finish 1
fi

# What lies in the places outside the sandbox where a program could leave files of its own: the
# short folders of sockets under the system's temporary folder, or under the folder
# VELMORA_SOCKET_FOLDERS names to the programs (where a runtime folder's path is too long), and the
# folder the temporary folder lies in. Nothing a group starts may leave anything new there.
temp_places() {
  local parent=${TMPDIR:-/tmp} short=${VELMORA_SOCKET_FOLDERS:-/tmp}
  [[ $short == /* ]] || short=/tmp
  parent=${parent%/}
  parent=${parent%/*}
  (
    shopt -s nullglob dotglob
    printf '%s\0' "$short"/velmora-"$EUID"* "$short"/velmora-"$EUID"*/* "${parent:-/}"/*
  )
}
declare -A placesBefore=()
while IFS= read -r -d '' entry; do placesBefore[$entry]=1; done < <(temp_places)

filter=$(suites_filter "${suites[@]}")
# The cases the program plans to run, from the first process that said so, and the suites of the
# group while it has said nothing.
planned=()
suitesLeft=("${suites[@]}")
declare -A reported=()
failed=0
skipped=0
runs=0
remaining=()
# The last case that hung, while no case ended after it.
lastHung=
# Names the cases left as not run for Why: each case, or each suite where no case is known.
name_left() {
  local name
  if ((${#planned[@]})); then
    for name in "${remaining[@]}"; do name_failed "$name" "$1"; done
  else
    for name in "${suitesLeft[@]}"; do name_failed "$name" "$1"; done
  fi
}
# Names the cases left of the suite Suite as not run for Why, and takes them from the cases left.
name_suite_left() {
  local name kept=()
  for name in "${remaining[@]}"; do
    if [[ ${name%.*} == "$1" ]]; then
      name_failed "$name" "$2"
      reported[$name]=1
    else
      kept+=("$name")
    fi
  done
  remaining=("${kept[@]}")
}
while :; do
  if [[ -n $stop ]] && ((runs > 0 && EPOCHSECONDS >= stop)); then
    name_left "not run: $stopWhy"
    failed=1
    break
  fi
  : >"$record.run"
  # The program in a session of its own, which is killed once it ended: nothing it started lives
  # on. Its output goes into a file, so that no process left behind holds the runner's. timeout
  # ends the program where the time is up.
  limiter=()
  if [[ -n $stop ]]; then
    left=$((stop - EPOCHSECONDS))
    limiter=(timeout -k 10 $((left > 0 ? left : 1)))
  fi
  VELMORA_CASE_PROGRESS="$record.run" setsid "${limiter[@]}" "$program" "--gtest_filter=$filter" \
    </dev/null >"$record.out" 2>&1 3>&- &
  child=$!
  trap 'kill -KILL -- -$child 2>/dev/null; exit 130' INT TERM
  # (The shell's note of a program that a signal ended is left out: the runner names it.)
  wait $child 2>/dev/null
  status=$?
  trap - INT TERM
  kill -KILL -- -$child 2>/dev/null
  cat "$record.out"
  stopped=0
  [[ -n $stop ]] && ((EPOCHSECONDS >= stop && (status == 124 || status == 137))) && stopped=1
  runs=$((runs + 1))
  knewCases=${#planned[@]}
  current=
  # The suite set up and not yet torn down, and whether one of its cases started.
  suite=
  suiteRan=0
  ended=
  progress=0
  caseFailed=0
  leftBehind=
  while read -r kind name rest; do
    echo "$kind $name${rest:+ $rest}" >&3
    case $kind in
      planned) ((knewCases)) || planned+=("$name") ;;
      suite-started)
        suite=$name
        suiteRan=0
        ;;
      suite-ended) suite= ;;
      started)
        current=$name
        suiteRan=1
        ;;
      passed | failed | skipped)
        if [[ -z ${reported[$name]:-} ]]; then
          reported[$name]=1
          named[$name]=1
          [[ $kind == skipped ]] && skipped=$((skipped + 1))
        fi
        current=
        progress=1
        lastHung=
        if [[ $kind == failed ]]; then
          caseFailed=1
          namedFailure=1
        fi
        ;;
      ended) ended="$name${rest:+ $rest}" ;;
      left) leftBehind+="${leftBehind:+, }$name${rest:+ ($rest)}" ;;
    esac
  done <"$record.run"
  if [[ -n $leftBehind ]]; then
    # Processes that left the program's process group, found once the program ended.
    name_failed "$group" "left processes running outside the program's process group, killed: $leftBehind"
    failed=1
  fi
  ((status != 0 || caseFailed)) && failed=1
  # What ended the process: the runner, the test main's word, else the signal or the exit status.
  if ((stopped)); then
    why="ended: $stopWhy"
  elif [[ -n $ended ]]; then
    why=$ended
  else
    why=$(status_reason $status)
  fi
  if ((${#planned[@]} == 0)); then
    # The program ended before it said which cases it has: the suite it would have run first is
    # named, and the others run in a new process. (A program that ended well without a case is
    # held to the number of cases listed for the group below.)
    ((status == 0)) && break
    if ((stopped)); then
      name_left "the program ended before its first case, $why"
      break
    fi
    name_failed "${suitesLeft[0]}" "the program ended before its first case, $why"
    suitesLeft=("${suitesLeft[@]:1}")
    ((${#suitesLeft[@]})) || break
    echo "[ RERUN    ] The suite(s) of $group that did not run, in a new process"
    filter=$(suites_filter "${suitesLeft[@]}")
    continue
  fi
  # The case that ended the process, and whether its suite's cases hang alike.
  shared=
  if [[ -n $current ]]; then
    name_failed "$current" "$why"
    reported[$current]=1
    progress=1
    failed=1
    if [[ $why == hung:* ]]; then
      if [[ ${lastHung%.*} == "${current%.*}" ]]; then
        shared="${lastHung##*.} and ${current##*.} hung one after the other"
        lastHung=
      else
        lastHung=$current
      fi
    fi
  fi
  remaining=()
  for name in "${planned[@]}"; do
    [[ -z ${reported[$name]:-} ]] && remaining+=("$name")
  done
  if [[ -z $current && -n $suite ]]; then
    # The process ended in a suite, outside its cases: in its set-up, its cases left cannot run;
    # after a case (its tear-down), the suite is named and its cases left run again.
    failed=1
    if ((!suiteRan)); then
      ((stopped)) || name_suite_left "$suite" "not run: the process ended in the suite's set-up, $why"
    else
      name_failed "$suite" "the process ended in the suite's tear-down, $why"
    fi
  fi
  if ((${#remaining[@]} == 0)); then
    # Every case ended, yet the process failed where no case or suite did: after the last (a leak
    # report at the end).
    if ((status != 0 && !caseFailed)) && [[ -z $current && -z $suite ]]; then
      name_failed "$group" "the process ended after its cases, $why"
    fi
    break
  fi
  # Why cases left cannot run, if they cannot: all of them, or those of one suite.
  if ((stopped)); then
    name_left "not run: $stopWhy"
    break
  elif [[ -n $shared ]]; then
    failed=1
    name_suite_left "${current%.*}" "not run: the suite's cases hang alike ($shared)"
  elif ((!progress)) && [[ -z $suite ]]; then
    # The process ended before the first of the cases left, outside any suite.
    failed=1
    name_suite_left "${remaining[0]%.*}" "not run: the process ended before it, $why"
  fi
  ((${#remaining[@]})) || break
  echo "[ RERUN    ] The ${#remaining[@]} case(s) of $group that did not run, in a new process"
  filter=$(IFS=:; echo "${remaining[*]}")
done

# Whatever the group left in the places outside the sandbox fails it, named.
leftFiles=
while IFS= read -r -d '' entry; do
  [[ -n ${placesBefore[$entry]:-} ]] || leftFiles+="${leftFiles:+, }$entry"
done < <(temp_places)
if [[ -n $leftFiles ]]; then
  failed=1
  name_failed "$group" "left files outside its sandbox: ${leftFiles//$'\n'/ }"
fi

# The group is held to the cases listed for it: a group that ran fewer (its suites not found, say)
# names those that never ran, from the program's list, by the suites of its name.
ran=0
for name in "${planned[@]}"; do
  [[ -n ${named[$name]:-} ]] && ran=$((ran + 1))
done
if [[ -n $listedCases ]] && ((ran < listedCases)) && ((${#planned[@]} || !failed)); then
  failed=1
  why="never run: the group ran $ran of the $listedCases cases listed for it"
  prefix=
  missing=0
  while IFS= read -r line; do
    if [[ $line =~ ^([^\ ].*)\.(\ .*)?$ ]]; then
      prefix=${BASH_REMATCH[1]}
      [[ +$group+ == *"+$prefix+"* ]] || prefix=
    elif [[ $line =~ ^\ \ ([^\ ]+) && -n $prefix && ${BASH_REMATCH[1]} != DISABLED_* ]]; then
      [[ -n ${named[$prefix.${BASH_REMATCH[1]}]:-} ]] && continue
      name_failed "$prefix.${BASH_REMATCH[1]}" "$why"
      missing=$((missing + 1))
    fi
  done < <(timeout -k 5 60 "$program" --gtest_list_tests </dev/null 2>/dev/null 3>&-)
  ((missing)) || name_failed "$group" "$why"
fi
# A group that failed names what failed, at the least the group.
((failed && !namedFailure)) && name_failed "$group" "$why"

if ((failed)); then
  if ((runs > 1)); then
    echo "[  FAILED  ] The failed cases of $group in all its processes:"
    sed -n 's/^\(failed\|crashed\) \([^ ]*\).*/[  FAILED  ] \2/p' "$record.txt"
  fi
  finish 1
fi
if ((${#planned[@]} > 0 && skipped == ${#planned[@]})); then
  echo "[  SKIPPED ] Every case of $group was skipped"
  finish 77
fi
finish 0
