#!/usr/bin/env bash
# Packs a Windows build's dist/ folder (made by windows-build.sh) for users:
#   windows-package.sh OUT VERSION
# writes OUT/zeropoint-VERSION-win64.zip (the folder as it is) and
# OUT/zeropoint-VERSION-setup.exe (an installer made with NSIS from
# dist/windows/zeropoint.nsi).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/scripts/windows-env.sh"
out="$1"
version="$2"
dist="$out/dist"
zp_install_packages nsis zip

name="zeropoint-$version"
rm -f "$out/$name-win64.zip"
(cd "$out" && ln -sfn dist "$name" && zip -qr "$name-win64.zip" "$name" && rm "$name")

files="$out/installer-files.nsh"
(cd "$dist" && find . -type f | sort | while IFS= read -r f; do
  folder="$(dirname "${f#./}")"
  printf '${Entry} "%s" "%s"\n' "${folder//\//\\}" "$(basename "$f")"
done) >"$files"
makensis -V2 -DVERSION="$version" -DDIST="$dist" -DFILES="$files" \
  -DOUTFILE="$out/$name-setup.exe" "$here/dist/windows/zeropoint.nsi" >/dev/null
ls -l "$out/$name-win64.zip" "$out/$name-setup.exe" | awk '{print $5, $9}'
