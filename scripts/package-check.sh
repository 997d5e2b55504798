#!/usr/bin/env bash
# Builds the Debian package from build/ (or the folder given as $1), checks it
# with lintian, installs it with apt-get, checks that the programs run from the
# system (the window's --version without a display, the command line against
# the packaged virtual robot, the window under Xvfb), and removes it again.
# Needs root (or sudo) and Xvfb.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

"$here/scripts/install-deps.sh"
if ! command -v xdotool >/dev/null 2>&1 || ! command -v desktop-file-validate >/dev/null 2>&1 ||
   ! command -v appstreamcli >/dev/null 2>&1 || ! command -v lintian >/dev/null 2>&1; then
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq xdotool desktop-file-utils appstream lintian >/dev/null
fi
desktop-file-validate "$here/dist/org.zeropoint.zeropoint.desktop"
appstreamcli validate --no-net "$here/dist/org.zeropoint.zeropoint.metainfo.xml" >/dev/null
echo "desktop entry and AppStream metadata: valid"
[ -f "$build/CMakeCache.txt" ] || "$here/scripts/build.sh" "$build"
cmake --build "$build" --parallel 2 >/dev/null

out="$(mktemp -d)"
work="$(mktemp -d)"
robot_pid=""
cleanup() {
  if [ -n "$robot_pid" ]; then kill "$robot_pid" 2>/dev/null || true; fi
  if dpkg-query -W -f='${Status}' zeropoint 2>/dev/null | grep -q "install ok installed"; then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq zeropoint >/dev/null || true
  fi
  rm -rf "$out" "$work"
}
trap cleanup EXIT

fail() { echo "package-check: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb="$(ls "$out"/zeropoint_*.deb)"
echo "package: $(basename "$deb")"
dpkg-deb --field "$deb" Depends Recommends

# What a distribution asks of a package: lintian finds no error (its
# warnings are shown, not fatal).
lintian_status=0
lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || lintian_status=$?
grep -v "running with root privileges" "$work/lintian.txt" || true
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors (exit $lintian_status)"
echo "lintian: no errors"

# Without a Korean font the window's captions are empty boxes.
dpkg-deb --field "$deb" Depends | tr ',' '\n' | grep -Eq '(^|[ |])(fonts-nanum|fonts-noto-cjk)( |$)' ||
  fail "the package does not depend on a Korean font"
version="$(dpkg-deb --field "$deb" Version)"
[ "$(sed -n '1s/^[^(]*(\([^)]*\)).*/\1/p' "$here/dist/changelog")" = "$version" ] ||
  fail "dist/changelog does not start with version $version"
grep -q "<release version=\"$version\"" "$here/dist/org.zeropoint.zeropoint.metainfo.xml" ||
  fail "the AppStream metadata has no release $version"

# apt-get wants a path that starts with ./ or /.
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$deb" >/dev/null
echo "installed: $(dpkg-query -W -f='${Package} ${Version}' zeropoint)"

for f in /usr/bin/zeropoint /usr/bin/zeropoint-cli /usr/bin/virtual-robot \
         /usr/share/man/man1/zeropoint.1.gz /usr/share/man/man1/zeropoint-cli.1.gz \
         /usr/share/man/man1/virtual-robot.1.gz \
         /usr/share/doc/zeropoint/copyright /usr/share/doc/zeropoint/changelog.gz \
         /usr/share/applications/org.zeropoint.zeropoint.desktop \
         /usr/share/metainfo/org.zeropoint.zeropoint.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/org.zeropoint.zeropoint.svg; do
  [ -e "$f" ] || fail "$f is missing"
done
/usr/bin/zeropoint-cli --help >/dev/null
echo "zeropoint-cli --help: ok"

# The window's --help and --version answer on a terminal without a display.
no_display=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)
status=0
text="$("${no_display[@]}" /usr/bin/zeropoint --version 2>&1)" || status=$?
[ "$status" -eq 0 ] && [ "$text" = "zeropoint $version" ] ||
  fail "zeropoint --version without a display: exit $status, '$text' (wanted 'zeropoint $version')"
text="$("${no_display[@]}" /usr/bin/zeropoint --help 2>&1)" || status=$?
[ "$status" -eq 0 ] && [[ "$text" == "Usage: zeropoint "* ]] ||
  fail "zeropoint --help without a display: exit $status, '$text'"
echo "zeropoint --version and --help without a display: ok"

# The README's way to try the installed tool without a robot: start the
# packaged virtual robot and read it with the command line on the port it
# prints.
/usr/bin/virtual-robot --zero-file "$work/robot-zero-points.txt" >"$work/robot.log" 2>&1 &
robot_pid=$!
port="$("$here/scripts/wait-robot-port.sh" "$work/robot.log")" || fail "virtual-robot did not start"
status=0
values="$(HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
          /usr/bin/zeropoint-cli read --port "$port" 2>"$work/cli.log")" || status=$?
[ "$status" -eq 0 ] || { cat "$work/cli.log" >&2; fail "zeropoint-cli read on $port exits $status"; }
kill "$robot_pid"
wait "$robot_pid" 2>/dev/null || true
robot_pid=""
[ "$(echo "$values" | wc -w)" -eq 16 ] || fail "zeropoint-cli read on the virtual robot printed '$values'"
echo "zeropoint-cli read on the packaged virtual-robot: ok"

# The installed window must appear on an X server, and when it is closed it
# keeps its settings in the user's configuration folder, not beside itself.
# It runs with a home of its own.
HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  xvfb-run -a sh -c '
    /usr/bin/zeropoint >"$HOME/zeropoint.log" 2>&1 &
    pid=$!
    window=""
    for _ in $(seq 1 100); do
      window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
      [ -n "$window" ] && break
      sleep 0.1
    done
    [ -n "$window" ] || { kill "$pid" 2>/dev/null; echo "package-check: no window appeared" >&2; cat "$HOME/zeropoint.log" >&2; exit 1; }
    # Ask the window to close, as a window manager would.
    xdotool key --window "$window" --clearmodifiers alt+F4 2>/dev/null || true
    xdotool windowclose "$window" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  '
echo "zeropoint window under Xvfb: ok"
[ ! -e /usr/bin/zeropoint.INI ] || { echo "package-check: the installed program wrote beside itself" >&2; rm -f /usr/bin/zeropoint.INI; exit 1; }
echo "package check passed"
