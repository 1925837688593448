#!/usr/bin/env bash
# Builds the monitor and starts it on simulated hardware: the simulated
# cameras of the program directory and the board simulator, which is stopped
# again when the monitor ends.
#   scripts/start-monitor.sh [--window | --vnc | --offscreen]
# --window    a window on the current display (the default when DISPLAY is set)
# --vnc       Qt's VNC server on port 5900, for any VNC viewer (the default
#             without a display)
# --offscreen no screen at all, for checks
# Off the panel nothing that changes this machine runs: reboot, power-off,
# mount, clock and network commands are only recorded in the debug log.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build

mode=
case "${1:-}" in
  --window) mode=window ;;
  --vnc) mode=vnc ;;
  --offscreen) mode=offscreen ;;
  "") if [ -n "${DISPLAY:-}" ]; then mode=window; else mode=vnc; fi ;;
  *) echo "usage: $0 [--window | --vnc | --offscreen]" >&2; exit 2 ;;
esac

# Only what runs here is built: the program, its program directory and the
# simulators; scripts/test.sh builds the tests in a tree of its own.
bash "$here/scripts/build.sh" "$build" --target runnable
program_dir=$build/monitor
# Qt wants a private runtime folder; a bare shell (CI, ssh) may not have one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$(mktemp -d)
fi
cd "$program_dir"

# The screen the monitor fills: its ROIs are kept in that screen's layout.
screen_size() {
  case "$mode" in
    vnc) echo "1024 768" ;;
    # Qt's off-screen platform has one screen of 800x800.
    offscreen) echo "800 800" ;;
    window)
      local dims=
      if command -v xdpyinfo >/dev/null; then
        dims=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ {print $2; exit}')
      elif command -v xrandr >/dev/null; then
        dims=$(xrandr 2>/dev/null | awk '/\*/ {print $1; exit}')
      fi
      if [[ "$dims" =~ ^([0-9]+)x([0-9]+)$ ]]; then
        echo "${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
      else
        echo "1024 768"
      fi ;;
  esac
}

# A fresh installation: the working databases start as the default copies,
# and the demonstration's ROIs and templates are put in: one defect ROI over
# each cavity of the mould detection of both simulated cameras, with the empty
# mould as template.
if [ ! -f PARAM.db ]; then
  cp paraGroup/default/PARAM.db PARAM.db
  # shellcheck disable=SC2046
  "$build/tools/makedemo" . $(screen_size)
fi
[ -f SN.db ] || cp paraGroup/default/SN.db SN.db
[ -f RECORD.db ] || cp RECORDNULL.db RECORD.db
[ -f CavityDatabase.db ] || cp paraGroup/default/CavityDatabase.db CavityDatabase.db

# The serial I/O board: the board simulator on a pseudo-terminal, linked as
# ttyS<port> in a folder of its own that the monitor uses in place of /dev.
# Port 0 is the serial port of the default parameters; a running simulated
# machine opens the mould every 4 s and waits while the monitor blocks closing,
# when an operator opens the safety door.
# The machine is wired to the trigger inputs of the simulated cameras: at each
# mould opening it triggers them (through simcameras.cmd), so that with "Use
# External Trigger" set the cameras take their pictures as on a real machine.
serial_port=${MONITOR_SIM_PORT:-0}
serial_dir=$(mktemp -d)
triggers=()
for serial in $(sed -n 's/.*"serial": *"\([^"]*\)".*/\1/p' simcameras.json 2>/dev/null); do
  triggers+=(--trigger "$serial")
done
"$build/tools/boardsim" --dir "$serial_dir" --port "$serial_port" --machine 4000 "${triggers[@]}" &
boardsim_pid=$!
stop_board() {
  kill "$boardsim_pid" 2>/dev/null || true
  wait "$boardsim_pid" 2>/dev/null || true
  rm -rf "$serial_dir"
}
trap stop_board EXIT
for _ in $(seq 50); do
  [ -e "$serial_dir/ttyS$serial_port" ] && break
  sleep 0.1
done
export MONITOR_SERIAL_DIR=$serial_dir
# The keys of the shared video memory come from the program directory rather
# than /tmp, so that monitors of several checkouts on one machine keep apart.
export MONITOR_VIDEO_KEY_PATH=$program_dir

# The cameras: the simulated cameras of simcameras.json in this folder.
case "$mode" in
  window) ./mouldmonitor ;;
  vnc)
    echo "The monitor draws on a VNC server: connect a viewer to localhost:5900"
    QT_QPA_PLATFORM=vnc:size=1024x768:port=5900 ./mouldmonitor ;;
  offscreen) QT_QPA_PLATFORM=offscreen ./mouldmonitor ;;
esac
