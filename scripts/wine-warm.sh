# Sourced: makes sure the prefix has a persistent wineserver and Wine's own services
# running, started with none of our pipes. Otherwise the first program of a test run
# starts them, they inherit its standard handles, and whoever reads those (ctest)
# waits until the services end.
wine_server_running() {
  local d i want pid
  d=$(stat -c %d "$WINEPREFIX") && i=$(stat -c %i "$WINEPREFIX") || return 1
  # A wineserver works in a folder named after the prefix's device and inode.
  want="server-$(printf %x "$d")-$(printf %x "$i")"
  for pid in $(pgrep -x 'wineserver|wineserver64' 2>/dev/null); do
    case "$(readlink "/proc/$pid/cwd" 2>/dev/null)" in
      */"$want") return 0 ;;
    esac
  done
  return 1
}

wine_warm_up() {
  wine_server_running && return 0
  wineserver -p </dev/null >/dev/null 2>&1 || true
  wine wineboot </dev/null >/dev/null 2>&1 || true
}
