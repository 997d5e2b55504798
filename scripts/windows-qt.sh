#!/usr/bin/env bash
# Builds Qt for Windows (qtbase, qtserialport, qtsvg) with the MinGW-w64 cross
# compiler, once, into a cache folder outside the repository:
#   ${XDG_CACHE_HOME:-~/.cache}/zeropoint/qt-<version>-mingw64
# The cache is keyed on the Qt version, the configure options, the compiler and
# the toolchain file's content; a complete cache with the same key is reused as
# it is, and an interrupted build with the same key resumes.
# windows-qt.sh --check only says whether a complete cache is there.
# Only what the tool needs is built: Core, Gui, Widgets, Test, the qwindows
# platform plugin, Serial Port and SVG.
#
# qtbase comes from Debian's source package; qtserialport and qtsvg, which
# Debian serves no source tarball for, from upstream archives checked against
# their SHA-256 sums in $ZP_THIRD_PARTY (default: ../shared/third-party next to
# the repository).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/windows-env.sh"

third_party="${ZP_THIRD_PARTY:-$here/../shared/third-party}"
scratch="$ZP_CACHE_ROOT/qt-$ZP_QT_VERSION-mingw64-build"
# Qt's build keeps the toolchain file's path, so it gets a copy at a fixed
# place: a checkout elsewhere (another clone, a CI folder) then keys and
# resumes the same build instead of starting over.
toolchain="$ZP_CACHE_ROOT/mingw-w64-x86_64.cmake"
mkdir -p "$ZP_CACHE_ROOT"
cmp -s "$here/cmake/mingw-w64-x86_64.cmake" "$toolchain" 2>/dev/null \
  || cp "$here/cmake/mingw-w64-x86_64.cmake" "$toolchain"
jobs="${ZP_QT_JOBS:-2}"

common_options=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$ZP_QT_PREFIX"
  -DQT_BUILD_EXAMPLES=OFF
  -DQT_BUILD_TESTS=OFF
)
# The Debian tarball lacks the wintab headers, hence no tablet events.
# direct2d stays on: in this Qt version the qwindows plugin uses the DirectWrite
# font database whenever directwrite3 is on, but builds it only with direct2d.
qtbase_options=(
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DQT_HOST_PATH=/usr
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  -DFEATURE_opengl=OFF -DINPUT_opengl=no
  -DFEATURE_vulkan=OFF
  -DFEATURE_dbus=OFF
  -DFEATURE_sql=OFF
  -DFEATURE_network=OFF
  -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF
  -DFEATURE_xml=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_direct2d=ON
)

zp_install_packages g++-mingw-w64-x86-64-posix dpkg-dev xz-utils perl cmake ninja-build \
  qt6-base-dev qt6-base-dev-tools

compiler_version="$($ZP_MINGW_CXX --version | head -n 1)"
key="$( {
  echo "qt $ZP_QT_VERSION"
  echo "compiler $compiler_version"
  printf '%s\n' "${common_options[@]}" "${qtbase_options[@]}"
  sed "s|.*|toolchain &|" "$toolchain"
  cat "$third_party/SHA256SUMS"
} | sha256sum | cut -d' ' -f1)"
stamp="$ZP_QT_PREFIX/zeropoint-cache-key"

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
  echo "Qt for Windows: cached in $ZP_QT_PREFIX"
  exit 0
fi
# --check: only tell whether a complete cache is there (exit 0) or not (1).
if [ "${1:-}" = "--check" ]; then
  echo "Qt for Windows: no complete cache in $ZP_QT_PREFIX"
  exit 1
fi

steps=6
step=0
say() { step=$((step + 1)); echo "[$step/$steps] $*"; }

say "checking the source archives in $third_party"
(cd "$third_party" && sha256sum --check --quiet SHA256SUMS)

# Installs straight into the cache folder; the key is written last, so an
# interrupted build is never taken for a complete one. An interrupted build
# with the same key resumes where it stopped: its sources and build folders
# are kept (ninja redoes only what is missing), since a whole build takes
# longer than one working session on a small machine.
scratch_stamp="$scratch/zeropoint-scratch-key"
resuming=false
if [ -f "$scratch_stamp" ] && [ "$(cat "$scratch_stamp")" = "$key" ]; then
  resuming=true
else
  rm -rf "$scratch" "$ZP_QT_PREFIX"
fi
mkdir -p "$scratch/logs"

say "fetching Debian's qtbase source"
if $resuming && [ -n "$(find "$scratch" -maxdepth 1 -type d -name "qt6-base-$ZP_QT_VERSION*" | head -n 1)" ]; then
  echo "    resuming an interrupted build in $scratch"
else
deb_src=/etc/apt/sources.list.d/zeropoint-deb-src.sources
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
    'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
    "${sudo_cmd[@]}" tee "$deb_src" >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq
fi
# apt-get checks the archives against the signed source index.
qtbase_deb_version="$(apt-cache showsrc qt6-base | sed -n "s/^Version: \($ZP_QT_VERSION+.*\)/\1/p" | head -n 1)"
[ -n "$qtbase_deb_version" ] || { echo "Debian serves no qt6-base $ZP_QT_VERSION source"; exit 1; }
(cd "$scratch" && apt-get source -qq "qt6-base=$qtbase_deb_version" >"$scratch/logs/apt-source.log" 2>&1) ||
  { cat "$scratch/logs/apt-source.log"; exit 1; }
qtbase_src="$(find "$scratch" -maxdepth 1 -type d -name "qt6-base-$ZP_QT_VERSION*" | head -n 1)"
[ -d "$qtbase_src" ] || { echo "no qtbase source in $scratch"; exit 1; }

for module in qtserialport qtsvg; do
  tar -xJf "$third_party/$module-everywhere-src-$ZP_QT_VERSION.tar.xz" -C "$scratch"
done
echo "$key" >"$scratch_stamp"
fi
qtbase_src="$(find "$scratch" -maxdepth 1 -type d -name "qt6-base-$ZP_QT_VERSION*" | head -n 1)"

# Builds and installs one module; ninja's [done/total] lines go to
# the log, every 50th to the console.
build_module() {
  local name="$1" src="$2"
  shift 2
  local start=$SECONDS build="$scratch/build-$name" log="$scratch/logs/$name.log"
  say "$name: configuring and building (log: $log)"
  if ! cmake -S "$src" -B "$build" "${common_options[@]}" "$@" >"$log" 2>&1; then
    tail -n 40 "$log"; exit 1
  fi
  echo "    configured in $(zp_duration $((SECONDS - start)))"
  if ! NINJA_STATUS='[%f/%t] ' nice -n 19 cmake --build "$build" --parallel "$jobs" 2>&1 |
      tee -a "$log" | awk '/^\[[0-9]+\/[0-9]+\]/ { split(substr($1, 2), n, "/"); if (n[1] % 50 == 0 || n[1] == n[2]) print "    " $1; fflush() }'
  then
    tail -n 40 "$log"; exit 1
  fi
  cmake --install "$build" >>"$log" 2>&1 || { tail -n 40 "$log"; exit 1; }
  echo "    $name took $(zp_duration $((SECONDS - start)))"
}

build_module qtbase "$qtbase_src" "${qtbase_options[@]}"
# The other modules build against the new qtbase through its toolchain file,
# which chains the MinGW one and finds the host tools.
qt_toolchain=(-DCMAKE_TOOLCHAIN_FILE="$ZP_QT_PREFIX/lib/cmake/Qt6/qt.toolchain.cmake")
build_module qtserialport "$scratch/qtserialport-everywhere-src-$ZP_QT_VERSION" "${qt_toolchain[@]}"
build_module qtsvg "$scratch/qtsvg-everywhere-src-$ZP_QT_VERSION" "${qt_toolchain[@]}"

say "marking the cache complete"
echo "$key" >"$stamp"
rm -rf "$scratch"
echo "Qt for Windows: built in $(zp_duration "$SECONDS"), $(du -sh "$ZP_QT_PREFIX" | cut -f1) in $ZP_QT_PREFIX"
