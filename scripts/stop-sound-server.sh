#!/usr/bin/env bash
# Stops the server that start-sound-server.sh started; does nothing when none runs.
set -euo pipefail

DIR="${LEXIVO_PULSE_DIR:-/tmp/lexivo-pulse}"
PIDFILE="$DIR/runtime/pulse/pid"

if [ -f "$PIDFILE" ]; then
  pid="$(cat "$PIDFILE")"
  # Only a pulseaudio process may be signalled: the pid may have been reused.
  if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "pulseaudio" ]; then
    kill "$pid"
    for _ in $(seq 1 50); do
      [ -d "/proc/$pid" ] || break
      sleep 0.1
    done
  fi
  rm -f "$PIDFILE"
fi
rm -f "$DIR/native" "$DIR/env"
