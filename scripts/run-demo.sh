#!/usr/bin/env bash
# `make run`: plays the bundled demo scene (demo.tvx, packed by the build) in a window; without a
# display it runs headless (SDL's offscreen driver) for 300 frames and shows the end of the log.
# The demo runs with settings of its own, which hold the Yes to the bundled demo's scene script,
# so it plays at once; the user's own settings are not touched.
set -euo pipefail
build=${1:-build}
player="$build/SourceCode/player/vantrelviewer"
package="$build/demo.tvx"
export XDG_CONFIG_HOME="$build/demo-settings"
rm -rf "$XDG_CONFIG_HOME"
bash "$(dirname "$0")/../tests/player/trust_package.sh" "$package"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  state=$(mktemp -d)
  trap 'rm -rf "$state"' EXIT
  echo "No display: playing demo.tvx headless (SDL_VIDEODRIVER=offscreen) for 300 frames"
  status=0
  SDL_VIDEODRIVER=offscreen XDG_STATE_HOME="$state" "$player" "$package" --frames 300 || status=$?
  tail -n 20 "$state/vantrel/Debug.out" || true
  exit $status
fi
exec "$player" "$package"
