#!/usr/bin/env bash
# dist/screenshot.sh BUILD OUTPUT.png
# Takes the window's screenshot for the AppStream metadata: the window from
# BUILD, under Xvfb, connected to a virtual robot and after a read of its zero
# points. Needs xvfb-run, xdotool and ImageMagick's import.
set -euo pipefail
build="$(cd "$1" && pwd)"
output="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
robot_pid=""
cleanup() {
  if [ -n "$robot_pid" ]; then kill "$robot_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# A copy of the window in a folder of its own, so its settings file (with the
# robot's port) lies beside it and no user's settings are touched.
cp "$build/zeropoint" "$work/zeropoint"
"$build/sim/virtual-robot" >"$work/robot.log" 2>&1 &
robot_pid=$!
port="$("$here/scripts/wait-robot-port.sh" "$work/robot.log")"
"$here/scripts/set-port-setting.sh" "$work/zeropoint.INI" "$port"

export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" OUTPUT="$output"
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1024x600x24" sh -c '
  "$HOME/zeropoint" >"$HOME/window.log" 2>&1 &
  pid=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
  [ -n "$window" ] || { cat "$HOME/window.log" >&2; exit 1; }
  # "수동" connects, then "영점 조회" reads; each waits for the robot.
  xdotool mousemove --window "$window" 432 29 click 1
  sleep 3
  xdotool mousemove --window "$window" 275 207 click 1
  sleep 3
  xdotool mousemove --window "$window" 780 380
  import -window "$window" "$OUTPUT"
  xdotool windowclose "$window" 2>/dev/null || true
  sleep 1
  kill "$pid" 2>/dev/null || true
'
echo "$output"
