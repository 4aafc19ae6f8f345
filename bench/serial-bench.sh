#!/usr/bin/env bash
# Serial throughput benchmark; not a test and not part of CI.
#
# Sends and receives NC programs of 1 MB and 10 MB (MB = 2^20 bytes) through
# a socat pty pair behind a COM port of the build's wine prefix, through the
# plug-in (driven by didoviri-host) and twice through SerialCopy, a
# minimal Win32 program that copies the same file through the same port in
# the same chunks of 1024 bytes: first on a port opened for overlapped I/O,
# as the plug-in's is, waiting for each operation (the fair limit, the main
# column), then with plain blocking ReadFile and WriteFile (the limit of the
# platform). It prints, side by side, the throughput and the CPU time per MB
# of each (the program's process and the wine server, less the program's
# bare start-up) and the plug-in's ratios to both copies. Each row runs the
# three programs in turn, 15 times for 1 MB and 5 times for 10 MB
# (BENCH_REPEATS_1MB, BENCH_REPEATS_10MB), and shows medians: on a loaded
# machine a single run of 1 MB, about 0.1 s, says little. Then a throttled
# machine side takes the bytes no faster than a line of 9600 and of 115200
# baud (10 bits a byte) would deliver them, with XOFF/XON when its buffer
# fills, and the ratio of the ideal line time to the actual time is printed.
#
# Usage: bench/serial-bench.sh [BUILD_DIR]   (default: build)
#        BENCH_ROWS="send receive throttled" (the default) picks the groups of rows.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${1:-$top/build}" && cd "${1:-$top/build}" && pwd)
DIDOVIRI_BUILD=$build "$top/scripts/setup.sh"
. "$top/scripts/pty-line.sh"

out=$build/bench
mkdir -p "$out"
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -DNDEBUG -Wall -Wextra -I"$top" "$top/bench/SerialCopy.cpp" \
  -static -static-libgcc -static-libstdc++ -o "$out/SerialCopy.exe"
cc -std=c11 -O2 -Wall -Wextra "$top/bench/machine-side.c" -o "$out/machine-side"
machine=$out/machine-side
copy=$out/SerialCopy.exe
host=$build/bin/didoviri-host.exe
wine_run=$top/scripts/wine-run
prefix=$build/wineprefix

work=$(mktemp -d)
cleanup() {
  pty_line_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# One quiet wine server for the whole run; its CPU time is counted.
"$wine_run" "$build" cmd /c exit 0 >/dev/null 2>&1 || true
WINEPREFIX=$prefix wineserver -p60 >/dev/null 2>&1 || true
"$wine_run" "$build" cmd /c exit 0 >/dev/null 2>&1 || true
server_dir=$(stat -c '%d %i' "$prefix" | { read -r d i; printf 'server-%x-%x' "$d" "$i"; })
server=0
for p in $(pgrep -x wineserver64 || true) $(pgrep -x wineserver || true); do
  [ "$(basename "$(readlink "/proc/$p/cwd" 2>/dev/null)")" = "$server_dir" ] && server=$p
done
[ "$server" != 0 ] || echo "note: the wine server of $prefix was not found; its CPU time is left out"

pty_line_start "$prefix" "$work"
com=$PTY_COM

# NC programs of about SIZE bytes, LF line ends, ending in M30 and %.
make_program() {
  awk -v size="$2" 'BEGIN {
    srand(7); print "%"; print "O1000 (BENCH)"; n = 16
    for (i = 1; n < size - 10; i++) {
      line = sprintf("N%d G01 X%.3f Y%.3f Z%.3f F%d", i * 10, rand() * 400 - 200, rand() * 400 - 200,
                     rand() * -20, 100 + int(rand() * 900))
      if (n + length(line) + 1 > size - 10) break
      print line; n += length(line) + 1
    }
    print "M30"; print "%" }' >"$1"
}
make_program "$work/1mb.nc" 1048576
make_program "$work/10mb.nc" 10485760
# The throttled programs outlast what the pty pair buffers (about 36 KB) so
# that the machine's XOFF and XON really hold and release the sender: about
# 50 s of line time at 9600 baud and 10 s at 115200.
make_program "$work/slow-9600.nc" 48000
make_program "$work/slow-115200.nc" 115200
for f in "$work"/*.nc; do sed 's/$/\r/' "$f" >"$f.crlf"; done

settings() {  # FILE BAUD FLOWCONTROL
  printf '[STANDARDSERIAL]\r\nCOMPORT=%s\r\nBAUDRATE=%s\r\nFLOWCONTROL=%s\r\nTRAN_CRLF=010\r\nRECV_CRLF=AUTO\r\nRECV_TIMEOUT=0\r\n' \
    "$com" "$2" "$3" >"$1"
}
settings "$work/bare.ini" 115200 NONE
settings "$work/throttled-9600.ini" 9600 SOFTWARE
settings "$work/throttled-115200.ini" 115200 SOFTWARE
win() { pty_winpath "$1"; }

value() { sed -n "s/.*\\b$2=\\([^ ]*\\).*/\\1/p" "$1" 2>/dev/null | tail -n 1; }
cpu_of() { awk '{ for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } }
                END { printf "%.6f", v["user"] + v["sys"] + v["server"] }' "$1"; }

# Waits up to SECONDS for PID to end; then Ctrl+C, then a stop.
end_within() {
  local pid=$1 seconds=$2 i
  for i in $(seq $((seconds * 20))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -INT "$pid" 2>/dev/null || true
    for i in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -TERM "$pid" 2>/dev/null || true
  fi
  local rc=0
  wait "$pid" || rc=$?
  return "$rc"
}

# Waits up to 30 s until FILE has a line starting with TEXT or PID ended.
wait_line() {
  local file=$1 text=$2 pid=$3 i
  for i in $(seq 600); do
    grep -q "^$text" "$file" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

host_meaning() {
  case $1 in
    0) echo "finished" ;; 1) echo "error" ;; 2) echo "plug-in not loaded" ;; 3) echo "transmit time-out" ;;
    4) echo "break count" ;; 5) echo "time-out" ;; 6) echo "interrupted: the plug-in reported no end" ;;
    *) echo "exit $1" ;;
  esac
}

# The bare start-up CPU of each program, the least of three runs.
baseline() {
  local best=
  for _ in 1 2 3; do
    "$machine" run "$work/base.cpu" "$server" -- "$wine_run" "$build" "$@" >/dev/null 2>&1 || true
    local c
    c=$(cpu_of "$work/base.cpu")
    if [ -z "$best" ] || awk -v a="$c" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$c; fi
  done
  echo "$best"
}
base_copy=$(baseline "$copy" idle)
base_host=$(baseline "$host" info)

copy_flags=
declare -A cell runs
notes=()
repeat=1
# "send-1mb-plugin" -> "plug-in, send 1 MB"
label() {
  echo "$1" | sed -E 's/^(.*)-ovcopy$/overlapped copy, \1/; s/^(.*)-(copy|plugin)$/\2, \1/; s/^plugin/plug-in/; s/^copy/blocking copy/;
                      s/-1mb$/ 1 MB/; s/-10mb$/ 10 MB/; s/throttled-([0-9]+)$/throttled \1 baud/'
}
fail() {  # KEY TEXT
  notes+=("$(label "$1"), run $repeat: $2")
  runs[$1]+=" x"
}
# One run's figures: its rate (bytes a second) and its CPU seconds per MB
# go onto the key's list, "x" for a failed run, so that the runs of the
# three programs stay paired by their place in the lists.
figures() {  # KEY BYTES SECONDS CPUFILE BASE [TIMED_BYTES]: the rate over TIMED_BYTES (default BYTES)
  local key=$1 bytes=$2 seconds=$3 cpu base=$5 timed=${6:-$2}
  cpu=$(cpu_of "$4")
  runs[$key]+=" $(awk -v b="$bytes" -v t="$timed" -v s="$seconds" -v c="$cpu" -v base="$base" 'BEGIN {
    net = c - base; if (net < 0) net = 0
    printf "%.4f/%.6f", (s > 0 ? t / s : 0), net / (b / 1048576) }')"
}

send_copy() {  # KEY PROGRAM
  local key=$1 file=$2 rc=0 drain
  "$machine" drain "$PTY_MACHINE" "$file" >"$work/drain.out" &
  drain=$!
  "$machine" run "$work/run.cpu" "$server" -- "$wine_run" "$build" "$copy" send "$com" "$(win "$file")" \
    --chunk 1024 $copy_flags >"$work/copy.out" 2>&1 || rc=$?
  wait "$drain" || true
  if [ "$rc" = 0 ] && [ "$(value "$work/drain.out" result)" = intact ]; then
    figures "$key" "$(value "$work/drain.out" bytes)" "$(value "$work/drain.out" seconds)" "$work/run.cpu" "$base_copy"
  else
    fail "$key" "SerialCopy exit $rc ($(tail -n 1 "$work/copy.out")); the machine's side: $(cat "$work/drain.out")"
  fi
}

# Sends PROGRAM through the plug-in with SETTINGS while the machine's side
# drains it (or throttles it at BAUD); sets run_rc to the host's exit code.
plugin_send_run() {  # PROGRAM SETTINGS drain|throttle [BAUD]
  local file=$1 ini=$2 side hostpid
  if [ "$3" = throttle ]; then
    "$machine" throttle "$PTY_MACHINE" "$file" "$4" >"$work/side.out" &
  else
    "$machine" drain "$PTY_MACHINE" "$file" >"$work/side.out" &
  fi
  side=$!
  "$machine" run "$work/run.cpu" "$server" -- "$wine_run" "$build" "$host" send "$(win "$file")" \
    --settings "$(win "$ini")" --timeout 3600 >"$work/host.out" 2>&1 &
  hostpid=$!
  wait "$side" || true
  # The machine's side has all it will get: the plug-in should end by itself.
  run_rc=0
  end_within "$hostpid" 10 || run_rc=$?
}

send_plugin() {  # KEY PROGRAM
  plugin_send_run "$2" "$work/bare.ini" drain
  if [ "$run_rc" = 0 ] && [ "$(value "$work/side.out" result)" = intact ]; then
    figures "$1" "$(value "$work/side.out" bytes)" "$(value "$work/side.out" seconds)" "$work/run.cpu" "$base_host"
  else
    fail "$1" "didoviri-host exit $run_rc ($(host_meaning "$run_rc")): $(tail -n 1 "$work/host.out"); the machine's side: $(cat "$work/side.out")"
  fi
}

receive_with() {  # KEY PROGRAM WHO
  local key=$1 file=$2 who=$3 rc=0 pid expected received=$work/received.nc ready
  rm -f "$received"
  : >"$work/receiver.out"
  if [ "$who" = copy ]; then
    "$machine" run "$work/run.cpu" "$server" -- "$wine_run" "$build" "$copy" receive "$com" "$(win "$received")" \
      "$(stat -c %s "$file")" --chunk 1024 $copy_flags >"$work/receiver.out" 2>&1 &
    ready=ready expected=$file
  else
    "$machine" run "$work/run.cpu" "$server" -- "$wine_run" "$build" "$host" receive "$(win "$received")" \
      --settings "$(win "$work/bare.ini")" --timeout 3600 >"$work/receiver.out" 2>&1 &
    ready=started: expected=$file.crlf
  fi
  pid=$!
  if wait_line "$work/receiver.out" "$ready" "$pid"; then
    "$machine" feed "$PTY_MACHINE" "$file" >"$work/side.out" || true
  else
    echo "result=not-fed (the receiver never got ready)" >"$work/side.out"
  fi
  end_within "$pid" 10 || rc=$?
  if [ "$rc" = 0 ] && [ "$(value "$work/side.out" result)" = done ] && cmp -s "$received" "$expected"; then
    figures "$key" "$(value "$work/side.out" bytes)" "$(value "$work/side.out" steady_seconds)" "$work/run.cpu" \
      "$([ "$who" = copy ] && echo "$base_copy" || echo "$base_host")" "$(value "$work/side.out" steady_bytes)"
  else
    local name
    name=$([ "$who" = copy ] && echo SerialCopy || echo didoviri-host)
    local got="nothing"
    [ -e "$received" ] && got="$(stat -c %s "$received") bytes, $(cmp -s "$received" "$expected" && echo intact || echo "not what was sent")"
    fail "$key" "$name exit $rc$([ "$who" = plugin ] && echo " ($(host_meaning "$rc"))"): $(tail -n 1 "$work/receiver.out"); the machine's side: $(cat "$work/side.out"); received: $got"
  fi
}

throttle_copy() {  # KEY PROGRAM BAUD
  local key=$1 file=$2 baud=$3 rc=0 side
  "$machine" throttle "$PTY_MACHINE" "$file" "$baud" >"$work/side.out" &
  side=$!
  "$wine_run" "$build" "$copy" send "$com" "$(win "$file")" --chunk 1024 --baud "$baud" --xonxoff \
    >"$work/copy.out" 2>&1 || rc=$?
  wait "$side" || true
  throttle_cell "$key" "$rc" "SerialCopy exit $rc ($(tail -n 1 "$work/copy.out"))"
}

throttle_plugin() {  # KEY PROGRAM BAUD
  plugin_send_run "$2" "$work/throttled-$3.ini" throttle "$3"
  throttle_cell "$1" "$run_rc" \
    "didoviri-host exit $run_rc ($(host_meaning "$run_rc")): $(tail -n 1 "$work/host.out")"
}

throttle_cell() {  # KEY RC WHY
  if [ "$2" = 0 ] && [ "$(value "$work/side.out" result)" = intact ]; then
    cell[$1]=$(printf '%9s  %9s' "$(value "$work/side.out" ratio)" "$(value "$work/side.out" xoffs)")
  else
    fail "$1" "$3; the machine's side: $(cat "$work/side.out")"
    cell[$1]="FAILED [${#notes[@]}]"
  fi
}

# Each row runs the three programs one after the other, and that as often
# as its repeats say: each repeat compares them under the same load, and the
# medians and the spread of the repeats show what a single run cannot.
repeats_1mb=${BENCH_REPEATS_1MB:-15}
repeats_10mb=${BENCH_REPEATS_10MB:-5}
# The groups of rows to run (BENCH_ROWS, e.g. "receive" to time a change to
# the reception alone); the tables leave out the others.
rows=${BENCH_ROWS:-send receive throttled}
runs_rows() { [[ " $rows " == *" $1 "* ]]; }
echo "Serial benchmark on $com: socat pty pair, wine $(wine --version 2>/dev/null | sed 's/^wine-//'), chunks of 1024 bytes"
echo "before: $(uptime | sed 's/^ *//')"
for size in 1mb 10mb; do
  repeats_var=repeats_$size
  runs_rows send && for repeat in $(seq "${!repeats_var}"); do
    echo "  send $size, run $repeat of ${!repeats_var} ..."
    copy_flags=--overlapped
    send_copy "send-$size-ovcopy" "$work/$size.nc"
    send_plugin "send-$size-plugin" "$work/$size.nc"
    copy_flags=
    send_copy "send-$size-copy" "$work/$size.nc"
  done
  runs_rows receive && for repeat in $(seq "${!repeats_var}"); do
    echo "  receive $size, run $repeat of ${!repeats_var} ..."
    copy_flags=--overlapped
    receive_with "receive-$size-ovcopy" "$work/$size.nc" copy
    receive_with "receive-$size-plugin" "$work/$size.nc" plugin
    copy_flags=
    receive_with "receive-$size-copy" "$work/$size.nc" copy
  done
done
repeat=1
runs_rows throttled && for baud in 9600 115200; do
  echo "  throttled $baud baud ..."
  throttle_copy "throttled-$baud-copy" "$work/slow-$baud.nc" "$baud"
  throttle_plugin "throttled-$baud-plugin" "$work/slow-$baud.nc" "$baud"
done
echo "after: $(uptime | sed 's/^ *//')"

# The median, least and greatest of numbers one a line, or "-- -- --".
spread_of() {
  sort -g | awk '{ a[NR] = $1 } END { if (NR == 0) { print "-- -- --"; exit }
    printf "%.6f %.6f %.6f\n", NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2, a[1], a[NR] }'
}
# The median of a key's runs that went through (field 1 the rate, 2 the CPU).
median_of() {  # KEY FIELD
  echo "${runs[$1]:-}" | awk -v f="$2" '{ for (i = 1; i <= NF; i++) if ($i != "x") { split($i, v, "/"); print v[f] } }' |
    spread_of | cut -d' ' -f1
}
# KEY / OTHER run by run: "median least greatest" (two decimals).
paired() {  # KEY OTHER FIELD
  awk -v a="${runs[$1]:-}" -v b="${runs[$2]:-}" -v f="$3" 'BEGIN {
    na = split(a, x, " "); split(b, y, " ")
    for (i = 1; i <= na; i++) if (x[i] != "x" && y[i] != "x" && y[i] != "") {
      split(x[i], u, "/"); split(y[i], w, "/"); if (w[f] > 0) print u[f] / w[f] } }' |
    spread_of | awk '{ if ($1 == "--") print; else printf "%.2f %.2f %.2f\n", $1, $2, $3 }'
}
cell_of() {  # KEY: the medians "MB/s  CPU s/MB", or FAILED
  local rate cpu
  rate=$(median_of "$1" 1) cpu=$(median_of "$1" 2)
  if [ "$rate" = "--" ]; then printf '%20s' "FAILED"; return; fi
  awk -v r="$rate" -v c="$cpu" 'BEGIN { printf "%9.2f  %9.4f", r / 1048576, c }'
}
runs_of() { echo "${runs[$1]:-}" | awk '{ n = 0; for (i = 1; i <= NF; i++) if ($i != "x") n++; printf "%d/%d", n, NF }'; }
echo
echo "medians of the runs; plug-in/overlapped: the median of the run-by-run ratios, and their range"
printf '%-14s %-5s %-20s   %-20s   %-20s   %-17s   %-17s   %s\n' "" "" "overlapped copy" "blocking copy" "plug-in" \
  "plug-in/overl." "plug-in/overl." "plug-in/blocking"
printf '%-14s %5s %9s  %9s   %9s  %9s   %9s  %9s   %-17s   %-17s   %s\n' "" "runs" "MB/s" "CPU s/MB" "MB/s" "CPU s/MB" \
  "MB/s" "CPU s/MB" "throughput" "CPU" "throughput"
for row in send-1mb send-10mb receive-1mb receive-10mb; do
  runs_rows "${row%%-*}" || continue
  read -r tm tlo thi <<<"$(paired "$row-plugin" "$row-ovcopy" 1)"
  read -r cm clo chi <<<"$(paired "$row-plugin" "$row-ovcopy" 2)"
  read -r bm _ _ <<<"$(paired "$row-plugin" "$row-copy" 1)"
  printf '%-14s %5s %-20s   %-20s   %-20s   %5s %-11s   %5s %-11s   %5s\n' \
    "$(echo "$row" | sed 's/-1mb/ 1 MB/; s/-10mb/ 10 MB/')" "$(runs_of "$row-plugin")" \
    "$(cell_of "$row-ovcopy")" "$(cell_of "$row-copy")" "$(cell_of "$row-plugin")" \
    "$tm" "($tlo-$thi)" "$cm" "($clo-$chi)" "$bm"
done
echo "goals: plug-in/overlapped throughput at least 0.95, CPU at most 1.50"
if runs_rows throttled; then
  echo
  echo "throttled machine side: bytes taken at the line rate (10 bits a byte), XOFF at 2048 waiting bytes, XON at 512"
  printf '%-28s %-20s   %-20s\n' "" "blocking copy" "plug-in"
  printf '%-28s %9s  %9s   %9s  %9s\n' "" "ratio" "XOFFs" "ratio" "XOFFs"
  for baud in 9600 115200; do
    printf '%-28s %-20s   %-20s\n' "$baud baud, $(stat -c %s "$work/slow-$baud.nc") bytes" \
      "${cell[throttled-$baud-copy]:-FAILED}" "${cell[throttled-$baud-plugin]:-FAILED}"
  done
  echo "goal: ratio 1.00 with every byte delivered"
fi
echo
echo "ratio: ideal line time / actual time (1.00 = the line never waited for the sender)."
echo "CPU s/MB: CPU time of the program's process and of the wine server per MB, less the bare start-up"
echo "(SerialCopy $base_copy s, didoviri-host info $base_host s). Send rates are timed on the machine's side"
echo "from its first byte to its last; receive rates over the steady part of the machine's writes, from the"
echo "write that passes the first 64 KB (the pty pair buffers about 36 KB, whenever the reader starts) to the"
echo "last; the CPU per MB counts the whole file."
if [ "${#notes[@]}" -gt 0 ]; then
  echo
  for i in "${!notes[@]}"; do echo "[$((i + 1))] ${notes[$i]}"; done
fi
