# Shared settings for the scripts (sourced, not run).
export KESTRUNE_CACHE=${KESTRUNE_CACHE:-/var/cache/kestrune}
export KESTRUNE_DEPS="$KESTRUNE_CACHE/mingw-deps"
export WINEPREFIX=${KESTRUNE_WINEPREFIX:-$KESTRUNE_CACHE/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export LANG=zh_CN.UTF-8
export LC_ALL=zh_CN.UTF-8
