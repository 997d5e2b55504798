#!/usr/bin/env bash
# Compiles the Windows branches (*_win.cpp) with the MinGW-w64 cross compiler,
# syntax only, against this machine's Qt headers, so a slip that only the
# Windows build would see fails here too.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if ! command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1; then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq g++-mingw-w64-x86-64 >/dev/null
fi
qt="$(dirname "$(find /usr/include -maxdepth 3 -type d -name QtCore -path '*qt6*' | head -n 1)")"
flags=(-std=c++17 -fsyntax-only -Wno-attributes -DUNICODE -D_UNICODE -I"$here" -I"$qt")
for module in QtCore QtSerialPort QtGui QtWidgets; do flags+=(-I"$qt/$module"); done
status=0
while IFS= read -r file; do
  if x86_64-w64-mingw32-g++ "${flags[@]}" "$file"; then
    echo "windows syntax ok: ${file#"$here"/}"
  else
    status=1
  fi
done < <(find "$here" -name '*_win.cpp' -not -path '*/build*' | sort)
exit $status
