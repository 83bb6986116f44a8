#!/bin/sh
# Runs a command under a virtual X server of its own. Xvfb picks a free display itself
# (-displayfd), so two tests started at the same moment never end up on one server (xvfb-run -a
# looks for a free number and starts the server after, and two runs could take the same), and
# only holders of this run's cookie may connect.
# What could make a client of the command miss its own server, and why it cannot here:
# - A server resets when its last client leaves (a program closed before the next one starts,
#   each xdotool call): it drops its cookies and reads the authority file again, and a client
#   connecting meanwhile is turned away ("could not connect to display"), more often on a busy
#   machine. -noreset: this server never resets.
# - -displayfd takes no lock file, so starters that look only at /tmp/.X<n>-lock (xvfb-run -a,
#   other suites' scripts) take the number as free and start a server on it, which replaces
#   and, when it gives up, deletes the number's socket file. The lock is written here, with the
#   server's pid in the X server's own form, as soon as the number is known.
# - The server reads its cookie from a file of its own, written before it starts and never
#   touched again; the clients' file, a copy with an entry for the display added (clients such
#   as python-xlib look only for one naming it), is written before any client runs.
# Usage: with-xvfb.sh SCREEN COMMAND [ARGUMENT ...]   (SCREEN such as 1600x1000x24)
set -eu
screen=$1
shift
dir=$(mktemp -d "${TMPDIR:-/tmp}/xvfb.XXXXXX")
xpid=
lock=
finish() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  # Only a lock still naming this server is removed.
  if [ -n "$lock" ] && [ "$(tr -dc '0-9' <"$lock" 2>/dev/null)" = "$xpid" ]; then
    rm -f "$lock"
  fi
  rm -rf "$dir"
}
trap finish EXIT
trap 'exit 143' INT TERM
# The server's cookie entry names no display (family "wild"): it holds for whatever number
# the server picks.
cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
/usr/bin/python3 - "$dir/server-auth" "$cookie" <<'PY'
import os, struct, sys
name = b"MIT-MAGIC-COOKIE-1"
cookie = bytes.fromhex(sys.argv[2])
entry = struct.pack(">HH", 0xFFFF, 0) + struct.pack(">H", 0) + struct.pack(">H", len(name)) + name
entry += struct.pack(">H", len(cookie)) + cookie
fd = os.open(sys.argv[1], os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o600)
os.write(fd, entry)
os.close(fd)
PY
Xvfb -displayfd 3 -noreset -screen 0 "$screen" -nolisten tcp -auth "$dir/server-auth" \
  3>"$dir/display" >"$dir/log" 2>&1 &
xpid=$!
# The number, ended by its newline, is written once the server accepts connections.
i=0
while ! grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null; do
  if ! kill -0 "$xpid" 2>/dev/null; then
    echo "with-xvfb.sh: o Xvfb não iniciou:" >&2
    cat "$dir/log" >&2
    exit 1
  fi
  i=$((i + 1))
  [ "$i" -le 6000 ] || { echo "with-xvfb.sh: o Xvfb não respondeu" >&2; exit 1; }
  sleep 0.05
done
number=$(tr -dc '0-9' <"$dir/display")
# The lock in the X server's form (the pid in ten columns and a newline), created only if no
# other holds the number's lock: written beside and linked, so it never appears half written.
part=$(mktemp "/tmp/.tX$number-lock.XXXXXX")
printf '%10d\n' "$xpid" >"$part"
chmod 444 "$part"
if ln "$part" "/tmp/.X$number-lock" 2>/dev/null; then
  lock=/tmp/.X$number-lock
fi
rm -f "$part"
DISPLAY=":$number"
export DISPLAY
cp "$dir/server-auth" "$dir/Xauthority"
export XAUTHORITY="$dir/Xauthority"
xauth -q -f "$XAUTHORITY" add "$DISPLAY" MIT-MAGIC-COOKIE-1 "$cookie"
status=0
"$@" || status=$?
exit "$status"
