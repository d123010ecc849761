#!/usr/bin/env bash
# Two player processes on loopback: net_session.sh PLAYER DEMO
#   The host plays the demo and hosts from the web connect window (the --host test hook presses
#   its Host); the joiner starts with -joinhost,127.0.0.1,Ann, receives the host's package in
#   chunks, plays it for 30 frames and ends with 0; the package it played equals the host's byte
#   for byte; the host ends with 0 on the desktop's quit (SIGTERM).
set -uo pipefail
player=$(realpath "$1") demo=$(realpath "$2")
work=$(mktemp -d)
host_pid="" join_pid=""
cleanup() {
  [ -n "$join_pid" ] && kill "$join_pid" 2>/dev/null
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for who in host joiner; do
    echo "--- $who"
    tail -n 25 "$work/$who/state/vantrel/Debug.out" 2>/dev/null
  done
  exit 1
}

# A free UDP port on loopback for the session (ENet binds it).
port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
export VANTREL_NET_PORT=$port

# Each player in a folder of its own, with its own log, settings and temporary folder.
start() {
  local who=$1
  shift
  mkdir -p "$work/$who/tmp"
  (cd "$work/$who" && XDG_STATE_HOME="$work/$who/state" XDG_CONFIG_HOME="$work/$who/config" \
    XDG_RUNTIME_DIR="$work/$who" TMPDIR="$work/$who/tmp" exec "$player" "$@") &
}
wait_for() { # who, pid, text, seconds
  local log="$work/$1/state/vantrel/Debug.out"
  for _ in $(seq $(($4 * 5))); do
    grep -q -F -- "$3" "$log" 2>/dev/null && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

mkdir -p "$work/host"
cp "$demo" "$work/host/demo.tvx"
start host demo.tvx --host Host
host_pid=$!
wait_for host "$host_pid" "Web connect: Hosting Web connection." 60 || fail "the host did not host"
wait_for host "$host_pid" "Doing first flip" 120 || fail "the host's scene did not start"

start joiner -joinhost,127.0.0.1,Ann --frames 30
join_pid=$!
for _ in $(seq 900); do kill -0 "$join_pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$join_pid" 2>/dev/null && fail "the joiner did not end"
wait "$join_pid"
status=$?
join_pid=""
[ $status -eq 0 ] || fail "joiner: exit status $status"

joinlog="$work/joiner/state/vantrel/Debug.out"
received=$(sed -n 's/^Loading \.TVX file: (\(.*\.pkd\)) .*/\1/p' "$joinlog" | head -n1)
[ -n "$received" ] || fail "the joiner played no package from the host"
grep -q -F "Frame limit of 30 reached" "$joinlog" || fail "the joiner did not play the host's scene"
# The copy lived in the joiner's private run folder, removed at its exit; its digest is logged.
digest=$(sed -n "s|^Scene received from host ($received): SHA-256 ||p" "$joinlog" | head -n1)
[ "$digest" = "$(sha256sum "$demo" | cut -d' ' -f1)" ] || fail "the received package ($digest) differs from the host's"
[ -e "$received" ] && fail "the received package was left behind"

kill -TERM "$host_pid"
for _ in $(seq 300); do kill -0 "$host_pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$host_pid" 2>/dev/null && fail "the host did not end on the quit"
wait "$host_pid"
status=$?
host_pid=""
[ $status -eq 0 ] || fail "host: exit status $status"
echo "two players on loopback: ok"
exit 0
