#!/usr/bin/env bash
# Installs what is missing, builds, starts the virtual robot on a
# pseudo-terminal and opens zeropoint with that port in the port box.
# Press "수동" (manual) in the window to connect.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$here/build"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are unset)." >&2
  echo "Start it from a desktop session, or try it without one:  xvfb-run -a ./run.sh" >&2
  exit 1
fi

state="${XDG_STATE_HOME:-$HOME/.local/state}/zeropoint"
mkdir -p "$state"
robot_log="$state/virtual-robot.log"
"$here/build/sim/virtual-robot" --zero-file "$state/robot-zero-points.txt" >"$robot_log" 2>&1 &
robot_pid=$!
trap 'kill "$robot_pid" 2>/dev/null || true' EXIT

# The robot prints its port as the first line: "port: /dev/pts/N".
port=""
for _ in $(seq 1 50); do
  port=$(sed -n 's/^port: //p' "$robot_log" | head -n 1)
  [ -n "$port" ] && break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "run.sh: the virtual robot did not start; its output:" >&2
  cat "$robot_log" >&2
  exit 1
fi
echo "Virtual robot on $port (log: $robot_log)"

# The tool reads its port from the settings file beside the program.
"$here/scripts/set-port-setting.sh" "$here/build/zeropoint.INI" "$port"
"$here/build/zeropoint"
