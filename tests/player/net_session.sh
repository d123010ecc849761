#!/usr/bin/env bash
# Two player processes on loopback: net_session.sh MODE PLAYER DEMO PACKTOOL
#   The host plays a package and hosts from the web connect window (the --host test hook presses
#   its Host); the joiner starts with -joinhost,127.0.0.1,Ann and receives the host's package in
#   chunks.
#   transfer  the demo: the joiner plays it for 30 frames and ends with 0; the package it played
#             equals the host's byte for byte (its logged SHA-256)
#   killed    the demo with 48 MB more: the joiner is killed mid-transfer; the host's transfer
#             worker gives up once the player is gone, and the host plays on
#   Either way the host ends with 0 on the desktop's quit (SIGTERM), under LeakSanitizer.
set -uo pipefail
mode=$1 player=$(realpath "$2") demo=$(realpath "$3") pack=$(realpath "$4")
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

quit_host() {
  kill -TERM "$host_pid"
  for _ in $(seq 300); do kill -0 "$host_pid" 2>/dev/null || break; sleep 0.2; done
  kill -0 "$host_pid" 2>/dev/null && fail "the host did not end on the quit"
  wait "$host_pid"
  local status=$?
  host_pid=""
  [ $status -eq 0 ] || fail "host: exit status $status"
}

mkdir -p "$work/host"
cp "$demo" "$work/host/demo.tvx"
if [ "$mode" = killed ]; then
  head -c 48M /dev/urandom >"$work/filler.bin"
  "$pack" add "$work/host/demo.tvx" "$work/filler.bin" >/dev/null || fail "the big package"
fi
# Both users agreed to the package's code (its scene script) before.
for who in host joiner; do
  XDG_CONFIG_HOME="$work/$who/config" bash "$(dirname "$0")/trust_package.sh" "$work/host/demo.tvx"
done
start host demo.tvx --host Host
host_pid=$!
wait_for host "$host_pid" "Web connect: Hosting Web connection." 60 || fail "the host did not host"
wait_for host "$host_pid" "Doing first flip" 120 || fail "the host's scene did not start"

start joiner -joinhost,127.0.0.1,Ann --frames 30
join_pid=$!

if [ "$mode" = killed ]; then
  # Killed once a part of the package arrived, well before its end.
  size=0
  for _ in $(seq 600); do
    part=$(ls "$work"/joiner/vantrel-run-*/demo.pkd 2>/dev/null | head -n1)
    [ -n "$part" ] && size=$(stat -c %s "$part" 2>/dev/null || echo 0)
    [ "$size" -gt 1000000 ] && break
    kill -0 "$join_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ "$size" -gt 1000000 ] || fail "no transfer to interrupt"
  [ "$size" -lt 40000000 ] || fail "the transfer ended before the kill"
  kill -KILL "$join_pid"
  wait "$join_pid" 2>/dev/null
  join_pid=""
  # The player times out; the worker notices it is gone and ends.
  wait_for host "$host_pid" "Scene transfer of (demo.tvx) to (Ann) did not complete" 60 ||
    fail "the host's transfer did not end"
  sleep 1
  kill -0 "$host_pid" 2>/dev/null || fail "the host ended with the joiner"
  quit_host
  echo "a joiner killed mid-transfer: ok"
  exit 0
fi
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

quit_host
echo "two players on loopback: ok"
exit 0
