#!/usr/bin/env bash
# Installs what is needed, builds, and tries the plug-in on a serial line:
# a socat pty pair, one end a COM port of the build's wine prefix, the other
# end the machine's side. The stand-in host sends examples/try-send.nc through
# the plug-in and the machine's side shows what it received, byte for byte;
# then the machine's side sends examples/try-receive.nc and the host receives
# it through the plug-in.
# Usage: scripts/try.sh [SECONDS]   each direction gives up after SECONDS (10)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${DIDOVIRI_BUILD:-$top/build}
limit=${1:-10}
case $limit in '' | *[!0-9]*) echo "usage: scripts/try.sh [SECONDS]" >&2; exit 64 ;; esac

"$top/scripts/setup.sh"
. "$top/scripts/pty-line.sh"

host=$build/bin/didoviri-host.exe
run() { "$top/scripts/wine-run" "$build" "$@"; }

work=$(mktemp -d)
reader= hostpid= tailpid=
cleanup() {
  for p in $reader $hostpid $tailpid; do kill "$p" 2>/dev/null || true; done
  pty_line_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# What an exit code of didoviri-host means, in the words of its usage text.
meaning() {
  printf '%s\n' "$usage" | awk -v code="$1" '
    /^exit codes:/ { codes = 1; next }
    codes && $1 == code { sub(/^ *[0-9]+ +/, ""); text = $0; more = 1; next }
    codes && more && /^      +[^ ]/ { sub(/^ +/, ""); text = text " " $0; next }
    { more = 0 }
    END { print (text == "" ? "an exit code the host does not list" : text) }'
}

# Bytes of a file, shown byte for byte.
show() {
  if [ -s "$1" ]; then
    echo "$(wc -c <"$1") bytes:"
    od -A d -c "$1"
  else
    echo "nothing"
  fi
}

# Makes the prefix once and keeps its server (quiet, away from this
# terminal) for the whole run.
run cmd /c exit 0 >/dev/null 2>&1 || true
WINEPREFIX=$build/wineprefix wineserver -p30 >/dev/null 2>&1 || true

echo "== The plug-in"
run "$host" info
usage=$(run "$host" help 2>/dev/null | tr -d '\r')

pty_line_start "$build/wineprefix" "$work"
echo
echo "== The line: $PTY_COM (wine) <-> $PTY_MACHINE (the machine's side)"
settings=$work/try.ini
cat >"$settings" <<EOF
[STANDARDSERIAL]
COMPORT=$PTY_COM
BAUDRATE=9600
TRAN_CRLF=013,010
RECV_CRLF=AUTO
RECV_TIMEOUT=2
EOF
sed 's/$/\r/' "$settings" >"$settings.tmp" && mv "$settings.tmp" "$settings"
echo "settings: COMPORT=$PTY_COM, 9600 baud, lines sent with CR LF, received with any line end,"
echo "          a reception ends after 2 s of silence"

echo
echo "== Sending examples/try-send.nc to the machine"
cat "$PTY_MACHINE" >"$work/machine-received" &
reader=$!
rc=0
run "$host" send "$(pty_winpath "$top/examples/try-send.nc")" --settings "$(pty_winpath "$settings")" \
  --timeout "$limit" || rc=$?
sleep 0.3
kill "$reader" 2>/dev/null || true
wait "$reader" 2>/dev/null || true
reader=
echo "didoviri-host: exit code $rc ($(meaning $rc))"
echo "-- The machine's side received $(show "$work/machine-received")"
sed 's/$/\r/' "$top/examples/try-send.nc" >"$work/expected-at-machine"
if cmp -s "$work/machine-received" "$work/expected-at-machine"; then
  echo "-- Byte for byte the program, each line ended with CR LF."
else
  echo "-- Not the program with CR LF line ends ($(wc -c <"$work/expected-at-machine") bytes)."
fi

echo
echo "== The machine's side sends examples/try-receive.nc (CR LF line ends)"
sed 's/$/\r/' "$top/examples/try-receive.nc" >"$work/machine-sends"
received=$work/received.nc
: >"$work/receive.log"
run "$host" receive "$(pty_winpath "$received")" --settings "$(pty_winpath "$settings")" \
  --timeout "$limit" >"$work/receive.log" 2>&1 &
hostpid=$!
tail -n +1 -f --pid="$hostpid" "$work/receive.log" &
tailpid=$!
# The plug-in clears the port's queues when it opens it: the machine waits
# for the host's "started:" line before it sends.
for _ in $(seq 400); do
  grep -q '^started:' "$work/receive.log" && break
  kill -0 "$hostpid" 2>/dev/null || break
  sleep 0.05
done
if grep -q '^started:' "$work/receive.log"; then
  timeout 5 cat "$work/machine-sends" >"$PTY_MACHINE" || echo "-- The machine's side could not send."
fi
rc=0
wait "$hostpid" || rc=$?
hostpid=
wait "$tailpid" 2>/dev/null || true
tailpid=
echo "didoviri-host: exit code $rc ($(meaning $rc))"
if [ -e "$received" ]; then
  echo "-- The host received $(show "$received")"
  if cmp -s "$received" "$work/machine-sends"; then
    echo "-- Byte for byte what the machine sent."
  else
    echo "-- Not what the machine sent ($(wc -c <"$work/machine-sends") bytes)."
  fi
else
  echo "-- The host received nothing."
fi
