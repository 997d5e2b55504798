#!/usr/bin/env bash
# Opens the window on a virtual display with the accessibility bus running,
# as a screen reader sees it, and walks its accessibility tree
# (scripts/accessibility_walk.py). Usage: accessibility-walk.sh PROGRAM
# Needs Xvfb, dbus-run-session, at-spi2-core and python3-pyatspi; exits 77
# (skipped) when one is missing.
set -euo pipefail
program="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb dbus-run-session "$launcher"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is missing"; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || { echo "skipped: python3-pyatspi is missing"; exit 77; }

if [[ "${ZP_WALK_INSIDE:-}" != 1 ]]; then
  exec env ZP_WALK_INSIDE=1 dbus-run-session -- "$0" "$@" 2> >(grep -v 'fd limit' >&2)
fi

# A folder of its own: the program's settings are written beside it on close.
work="$(mktemp -d)"
cp "$program" "$work/"
"$launcher" --launch-immediately &
bus=$!
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "${window:-}" "$xvfb" "$bus" 2>/dev/null || true; rm -rf "$work"' EXIT
# The registry is up before the window starts, so the window registers with it.
/usr/bin/python3 -c 'import pyatspi; pyatspi.Registry.getDesktop(0)'
DISPLAY="$display" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work" \
  "$work/$(basename "$program")" >/dev/null 2>&1 &
window=$!
/usr/bin/python3 "$here/accessibility_walk.py" "$(basename "$program")"
