#!/usr/bin/env bash
# Gainscope.exe under a window manager (openbox on Xvfb), as the user of a
# desktop meets it: its X window may not skip the taskbar nor the pager, it
# carries the program's icon, and after another window covers it, the window
# manager's Alt+Tab brings it back with the keyboard focus in it.
#
#   gainscope_taskbar_test.sh GAINSCOPE.EXE PROBE.EXE EMULATOR...
#
# Exits 77 (skipped) without Xvfb, xdotool, xprop, openbox or xlogo.
set -euo pipefail

gainscope=$1
probe=$2
shift 2
emulator=("$@")

fail() { printf 'gainscope_taskbar_test: %s\n' "$*" >&2; exit 1; }

for tool in Xvfb xdotool xprop openbox xlogo; do
  command -v "$tool" >/dev/null || { echo "gainscope_taskbar_test: $tool is not installed: skipped"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid= wm_pid= app_pid= cover_pid=
source "$(dirname "$0")/../support/xvfb.sh"
cleanup() {
  stop_started "$cover_pid"
  stop_started "$app_pid"
  stop_started "$wm_pid"
  stop_started "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" 1024x768
# openbox with its own configuration directory: its defaults, Alt+Tab
# among them.
XDG_CONFIG_HOME=$work/config openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { cat "$work/openbox.log" >&2; fail "openbox did not start"; }

"${emulator[@]}" "$gainscope" >"$work/gainscope.log" 2>&1 </dev/null &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Gainscope$' | head -n 1) \
  || { cat "$work/gainscope.log" >&2; fail "no window titled Gainscope appeared"; }
state() { "${emulator[@]}" "$probe" | tr -d '\r'; }
# Waits until COMMAND succeeds, for 10 seconds at most.
until_true() {
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Wine sets the window's states as it maps it.
states=$(xprop -id "$window" _NET_WM_STATE)
for skip in _NET_WM_STATE_SKIP_TASKBAR _NET_WM_STATE_SKIP_PAGER; do
  ! grep -q "$skip" <<<"$states" || fail "the window has $skip: $states"
done
xprop -id "$window" -len 2 _NET_WM_ICON | grep -q '_NET_WM_ICON(CARDINAL) = ' \
  || fail "the window carries no icon"

active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
# Read whole before grep -q: under pipefail a grep that stops early would
# fail the pipe by SIGPIPE.
focus_in_window() { grep -qx 'focus=GraphPanel' <<<"$(state)"; }
until_true active_is "$window" || fail "the window manager never activated the window"
until_true focus_in_window || fail "the panel never had the start focus"

# A window over all of Gainscope's takes the focus.
xlogo -geometry 1024x768+0+0 >"$work/xlogo.log" 2>&1 &
cover_pid=$!
cover=$(timeout 30 xdotool search --sync --onlyvisible --class '^xlogo$' | head -n 1) || fail "xlogo did not appear"
until_true active_is "$cover" || fail "the covering window did not take the focus"

# Alt+Tab brings Gainscope back, with the keyboard focus where it was.
xdotool key --clearmodifiers alt+Tab
until_true active_is "$window" || fail "Alt+Tab did not bring the window back: $(xdotool getactivewindow) is active"
until_true focus_in_window || fail "after Alt+Tab the keyboard focus is not in the window: $(state | grep '^focus=')"

"${emulator[@]}" "$probe" close || fail "the probe could not close the window"
wait "$app_pid" || fail "Gainscope ended with status $?"
app_pid=
wineserver --wait || true
echo "gainscope_taskbar_test: on the taskbar and the pager, with its icon, back by Alt+Tab on $DISPLAY"
