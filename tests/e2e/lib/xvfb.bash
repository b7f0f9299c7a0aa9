# An X server of the test's own for the window tests. Xvfb picks a free
# display itself (-displayfd): xvfb-run -a picks one by looking at lock
# files, which races with tests starting at the same moment; they then share
# one display and find each other's windows.

# start_xvfb DIR: starts the server (its files in DIR), exports DISPLAY and
# sets XVFB_PID; false with the server's messages when it does not come up.
start_xvfb() {
  local out="$1/xvfb.display"
  : >"$out"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out" 2>"$1/xvfb.log" &
  XVFB_PID=$!
  for _ in $(seq 300); do
    if grep -qx '[0-9][0-9]*' "$out" 2>/dev/null; then
      export DISPLAY=":$(cat "$out")"
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xvfb did not start:"
  cat "$1/xvfb.log"
  return 1
}

# stop_xvfb: ends this test's server, by its process id.
stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  XVFB_PID=
}

# find_window OPTION PATTERN: the id of the first window whose name
# (--name) or class name (--classname) matches, waiting up to 30 s. A
# window that goes away while xdotool walks the window tree (SDL makes and
# drops windows as it starts) fails that search outright, so it is asked
# again instead of waited for with --sync.
find_window() {
  local wid
  for _ in $(seq 150); do
    wid=$(timeout 10 xdotool search "$1" "$2" 2>/dev/null | head -1)
    if [ -n "$wid" ]; then echo "$wid"; return 0; fi
    sleep 0.2
  done
  return 1
}

# focus_window ID: gives the window the keyboard focus, waiting at most 10 s
# (the test's keys then go to it).
focus_window() { timeout 10 xdotool windowfocus --sync "$1" 2>/dev/null || true; }
