#!/bin/sh
# Starts or stops the Wine server that the Windows tests run under, with
# WINEPREFIX naming the build's own prefix. Nothing Wine starts in the
# background may inherit a test's standard streams.
set -e
case "$1" in
  start)
    mkdir -p "$WINEPREFIX"
    # A server still running for this prefix (an earlier run) is kept.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wineboot -i </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: wine_server.sh start|stop" >&2
    exit 2
    ;;
esac
