#!/usr/bin/env bash
# Builds the Debian package from build/ (or the folder given as $1), installs
# it with apt-get, checks that both programs run from the system, and removes
# it again. Needs root (or sudo) and Xvfb.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

"$here/scripts/install-deps.sh"
if ! command -v xdotool >/dev/null 2>&1 || ! command -v desktop-file-validate >/dev/null 2>&1 ||
   ! command -v appstreamcli >/dev/null 2>&1; then
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq xdotool desktop-file-utils appstream >/dev/null
fi
desktop-file-validate "$here/dist/org.zeropoint.zeropoint.desktop"
appstreamcli validate --no-net "$here/dist/org.zeropoint.zeropoint.metainfo.xml" >/dev/null
echo "desktop entry and AppStream metadata: valid"
[ -f "$build/CMakeCache.txt" ] || "$here/scripts/build.sh" "$build"
cmake --build "$build" --parallel 2 >/dev/null

out="$(mktemp -d)"
work="$(mktemp -d)"
cleanup() {
  if dpkg-query -W -f='${Status}' zeropoint 2>/dev/null | grep -q "install ok installed"; then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq zeropoint >/dev/null || true
  fi
  rm -rf "$out" "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb="$(ls "$out"/zeropoint_*.deb)"
echo "package: $(basename "$deb")"
dpkg-deb --field "$deb" Depends Recommends

# apt-get wants a path that starts with ./ or /.
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$deb" >/dev/null
echo "installed: $(dpkg-query -W -f='${Package} ${Version}' zeropoint)"

for f in /usr/bin/zeropoint /usr/share/applications/org.zeropoint.zeropoint.desktop \
         /usr/share/metainfo/org.zeropoint.zeropoint.metainfo.xml \
         /usr/share/icons/hicolor/scalable/apps/org.zeropoint.zeropoint.svg; do
  [ -e "$f" ] || { echo "package-check: $f is missing" >&2; exit 1; }
done
if [ -e /usr/bin/zeropoint-cli ]; then
  /usr/bin/zeropoint-cli --help >/dev/null
  echo "zeropoint-cli --help: ok"
  [ -e /usr/share/man/man1/zeropoint-cli.1.gz ] || [ -e /usr/share/man/man1/zeropoint-cli.1 ] ||
    { echo "package-check: the manual page is missing" >&2; exit 1; }
fi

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
