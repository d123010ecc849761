#!/usr/bin/env bash
# `make run`: until the player exists, packs the bundled sample files with the package tool, lists
# the package and extracts one entry again.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
pack="$build/tools/vantrel-pack/vantrel-pack"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
samples=("$root"/res/samples/*)
"$pack" create "$out/samples.tvx" "${samples[@]}"
"$pack" list "$out/samples.tvx"
first=$(basename "${samples[0]}")
"$pack" extract "$out/samples.tvx" "$first" -o "$out/$first"
cmp "$out/$first" "${samples[0]}" && echo "extracted $first intact"
