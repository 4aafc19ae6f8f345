#!/usr/bin/env bash
# The setup dialog of the shipped DLL worked with real key presses (xdotool
# into the virtual display): pages walked with the arrow keys, a value
# changed on the port page, OK pressed from the keyboard, and the settings
# file checked; then once more with Escape, which must change nothing; then
# F1 in every field of every page, each showing a help tip.
# Usage: setup-keys.sh BUILD_DIR   (inside the display of the test run)
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$(dirname "$0")/../.." && pwd)
command -v xdotool >/dev/null || { echo "xdotool is not installed (scripts/setup.sh installs it)"; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run inside xvfb-run"; exit 1; }

work=$(mktemp -d "$build/setup-keys.XXXXXX")
host_pid=""
cleanup() {
  [ -n "$host_pid" ] && kill "$host_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
windows_path() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }

settings="$work/Settings.ini"
general="$work/General.ini"
write_files() {
  printf '\r\n[STANDARDSERIAL]\r\nCOMPORT         = COM1\r\nSTOPBITS        = 1\r\n\r\n' >"$settings"
  printf '\r\n[SERIALPORTS]\r\nUSER0           = COM1\r\n\r\n' >"$general"
  cp "$settings" "$work/settings.before"
  cp "$general" "$work/general.before"
}

# Starts the host's setup command, types the keys into the dialog, and
# waits for the host to end.
run_dialog() {
  timeout 120 "$top/scripts/wine-run" "$build" "$build/bin/didoviri-host.exe" setup \
    --settings "$(windows_path "$settings")" --general "$(windows_path "$general")" >"$work/out.txt" 2>&1 &
  host_pid=$!
  local id=""
  for _ in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --name '^Protocol settings' 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.2
  done
  if [ -z "$id" ]; then
    echo "the setup dialog did not appear"
    cat "$work/out.txt"
    return 1
  fi
  # Without a window manager: focus, not activate.
  xdotool windowfocus --sync "$id"
  sleep 1
  local key
  for key in "$@"; do
    case "$key" in
      tip) check_tip ;;
      click) xdotool mousemove --window "$id" 150 420 click 1 ;;  # the dialog's empty corner
      *) xdotool key --clearmodifiers "$key" ;;
    esac
    sleep 0.4
  done
  local status=0
  wait "$host_pid" || status=$?
  host_pid=""
  cat "$work/out.txt"
  if [ "$status" -ne 0 ]; then
    echo "didoviri-host ended with $status"
    return 1
  fi
}

failed=0
fail() { echo "FAIL: $*"; failed=1; }

# A help tip is a shown window of the host without a title; each one must
# stand somewhere else than the one before (it stands at its field).
tips=0
last_tip=""
check_tip() {
  local w where="" try
  # The tip shows on a timer of its own, later on a loaded machine.
  for try in $(seq 1 25); do
    where=""
    for w in $(xdotool search --onlyvisible --classname 'didoviri-host.exe' 2>/dev/null); do
      [ -z "$(xdotool getwindowname "$w")" ] && where=$(xdotool getwindowgeometry "$w" | sed -n 's/.*Position: \([0-9,]*\).*/\1/p')
    done
    [ -n "$where" ] && [ "$where" != "$last_tip" ] && break
    sleep 0.2
  done
  if [ -z "$where" ]; then
    fail "no tip after F1 number $((tips + 1))"
  elif [ "$where" = "$last_tip" ]; then
    fail "tip $((tips + 1)) stands where the one before stood ($where)"
  fi
  [ -n "$where" ] && tips=$((tips + 1))
  last_tip=$where
}

# OK: the tree has the focus; Down and Up walk the pages, Tab enters the
# port page (COM port, then stop bits), Down picks 2 stop bits, Shift+Tab
# twice leaves the page for OK, and Return presses it.
write_files
run_dialog Down Down Up Up Tab Tab Down shift+Tab shift+Tab Return
grep -q '^STOPBITS *= 2' "$settings" || fail "OK did not save 2 stop bits: $(tr -d '\r' <"$settings")"
grep -q '^settings changed: ' "$work/out.txt" || fail "the host did not report the change"

# Escape: two more pages shown on a file that lacks their keys, then
# Escape on the tree: neither file changes by a byte.
write_files
run_dialog Down Down Escape
cmp -s "$settings" "$work/settings.before" || fail "Escape changed the settings file"
cmp -s "$general" "$work/general.before" || fail "Escape changed the general file"
grep -q '^settings unchanged: ' "$work/out.txt" || fail "the host did not report the file unchanged"

# Help: every field of the four pages with fields, with software flow and
# parity checking so that none is greyed. From the tree, Tab enters the
# page; in each field F1 shows a tip, a click on the dialog closes it (the
# tip keeps the keyboard until then), and Tab goes on. Tab from the last
# field leaves for OK, Shift+Tab goes back to the tree, Down picks the
# next page. Escape at the end: nothing is written.
write_files
printf '\r\n[STANDARDSERIAL]\r\nCOMPORT         = COM1\r\nFLOWCONTROL     = SOFTWARE\r\nUSEPARITY       = Yes\r\n\r\n' >"$settings"
cp "$settings" "$work/settings.before"
help_keys=()
for fields in 12 16 10 8; do
  help_keys+=(Tab)
  for _ in $(seq 1 "$fields"); do help_keys+=(F1 tip click Tab); done
  help_keys+=(shift+Tab Down)
done
help_keys+=(Escape)
run_dialog "${help_keys[@]}"
[ "$tips" -eq 46 ] || fail "$tips tips for the 46 fields"
grep -q '^help topic' "$work/out.txt" && fail "F1 asked the host for a topic: a field without a text"
cmp -s "$settings" "$work/settings.before" || fail "the help walk changed the settings file"

[ "$failed" -eq 0 ] && echo "setup dialog by keys: OK and Escape behave, F1 shows a tip in each of the 46 fields"
exit "$failed"
