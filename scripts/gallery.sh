#!/usr/bin/env bash
# Renders the gallery, pictures to look at (not a test): builds, runs every
# build/bin/Gallery*.exe under a virtual display in the build's wine prefix
# (each writes <name>.bmp files into the folder it is given), and turns the
# pictures into PNG files in build/gallery. Do not run it while the tests
# run in the same build: it restarts the prefix's wine server.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${DIDOVIRI_BUILD:-$top/build}

if [ -z "${GALLERY_IN_DISPLAY:-}" ]; then
  if [ -f "$build/build.ninja" ]; then
    cmake --build "$build" -j8
  else
    "$top/scripts/setup.sh"
  fi
  # Wine binds its desktop to the display its server's first program sees:
  # the server and every program run inside one virtual display.
  exec env GALLERY_IN_DISPLAY=1 xvfb-run -a "$0" "$@"
fi

export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all
out="$build/gallery"
raw="$out/bmp"
rm -rf "$out"
mkdir -p "$raw"
wineserver -k >/dev/null 2>&1 || true
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

shopt -s nullglob
programs=("$build"/bin/Gallery*.exe)
if [ "${#programs[@]}" -eq 0 ]; then
  echo "gallery: no Gallery*.exe in $build/bin" >&2
  exit 1
fi
status=0
# wine sees the root of the file system as drive Z:.
target="Z:${raw//\//\\}"
for exe in "${programs[@]}"; do
  if ! "$top/scripts/wine-run" "$build" "$exe" "$target"; then
    echo "gallery: $(basename "$exe") failed" >&2
    status=1
  fi
done
# The setup dialog, one picture per page, through the host's setup command
# on scratch files (a port listed, so the port page shows no error box).
scratch="$raw/setup-files"
mkdir -p "$scratch"
printf '\r\n[STANDARDSERIAL]\r\nCOMPORT         = COM1\r\n\r\n[INFO]\r\nDESCRIPTION     = Mill 1\r\n\r\n' >"$scratch/Settings.ini"
printf '\r\n[SERIALPORTS]\r\nUSER0           = COM1\r\n\r\n' >"$scratch/General.ini"
if ! "$top/scripts/wine-run" "$build" "$build/bin/didoviri-host.exe" setup \
    --settings "Z:${scratch//\//\\}\\Settings.ini" --general "Z:${scratch//\//\\}\\General.ini" \
    --pictures "Z:${out//\//\\}"; then
  echo "gallery: the setup pictures failed" >&2
  status=1
fi
for bmp in "$raw"/*.bmp; do
  png="$out/$(basename "${bmp%.bmp}").png"
  python3 "$top/scripts/bmp2png.py" "$bmp" "$png"
  echo "$png"
done
exit "$status"
