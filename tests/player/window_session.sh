#!/usr/bin/env bash
# Inside xvfb-run: plays the demo in a window, sends F2, a click and Escape with xdotool, and
# probes a capture of the window made with ImageMagick's import. window_session.sh PLAYER WORK
set -uo pipefail
player=$1 work=$2
log="$XDG_STATE_HOME/vantrel/Debug.out"
# What the player is doing when it does not answer: its log and every thread's stack.
stuck() {
  echo "$1"
  echo "focus: $(xdotool getwindowfocus 2>&1)  window: ${window:-none}"
  [ -f "$log" ] && tail -n 20 "$log"
  command -v gdb >/dev/null && gdb -p $pid -batch -ex "thread apply all bt 12" 2>/dev/null | grep -E "^#|^Thread" | head -n 150
  kill $pid
  exit 1
}
# -nosound: no box about a missing sound card waits for a click.
"$player" -nosound -size,0,0,640,480 "$work/demo.tvx" &
pid=$!
window=$(timeout 60 xdotool search --sync --onlyvisible --name "Vantrel" | head -n1)
[ -n "$window" ] || stuck "no window"
# Input is sent once the player runs its frames (on a fresh machine the start can take seconds).
for _ in $(seq 600); do grep -q -F "Doing first flip" "$log" 2>/dev/null && break; sleep 0.1; done
grep -q -F "Doing first flip" "$log" 2>/dev/null || stuck "no first frame"
# No window manager runs under xvfb: the focus is given directly (the input devices read the
# keyboard only while the window has it).
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
# The player reads the keyboard's state once a frame, as a user's press is seen: each key is held
# for several frames (a bare "key" holds it a few milliseconds, less than one loaded frame).
# Sent as the keyboard sends it (XTEST, to the focused window), or with --window straight to the
# player's window.
press() {
  xdotool keydown ${2:+--window "$window"} "$1" 2>/dev/null
  sleep 0.3
  xdotool keyup ${2:+--window "$window"} "$1" 2>/dev/null
}
press F2
xdotool mousemove --window "$window" 320 240 click 1
sleep 1
# The demo's view clears to its dark blue (34, 40, 58) around the lit, textured scene. Until the
# first frames are presented (llvmpipe makes its programs on first use, which takes seconds on a
# loaded machine) the window is black or shows the loading bar: the capture is repeated for up to
# 30 s, until the corner shows the background.
for _ in $(seq 60); do
  import -window "$window" "$work/shot.png" || stuck "no capture"
  corner=$(convert "$work/shot.png" -format '%[fx:int(255*p{4,4}.r)],%[fx:int(255*p{4,4}.g)],%[fx:int(255*p{4,4}.b)]' info:)
  [ "$corner" = "34,40,58" ] && break
  kill -0 $pid 2>/dev/null || break
  sleep 0.5
done
sleep 1
import -window "$window" "$work/shot.png" || stuck "no capture"
colours=$(convert "$work/shot.png" -format '%k' info:)
echo "corner pixel: $corner, colours: $colours"
for attempt in 1 2 3 4 5; do
  kill -0 $pid 2>/dev/null || break
  xdotool windowfocus "$window" 2>/dev/null
  press Escape $([ $((attempt % 2)) -eq 0 ] && echo direct)
  for _ in $(seq 30); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
done
kill -0 $pid 2>/dev/null && stuck "Escape did not end the player"
wait $pid; status=$?
[ $status -eq 0 ] || { echo "exit status $status"; exit 1; }
[ "$corner" = "34,40,58" ] || { echo "the corner is not the view's background"; exit 1; }
# The floor's checks, the lit objects and the title give a picture of many colours.
[ "$colours" -gt 500 ] || { echo "only $colours colours: the scene was not drawn"; exit 1; }
exit 0
