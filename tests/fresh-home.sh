#!/bin/sh
# Runs one test program in an empty home of its own: what an earlier run left there must not
# reach the next one (settings, the tile cache, which is keyed by a server's address, and the
# loopback port of a stand-in server is often given again to a later run).
# Usage: fresh-home.sh PROGRAM [ARGUMENT ...], with HOME set by CTest under testhome/.
set -e
case $HOME in
  */testhome/?*) ;;
  *) echo "fresh-home.sh: HOME fora de testhome/: $HOME" >&2; exit 2 ;;
esac
rm -rf "$HOME"
mkdir -p "$HOME/tmp" "$HOME/run"
chmod 700 "$HOME/run"
exec "$@"
