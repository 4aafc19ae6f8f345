#!/usr/bin/env bash
# Builds bench/MarkupBench.cpp against the build's core library (-O2) and
# runs it under wine in the build's prefix, inside a virtual display when
# there is none. Not part of the tests or of CI.
# Usage: bench/markup-bench.sh [BUILD_DIR]   (default: build)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${1:-$top/build}" && cd "${1:-$top/build}" && pwd)
shift || true
out="$build/bench"
mkdir -p "$out"
cmake --build "$build" --target didoviri_core >/dev/null
cryptopp=$(sed -n 's/^CRYPTOPP_ROOT:PATH=//p' "$build/CMakeCache.txt")
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -DNDEBUG -Wall -Wextra -I"$top" \
  -DWIN32_LEAN_AND_MEAN -DNOMINMAX -D_WIN32_WINNT=0x0601 -DWINVER=0x0601 \
  "$top/bench/MarkupBench.cpp" "$build/libdidoviri_core.a" "$cryptopp/lib/libcryptopp.a" \
  -luser32 -lgdi32 -ladvapi32 -lshell32 -lole32 -loleaut32 -luuid -lshlwapi -lcomctl32 -lcomdlg32 \
  -lws2_32 -liphlpapi -lbcrypt -lversion -lmsimg32 -luserenv -lwinmm -lpsapi \
  -static -static-libgcc -static-libstdc++ -o "$out/MarkupBench.exe"
cd "$out"
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a "$top/scripts/wine-run" "$build" "$out/MarkupBench.exe" "$@"
fi
exec "$top/scripts/wine-run" "$build" "$out/MarkupBench.exe" "$@"
