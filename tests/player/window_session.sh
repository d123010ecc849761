#!/usr/bin/env bash
# Inside xvfb-run: plays the demo in a window, sends F2, a click and Escape with xdotool, and
# probes a capture of the window made with ImageMagick's import. window_session.sh PLAYER WORK
set -uo pipefail
player=$1 work=$2
# -nosound: no box about a missing sound card waits for a click.
"$player" -nosound -size,0,0,640,480 "$work/demo.tvx" &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name "Vantrel" | head -n1)
[ -n "$window" ] || { kill $pid; echo "no window"; exit 1; }
sleep 1
# No window manager runs under xvfb: the focus is given directly (the input devices read the
# keyboard only while the window has it).
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
xdotool key --window "$window" F2
xdotool mousemove --window "$window" 320 240 click 1
sleep 1
import -window "$window" "$work/shot.png" || { kill $pid; echo "no capture"; exit 1; }
# The demo draws nothing yet: the centre is black.
centre=$(convert "$work/shot.png" -format '%[fx:int(255*p{320,240}.r)],%[fx:int(255*p{320,240}.g)],%[fx:int(255*p{320,240}.b)]' info:)
echo "centre pixel: $centre"
for attempt in 1 2 3; do
  kill -0 $pid 2>/dev/null || break
  xdotool windowfocus "$window" 2>/dev/null
  xdotool key --window "$window" Escape
  for _ in $(seq 30); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
done
if kill -0 $pid 2>/dev/null; then kill $pid; echo "Escape did not end the player"; exit 1; fi
wait $pid; status=$?
[ $status -eq 0 ] || { echo "exit status $status"; exit 1; }
[ "$centre" = "0,0,0" ] || { echo "centre not black"; exit 1; }
exit 0
