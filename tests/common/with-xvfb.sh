#!/bin/sh
# Runs a command under a virtual X server of its own. Xvfb picks a free display itself
# (-displayfd), so two tests started at the same moment never end up on one server (xvfb-run -a
# looks for a free number and starts the server after, and two runs could take the same), and
# only holders of this run's cookie may connect.
# Usage: with-xvfb.sh SCREEN COMMAND [ARGUMENT ...]   (SCREEN such as 1600x1000x24)
set -eu
screen=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX")
xpid=
finish() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 143' INT TERM
# The server takes the cookie from an entry that names no display (its number is not known
# yet); the clients get one for the display once the server has picked it.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
/usr/bin/python3 - "$dir/Xauthority" "$cookie" <<'PY'
import os, struct, sys
name = b"MIT-MAGIC-COOKIE-1"
cookie = bytes.fromhex(sys.argv[2])
entry = struct.pack(">HH", 0xFFFF, 0) + struct.pack(">H", 0) + struct.pack(">H", len(name)) + name
entry += struct.pack(">H", len(cookie)) + cookie
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
os.write(fd, entry)
os.close(fd)
PY
export XAUTHORITY="$dir/Xauthority"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -auth "$XAUTHORITY" \
  3>"$dir/display" >"$dir/log" 2>&1 &
xpid=$!
# The number is written once the server accepts connections.
i=0
while ! grep -q '[0-9]' "$dir/display" 2>/dev/null; do
  if ! kill -0 "$xpid" 2>/dev/null; then
    echo "with-xvfb.sh: o Xvfb não iniciou:" >&2
    cat "$dir/log" >&2
    exit 1
  fi
  i=$((i + 1))
  [ "$i" -le 6000 ] || { echo "with-xvfb.sh: o Xvfb não respondeu" >&2; exit 1; }
  sleep 0.05
done
DISPLAY=":$(tr -dc '0-9' <"$dir/display")"
export DISPLAY
xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
status=0
"$@" || status=$?
exit "$status"
