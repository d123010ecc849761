#!/bin/bash
# The viewer launcher on a real X server (Xvfb), driven by xdotool: started without a file in a
# folder holding the demo, its window lists the demo; Exit ends the program with status 2; picking
# the demo and Play plays it (30 frames) and ends with 0; Escape in the scene brings the launcher
# back; SIGTERM ends the player under a message box; in a folder without user files the
# open-file dialog comes alone and its cancel ends the program. Skipped (77) without Xvfb or xdotool.
# Arguments: the player, the demo package.
set -u
player=$1
demo=$2
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77
work=$(mktemp -d)
trap 'kill $xpid 2>/dev/null; wait $xpid 2>/dev/null; rm -rf "$work"' EXIT
cp "$demo" "$work/demo.tvx"
# A display of its own: several sessions may start at once on one machine (parallel runs of the
# suite), so the number comes from the process id and a taken one is skipped.
xpid=""
for try in $(seq 20); do
    n=$(( ($$ + try * 37) % 900 + 100 ))
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xpid=$!
    # A loaded machine can take many seconds to open the display.
    for _ in $(seq 600); do
        [ -S "/tmp/.X11-unix/X$n" ] && break
        kill -0 $xpid 2>/dev/null || break
        sleep 0.1
    done
    kill -0 $xpid 2>/dev/null && [ -S "/tmp/.X11-unix/X$n" ] && break
    kill $xpid 2>/dev/null
    xpid=""
done
if [ -z "$xpid" ]; then
    echo "Xvfb did not start"
    exit 1
fi
export DISPLAY=":$n"
unset SDL_VIDEODRIVER
# The X client libraries the GL driver loads are unloaded before the leak scan, so their caches
# show as leaks in an unknown module that no suppression can name (as in the window mode of
# run_player.sh).
export ASAN_OPTIONS=detect_leaks=0
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config"
# The user agreed to the demo's code (its scene script) before.
bash "$(dirname "$0")/trust_package.sh" "$work/demo.tvx"

# Runs the player, waits for the launcher, then clicks each "x,y" (window pixels) in turn.
run() {
    local expected=$1
    shift
    (cd "$work" && exec "$player" --frames 30) &
    local pid=$! window=""
    # Up to a minute: a loaded machine starts the sanitized player slowly.
    for _ in $(seq 300); do
        window=$(xdotool search --name "^Vantrel Viewer$" 2>/dev/null | head -n1)
        [ -n "$window" ] && break
        sleep 0.2
    done
    if [ -z "$window" ]; then
        echo "no launcher window"
        kill $pid
        return 1
    fi
    # The clicks wait for the launcher's first drawn frames (llvmpipe makes its programs on first
    # use, which takes seconds on a loaded machine; until then the window is black).
    for _ in $(seq 60); do
        command -v import >/dev/null || { sleep 1; break; }
        import -window "$window" "$work/shot.png" 2>/dev/null &&
            [ "$(convert "$work/shot.png" -format '%[fx:mean>0.01]' info: 2>/dev/null)" = 1 ] && break
        sleep 0.5
    done
    sleep 0.5
    for point in "$@"; do
        xdotool mousemove --window "$window" ${point%,*} ${point#*,}
        sleep 0.3
        xdotool click 1
        sleep 1
    done
    local status=0
    for _ in $(seq 300); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
    if kill -0 $pid 2>/dev/null; then
        echo "the player did not end"
        kill $pid
        return 1
    fi
    wait $pid
    status=$?
    if [ $status -ne "$expected" ]; then
        echo "exit status $status, expected $expected"
        return 1
    fi
}

# The window named by the pattern, waited for up to a minute; empty when none came.
find_window() {
    local found=""
    for _ in $(seq 300); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
        [ -n "$found" ] && break
        sleep 0.2
    done
    echo "$found"
}

# Escape in a scene played from the launcher goes back to the launcher; its Exit then ends the
# program (status 2).
escape_returns() {
    (cd "$work" && exec "$player") &
    local pid=$! launcher scene
    launcher=$(find_window "^Vantrel Viewer$")
    [ -n "$launcher" ] || { echo "no launcher window"; kill $pid; return 1; }
    sleep 2
    for point in "60,36" "517,38"; do
        xdotool mousemove --window "$launcher" ${point%,*} ${point#*,} && sleep 0.3 && xdotool click 1
        sleep 1
    done
    scene=$(find_window "^Currently Playing")
    [ -n "$scene" ] || { echo "the demo did not open"; kill $pid; return 1; }
    for _ in $(seq 600); do grep -q -F "Doing first flip" "$XDG_STATE_HOME/vantrel/Debug.out" 2>/dev/null && break; sleep 0.1; done
    sleep 1
    for _ in 1 2 3 4 5; do
        xdotool windowfocus "$scene" 2>/dev/null
        xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
        launcher=$(xdotool search --onlyvisible --name "^Vantrel Viewer$" 2>/dev/null | head -n1)
        [ -n "$launcher" ] && break
        sleep 1
    done
    launcher=$(find_window "^Vantrel Viewer$")
    if [ -z "$launcher" ] || ! kill -0 $pid 2>/dev/null; then
        echo "Escape did not bring the launcher back"
        kill $pid 2>/dev/null
        return 1
    fi
    sleep 2
    xdotool mousemove --window "$launcher" 517 370 && sleep 0.3 && xdotool click 1
    for _ in $(seq 300); do kill -0 $pid 2>/dev/null || break; sleep 0.2; done
    kill -0 $pid 2>/dev/null && { echo "Exit did not end the player"; kill $pid; return 1; }
    wait $pid
    local status=$?
    [ $status -eq 2 ] || { echo "exit status $status after Exit, expected 2"; return 1; }
}

# SIGTERM ends the player while a message box waits for a button (here the box about a scene
# file given in place of a user file).
term_ends_box() {
    : >"$work/Hall.scn"
    (cd "$work" && exec "$player" Hall.scn) &
    local pid=$! box=""
    # The desktop's box runs in a child process of the player (its title is a UTF-8 property
    # that xdotool does not match): the box is up once that child is.
    for _ in $(seq 300); do
        box=$(pgrep -P $pid | head -n1)
        [ -n "$box" ] && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.2
    done
    [ -n "$box" ] || { echo "no message box"; kill $pid; return 1; }
    sleep 1
    kill -TERM $pid
    for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    kill -0 $pid 2>/dev/null && { echo "SIGTERM did not end the player under its message box"; kill -KILL $pid $box; return 1; }
    for _ in $(seq 50); do kill -0 $box 2>/dev/null || break; sleep 0.1; done
    kill -0 $box 2>/dev/null && { echo "the box outlived the player"; kill $box; return 1; }
    wait $pid
    local status=$?
    [ $status -ne 0 ] || { echo "exit status 0 after SIGTERM"; return 1; }
}

# In a folder without user files the open-file dialog comes alone; Escape cancels it, which ends
# the program (status 2).
open_dialog() {
    mkdir -p "$work/empty"
    (cd "$work/empty" && exec "$player") &
    local pid=$! dialog
    dialog=$(find_window "^Talvenor Interactive$")
    [ -n "$dialog" ] || { echo "no open-file dialog"; kill $pid; return 1; }
    sleep 2
    for _ in 1 2 3 4 5; do
        xdotool windowfocus "$dialog" 2>/dev/null
        xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
        sleep 1
        kill -0 $pid 2>/dev/null || break
    done
    kill -0 $pid 2>/dev/null && { echo "Escape did not end the open-file dialog"; kill $pid; return 1; }
    wait $pid
    local status=$?
    [ $status -eq 2 ] || { echo "exit status $status after the dialog's cancel, expected 2"; return 1; }
    grep -q -F "No user file chosen" "$XDG_STATE_HOME/vantrel/Debug.out" || { echo "no log line"; return 1; }
}

# The launcher at 600 x 400: the command column's buttons, the list's first line.
run 2 "517,370" || exit 1 # "<  Exit"
run 0 "60,36" "517,38" || exit 1 # the demo, then "Play  >"
escape_returns || exit 1
term_ends_box || exit 1
open_dialog || exit 1
echo "launcher under Xvfb: ok"
