# Sourced: the project's own Wine environment. Never the user's ~/.wine.
_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${WINEPREFIX:-${BUILD_DIR:-$_top/build}/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
unset _top

# Code page 936 under Wine comes from the zh_CN.UTF-8 locale. Only the Wine programs
# are given it, each in its own environment: a shell that was running when the setup
# made the locale cannot switch to it (glibc keeps the locale list it loaded first)
# and would warn, while a program started since loads the list afresh. A script that
# execs Wine passes the locale itself: exec env LC_ALL="$wine_locale" wine ...
wine_locale=zh_CN.UTF-8
wine() { env LC_ALL="$wine_locale" wine "$@"; }
wineserver() { env LC_ALL="$wine_locale" wineserver "$@"; }
wineboot() { env LC_ALL="$wine_locale" wineboot "$@"; }
