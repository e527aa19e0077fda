#!/usr/bin/env bash
# Starts the PulseAudio server that the tests record from and play into.
#
# The server is private to Lexivo: it listens on its own socket, so it never
# touches a desktop sound server and works as root without a session D-Bus or
# X. It holds a null sink "lexivo_sink" (the default sink) and a virtual
# microphone "lexivo_mic" remapped from the sink's monitor (the default
# source): whatever is played into the sink, for example with paplay, is what a
# program records from the default input.
#
# Running it again reuses a server it started before and restores the sink,
# the microphone and the defaults if something removed them.
#
# Use:
#   eval "$(scripts/start-sound-server.sh)"
# or
#   scripts/start-sound-server.sh >/dev/null && . /tmp/lexivo-pulse/env
# Both export PULSE_SERVER=unix:/tmp/lexivo-pulse/native for every client
# (paplay, pactl, Qt Multimedia, GStreamer). LEXIVO_PULSE_DIR moves the folder.
#
# With --check it also proves the server ready: a tone played into the sink
# must come back from the microphone, or it exits 1. The test suite runs this
# once, before every test that needs sound.
set -euo pipefail

DIR="${LEXIVO_PULSE_DIR:-/tmp/lexivo-pulse}"
SOCKET="$DIR/native"
SERVER="unix:$SOCKET"
SINK=lexivo_sink
SOURCE=lexivo_mic

for tool in pulseaudio pactl; do
  if ! command -v "$tool" >/dev/null; then
    echo "start-sound-server: $tool is missing (apt install pulseaudio pulseaudio-utils)" >&2
    exit 1
  fi
done

mkdir -p "$DIR"
chmod 700 "$DIR"

# The daemon keeps its pid file, state and log inside DIR, never in HOME.
export XDG_RUNTIME_DIR="$DIR/runtime"
export PULSE_RUNTIME_PATH="$DIR/runtime/pulse"
export PULSE_STATE_PATH="$DIR/state"
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
chmod 700 "$XDG_RUNTIME_DIR" "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"

# Two test commands starting at once must not start two daemons.
exec 9>"$DIR/lock"
if ! flock -w 30 9; then
  echo "start-sound-server: another start holds $DIR/lock" >&2
  exit 1
fi

ctl() { pactl --server="$SERVER" "$@"; }

server_answers() { ctl info >/dev/null 2>&1; }

has_object() { # kind name
  ctl list short "$1" 2>/dev/null | awk '{print $2}' | grep -qx "$2"
}

# A daemon that no longer answers is ended; its pid file would make the new
# one believe it still runs (a killed daemon may linger as a zombie).
clear_stale_daemon() {
  local pidfile="$PULSE_RUNTIME_PATH/pid" pid state
  if [ -f "$pidfile" ]; then
    pid="$(cat "$pidfile")"
    state="$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null || true)"
    if [ -n "$state" ] && [ "$state" != Z ] &&
      [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = pulseaudio ]; then
      kill "$pid" 2>/dev/null || true
    fi
    rm -f "$pidfile"
  fi
  rm -f "$SOCKET"
}

start_daemon() {
  clear_stale_daemon
  cat >"$DIR/lexivo.pa" <<EOF
load-module module-native-protocol-unix socket=$SOCKET auth-anonymous=1 auth-cookie-enabled=0
EOF
  pulseaudio --daemonize=yes -n -F "$DIR/lexivo.pa" \
    --exit-idle-time=-1 --realtime=no --high-priority=no --disable-shm=yes \
    --use-pid-file=yes --log-target="newfile:$DIR/pulse.log" 2>>"$DIR/start.log" 9>&- || true
  for _ in $(seq 1 50); do
    if server_answers; then
      return 0
    fi
    sleep 0.1
  done
  echo "start-sound-server: the server did not answer on $SERVER; see $DIR/pulse.log" >&2
  exit 1
}

if ! server_answers; then
  start_daemon
fi

if ! has_object sinks "$SINK"; then
  ctl load-module module-null-sink sink_name="$SINK" \
    sink_properties=device.description=Lexivo_Sink >/dev/null
fi
if ! has_object sources "$SOURCE"; then
  ctl load-module module-remap-source source_name="$SOURCE" master="$SINK.monitor" \
    source_properties=device.description=Lexivo_Microphone >/dev/null
fi
ctl set-default-sink "$SINK"
ctl set-default-source "$SOURCE"

cat >"$DIR/env" <<EOF
export PULSE_SERVER=$SERVER
EOF
cat "$DIR/env"

heard_peak() { # raw file
  sox -t raw -r 48000 -e signed -b 16 -c 1 "$1" -n stat 2>&1 |
    awk '/^Maximum amplitude/ {print $3}'
}

if [ "${1:-}" = --check ]; then
  tone="$DIR/check-tone.wav"
  heard="$DIR/check-heard.raw"
  sox -n -r 48000 -c 1 -b 16 "$tone" synth 0.5 sine 440 vol 0.5
  parec --server="$SERVER" --device="$SOURCE" --raw --format=s16le --rate=48000 \
    --channels=1 >"$heard" &
  recorder=$!
  # A fresh server may take a moment to route the first stream: the tone is
  # played until the microphone hears it, for at most ten seconds.
  peak=0
  for _ in $(seq 1 20); do
    paplay --server="$SERVER" --device="$SINK" "$tone"
    peak="$(heard_peak "$heard")"
    if awk -v peak="${peak:-0}" 'BEGIN { exit !(peak > 0.1) }'; then
      break
    fi
  done
  kill "$recorder" 2>/dev/null || true
  wait "$recorder" 2>/dev/null || true
  rm -f "$tone" "$heard"
  if ! awk -v peak="${peak:-0}" 'BEGIN { exit !(peak > 0.1) }'; then
    echo "start-sound-server: a tone played into $SINK did not reach $SOURCE" >&2
    exit 1
  fi
  echo "start-sound-server: $SOURCE hears $SINK (peak $peak)" >&2
fi
