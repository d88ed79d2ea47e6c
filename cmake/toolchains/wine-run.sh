#!/bin/sh
# Runs a Windows program under 64-bit Wine, quietly and without a desktop.
# The Wine prefix is a throw-away folder of its own (WINEPREFIX, when set,
# wins); the first call creates it, with the Mono and Gecko installers
# switched off so that nothing waits for a dialog.
#   wine-run.sh program.exe [arguments...]
#   wine-run.sh --prepare        only create the prefix (it takes a few
#                                seconds, longer than a test list may)
set -eu

: "${WINEPREFIX:=${TMPDIR:-/tmp}/algorithm-quorin-wine-$(id -u)}"
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

ready="$WINEPREFIX/.algorithm-quorin-ready"
if [ ! -f "$ready" ]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    # Tests run in parallel: one creates the prefix, the others wait for it.
    (
        flock 9
        if [ ! -f "$ready" ]; then
            timeout 300 wineboot --init </dev/null >/dev/null 2>&1
            timeout 60 wineserver --wait </dev/null >/dev/null 2>&1 || true
            touch "$ready"
        fi
    ) 9>"$WINEPREFIX.lock"
fi

if [ "${1:-}" = "--prepare" ]; then
    exit 0
fi
exec wine "$@"
