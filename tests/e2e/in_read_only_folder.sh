#!/usr/bin/env bash
# Runs the driver's save-elsewhere scenario with the program in a folder it cannot write: a
# read-only bind mount when run as root (root writes wherever permissions say no), else a
# folder without write permission. Exits 77 (skipped) where neither can be made.
# usage: in_read_only_folder.sh win32|win64 DRIVER.exe KESTRUNE.exe (Linux paths)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
source "$here/scripts/lib/common.sh"
source "$here/scripts/lib/wine.sh"
kestrune_wine_env "$1"
root=$(mktemp -d)
mounted=
cleanup() {
  [ -n "$mounted" ] && umount "$root/program" 2>/dev/null
  chmod -R u+w "$root" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
mkdir "$root/program" "$root/elsewhere"
cp "$3" "$root/program/Kestrune.exe"
if [ "$(id -u)" = 0 ]; then
  if mount --bind "$root/program" "$root/program" 2>/dev/null; then
    mounted=1
    mount -o remount,bind,ro "$root/program" 2>/dev/null || true
  fi
else
  chmod a-w "$root/program"
fi
if touch "$root/program/probe" 2>/dev/null; then
  echo "SKIPPED: no read-only folder can be made here (a bind mount needs root and CAP_SYS_ADMIN)"
  exit 77
fi
"$here/scripts/wine-run" "--$1" "$2" save-elsewhere "Z:$root/program/Kestrune.exe" "Z:$root/elsewhere"
