#!/usr/bin/env bash
# Cross-builds zeropoint for 64-bit Windows against the Qt that windows-qt.sh
# builds (or finds in its cache) and packs it into build-windows/ (or the
# folder given as $1):
#   dist/                          the programs with every DLL they load, ready to run
#   zeropoint-<version>-win64.zip  that folder as a zip
#   zeropoint-<version>-setup.exe  an installer made with NSIS
# The CMake build tree, tests included, is build-windows/build.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/windows-env.sh"
out="${1:-$here/build-windows}"
build="$out/build"
dist="$out/dist"

zp_install_packages g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 cmake ninja-build
"$here/scripts/windows-qt.sh"

start=$SECONDS
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Qt's toolchain file finds the host tools and chains the MinGW one.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$ZP_QT_PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" >/dev/null
nice -n 10 cmake --build "$build" --parallel 2
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"

# The folder a user gets: programs, Qt, the plugins Qt loads at run time and
# the compiler's runtime.
rm -rf "$dist"
mkdir -p "$dist"
cp "$build/zeropoint.exe" "$build/zeropoint-cli.exe" "$dist/"
for module in Core Gui Widgets SerialPort Svg SvgWidgets; do
  cp "$ZP_QT_PREFIX/bin/Qt6$module.dll" "$dist/"
done
for plugin in platforms/qwindows styles/qwindowsvistastyle imageformats/qsvg imageformats/qico iconengines/qsvgicon; do
  mkdir -p "$dist/$(dirname "$plugin")"
  cp "$ZP_QT_PREFIX/plugins/$plugin.dll" "$dist/$plugin.dll"
done
for runtime in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  found="$($ZP_MINGW_CXX -print-file-name="$runtime")"
  [ -f "$found" ] || found="/usr/x86_64-w64-mingw32/lib/$runtime"
  cp "$found" "$dist/"
done
# Language templates, when the project has any.
find "$here/dist/languages" -maxdepth 1 -name '*.ini' -exec cp {} "$dist/" \; 2>/dev/null || true
x86_64-w64-mingw32-strip --strip-unneeded "$dist"/*.exe

# Every Qt or MinGW library a program or plugin loads must be in the folder;
# everything else it loads comes with Windows.
missing=""
while IFS= read -r binary; do
  while IFS= read -r dll; do
    if [[ "$dll" =~ ^(Qt6|lib) ]] && [ ! -f "$dist/$dll" ]; then
      missing+=" ${binary#"$dist"/}:$dll"
    fi
  done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$dist" -name '*.exe' -o -name '*.dll')
if [ -n "$missing" ]; then
  echo "libraries missing from $dist:$missing" >&2
  exit 1
fi

"$here/scripts/windows-package.sh" "$out" "$version"

echo "Windows build: $(zp_duration $((SECONDS - start))), $(du -sh "$dist" | cut -f1) in $dist"
