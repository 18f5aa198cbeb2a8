# Sourced: gives Wine an X display. Uses $DISPLAY when set; otherwise starts one
# Xvfb for the build folder and reuses it while it lives.
ensure_display() {
  local root=${BUILD_DIR:?}
  local rec="$root/xvfb.display"
  mkdir -p "$root"
  if [ -f "$rec" ]; then
    local n pid
    read -r n pid <"$rec" || true
    if [ -n "${pid:-}" ] && kill -0 "$pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      export DISPLAY=":$n"
      return 0
    fi
  fi
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 </dev/null &
    local pid=$!
    local i
    for i in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      echo "$n $pid" >"$rec"
      export DISPLAY=":$n"
      return 0
    fi
  done
  echo "no X display could be started" >&2
  return 1
}
