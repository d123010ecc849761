#!/usr/bin/env bash
# End-to-end runs of vantrelviewer: run_player.sh MODE PLAYER DEMO SOURCE_DIR
#   demo      60 frames of the demo package: exit 0 and the start-up lines of Debug.out in order
#   missing   a user file that does not exist: exit 1
#   appended  a copy of the player with the demo appended, under another base name: it plays the
#             package from the run's private folder and leaves nothing beside the executable;
#             a damaged length is refused without reading past the file
#   window    under xvfb-run: F2, a click and Escape sent with xdotool, the window captured with
#             ImageMagick's import and probed (skipped, 77, without xvfb-run or xdotool)
set -uo pipefail
mode=$1 player=$2 demo=$3 source=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work"
log="$work/state/vantrel/Debug.out"
fail() { echo "FAIL: $*"; [ -f "$log" ] && tail -n 30 "$log"; exit 1; }

# The lines given, in this order, somewhere in the log.
in_order() {
  local at=0 line n
  for line in "$@"; do
    n=$(tail -n +$((at + 1)) "$log" | grep -n -F -m1 -- "$line" | cut -d: -f1)
    [ -n "$n" ] || fail "log lacks (or has out of order) \"$line\""
    at=$((at + n))
  done
}

case $mode in
demo)
  cp "$demo" "$work/demo.tvx"
  "$player" "$work/demo.tvx" --frames 60; status=$?
  [ $status -eq 0 ] || fail "exit status $status"
  in_order "Arguments: (" "Program: Viewer" "Build Number:" "Creating: Game Variables Class" \
    "Creating: Lisp Evaluator" "Creating: Evaluator Class" "Creating: Internet Class" \
    "CPlenwickApp: OpenFiles" "Checking Version" "CPlenwickApp: Direct3DCreateX" \
    "CPlenwickApp: GetAdapterDisplayMode" "CPlenwickApp: GetDeviceCaps" "Loading .TVX file: (" \
    "Creating: Image Manager Class" "Creating: Scene Manager Class" "Creating: Controls Class" \
    "Creating: Sound Class" "Func Start: InitializeDXEnvironment" "Clearing Back and Z bufferes" \
    "Doing first flip" "Frame limit of 60 reached" "CPlenwickApp: Ending"
  [ -f "$work/demo.cfg" ] || fail "the scene's settings file was not written"
  # The player window makes the registry of image operations before its scene manager.
  grep -q -F "before the image maker's registry" "$log" && fail "the scene's image library has no operations"
  ;;
missing)
  "$player" "$work/none.tvx" --frames 5; status=$?
  [ $status -eq 1 ] || fail "exit status $status for a missing file"
  in_order "Can't find user file ($work/none.tvx), viewer will exit."
  ;;
appended)
  mkdir -p "$work/pub"
  python3 "$source/tests/player/append_package.py" "$player" "$demo" "$work/pub/MyShow" || fail "append"
  (cd "$work/pub" && ./MyShow --frames 10); status=$?
  [ $status -eq 0 ] || fail "published copy: exit status $status"
  grep -q -E "^Loading \.TVX file: \($work/vantrel-run-[A-Za-z0-9]+/MyShow\.pkd\) \(Vantrel demo scene\)$" "$log" \
    || fail "the appended package was not played from the private folder"
  in_order "Loading .TVX file: (" "CPlenwickApp: Ending"
  [ -e "$work/pub/MyShow.pkd" ] && fail "the package was extracted beside the executable"
  ls -d "$work"/vantrel-run-* >/dev/null 2>&1 && fail "the private folder was left behind"
  python3 "$source/tests/player/append_package.py" "$player" "$demo" "$work/pub/Damaged" damaged || fail "append"
  (cd "$work/pub" && ./Damaged --frames 5); status=$?
  [ $status -eq 2 ] || fail "damaged copy: exit status $status (the usage box gives 2)"
  in_order "is damaged: "
  ;;
window)
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v import >/dev/null || exit 77
  cp "$demo" "$work/demo.tvx"
  unset SDL_VIDEODRIVER
  # The X client libraries the GL driver loads are unloaded before the leak scan, so their caches
  # show as leaks in an unknown module that no suppression can name; the headless modes scan.
  export ASAN_OPTIONS=detect_leaks=0
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$source/tests/player/window_session.sh" "$player" "$work" \
    || fail "window session"
  ;;
*) echo "unknown mode $mode"; exit 2 ;;
esac
exit 0
