#!/usr/bin/env bash
# Runs Gainscope in a real X server (Xvfb), sends it keys from outside with
# xdotool and checks the plot in screenshots of its window: first with no
# window manager, then framed by openbox, at scale 1 and at scale 2.
#
#   real_window_test.sh GAINSCOPE VIEWER_SHOT_CHECK SCREENSHOT.png SCREENSHOT_SCALE2.png
#
# The screenshots of the window as it starts are kept as SCREENSHOT.png and,
# at scale 2, SCREENSHOT_SCALE2.png.
set -euo pipefail

gainscope=$1
check=$2
keep=$3
keep_scale2=$4

# How many times a step that waits for the window polls it, a tenth of a
# second apart: on a busy machine of two cores painting and placement can
# take several seconds.
polls=150

fail() { printf 'real_window_test: %s\n' "$*" >&2; exit 1; }

for tool in Xvfb xdotool import openbox xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (./dev setup installs it)"
done

work=$(mktemp -d)
xvfb_pid=
wm_pid=
app_pid=
stop() {
  if [ -n "$1" ]; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}
cleanup() {
  stop "$app_pid"
  stop "$wm_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
export QT_QPA_PLATFORM=xcb
# The window's own account of its placement, shown when the test fails on it.
export QT_LOGGING_RULES=gainscope.placement.debug=true
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

source "$(dirname "$0")/../support/xvfb.sh"

# Starts openbox and waits until it manages the screen: it names itself on
# the root window.
start_window_manager() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 </dev/null &
  wm_pid=$!
  local _
  for _ in $(seq 100); do
    grep -q '"Openbox"' <<<"$(xwininfo -root -tree 2>/dev/null)" && return 0
    kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log" >&2; fail "openbox did not start"; }
    sleep 0.1
  done
  fail "openbox does not manage the screen"
}

# Starts Gainscope with the environment given as arguments and sets window.
start_app() {
  env "$@" "$gainscope" >"$work/gainscope.log" 2>&1 </dev/null &
  app_pid=$!
  # Qt also makes an unmapped leader window of the same name; take the one shown.
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Gainscope$' | head -n 1) \
    || { cat "$work/gainscope.log" >&2; fail "no window titled Gainscope appeared"; }
}

# The frame openbox put around the window, as FRAME_X, FRAME_Y, FRAME_WIDTH
# and FRAME_HEIGHT: the geometry of the client window's parent.
frame_geometry() {
  local parent info
  parent=$(xwininfo -tree -id "$window" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
  info=$(xwininfo -id "$parent")
  FRAME_X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  FRAME_Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  FRAME_WIDTH=$(sed -n 's/.*Width: *//p' <<<"$info")
  FRAME_HEIGHT=$(sed -n 's/.*Height: *//p' <<<"$info")
}

start_xvfb "$work" 1024x768
start_app
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 673 ] && [ "$HEIGHT" = 465 ] || fail "client area is ${WIDTH}x${HEIGHT}, not 673x465"
# Xvfb runs no window manager, so the window stands where the program put it:
# in the middle of the 1024 x 768 screen.
[ "$X" = 175 ] && [ "$Y" = 151 ] || fail "window at $X, $Y, not centred at 175, 151"

shot="$work/shot.png"
take_shot() { import -silent -window "$window" "png:$shot"; }

# Waits until a screenshot shows the plot for the auto-limit state $1 (at the
# device pixel ratio $2, 1 unless given); the window paints, and a mnemonic
# clicks, a little after the event.
expect_plot() {
  local _
  for _ in $(seq "$polls"); do
    take_shot
    QT_QPA_PLATFORM=offscreen "$check" "$shot" "$1" linear "${2:-1}" 2>"$work/check.log" && return 0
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
  for _ in $(seq "$polls"); do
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
for _ in $(seq "$polls"); do
  [ "$(check_box)" != "$box_before" ] && break
  sleep 0.1
done
[ "$(check_box)" != "$box_before" ] || fail "Alt+A did not change AutoCheckBox"
settle
expect_plot unchecked

kill -0 "$app_pid" 2>/dev/null || fail "Gainscope ended by itself"
stop "$app_pid"

# Framed by a window manager, the frame stands in the middle of the screen,
# not the client area alone.
start_window_manager
start_app
settle
# The window places itself again once openbox has told it its frame, which
# on a busy machine may come a moment after the window shows.
for _ in $(seq "$polls"); do
  frame_geometry
  want_x=$(( (1024 - FRAME_WIDTH) / 2 ))
  want_y=$(( (768 - FRAME_HEIGHT) / 2 ))
  [ "$FRAME_X" = "$want_x" ] && [ "$FRAME_Y" = "$want_y" ] && break
  sleep 0.1
done
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$FRAME_HEIGHT" -gt "$HEIGHT" ] || fail "openbox gave the window no frame"
[ "$FRAME_X" = "$want_x" ] && [ "$FRAME_Y" = "$want_y" ] \
  || { cat "$work/gainscope.log" >&2
       fail "frame ${FRAME_WIDTH}x$FRAME_HEIGHT at $FRAME_X, $FRAME_Y, not centred at $want_x, $want_y"; }
# The window asks for a close button only (Motif hints: flags, functions,
# decorations), cannot be resized or maximised, and shows its own icon.
read -r _ _ functions decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS | tr -d ',' | sed 's/.*= //' | sed 's/^/x /')
(( (functions & 0x18) == 0 && (functions & 0x20) != 0 && (decorations & 0x60) == 0 )) \
  || fail "Motif hints ask for more than a close button: functions $functions, decorations $decorations"
actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
[[ $actions == *_NET_WM_ACTION_CLOSE* && $actions != *MAXIMIZE* && $actions != *_NET_WM_ACTION_RESIZE* ]] \
  || fail "openbox allows $actions"
# Qt may set the icon a moment after the window shows, on a busy machine.
# (Here and below the output is read whole before grep -q looks at it: under
# pipefail, a grep that stops early would fail the pipe by SIGPIPE.)
for _ in $(seq "$polls"); do
  grep -q 'Icon (' <<<"$(xprop -id "$window" _NET_WM_ICON)" && break
  sleep 0.1
done
grep -q 'Icon (' <<<"$(xprop -id "$window" _NET_WM_ICON)" || fail "the window has no icon"
expect_plot checked
stop "$app_pid"
stop "$wm_pid"
stop "$xvfb_pid"

# At scale 2 the window is wider than a 1280 x 1024 screen: it starts at the
# screen's left edge, never beyond it, and the plot is drawn at the screen's
# resolution.
start_xvfb "$work" 1280x1024
start_window_manager
start_app QT_SCALE_FACTOR=2
settle
# As above, the placement once the frame is known may come a moment later.
within_screen() {
  [ "$FRAME_X" -ge 0 ] && [ "$FRAME_X" -le 1 ] && [ "$FRAME_Y" -ge 0 ] \
    && [ $(( FRAME_Y + FRAME_HEIGHT )) -le 1024 ]
}
for _ in $(seq "$polls"); do
  frame_geometry
  within_screen && break
  sleep 0.1
done
within_screen \
  || { cat "$work/gainscope.log" >&2
       fail "frame ${FRAME_WIDTH}x$FRAME_HEIGHT at $FRAME_X, $FRAME_Y is not within the 1280 x 1024 screen from its left edge"; }
expect_plot checked 2
stop "$app_pid"
stop "$wm_pid"
stop "$xvfb_pid"

# The whole window at scale 2, on a screen it fits on.
start_xvfb "$work" 1600x1200
start_window_manager
start_app QT_SCALE_FACTOR=2
settle
expect_plot checked 2
cp "$shot" "$keep_scale2"

printf 'real_window_test: passed on %s; screenshots in %s and %s\n' "$DISPLAY" "$keep" "$keep_scale2"
