#!/usr/bin/env bash
# Runs ctest in BUILD under one persistent wineserver of the build's prefix.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd); shift
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
# One persistent server keeps each test's start fast. "wineserver -p" cannot
# make a running server persistent, and the server a program starts ends as
# soon as no program runs: in a gap between tests, after which the test that
# starts the next server hangs on the old one or gets wine's background
# processes, which hold its output pipe open until the run ends. So: a first
# program (it makes the prefix when it is new), then a persistent server in
# place of its server, then a program that starts the background processes
# here, away from ctest's output pipes.
"$top/scripts/wine-run" "$build" cmd /c exit 0 >/dev/null 2>&1 || true
wineserver -k >/dev/null 2>&1 || true
wineserver -w >/dev/null 2>&1 || true
wineserver -p >/dev/null 2>&1 || true
"$top/scripts/wine-run" "$build" cmd /c exit 0 >/dev/null 2>&1 || true
# Wine's processes end before the caller's virtual display does: one still
# connected prints "X connection to :N broken" when xvfb-run ends it.
trap 'wineserver -k >/dev/null 2>&1 || true; wineserver -w >/dev/null 2>&1 || true' EXIT
cd "$build"
# A test process that wine fails to start (seen rarely on a loaded machine:
# it dies at once with no output) gets one more run; a real failure fails twice.
rc=0
ctest --output-on-failure -j"$(nproc)" --repeat until-pass:2 "$@" || rc=$?
# Each skipped test with its reason: GoogleTest prints "FILE:LINE: Skipped",
# the reason, then "[  SKIPPED ] NAME" in the test's output, which ctest
# keeps in its log.
log=Testing/Temporary/LastTest.log
if [ -f "$log" ]; then
  awk '
    /^[0-9]+\/[0-9]+ Testing: / { name = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", name); skip = 0; next }
    /: Skipped\r?$/ { skip = 1; reason = ""; next }
    skip && /^\[  SKIPPED \] / {
      if (!(name in seen)) { seen[name] = 1; lines[++n] = "  " name ": " (reason == "" ? "(no reason given)" : reason) }
      skip = 0; next
    }
    skip { sub(/\r$/, ""); reason = reason (reason == "" ? "" : " ") $0 }
    END {
      if (n == 0) exit
      print ""
      print "Skipped, and why:"
      for (i = 1; i <= n; i++) print lines[i]
    }' "$log"
fi
exit "$rc"
