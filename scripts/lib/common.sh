# Shared shell helpers for the scripts (sourced, not run). The caller sets `here` to the
# checkout's top folder before sourcing.
export KESTRUNE_CACHE=${KESTRUNE_CACHE:-/var/cache/kestrune}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# Wine needs code page 936, so its programs run under zh_CN.UTF-8. The scripts' own tools
# get it only once the locale exists, or apt and perl would warn on a fresh machine.
if [ -z "${KESTRUNE_ZH_LOCALE:-}" ] && locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  export KESTRUNE_ZH_LOCALE=1
fi
if [ -n "${KESTRUNE_ZH_LOCALE:-}" ]; then export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8; fi

# kestrune_step NAME COMMAND... runs a step quietly; on failure it stops the script with the
# step's name, the command and the command's output.
kestrune_step() {
  local name=$1; shift
  local log rc=0
  log=$(mktemp "${TMPDIR:-/tmp}/kestrune-step.XXXXXX")
  "$@" >"$log" 2>&1 || rc=$?
  if [ "$rc" != 0 ]; then
    {
      echo "FAILED: $name (exit code $rc)"
      echo "  command: $*"
      echo "  output (last 80 lines):"
      tail -n 80 "$log" | sed 's/^/  | /'
    } >&2
    rm -f "$log"
    exit 1
  fi
  rm -f "$log"
}

# Does this host execute 32-bit x86 code? Runs a 96-byte static ELF32 that calls exit(42)
# through int 0x80 and reads its status; the kernel version says nothing reliable.
kestrune_probe_32bit() {
  [ -n "${KESTRUNE_HOST_RUNS_32BIT:-}" ] && return 0
  local probe rc=0
  probe=$(mktemp "${TMPDIR:-/tmp}/kestrune-probe32.XXXXXX")
  printf '\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80' >"$probe"
  chmod +x "$probe"
  KESTRUNE_PROBE_OUTPUT=$(export LC_ALL=C; "$probe" 2>&1) || rc=$?
  rm -f "$probe"
  if [ "$rc" = 42 ]; then KESTRUNE_HOST_RUNS_32BIT=yes; else KESTRUNE_HOST_RUNS_32BIT=no; fi
  KESTRUNE_PROBE_STATUS=$rc
  export KESTRUNE_HOST_RUNS_32BIT KESTRUNE_PROBE_STATUS
}

# Chooses the Windows build whose tests and demo run here: win32 (the i686 product) where the
# host executes 32-bit code, else win64. KESTRUNE_FORCE_WIN64=1 forces win64 on any host; the
# 32-bit path is never forced onto a host that cannot run it. Sets KESTRUNE_WIN_ARCH and
# KESTRUNE_WIN_REASON (one line for the user).
kestrune_choose_windows_build() {
  kestrune_probe_32bit
  if [ "$KESTRUNE_HOST_RUNS_32BIT" = yes ]; then
    if [ "${KESTRUNE_FORCE_WIN64:-0}" = 1 ]; then
      KESTRUNE_WIN_ARCH=win64
      KESTRUNE_WIN_REASON="host executes 32-bit x86 code, but KESTRUNE_FORCE_WIN64=1: exercising the x86-64 build (build/win64) under 64-bit Wine"
    else
      KESTRUNE_WIN_ARCH=win32
      KESTRUNE_WIN_REASON="host executes 32-bit x86 code: exercising the i686 product (build/win32) under 32-bit Wine"
    fi
  else
    KESTRUNE_WIN_ARCH=win64
    KESTRUNE_WIN_REASON="host executes no 32-bit x86 code (probe exit status $KESTRUNE_PROBE_STATUS${KESTRUNE_PROBE_OUTPUT:+: ${KESTRUNE_PROBE_OUTPUT##*: }}): exercising the x86-64 build (build/win64) under 64-bit Wine"
  fi
  export KESTRUNE_WIN_ARCH KESTRUNE_WIN_REASON
}

# Debian's Wine programs for one Windows architecture.
kestrune_wine_programs() {
  case "$1" in
    win64)
      KESTRUNE_WINE=/usr/lib/wine/wine64
      KESTRUNE_WINESERVER=/usr/lib/wine/wineserver64 ;;
    win32)
      KESTRUNE_WINE=/usr/lib/wine/wine
      KESTRUNE_WINESERVER=/usr/lib/wine/wineserver64
      [ -x "$KESTRUNE_WINESERVER" ] || KESTRUNE_WINESERVER=/usr/lib/wine/wineserver32 ;;
    *) echo "unknown Windows architecture '$1'" >&2; return 1 ;;
  esac
}
