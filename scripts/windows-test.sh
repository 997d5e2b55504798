#!/usr/bin/env bash
# Runs the Windows build of windows-build.sh (in build-windows/, or the folder
# given as $1) under Wine:
#   1. the unit and widget tests built for Windows, with CTest;
#   2. zeropoint-cli.exe against the Linux virtual robot, whose pseudo-terminal
#      Wine serves as COM7, each command checked with the robot's frame log;
#   3. zeropoint.exe on a virtual display, with a screenshot of its window;
#   4. the installer: a silent install and uninstall.
# The Wine prefix lives in the build folder, never in ~/.wine.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/windows-env.sh"
out="${1:-$here/build-windows}"
build="$out/build"
dist="$out/dist"
work="$out/wine-test"

zp_install_packages wine64 wine xvfb xauth xdotool x11-apps imagemagick fonts-dejavu-core fonts-nanum
[ -x "$dist/zeropoint-cli.exe" ] || { echo "no Windows build in $out: run scripts/windows-build.sh first" >&2; exit 1; }

export WINEPREFIX="$out/wine"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and Wine would offer to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine="$(command -v wine || echo /usr/lib/wine/wine64)"
started=$SECONDS
failures=0

# A Unix path as Wine sees it on drive Z:.
winpath() { local p="${1//\//\\}"; echo "Z:$p"; }

# --- the Wine prefix -------------------------------------------------------
rm -rf "$work"
mkdir -p "$work"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix $WINEPREFIX"
  WINEARCH=win64 "$wine" wineboot --init >/dev/null 2>&1
fi
# One server for the whole run: the registry values below that live in the
# volatile HARDWARE key stay as long as it runs. (Any server left for this
# prefix, such as wineboot's, makes way first.)
wineserver -k 2>/dev/null || true
# The server's own diagnostics (it dumps its objects when a program ends
# with a thread still blocked in a port open) go to a log of their own.
wineserver -p >"$work/wineserver.log" 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT
# A crashing program exits with an error instead of waiting for a debugger.
"$wine" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d '' /f >/dev/null

# --- 1. unit and widget tests ------------------------------------------------
# CTest runs every test program through this wrapper. Qt Test writes nothing
# into a pipe under Wine, so each test's log goes to a file, printed after.
# The offscreen platform used by the tests reads its fonts from one folder
# (Qt for Windows ships none): the system's Latin and Korean ones.
fonts="$out/wine-fonts"
rm -rf "$fonts"
mkdir -p "$fonts"
ln -s /usr/share/fonts/truetype/dejavu/DejaVuSans*.ttf /usr/share/fonts/truetype/nanum/NanumGothic*.ttf "$fonts/" 2>/dev/null || true
runner="$out/wine-run"
cat >"$runner" <<EOF
#!/usr/bin/env bash
export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all WINEDLLOVERRIDES='$WINEDLLOVERRIDES'
export WINEPATH='$(winpath "$ZP_QT_PREFIX/bin");$(winpath "$dist")'
export WINEQT_PLUGIN_PATH='$(winpath "$ZP_QT_PREFIX/plugins")'
# The test's Qt settings (QT_QPA_PLATFORM, QT_FATAL_WARNINGS, ...) reach the
# program as WINEQT_*: Wine hands those over without the WINE.
while IFS='=' read -r name value; do
  export "WINE\$name=\$value"
done < <(env | grep '^QT_')
program="\$1"
shift
case "\$(basename "\$program")" in
  unit_*|widget_*|e2e_*)
    log="\$(mktemp --suffix=.txt)"
    status=0
    '$wine' "\$program" -o "Z:\${log//\\//\\\\},txt" "\$@" || status=\$?
    tr -d '\r' <"\$log"
    rm -f "\$log"
    exit \$status ;;
  *) exec '$wine' "\$program" "\$@" ;;
esac
EOF
chmod +x "$runner"
cmake -S "$here" -B "$build" -DCMAKE_CROSSCOMPILING_EMULATOR="$runner" >/dev/null
export QT_QPA_FONTDIR="$(winpath "$fonts")"
tests_started=$SECONDS
echo "Unit and widget tests under Wine"
if ! QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --parallel 2 --timeout 300; then
  failures=$((failures + 1))
fi
echo "    took $(zp_duration $((SECONDS - tests_started)))"

# --- 2. zeropoint-cli.exe against the virtual robot on COM7 ------------------
echo "zeropoint-cli.exe against the virtual robot on COM7"
e2e_started=$SECONDS
# The Linux virtual robot, from the Linux build (only its own target).
if [ ! -f "$here/build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$here/build" --target virtual-robot >/dev/null
robot_program="$here/build/sim/virtual-robot"
robot_pid=""
robot_log="$work/robot.log"

# Starts a virtual robot with the switches given and links its pty as the
# COM port named first (com7, com8, ...).
start_robot() {
  local com="$1"
  shift
  "$robot_program" "$@" >"$robot_log" 2>"$work/robot-notes.log" &
  robot_pid=$!
  local i
  for i in $(seq 50); do
    grep -q '^port: ' "$robot_log" 2>/dev/null && break
    sleep 0.1
  done
  local pty
  pty="$(sed -n 's/^port: //p' "$robot_log")"
  [ -n "$pty" ] || { echo "the virtual robot did not start" >&2; exit 1; }
  ln -sfn "$pty" "$WINEPREFIX/dosdevices/$com"
}
stop_robot() {
  [ -n "$robot_pid" ] && kill "$robot_pid" 2>/dev/null && wait "$robot_pid" 2>/dev/null || true
  robot_pid=""
}
trap 'stop_robot; wineserver -k 2>/dev/null || true' EXIT

# Runs zeropoint-cli.exe with a bound; stdout (without CRs) in $work/out,
# stderr in $work/err, the exit status in $status.
cli() {
  status=0
  timeout 120 "$wine" "$dist/zeropoint-cli.exe" "$@" >"$work/out.raw" 2>"$work/err.raw" || status=$?
  tr -d '\r' <"$work/out.raw" >"$work/out"
  tr -d '\r' <"$work/err.raw" >"$work/err"
}
pass() { echo "    ok   $1"; }
fail() {
  echo "    FAIL $1 (exit $status)"
  sed 's/^/      out: /' "$work/out" 2>/dev/null || true
  sed 's/^/      err: /' "$work/err" 2>/dev/null || true
  failures=$((failures + 1))
}
# check NAME CONDITION...: passes when the condition (a command) holds.
check() {
  local name="$1"
  shift
  if "$@"; then pass "$name"; else fail "$name"; fi
}
robot_saw() { grep -q "$1" "$robot_log"; }

factory="124 202 162 65 108 125 46 88 184 142 90 40 125 161 210 126"
written="120 200 160 60 100 120 40 80 180 140 90 40 120 160 210 120"

start_robot com7
"$wine" reg add 'HKLM\HARDWARE\DEVICEMAP\SERIALCOMM' /v ZeropointRobot /t REG_SZ /d COM7 /f >/dev/null

cli ports
check "ports lists COM7" grep -q '^COM7' "$work/out"

cli read --port COM7
check "read prints the robot's sixteen values" \
  bash -c "[ $status = 0 ] && [ \"\$(cat '$work/out')\" = '$factory' ] && grep -q 'packet 0B' '$robot_log'"

backups="$(find "$WINEPREFIX/drive_c/users" -maxdepth 1 -mindepth 1 -type d ! -name Public | head -n 1)/AppData/Local/zeropoint/backups"
rm -rf "$backups"
cli write --values "${written// /,}" --port COM7
backup_line="$(sed -n 's/^backup //p' "$work/out")"
check "write stores the values, with the robot's old values backed up" \
  bash -c "[ $status = 0 ] && grep -q 'packet 0E' '$robot_log' && ls '$backups'/*.INI >/dev/null 2>&1 \
    && grep -q '^ID0=124' '$backups'/*.INI"
check "the backup's path is printed as Windows writes paths" \
  bash -c "[[ '$backup_line' == *'\\AppData\\Local\\zeropoint\\backups\\'*.INI ]]"
cli read --port COM7
check "read after write gives the written values" bash -c "[ \"\$(cat '$work/out')\" = '$written' ]"

cli pose zero --port COM7
check "pose zero enters direct mode and moves the servos" \
  bash -c "[ $status = 0 ] && grep -q 'packet 10' '$robot_log' && grep -q 'move' '$robot_log'"
cli pose off --port COM7
check "pose off leaves direct mode" bash -c "[ $status = 0 ]"

# Several times: a fault in how the port is flushed before its close showed
# in only some runs.
keys_sent=0
for i in $(seq 10); do
  cli key BTN_A --port COM7
  [ "$status" = 0 ] || break
  keys_sent=$((keys_sent + 1))
done
check "key sends the remote-control key, ten times in a row" \
  bash -c "[ $keys_sent = 10 ] && [ \"\$(grep -c 'packet 14' '$robot_log')\" = 10 ]"

# A port whose device is gone. (A port another program holds cannot be
# staged here: Wine lets a second program open a serial device that one
# already has open, where Windows refuses it.)
ln -sfn "$work/no-such-device" "$WINEPREFIX/dosdevices/com9"
cli read --port COM9
check "a port without its device is refused, and said so" bash -c "[ $status = 3 ] && grep -qi 'COM9' '$work/err'"
rm -f "$WINEPREFIX/dosdevices/com9"
stop_robot

# Wine serves COM1 from /dev/ttyS0, a line where nothing answers (or no
# device at all): the read ends, refused or unanswered, and does not hang.
cli read --port COM1
check "a read on a port where nothing answers ends" bash -c "[ $status = 1 ] || [ $status = 3 ]"

# A line that never answers ends the command within its bounds.
start_robot com8 --silent
cli read --port COM8
check "a robot that never answers ends the read" bash -c "[ $status = 1 ]"
stop_robot
echo "    took $(zp_duration $((SECONDS - e2e_started)))"

# --- 3. the window on a virtual display -------------------------------------
# The window opens, connects to the robot on COM7 and reads its zero points,
# all by clicks at the controls' places in the window (port box at 322,29,
# "수동" at 432,29, "영점 조회" at 275,207).
echo "zeropoint.exe on a virtual display"
start_robot com7
display=:97
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'stop_robot; kill $xvfb_pid 2>/dev/null || true; wineserver -k 2>/dev/null || true' EXIT
export DISPLAY="$display"
sleep 2
"$wine" "$dist/zeropoint.exe" >/dev/null 2>&1 &
window_pid=$!
window=""
for i in $(seq 60); do
  window="$(xdotool search --onlyvisible --name '.' 2>/dev/null | tail -n 1 || true)"
  [ -n "$window" ] && break
  sleep 1
done
if [ -n "$window" ]; then
  sleep 3
  size="$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')"
  xwd -root -silent | convert xwd:- "$out/window.png"
  check "the window opens at 790x391 ($size)" [ "$size" = 790x391 ]
  # xdotool warns on every call that Xvfb without a window manager has no
  # focused window; the warnings say nothing here.
  click() { xdotool mousemove --window "$window" "$1" "$2" click 1 2>/dev/null; sleep "${3:-1}"; }
  click 322 29
  xdotool key --window "$window" ctrl+a 2>/dev/null
  xdotool type --window "$window" COM7 2>/dev/null
  click 432 29 5
  click 275 207 4
  xwd -root -silent | convert xwd:- "$out/window-read.png"
  echo "    screenshots: $out/window.png, $out/window-read.png"
  check "a click on the read button reads the robot's zero points" robot_saw 'packet 0B'
else
  check "the window opens" false
fi
kill "$window_pid" 2>/dev/null || true
stop_robot
kill $xvfb_pid 2>/dev/null || true
unset DISPLAY

# --- 4. the installer ----------------------------------------------------------
echo "The installer"
setup="$(ls "$out"/zeropoint-*-setup.exe | head -n 1)"
target="$WINEPREFIX/drive_c/zeropoint-installed"
rm -rf "$target"
status=0
timeout 120 "$wine" "$setup" /S '/D=C:\zeropoint-installed' >/dev/null 2>&1 || status=$?
menu="$(find "$WINEPREFIX/drive_c" -name zeropoint.lnk -path '*Start Menu*' | head -n 1)"
check "installs the programs, their libraries and a start-menu entry" \
  bash -c "[ $status = 0 ] && [ -f '$target/zeropoint.exe' ] && [ -f '$target/platforms/qwindows.dll' ] \
    && [ -f '$target/uninstall.exe' ] && [ -n '$menu' ]"
cli_installed="$(timeout 60 "$wine" "$target/zeropoint-cli.exe" --version 2>/dev/null | tr -d '\r' || true)"
check "the installed command-line program runs" bash -c "[[ '$cli_installed' == zeropoint-cli* ]]"
# Settings beside the program and the backups stay when it goes.
echo '[RS-232]' >"$target/zeropoint.INI"
mkdir -p "$backups"
echo '[INFO]' >"$backups/kept.INI"
status=0
timeout 120 "$wine" "$target/uninstall.exe" /S >/dev/null 2>&1 || status=$?
# The uninstaller hands over to a copy of itself and returns at once.
for i in $(seq 60); do
  [ -e "$target/uninstall.exe" ] || break
  sleep 1
done
check "uninstalls the programs and the start-menu entry, keeps settings and backups" \
  bash -c "[ $status = 0 ] && [ ! -e '$target/zeropoint.exe' ] && [ ! -e '$target/platforms' ] \
    && [ ! -e '$menu' ] && [ -f '$target/zeropoint.INI' ] && [ -f '$backups/kept.INI' ]"

echo "Windows tests: $(zp_duration $((SECONDS - started))), $failures failed"
[ "$failures" = 0 ]
