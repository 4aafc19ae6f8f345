#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, builds Crypto++
# for mingw into a cache outside the tree, then configures and builds.
# Run as a program (scripts/test.sh and scripts/try.sh start it first, or
# run it yourself: scripts/setup.sh); safe to run again.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${DIDOVIRI_BUILD:-$top/build}
cache=${DIDOVIRI_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/didoviri}
cryptopp=$cache/cryptopp-8.7

sudo_cmd() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

packages=(cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
          wine wine64 fonts-wine xvfb xauth socat xdotool googletest dpkg-dev make)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

need_src=0
[ -f "$cryptopp/lib/libcryptopp.a" ] || need_src=1

if [ "$need_src" -eq 1 ] && [ ! -f /etc/apt/sources.list.d/debian-src.sources ]; then
  sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
    | sudo_cmd tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  updated=0
else
  updated=1
fi

if [ "${#missing[@]}" -gt 0 ] || [ "${updated}" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  sudo_cmd apt-get update -qq
  [ "${#missing[@]}" -gt 0 ] && sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$need_src" -eq 1 ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  (cd "$work" && apt-get source -qq --download-only libcrypto++ >/dev/null)
  orig=$(ls "$work"/libcrypto++_*.orig.tar.* | head -n 1)
  mkdir -p "$work/src"
  tar -xf "$orig" -C "$work/src" --strip-components=1
  make -C "$work/src" -f GNUmakefile-cross -j"$(nproc)" static \
    CXX=x86_64-w64-mingw32-g++-posix AR=x86_64-w64-mingw32-ar \
    RANLIB=x86_64-w64-mingw32-ranlib CXXFLAGS="-O2 -DNDEBUG" >/dev/null
  mkdir -p "$cryptopp/lib" "$cryptopp/include/cryptopp"
  cp "$work/src"/*.h "$cryptopp/include/cryptopp/"
  cp "$work/src/libcryptopp.a" "$cryptopp/lib/"
  rm -rf "$work"
  trap - EXIT
fi

cmake -S "$top" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCRYPTOPP_ROOT="$cryptopp" >/dev/null
cmake --build "$build" -j"$(nproc)"
