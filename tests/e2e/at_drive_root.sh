#!/usr/bin/env bash
# Runs the driver's save-at-root scenario with Wine drive K: mapped to a fresh empty folder.
# usage: at_drive_root.sh win32|win64 DRIVER.exe KESTRUNE.exe
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/lib/common.sh"
source "$here/scripts/lib/wine.sh"
kestrune_wine_env "$1"
root=$(mktemp -d)
link="$WINEPREFIX/dosdevices/k:"
rm -f "$link"
ln -s "$root" "$link"
trap 'rm -f "$link"; rm -rf "$root"' EXIT
"$here/scripts/wine-run" "--$1" "$2" save-at-root "$3" 'K:'
