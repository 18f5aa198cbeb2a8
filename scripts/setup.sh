#!/usr/bin/env bash
# Brings a fresh Debian 12 machine to everything the build and the tests need.
# Idempotent: what is already there is reused, so a second run takes seconds.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
export DEBIAN_FRONTEND=noninteractive

fail() { echo "setup: FAILED: $*" >&2; exit 1; }
say() { echo "setup: $*"; }

sudo_cmd=""
if [ "$(id -u)" != 0 ]; then sudo_cmd=sudo; fi

need_pkgs=()
want() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed" || need_pkgs+=("$1"); }

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  say "adding the i386 architecture"
  $sudo_cmd dpkg --add-architecture i386 || fail "dpkg --add-architecture i386"
  apt_updated=
fi

for p in cmake ninja-build g++ g++-mingw-w64-i686 mingw-w64-i686-dev wine wine64 wine32:i386 \
         xvfb ffmpeg locales fonts-wqy-microhei python3 googletest; do
  want "$p"
done
# npm may come with a Node.js of its own rather than Debian's; only ask Debian when there is none.
command -v npm >/dev/null 2>&1 || want npm

if [ ${#need_pkgs[@]} -gt 0 ]; then
  say "installing: ${need_pkgs[*]}"
  for attempt in 1 2 3; do
    if $sudo_cmd apt-get update -q >/dev/null && \
       $sudo_cmd apt-get install -y -q --no-install-recommends "${need_pkgs[@]}" >"$top/.setup-apt.log" 2>&1; then
      break
    fi
    [ $attempt = 3 ] && { tail -n 30 "$top/.setup-apt.log" >&2; fail "apt-get install ${need_pkgs[*]} (log: $top/.setup-apt.log)"; }
    say "apt-get failed, retrying ($attempt)"
    sleep 5
  done
fi

# Code page 936 under Wine comes from the zh_CN.UTF-8 locale.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf8$'; then
  say "generating the zh_CN.UTF-8 locale"
  grep -q '^zh_CN.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'zh_CN.UTF-8 UTF-8' | $sudo_cmd tee -a /etc/locale.gen >/dev/null
  $sudo_cmd locale-gen >/dev/null || fail "locale-gen zh_CN.UTF-8"
fi

# The Windows FFmpeg, shipped beside the program as video.dll.
mkdir -p "$build/win" "$top/.cache"
ff_cache="$top/.cache/ffmpeg-win32-ia32-4.1.0.exe"
if [ ! -s "$ff_cache" ]; then
  say "fetching the Windows FFmpeg from the npm registry"
  tmp=$(mktemp -d)
  (cd "$tmp" && npm pack --silent @ffmpeg-installer/win32-ia32@4.1.0 >/dev/null 2>"$tmp/npm.log") \
    || { cat "$tmp/npm.log" >&2; fail "npm pack @ffmpeg-installer/win32-ia32@4.1.0"; }
  tar -xzf "$tmp"/*.tgz -C "$tmp" package/ffmpeg.exe || fail "unpacking the FFmpeg package"
  mv "$tmp/package/ffmpeg.exe" "$ff_cache"
  rm -rf "$tmp"
fi
cmp -s "$ff_cache" "$build/win/video.dll" 2>/dev/null || cp "$ff_cache" "$build/win/video.dll"

# The project's own 32-bit Wine prefix.
. "$top/scripts/wine-env.sh"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "creating the Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || fail "wineboot in $WINEPREFIX"
  wineserver -w || true
fi
[ -f "$WINEPREFIX/system.reg" ] || fail "no Wine prefix at $WINEPREFIX"
say "ready"
