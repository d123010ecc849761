#!/usr/bin/env bash
# Fails when product code writes a named code as a bare number: the play state compared with or
# set to a number, a network message kind sent as a number, an object, alteration or behaviour
# kind compared with a number, an image operation or a value type of the image operations' table
# written as a number. Each code has its enum (foundation/PlayState.h, foundation/NetKinds.h,
# foundation/Kinds.h, imagemaker/OpNumbers.h, foundation/Param.h); use its names.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
# check NAME PATTERN PATHSPEC...: every match of the extended regular expression is a fault.
check() {
  local name="$1" pattern="$2"
  shift 2
  local hits
  hits=$(git grep -nE "$pattern" -- "$@" || true)
  if [ -n "$hits" ]; then
    echo "check-codes: $name (use the enum's names):"
    echo "$hits"
    status=1
  fi
}

product=('SourceCode/*.cpp' 'SourceCode/*.h')
check "play state as a number" \
  '(playState|PlayState\(\))[[:space:]]*(==|!=|<=|>=|<|>|=)[[:space:]]*[-(]*[0-9]' "${product[@]}"
check "play state as a number" \
  '[0-9][[:space:]]*(==|!=)[[:space:]]*[A-Za-z_.>()-]*(playState|PlayState\(\))' "${product[@]}"
check "network message kind as a number" \
  '(SendNetMessage|SendNetMessageTo|BroadcastFromHost)\([[:space:]]*[0-9]' "${product[@]}"
check "object, alteration or behaviour kind as a number" \
  '(->|\.)kind[[:space:]]*(==|!=)[[:space:]]*[1-9]' "${product[@]}"
check "image operation as a number" \
  'case[[:space:]]+[0-9]+:' 'SourceCode/imagemaker/Ops.cpp'
check "image operation as a number" \
  '(number|operation)[[:space:]]*(==|!=)[[:space:]]*[0-9]' 'SourceCode/imagemaker/*.cpp'
check "image operation value type as a number" \
  '\{[[:space:]]*[0-9]+,[[:space:]]*(nullptr|")' 'SourceCode/imagemaker/Registration.cpp'
# Names compare through the one helper (win32/Names.h), which folds as the package directories do.
check "name compare beside pl_CompareNoCase" '\bstrn?casecmp\(' "${product[@]}"

if [ "$status" -eq 0 ]; then echo "check-codes: no bare codes"; fi
exit "$status"
