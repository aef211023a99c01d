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

# kestrune_restart_after_setup "$0" "$@": a shell started before scripts/setup generated the
# locale cannot switch to it (glibc keeps the locale archive it found at its start, and bash
# warns at every try), so a script that has just run the first set-up starts once more.
kestrune_restart_after_setup() {
  if [ -z "${KESTRUNE_ZH_LOCALE:-}" ] && locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
    echo "== the zh_CN.UTF-8 locale is new: starting $(basename "$1") again to use it"
    export KESTRUNE_RESTARTED=1
    exec "$@"
  fi
}

# kestrune_step NAME COMMAND... runs a step quietly; on failure it stops the script with the
# step's name, the command and the command's output.
kestrune_step() {
  local name=$1; shift
  local log rc=0
  log=$(mktemp "${TMPDIR:-/tmp}/kestrune-step.XXXXXX")
  "$@" >"$log" 2>&1 || rc=$?
  kestrune_step_ended "$name" "$rc" "$log" "" "$@"
}

# kestrune_step_ended NAME RC LOG LIMIT COMMAND...: removes the step's LOG, and when RC says
# it failed, stops the script with its name, its command and the log's last 80 lines.
kestrune_step_ended() {
  local name=$1 rc=$2 log=$3 limit=$4; shift 4
  if [ "$rc" != 0 ]; then
    {
      echo "FAILED: $name (exit code $rc$([ "$rc" = 124 ] && [ -n "$limit" ] && echo ", timed out after $limit s"))"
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
# through int 0x80 and reads its status; the kernel version says nothing reliable. A host
# whose 32-bit programs run only through an emulator registered with binfmt_misc (such as
# qemu-i386) counts as one without: Wine is unusable that way.
kestrune_probe_32bit() {
  [ -n "${KESTRUNE_HOST_RUNS_32BIT:-}" ] && return 0
  local probe rc=0 handler
  probe=$(mktemp "${TMPDIR:-/tmp}/kestrune-probe32.XXXXXX")
  printf '\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80' >"$probe"
  chmod +x "$probe"
  KESTRUNE_PROBE_OUTPUT=$(export LC_ALL=C; "$probe" 2>&1) || rc=$?
  rm -f "$probe"
  KESTRUNE_PROBE_STATUS=$rc
  handler=$(kestrune_i386_binfmt_handler)
  if [ "$rc" = 42 ] && [ -z "$handler" ]; then
    KESTRUNE_HOST_RUNS_32BIT=yes
  else
    KESTRUNE_HOST_RUNS_32BIT=no
    [ -n "$handler" ] && KESTRUNE_PROBE_OUTPUT="only through the emulator $handler (binfmt_misc)"
  fi
  export KESTRUNE_HOST_RUNS_32BIT KESTRUNE_PROBE_STATUS KESTRUNE_PROBE_OUTPUT
}

# The interpreter of an enabled binfmt_misc entry that takes i386 ELF programs, if any.
kestrune_i386_binfmt_handler() {
  local entry
  for entry in /proc/sys/fs/binfmt_misc/*; do
    [ -f "$entry" ] || continue
    case "$(basename "$entry")" in register | status) continue ;; esac
    # i386 ELF: class 1 (32-bit) and machine 3, as the magic of the entry spells them.
    if grep -qx enabled "$entry" && grep -q '^magic 7f454c4601010100000000000000000002000300' "$entry"; then
      sed -n 's/^interpreter //p' "$entry"
      return 0
    fi
  done
}

# Chooses the Windows build that runs under Wine on this host itself (scripts/run, bench,
# soak): win32 (the i686 product) where the host executes 32-bit code, else win64.
# KESTRUNE_FORCE_WIN64=1 forces win64 on any host; the 32-bit path is never forced onto a
# host that cannot run it. Sets KESTRUNE_WIN_ARCH and KESTRUNE_WIN_REASON (one line).
kestrune_choose_windows_build() {
  kestrune_probe_32bit
  if [ "$KESTRUNE_HOST_RUNS_32BIT" = yes ]; then
    if [ "${KESTRUNE_FORCE_WIN64:-0}" = 1 ]; then
      KESTRUNE_WIN_ARCH=win64
      KESTRUNE_WIN_REASON="host executes 32-bit x86 code, but KESTRUNE_FORCE_WIN64=1: the x86-64 build (build/win64) under 64-bit Wine"
    else
      KESTRUNE_WIN_ARCH=win32
      KESTRUNE_WIN_REASON="host executes 32-bit x86 code: the i686 product (build/win32) under 32-bit Wine"
    fi
  else
    KESTRUNE_WIN_ARCH=win64
    KESTRUNE_WIN_REASON="host executes no 32-bit x86 code (probe exit status $KESTRUNE_PROBE_STATUS${KESTRUNE_PROBE_OUTPUT:+: ${KESTRUNE_PROBE_OUTPUT##*: }}): the x86-64 build (build/win64) under 64-bit Wine"
  fi
  export KESTRUNE_WIN_ARCH KESTRUNE_WIN_REASON
}

# Chooses where scripts/test runs the Windows tests of each build. The i686 product's:
# under 32-bit Wine on a host that executes 32-bit code, else in the emulated 32-bit machine
# (scripts/guest), where the x86-64 build's also run under 64-bit Wine.
#   KESTRUNE_SKIP_GUEST=1   a quick run while you work: no guest, only the host's Wine
#   KESTRUNE_FORCE_GUEST=1  the guest path on any host (the i686 suite in the guest, the
#                           x86-64 suite under 64-bit Wine), to check it anywhere
#   KESTRUNE_FORCE_WIN64=1  only the x86-64 suite under 64-bit Wine
# CI=true ignores KESTRUNE_SKIP_GUEST: CI runs the full set. Sets KESTRUNE_WIN32_TESTS
# (wine, guest or skip), KESTRUNE_WIN64_TESTS (wine or skip) and KESTRUNE_TEST_PLAN.
kestrune_plan_windows_tests() {
  kestrune_choose_windows_build
  local skip_guest=${KESTRUNE_SKIP_GUEST:-0}
  [ "${CI:-}" = true ] && skip_guest=0
  if [ "${KESTRUNE_FORCE_WIN64:-0}" = 1 ]; then
    KESTRUNE_WIN32_TESTS=skip KESTRUNE_WIN64_TESTS=wine
    KESTRUNE_TEST_PLAN="KESTRUNE_FORCE_WIN64=1: the x86-64 build under 64-bit Wine only; the i686 product's tests are skipped"
  elif [ "${KESTRUNE_FORCE_GUEST:-0}" = 1 ]; then
    KESTRUNE_WIN32_TESTS=guest KESTRUNE_WIN64_TESTS=wine
    KESTRUNE_TEST_PLAN="KESTRUNE_FORCE_GUEST=1: the i686 product (build/win32) under 32-bit Wine in the emulated 32-bit machine, and the x86-64 build (build/win64) under 64-bit Wine"
  elif [ "$KESTRUNE_HOST_RUNS_32BIT" = yes ]; then
    KESTRUNE_WIN32_TESTS=wine KESTRUNE_WIN64_TESTS=skip
    KESTRUNE_TEST_PLAN="$KESTRUNE_WIN_REASON"
  elif [ "$skip_guest" = 1 ]; then
    KESTRUNE_WIN32_TESTS=skip KESTRUNE_WIN64_TESTS=wine
    KESTRUNE_TEST_PLAN="$KESTRUNE_WIN_REASON; KESTRUNE_SKIP_GUEST=1: the i686 product's tests are skipped (quick run)"
  else
    KESTRUNE_WIN32_TESTS=guest KESTRUNE_WIN64_TESTS=wine
    KESTRUNE_TEST_PLAN="$KESTRUNE_WIN_REASON; the i686 product (build/win32) under 32-bit Wine in the emulated 32-bit machine"
  fi
  export KESTRUNE_WIN32_TESTS KESTRUNE_WIN64_TESTS KESTRUNE_TEST_PLAN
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

# kestrune_long_step NAME SECONDS COMMAND... runs a step that takes minutes: its output goes
# to a log, a line every 30 s says how long it has run and what it is doing (the log's last
# line), and it is stopped after SECONDS. On failure or timeout it stops the script as
# kestrune_step does.
kestrune_long_step() {
  local name=$1 limit=$2; shift 2
  local log rc=0 pid start now last
  log=$(mktemp "${TMPDIR:-/tmp}/kestrune-step.XXXXXX")
  start=$(date +%s)
  timeout --kill-after=20 "$limit" "$@" >"$log" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30; do
      kill -0 "$pid" 2>/dev/null || break
      sleep 1
    done
    if kill -0 "$pid" 2>/dev/null; then
      now=$(date +%s)
      last=$(tail -n 1 "$log" | tr -d '\r' | cut -c1-100)
      printf '   ... %s: %dm%02ds%s\n' "$name" $(((now - start) / 60)) $(((now - start) % 60)) "${last:+: $last}"
    fi
  done
  wait "$pid" || rc=$?
  kestrune_step_ended "$name" "$rc" "$log" "$limit" "$@"
}

# kestrune_say_held_back: one line per library whose newest listed version could not be
# downloaded (recorded by scripts/build-deps during the set-up), once per command.
kestrune_say_held_back() {
  local file=$KESTRUNE_CACHE/deps-held-back package built listed reason
  [ -s "$file" ] || return 0
  sort -u -k1,1 "$file" | while read -r package built listed reason; do
    echo "[deps] held back: $package $built built, $listed listed: $reason (README: Libraries held back)"
  done
}
