# xvfb.sh - for the window tests' bash scripts: `source` it, then
#   start_xvfb DIR WIDTHxHEIGHT
# starts an X server with one screen of that size (24-bit) and exports
# DISPLAY; its process id is in xvfb_pid, its log in DIR/xvfb.log. Xvfb picks
# a free display itself and writes its number once it accepts clients. The
# script that sources this defines fail MESSAGE.
#   stop_started PID
# ends a process the script started (nothing for an empty PID), its own
# children first: the program under a launcher such as wine-run.
start_xvfb() {
  local dir=$1 size=$2 _
  rm -f "$dir/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$dir/xvfb.log" >&2; fail "Xvfb did not start"; }
    sleep 0.1
  done
  [ -s "$dir/display" ] || fail "Xvfb gave no display number"
  export DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
}

stop_started() {
  [ -n "$1" ] || return 0
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
    kill "$child" 2>/dev/null || true
  done
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
