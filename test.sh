#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest.
# Windows are drawn offscreen, so no display is needed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$here/build"
cd "$here/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel 2 "$@"
