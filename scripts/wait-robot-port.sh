#!/usr/bin/env bash
# wait-robot-port.sh LOG
# Prints the port of a virtual-robot whose output goes to LOG, once it has
# printed it ("port: /dev/pts/N" is its first line); fails after five seconds
# with the robot's output.
set -euo pipefail
log="$1"
for _ in $(seq 1 50); do
  port="$(sed -n 's/^port: //p' "$log" 2>/dev/null | head -n 1)"
  if [ -n "$port" ]; then
    echo "$port"
    exit 0
  fi
  sleep 0.1
done
echo "the virtual robot printed no port; its output:" >&2
cat "$log" >&2
exit 1
