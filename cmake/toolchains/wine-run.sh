#!/bin/sh
# Runs a Windows program under 64-bit Wine, quietly and without a desktop.
# The Wine prefix is a throw-away folder of its own (WINEPREFIX, when set,
# wins); the first call creates it, with the Mono and Gecko installers
# switched off so that nothing waits for a dialog.
#   wine-run.sh program.exe [arguments...]
#   wine-run.sh --prepare        only create the prefix (it takes a few
#                                seconds, longer than a test list may)
#   wine-run.sh --serve SECONDS  create the prefix, then start the Wine
#                                server and its services with no caller's
#                                pipes attached, kept up until SECONDS after
#                                the last program ends
#   wine-run.sh --stop           stop the server and the services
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
# The services the first program of a session starts inherit its standard
# streams and keep them open while the server lives: a caller reading a
# program's output to the end would wait for them. Started here on
# /dev/null instead, before the programs whose output is read.
if [ "${1:-}" = "--stop" ]; then
    wineserver -k </dev/null >/dev/null 2>&1 || true
    exit 0
fi
if [ "${1:-}" = "--serve" ]; then
    wineserver -p"${2:?seconds}" </dev/null >/dev/null 2>&1 || true
    wine cmd /c exit 0 </dev/null >/dev/null 2>&1
    exit 0
fi
exec wine "$@"
