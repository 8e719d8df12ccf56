# SPDX-License-Identifier: GPL-3.0-or-later
# What the end-to-end tests share; sourced after `set -euo pipefail`.
# - `work`: a folder of the test's own, removed at exit;
# - the test's background processes still running at exit are stopped
#   (with `stop_signal`, TERM unless the test sets another);
# - `fail MESSAGE`: says why and what `on_failure` shows, if the test
#   defines it, then exits 1;
# - `pty_pair NAME`, `start_broker [LINE...]`, `await_port PID NAME`,
#   `await_line FILE PATTERN SECONDS`.

work=$(mktemp -d)
stop_signal=TERM

cleanup() {
  # Only jobs not yet waited for: a pid waited for may belong to another process by now.
  local running
  running=$(jobs -p)
  [ -z "$running" ] || kill -"$stop_signal" $running 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  if declare -F on_failure >/dev/null; then on_failure || true; fi
  exit 1
}

# pty_pair NAME: a socat pair of pseudo-terminals, $work/NAME.port for the
# program and $work/NAME.sim for the simulator.
pty_pair() {
  socat pty,raw,echo=0,link="$work/$1.port" pty,raw,echo=0,link="$work/$1.sim" &
  for _ in $(seq 50); do [ -e "$work/$1.port" ] && [ -e "$work/$1.sim" ] && return 0; sleep 0.1; done
  fail "socat made no pseudo-terminals for $1"
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# start_broker [LINE...]: a Mosquitto of the test's own on 127.0.0.1, with
# the given configuration lines (anonymous clients when none are given).
# Sets broker_port (kept when it is started again) and broker_pid.
start_broker() {
  local mosquitto
  mosquitto=$(command -v mosquitto || echo /usr/sbin/mosquitto)
  [ -x "$mosquitto" ] || fail "mosquitto is not installed (scripts/setup.sh installs it)"
  : "${broker_port:=$(free_port)}"
  {
    printf 'listener %s 127.0.0.1\npersistence false\nuser %s\n' "$broker_port" "$(id -un)"
    if (($#)); then printf '%s\n' "$@"; else echo "allow_anonymous true"; fi
  } > "$work/mosquitto.conf"
  "$mosquitto" -c "$work/mosquitto.conf" >> "$work/broker.log" 2>&1 &
  broker_pid=$!
  for _ in $(seq 50); do
    python3 -c 'import socket, sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1)' \
      "$broker_port" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "the broker did not start: $(cat "$work/broker.log")"
}

# await_port PID NAME: waits until process PID holds $work/NAME.port open
# (frames sent before would reach it as one delivery).
await_port() {
  local port
  port=$(readlink -f "$work/$2.port")
  for _ in $(seq 100); do
    ls -l /proc/"$1"/fd 2>/dev/null | grep -q -- "$port" && return 0
    sleep 0.1
  done
  fail "process $1 did not open $port"
}

# await_line FILE PATTERN SECONDS: waits until an extended regular
# expression matches a line of FILE.
await_line() {
  for _ in $(seq $(($3 * 10))); do grep -qE "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  fail "$1 did not say: $2"
}
