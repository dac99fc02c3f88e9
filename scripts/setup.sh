#!/usr/bin/env bash
# Installs everything the two builds and the tests need on a Debian 12 machine (run as root),
# then cross-compiles libjpeg-turbo, libpng and zlib for i686 Windows into a cache folder.
# Safe to run again: every step checks first and reuses what is there.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
CACHE=${SHOWSAVER_CACHE:-$HOME/.cache/showsaver}
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive

pkgs=(cmake make g++ clang llvm libclang-rt-14-dev dpkg-dev nasm
      g++-mingw-w64-i686-win32 gcc-mingw-w64-i686-win32 binutils-mingw-w64-i686 libz-mingw-w64-dev
      wine wine32:i386 wine64 xvfb xauth x11-utils xdotool imagemagick
      googletest libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev
      libgif-dev sox lame ffmpeg time libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-noto-cjk
      libturbojpeg0-dev libimage-exiftool-perl
      libcpp-httplib-dev libssl-dev g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix chromium chromium-driver python3-selenium nodejs)
pkgs+=(libx11-dev)  # the display sampler of the screen benchmarks
pkgs+=(fluidsynth timgm6mb-soundfont)  # render's MIDI: a software synthesiser and a small GM soundfont
pkgs+=(tigervnc-standalone-server x11-xserver-utils libxfixes-dev)  # real monitors: Xvnc, xrandr, the pointer's image

missing=()
reinstall=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A toolchain package whose files were removed by hand counts as missing too.
for p in g++-mingw-w64-i686-win32 gcc-mingw-w64-i686-win32 binutils-mingw-w64-i686 mingw-w64-i686-dev; do
  if dpkg-query -W "$p" >/dev/null 2>&1 && dpkg --verify "$p" 2>/dev/null | grep -q '^missing'; then
    reinstall+=("$p")
  fi
done
if [ ${#reinstall[@]} -gt 0 ]; then
  echo "setup: reinstalling ${reinstall[*]} (files missing)"
  $SUDO apt-get install --reinstall -y -qq --no-install-recommends "${reinstall[@]}" >/dev/null
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then $SUDO dpkg --add-architecture i386; fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Debian source packages of the image libraries, cross-built once into the cache. The deb-src entry
# is made from the machine's own main entry (the security archive is left out: its sources are not
# always served, and the release's sources are the ones we build).
if [ ! -f "$CACHE/mingw/.done" ] && ! ls /etc/apt/sources.list.d/*src* >/dev/null 2>&1 && ! grep -rqs '^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /debian-security/ { next } { sub(/^Types: deb\n/, "Types: deb-src\n"); print }' \
      /etc/apt/sources.list.d/debian.sources | $SUDO tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  else
    sed -n '/security/d; s/^deb /deb-src /p' /etc/apt/sources.list | $SUDO tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  fi
  $SUDO apt-get update -qq
fi
"$here/scripts/build-mingw-libs.sh" "$CACHE"   # returns at once when the cache is complete
"$here/scripts/build-mingw-tool-libs.sh" "$CACHE"   # the fuller set showpack.exe prepares pictures with
"$here/scripts/fetch-mingw-httplib.sh" "$CACHE"  # cpp-httplib whole, for the studio of showpack.exe
# The Wine prefix, made here so that no timed run (the demo, a test) has to wait for its creation.
"$here/scripts/wine-run.sh" --prepare
echo "setup: ready (library cache: $CACHE/mingw)"
