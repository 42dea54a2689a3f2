#!/usr/bin/env bash
# Runs Gainscope in a real X server (Xvfb), sends it keys from outside with
# xdotool and checks the plot in screenshots of its window.
#
#   real_window_test.sh GAINSCOPE WINDOW_SHOT_CHECK SCREENSHOT.png
#
# The screenshot of the window as it starts is kept as SCREENSHOT.png.
set -euo pipefail

gainscope=$1
check=$2
keep=$3

fail() { printf 'real_window_test: %s\n' "$*" >&2; exit 1; }

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (./dev setup installs it)"
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
stop() {
  if [ -n "$1" ]; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}
cleanup() {
  stop "$app_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts
# clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$gainscope" >"$work/gainscope.log" 2>&1 </dev/null &
app_pid=$!

# Qt also makes an unmapped leader window of the same name; take the one shown.
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Gainscope$' | head -n 1) \
  || { cat "$work/gainscope.log" >&2; fail "no window titled Gainscope appeared"; }
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 673 ] && [ "$HEIGHT" = 465 ] || fail "client area is ${WIDTH}x${HEIGHT}, not 673x465"
# Xvfb runs no window manager, so the window stands where the program put it:
# in the middle of the 1024 x 768 screen.
[ "$X" = 175 ] && [ "$Y" = 151 ] || fail "window at $X, $Y, not centred at 175, 151"

shot="$work/shot.png"
take_shot() { import -silent -window "$window" "png:$shot"; }

# Waits until a screenshot shows the plot for the auto-limit state $1; the
# window paints, and a mnemonic clicks, a little after the event.
expect_plot() {
  local _
  for _ in $(seq 50); do
    take_shot
    QT_QPA_PLATFORM=offscreen "$check" "$shot" "$1" 2>"$work/check.log" && return 0
    sleep 0.1
  done
  cat "$work/check.log" >&2
  fail "the window does not show the plot for auto-limit $1"
}

# The inside of AutoCheckBox's box, which shows its state and nothing else.
check_box() { import -silent -window "$window" -crop 7x7+516+397 rgb:- | md5sum; }

# Waits until two screenshots in a row are the same: the window has painted.
settle() {
  local last= now _
  for _ in $(seq 50); do
    now=$(import -silent -window "$window" rgb:- | md5sum)
    [ "$now" = "$last" ] && return 0
    last=$now
    sleep 0.2
  done
  fail "the window does not settle"
}

settle
expect_plot checked
xdotool windowfocus --sync "$window"
xdotool key F5
expect_plot checked
cp "$shot" "$keep"

box_before=$(check_box)
xdotool key alt+a
for _ in $(seq 50); do
  [ "$(check_box)" != "$box_before" ] && break
  sleep 0.1
done
[ "$(check_box)" != "$box_before" ] || fail "Alt+A did not change AutoCheckBox"
settle
expect_plot unchecked

kill -0 "$app_pid" 2>/dev/null || fail "Gainscope ended by itself"
printf 'real_window_test: window %s on %s passed; screenshot in %s\n' "$window" "$DISPLAY" "$keep"
