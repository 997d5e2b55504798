#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs them. Any sanitizer report ends the test that made it
# with a failure, so the run fails.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh" "$here/build-asan" -DZP_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
cd "$here/build-asan"
# Leak checking is off: Qt's plugin loader and fontconfig keep caches for the
# life of the process, which LeakSanitizer reports as leaks in every test.
export ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The accessibility walk is left out here: it starts the real program on X,
# where the system's libxkbcommon-x11 reads past a string in strndup at start-up
# (heap-buffer-overflow under strict_string_checks, inside QXcbConnection, before
# any of our code runs). It runs in the ordinary test run.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel 2 -E '^widget_accessibility_walk$' "$@"
