#!/usr/bin/env bash
# End-to-end runs of vantrelviewer: run_player.sh MODE PLAYER DEMO SOURCE_DIR
#   demo      60 frames of the demo package: exit 0 and the start-up lines of Debug.out in order,
#             the sound and input devices under their headers
#   missing   a user file that does not exist: exit 1
#   appended  a copy of the player with the demo appended, under another base name: it plays the
#             package from the run's private folder and leaves nothing beside the executable;
#             a damaged length is refused without reading past the file
#   window    under xvfb-run: F2, a click and Escape sent with xdotool, the window captured with
#             ImageMagick's import and probed (skipped, 77, without xvfb-run or xdotool)
#   nodisplay without SDL_VIDEODRIVER, DISPLAY naming no server or unset: "no display" on
#             standard error and exit 1, at once, instead of playing invisibly
#   notafile  a scene file or a folder in place of a user file: what it is, in the box, exit 2;
#             a folder named like a package: "is a folder", exit 1
#   empty     a package without Game.des, and one whose root scene is missing: the box says so and
#             the empty scene plays (exit 0)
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
  bash "$source/tests/player/trust_package.sh" "$work/demo.tvx"
  "$player" "$work/demo.tvx" --frames 60; status=$?
  [ $status -eq 0 ] || fail "exit status $status"
  in_order "Arguments: (" "Program: Viewer" "Build Number:" "Creating: Game Variables Class" \
    "Creating: Lisp Evaluator" "Creating: Evaluator Class" "Creating: Internet Class" \
    "CPlenwickApp: OpenFiles" "Checking Version" "CPlenwickApp: Direct3DCreateX" \
    "CPlenwickApp: GetAdapterDisplayMode" "CPlenwickApp: GetDeviceCaps" "Loading .TVX file: (" \
    "Creating: Image Manager Class" "Creating: Scene Manager Class" "Creating: Controls Class" \
    "Creating: Sound Class" "--- Display Devices ---" "--- Sound Devices ---" " - Driver(OpenAL Soft)" \
    "--- Input Devices ---" "Keyboard" "Func Start: InitializeDXEnvironment" "Clearing Back and Z bufferes" \
    "Doing first flip" "Frame limit of 60 reached" "CPlenwickApp: Ending"
  [ -f "$work/demo.cfg" ] || fail "the scene's settings file was not written"
  # The bundled demo holds no scene code, so it plays without the question about it.
  grep -q -F "API code question" "$log" && fail "the demo asks whether to run scene code"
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
  bash "$source/tests/player/trust_package.sh" "$work/demo.tvx"
  unset SDL_VIDEODRIVER
  # The X client libraries the GL driver loads are unloaded before the leak scan, so their caches
  # show as leaks in an unknown module that no suppression can name; the headless modes scan.
  export ASAN_OPTIONS=detect_leaks=0
  xvfb-run -a -s "-screen 0 1024x768x24" bash "$source/tests/player/window_session.sh" "$player" "$work" \
    || fail "window session"
  ;;
nodisplay)
  cp "$demo" "$work/demo.tvx"
  for display in ":$((900 + $$ % 90))" ""; do
    (unset SDL_VIDEODRIVER WAYLAND_DISPLAY; export DISPLAY=$display
     timeout 60 "$player" "$work/demo.tvx" --frames 100000 2>"$work/err"); status=$?
    [ $status -eq 1 ] || fail "DISPLAY=($display): exit status $status"
    grep -q -F "no display" "$work/err" || { cat "$work/err"; fail "DISPLAY=($display): no \"no display\" on stderr"; }
    grep -q -F "SDL_VIDEODRIVER=offscreen" "$work/err" || fail "the message does not say how to play headless"
  done
  ;;
notafile)
  mkdir -p "$work/Scene.tvx" "$work/Folder"
  : >"$work/Hall.scn"
  # Each run begins a new log.
  for case in "Hall.scn:is a scene file, not a user file." "Folder:is a folder, not a user file."; do
    given=${case%%:*}
    (cd "$work" && "$player" "$given" 2>"$work/err"); status=$?
    [ $status -eq 2 ] || fail "$given: exit status $status"
    grep -q -F "No user file given" "$log" && fail "$given: the box claims nothing was given"
    in_order "($given) ${case#*:}" "a .tvx or .qkd file"
  done
  (cd "$work" && "$player" Scene.tvx --frames 5); status=$?
  [ $status -eq 1 ] || fail "a folder named Scene.tvx: exit status $status"
  in_order "(Scene.tvx) is a folder, not a user file."
  ;;
empty)
  pack=$(dirname "$player")/../../tools/vantrel-pack/vantrel-pack
  mkdir -p "$work/pkg"
  echo "H,12,Lone" >"$work/pkg/Lone.scn"
  printf 'ROOT,Gone.scn\nDESC,Empty\n' >"$work/pkg/Game.des"
  (cd "$work/pkg" && "$pack" create ../nodes.tvx Lone.scn && "$pack" create ../noroot.tvx Game.des Lone.scn) \
    || fail "packing"
  (cd "$work" && "$player" -nosound nodes.tvx --frames 5); status=$?
  [ $status -eq 0 ] || fail "no Game.des: exit status $status"
  in_order "Message box [Vantrel] The user file (nodes.tvx) has no game description (Game.des)" \
    "Frame limit of 5 reached"
  (cd "$work" && "$player" -nosound noroot.tvx --frames 5); status=$?
  [ $status -eq 0 ] || fail "missing root scene: exit status $status"
  in_order "Message box [Vantrel] The root scene (Gone.scn) that the game description of (noroot.tvx) names" \
    "Frame limit of 5 reached"
  ;;
*) echo "unknown mode $mode"; exit 2 ;;
esac
exit 0
