#!/usr/bin/env bash
# set-port-setting.sh FILE PORT
# Sets "COM Port A" in section [RS-232] of the tool's settings file, keeping
# every other line; creates the file or the section when missing.
set -euo pipefail
file="$1"
port="$2"
[ -f "$file" ] || : > "$file"
tmp="$(mktemp "${file}.XXXXXX")"
awk -v port="$port" '
  function flush_key() { if (in_sec && !done) { print "COM Port A=" port; done = 1 } }
  /^[ \t]*\[/ {
    flush_key()
    name = $0; gsub(/^[ \t]*\[|\][ \t\r]*$/, "", name)
    in_sec = (tolower(name) == "rs-232"); if (in_sec) seen = 1
    print; next
  }
  in_sec && tolower($0) ~ /^[ \t]*com port a[ \t]*=/ { cr = ($0 ~ /\r$/) ? "\r" : ""; if (!done) { print "COM Port A=" port cr; done = 1 }; next }
  { print }
  END {
    flush_key()
    if (!seen) { print "[RS-232]"; print "COM Port A=" port }
  }
' "$file" > "$tmp"
mv "$tmp" "$file"
