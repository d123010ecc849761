#!/usr/bin/env bash
# trust_package.sh PACKAGE: records in the run's settings file ($XDG_CONFIG_HOME/vantrel) the
# user's Yes to the package's code, as the player keeps it after the question is answered, so an
# end-to-end run of a package with scripts plays without a hand at the box.
set -euo pipefail
digest=$(sha256sum "$1" | cut -d' ' -f1)
dir="${XDG_CONFIG_HOME:?}/vantrel"
mkdir -p "$dir"
{
  echo "; Vantrel settings"
  echo "K =HKEY_CURRENT_USER%5CSoftware%5CTalvenor%5CVantrel%5CTrustedScenes"
  echo "V 4 =$digest =%01%00%00%00"
} >> "$dir/settings.reg"
