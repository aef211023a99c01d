# Wine for one checkout (sourced after lib/common.sh). Each checkout runs its programs in a
# prefix of its own (build/wine-ARCH, copied from the template that scripts/setup makes), so
# each has its own Wine server, and each run of scripts/test or scripts/run brings its own X
# display: checkouts tested side by side on one machine never share or end each other's.

# kestrune_wine_env ARCH: exports the Wine environment of this checkout for win32 or win64.
kestrune_wine_env() {
  kestrune_wine_programs "$1"
  export WINEARCH=$1
  export WINELOADER=$KESTRUNE_WINE WINESERVER=$KESTRUNE_WINESERVER
  export KESTRUNE_PREFIX_TEMPLATE=$KESTRUNE_CACHE/wineprefix-$1
  export WINEPREFIX=${KESTRUNE_WINEPREFIX:-$here/build/wine-$1}
  export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
}

# Copies the template prefix for this checkout the first time it is needed (about a second).
kestrune_ensure_prefix() {
  [ -f "$WINEPREFIX/.kestrune-prefix" ] && return 0
  if [ ! -f "$KESTRUNE_PREFIX_TEMPLATE/.kestrune-prefix" ]; then
    echo "There is no $WINEARCH Wine prefix template at $KESTRUNE_PREFIX_TEMPLATE: run scripts/setup (as root) first." >&2
    return 1
  fi
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 8
    if [ ! -f "$WINEPREFIX/.kestrune-prefix" ]; then
      rm -rf "$WINEPREFIX" "$WINEPREFIX.copying"
      cp -a "$KESTRUNE_PREFIX_TEMPLATE" "$WINEPREFIX.copying"
      mv "$WINEPREFIX.copying" "$WINEPREFIX"
    fi
  ) 8>"$WINEPREFIX.lock"
}

# Starts an X display of this run's own (or takes KESTRUNE_DISPLAY) and this checkout's Wine
# server, and checks that Wine starts a program. Sets DISPLAY and KESTRUNE_XVFB_PID.
kestrune_desktop_start() {
  KESTRUNE_XVFB_PID=
  if [ -n "${KESTRUNE_DISPLAY:-}" ]; then
    DISPLAY=$KESTRUNE_DISPLAY
  else
    local state
    state=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-xvfb.XXXXXX")
    # -displayfd: Xvfb takes the first free display itself and reports it once it is ready.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$state/display" </dev/null >"$state/log" 2>&1 &
    KESTRUNE_XVFB_PID=$!
    local waited=0
    while [ ! -s "$state/display" ]; do
      if ! kill -0 "$KESTRUNE_XVFB_PID" 2>/dev/null || [ "$waited" -ge 200 ]; then
        echo "FAILED: starting Xvfb (Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp)" >&2
        sed 's/^/  | /' "$state/log" >&2
        rm -rf "$state"
        return 1
      fi
      sleep 0.05; waited=$((waited + 1))
    done
    DISPLAY=:$(head -n 1 "$state/display")
    rm -rf "$state"
  fi
  export DISPLAY KESTRUNE_XVFB_PID
  kestrune_ensure_prefix
  # A server of this prefix left by an interrupted run of this checkout serves an old display.
  "$WINESERVER" -k >/dev/null 2>&1 || true
  "$WINESERVER" -w
  # A persistent server, and Wine's background services started now: started under CTest
  # they would inherit its pipes, and CTest would never end.
  "$WINESERVER" -p
  # Output goes to a file, not a pipe: the services live on and would hold a pipe open.
  local log rc=0
  log=$(mktemp "${TMPDIR:-/tmp}/kestrune-wine-start.XXXXXX")
  timeout 180 "$WINELOADER" cmd /c exit >"$log" 2>&1 || rc=$?
  if [ "$rc" != 0 ]; then
    {
      echo "FAILED: Wine cannot start a program (exit code $rc$([ "$rc" = 124 ] && echo ', timed out after 180 s'))"
      echo "  command: WINEPREFIX=$WINEPREFIX DISPLAY=$DISPLAY $WINELOADER cmd /c exit"
      sed 's/^/  | /' "$log"
    } >&2
    rm -f "$log"
    kestrune_desktop_stop
    return 1
  fi
  rm -f "$log"
}

# Ends this checkout's Wine server and the display this run started, nothing else.
kestrune_desktop_stop() {
  "$WINESERVER" -k >/dev/null 2>&1 || true
  "$WINESERVER" -w >/dev/null 2>&1 || true
  if [ -n "${KESTRUNE_XVFB_PID:-}" ]; then
    kill "$KESTRUNE_XVFB_PID" 2>/dev/null || true
    wait "$KESTRUNE_XVFB_PID" 2>/dev/null || true
    KESTRUNE_XVFB_PID=
  fi
}
