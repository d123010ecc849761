#!/usr/bin/env bash
# Installs every Debian package the player, its tests and its benchmarks need. Safe to run twice:
# apt-get skips what is already installed, and the package index is refreshed only when a package
# is missing.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config python3 git clang-format
  # player
  libsdl2-dev libepoxy-dev libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0 libgbm1
  libopenal-dev libvorbis-dev libogg-dev libode-dev libpng-dev libjpeg62-turbo-dev libgif-dev
  libtiff-dev libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core libcairo2-dev
  libpixman-1-dev libuemf-dev libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libmpg123-dev libfluidsynth-dev timgm6mb-soundfont libenet-dev glslang-dev glslang-tools
  spirv-cross libspirv-cross-c-shared-dev zlib1g-dev libglu1-mesa-dev libimgui-dev libstb-dev
  # tests and benchmarks only (peers and fixture makers, never linked into the player)
  libgtest-dev libgmock-dev libbenchmark-dev libglm-dev libnoise-dev libmuparser-dev
  python3-pil imagemagick ffmpeg libstb-dev clang libclang-rt-14-dev
  # the fax TIFF fixtures' maker (tiffcp)
  libtiff-tools
  # the image maker's independent oracles (nearest neighbours, filters)
  python3-numpy python3-scipy
  # the sound fixtures' maker and measures
  sox lame
  # the player's end-to-end tests in a window: a virtual X display and input sent to it
  xvfb xdotool
  # the X server's core fonts, which the desktop's message boxes draw with
  xfonts-base
  # a comma-decimal locale, so the locale-independence test of the number readers runs
  locales-all
  # the Lisp interpreter's test oracle and benchmark peers
  sbcl guile-3.0 liblua5.4-dev
  # the mesh routines' test cross-check and benchmark peer
  libmeshoptimizer-dev
  # the text meshes' test oracles (glyph areas and bounds, outline unions)
  python3-fonttools python3-shapely
  # the Boolean's benchmark peer (corefinement of closed meshes)
  libcgal-dev
  # the Smooth alteration's benchmark peer (Loop refinement)
  libosd-dev
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
