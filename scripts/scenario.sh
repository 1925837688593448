#!/usr/bin/env bash
# Runs the monitor on simulated hardware through a scenario of the moulding
# machine and counts what it did, from what it leaves behind: the output
# words the board simulator prints with their times, the operation log
# (RECORD.db) and the judgement counters (count.txt).
#   scripts/scenario.sh [options] SCENARIO
#
# Scenarios (the delays are those of the detections):
#   turntable       the turntable (left mould), both detections on the mould
#                   opening, the mould first at 0.3 s and the product at
#                   2.5 s, two re-checks of the mould, external trigger; the
#                   second camera shows now and then a part left in a cavity
#                   (a mould NG that a re-check finds gone). 50 cycles.
#   semiauto-pulse  standard mode, semi-auto, the product detection at 0.2 s,
#                   the mould at 0.3 s; the mould-open input is a pulse of
#                   1.5 s, then ejector back comes for 0.5 s. 10 cycles.
#   semiauto-pulse-precut, semiauto-pulse-separate, semiauto-pulse-clamp
#                   as semiauto-pulse, with pre-cut (0.5 s), with the
#                   separate detection signal, or with the clamp pulse on a
#                   mould NG (0.5 s): the opening holds no closing there, and
#                   the mould is judged only after ejector back, when the
#                   mould-open pulse has gone. 10 cycles.
#   hik-semiauto    standard mode, semi-auto (0.2 s, 0.3 s), two Hikvision
#                   cameras at 20 frames a second. 50 cycles.
#   hik-door        as hik-semiauto, and the safety door, which triggers
#                   detection, opened for 0.5 s once the mould was judged.
#                   30 cycles.
#   separate        standard mode, semi-auto, the separate detection
#                   signal: the opening starts the product detection (0.2 s),
#                   ejector back the mould detection's cycle (0.3 s); the
#                   second camera shows now and then a part (an alarm that
#                   the door releases). 30 cycles.
# Every scenario but the turntable and separate shows the empty mould on
# both cameras.
#
# Options:
#   --cycles N      machine cycles to run
#   --program DIR   the program directory to copy and run (default:
#                   build/monitor, built first with the simulators)
#   --tools DIR     where boardsim and makedemo are (default: the program
#                   directory's ../tools)
#   --keep DIR      run in DIR (emptied first) and keep it; default: a
#                   temporary folder that is removed
#   --screen FILE   share the screen and save it as FILE (PNG) at the end,
#                   through the fake network client (port 8890)
#
# Counted, per machine cycle (from one "mould open" to the next):
#   freed           closing freed, and not blocked again, without the
#                   operator; "after ejector back" when the freeing came
#                   after the ejector-back signal
#   standing        the machine waited for closing (or ejection) so long that
#                   the operator opened the safety door (3 s), with the
#                   alarm output on or off at that moment; after 12 s the
#                   operator overrides the block ("overridden") and the
#                   machine goes on, so that every cycle is run
#   held again      closing blocked again after it was freed, with no signal
#                   of the machine (opening, ejector back, door) in between
#   camera losses   "Camera Lost" rows of the operation log
#   judgements      count.txt: results counted per camera, OK and NG
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

cycles=
program=
tools=
keep=
screen=
scenario=
while [ $# -gt 0 ]; do
  case "$1" in
    --cycles) cycles=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --tools) tools=$2; shift 2 ;;
    --keep) keep=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    turntable|semiauto-pulse|semiauto-pulse-precut|semiauto-pulse-separate|semiauto-pulse-clamp|hik-semiauto|hik-door|separate)
      scenario=$1; shift ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2 ;;
  esac
done
if [ -z "$scenario" ]; then
  echo "usage: $0 [--cycles N] [--program DIR] [--tools DIR] [--keep DIR] [--screen FILE] SCENARIO" >&2
  exit 2
fi
if [ -n "$cycles" ] && ! [[ "$cycles" =~ ^[1-9][0-9]*$ ]]; then
  echo "scenario: --cycles takes a positive number" >&2
  exit 2
fi

if [ -z "$program" ]; then
  if [ -f "$here/build/build.ninja" ]; then
    cmake --build "$here/build" --target runnable >/dev/null
  else
    bash "$here/scripts/build.sh" "$here/build" --target runnable >/dev/null
  fi
  program=$here/build/monitor
fi
program=$(cd "$program" && pwd)
tools=${tools:-$program/../tools}
for f in "$program/mouldmonitor" "$tools/boardsim" "$tools/makedemo"; do
  [ -x "$f" ] || { echo "scenario: $f is missing" >&2; exit 1; }
done
if [ -n "$screen" ] && [ ! -x "$tools/fakenetclient" ]; then
  echo "scenario: $tools/fakenetclient is missing" >&2
  exit 1
fi
case "$screen" in ""|/*) ;; *) screen=$PWD/$screen ;; esac

if [ -n "$keep" ]; then
  # Only a new or empty folder, or one of an earlier run, is used.
  mkdir -p "$keep"
  work=$(cd "$keep" && pwd)
  if [ -n "$(ls -A "$work")" ] && [ ! -f "$work/board.log" ]; then
    echo "scenario: $work is neither empty nor the folder of an earlier run" >&2
    exit 2
  fi
  rm -rf "$work/monitor" "$work/dev" "$work/start" "$work"/runtime.* "$work"/*.log "$work/client.in"
else
  work=$(mktemp -d /tmp/scenario.XXXXXX)
fi
run=$work/monitor
mkdir -p "$run"

board_pid=
monitor_pid=
client_pid=
# stop PID: ends a process started here, by force after 10 s.
stop() {
  kill "$1" 2>/dev/null || true
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
stop_all() {
  for pid in $client_pid $monitor_pid $board_pid; do
    stop "$pid"
  done
  client_pid= monitor_pid= board_pid=
  [ -n "$keep" ] || rm -rf "$work"
}
trap stop_all EXIT

# A fresh program directory: what the build puts there and the default
# databases; the demonstration's ROIs and templates (as the start command
# makes them for the off-screen platform's screen) come with the cameras.
for f in mouldmonitor images help help-en newuser paraGroup simcam simcameras.json \
  RECORDNULL.db ResStatisticsNULL.db UserDataBaseNULL.db conf.txt confnext.txt; do
  if [ -e "$program/$f" ]; then
    cp -a "$program/$f" "$run/"
  fi
done
cd "$run"
cp paraGroup/default/PARAM.db PARAM.db
cp paraGroup/default/SN.db SN.db
cp RECORDNULL.db RECORD.db
cp paraGroup/default/CavityDatabase.db CavityDatabase.db

# setparam ROW POSITION VALUE: one value of a "sysparam" row of PARAM.db.
setparam() {
  local value
  value=$(sqlite3 PARAM.db "select value from sysparam where name='$1'")
  [ -n "$value" ] || { echo "scenario: PARAM.db has no row $1" >&2; exit 1; }
  value=$(awk -v p="$2" -v v="$3" '{ $p = v; print }' <<<"$value")
  sqlite3 PARAM.db "update sysparam set value='$value' where name='$1'"
}
# The cameras of a family's configuration, each showing the empty mould.
empty_cameras() {
  sed 's|"simcam/images/cycle"|"simcam/images/empty"|' "simcam/$1.json" >simcameras.json
}

# The demonstration for the working image size of the cameras: MindVision
# reads out the centre of the sensor, Hikvision the whole sensor.
"$tools/makedemo" . 800 800
setparam system2 13 1 # English, for the operation log
# Result pictures kept, OK and NG: a result counts in count.txt once its
# picture is on the disk.
setparam system1 8 100
setparam system2 4 100
setparam system7 5 0 # clamp and ejector outputs: on (1) while blocked
setparam system7 6 0
external=0
machine=()
case "$scenario" in
  turntable)
    cycles=${cycles:-50}
    setparam numFailDetect 1 2 # turntable
    setparam numFailDetect 2 0 # the left mould
    setparam system1 1 0 # not semi-auto
    setparam system1 2 1 # the product detection
    setparam system1 7 2 # two re-checks of the mould
    setparam trigInDelay 1 25 # the product at 2.5 s
    setparam trigInDelay 2 3 # the mould at 0.3 s
    setparam system5 12 1 # external trigger
    external=1
    cp simcam/mindvision.json simcameras.json
    machine=(--machine 9000)
    ;;
  semiauto-pulse | semiauto-pulse-precut | semiauto-pulse-separate | semiauto-pulse-clamp)
    cycles=${cycles:-10}
    setparam numFailDetect 1 0
    setparam system1 1 1 # semi-auto
    setparam system1 2 1
    setparam trigInDelay 1 2
    setparam trigInDelay 2 3
    case "$scenario" in
      semiauto-pulse-precut) setparam system1 6 5 ;; # pre-cut 0.5 s
      semiauto-pulse-separate) setparam system9 12 1 ;; # the separate detection signal
      semiauto-pulse-clamp)
        setparam system10 18 1 # the clamp pulse on a mould NG
        setparam system2 6 5 ;; # of 0.5 s
    esac
    empty_cameras mindvision
    machine=(--machine 6000 --open-pulse 1500 --ejector-back 1600:500)
    ;;
  separate)
    cycles=${cycles:-30}
    setparam numFailDetect 1 0
    setparam system1 1 1 # semi-auto
    setparam system1 2 1
    setparam system9 12 1 # the separate detection signal
    setparam trigInDelay 1 2
    setparam trigInDelay 2 3
    cp simcam/mindvision.json simcameras.json
    machine=(--machine 6000 --ejector-back 1000:500)
    ;;
  hik-semiauto | hik-door)
    setparam numFailDetect 1 0
    setparam system1 1 1
    setparam system1 2 1
    setparam trigInDelay 1 2
    setparam trigInDelay 2 3
    setparam system2 17 20 # 20 frames a second
    empty_cameras mvs
    "$tools/makedemo" . 800 800 1280 1024
    if [ "$scenario" = hik-door ]; then
      cycles=${cycles:-30}
      setparam system3 11 1 # the safety door triggers detection
      machine=(--machine 8000 --ejector-back 1000:500 --door 2200:500)
    else
      cycles=${cycles:-50}
      machine=(--machine 6000 --ejector-back 1000:500)
    fi
    ;;
esac
if [ -n "$screen" ]; then
  sqlite3 PARAM.db "update sysparam set value='1 1 3 0 0 6 1 10000' where name='CntNet'"
fi
alarm_idle=$(sqlite3 PARAM.db "select value from sysparam where name='system7'" | awk '{ print $7 }')

triggers=()
if [ "$external" = 1 ]; then
  for serial in $(sed -n 's/.*"serial": *"\([^"]*\)".*/\1/p' simcameras.json); do
    triggers+=(--trigger "$serial")
  done
fi

"$tools/boardsim" --stamp --dir "$work/dev" --port 0 "${machine[@]}" --cycles "$cycles" \
  --start-file "$work/start" --give-up 12000 "${triggers[@]}" </dev/null >"$work/board.log" 2>&1 &
board_pid=$!
for _ in $(seq 50); do
  [ -e "$work/dev/ttyS0" ] && break
  sleep 0.1
done
[ -n "${XDG_RUNTIME_DIR:-}" ] || XDG_RUNTIME_DIR=$(mktemp -d "$work/runtime.XXXXXX")
export XDG_RUNTIME_DIR
MONITOR_SERIAL_DIR=$work/dev MONITOR_VIDEO_KEY_PATH=$run QT_QPA_PLATFORM=offscreen \
  ./mouldmonitor >"$work/monitor.log" 2>&1 &
monitor_pid=$!

echo "scenario $scenario: $cycles cycles, program $program, in $work"
# The machine starts once the monitor is ready (its start-up record), and
# its cameras had a moment to run at the rate it sets.
for _ in $(seq 240); do
  [ "$(sqlite3 RECORD.db "select count(*) from RECORD where remarks like 'The system is ready%'" 2>/dev/null)" = 1 ] && break
  kill -0 "$monitor_pid" 2>/dev/null || break
  sleep 0.5
done
sleep 3
touch "$work/start"
while kill -0 "$board_pid" 2>/dev/null; do
  if ! kill -0 "$monitor_pid" 2>/dev/null; then
    echo "scenario: the monitor ended early; see $work/monitor.log" >&2
    exit 1
  fi
  sleep 1
done
wait "$board_pid" || true
board_pid=

if [ -n "$screen" ]; then
  rm -f "$screen"
  mkfifo "$work/client.in"
  "$tools/fakenetclient" <"$work/client.in" >"$work/client.log" 2>&1 &
  client_pid=$!
  exec 3>"$work/client.in"
  sleep 4
  echo "v 0 $screen" >&3
  sleep 2
  echo q >&3
  exec 3>&-
  [ -f "$screen" ] && echo "screen saved as $screen" || echo "scenario: no screen picture; see $work/client.log" >&2
fi

# Stopped as a service manager stops it: the databases are closed.
stop "$monitor_pid"
monitor_pid=

awk -v alarmIdle="$alarm_idle" -v cycles="$cycles" '
function bit(name,   i) {
  i = index($0, name "=")
  return substr($0, i + length(name) + 1, 1) + 0
}
function endCycle() {
  if (!n) return
  if (!stoodNow && freedAt >= 0) {
    freed++
    times[freed] = freedAt - openAt
    if (backAt >= 0 && freedAt > backAt) afterBack++
  }
}
/ machine: mould open$/ { endCycle(); n++; openAt = $1; lastSignal = $1; backAt = -1; freedAt = -1; stoodNow = 0; next }
/ machine: ejector back$/ { backAt = $1; lastSignal = $1; backSeen = 1; next }
/ machine: the operator opens the safety door$/ { lastSignal = $1; next }
/ the operator overrides the block$/ { overridden++; next }
/ blocked, the operator opens the safety door$/ {
  lastSignal = $1
  if (n && !stoodNow) {
    stoodNow = 1
    stood++
    if (alarm) stoodAlarm++
  }
  next
}
/ outputs 0x/ {
  clamp = bit("Clmp"); alarm = bit("Alrm") != alarmIdle
  if (n && clamp != lastClamp) {
    if (clamp == 0) { freedAt = $1; lastFree = $1 }
    else {
      if (lastFree > lastSignal && lastFree >= openAt) { heldAgain++; again = again sprintf(" cycle %d +%.3fs;", n, $1 - lastFree) }
      freedAt = -1
    }
  }
  lastClamp = clamp
  next
}
END {
  endCycle()
  printf "cycles run                      %d of %d\n", n, cycles
  printf "closing freed without operator  %d", freed
  if (afterBack || backSeen) printf " (after ejector back: %d)", afterBack
  printf "\n"
  if (freed) {
    # insertion sort, for the median
    for (i = 2; i <= freed; i++) { v = times[i]; for (j = i - 1; j >= 1 && times[j] > v; j--) times[j + 1] = times[j]; times[j + 1] = v }
    printf "  freed after the opening        min %.2f s, median %.2f s, max %.2f s\n", times[1], times[int((freed + 1) / 2)], times[freed]
  }
  printf "standing (operator opened door) %d (alarm output on: %d; overridden after 12 s: %d)\n", stood, stoodAlarm, overridden
  printf "held again without a signal     %d%s\n", heldAgain, again
}' "$work/board.log"

records() {
  sqlite3 RECORD.db "select count(*) from RECORD where $1"
}
echo "camera losses recorded          $(records "remarks like '%Camera Lost%'")"
echo "camera returns recorded         $(records "remarks like '%Camera Restart%'")"
if [ -f count.txt ]; then
  echo "judgements (count.txt)          $(awk '{ printf "camera 1: %d (NG %d), camera 2: %d (NG %d)", $1, $2, $3, $4 }' count.txt)"
else
  echo "judgements (count.txt)          none written"
fi
echo "operation log:"
sqlite3 RECORD.db "select count(*), remarks from RECORD group by remarks order by min(rowid)" \
  | sed 's/^\([0-9]*\)|/  \1 x /'
