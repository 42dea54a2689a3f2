#!/usr/bin/env bash
# Gainscope in a real X server (Xvfb) on an accessibility bus of its own:
# what a screen reader hears of the auto-limit check box as Alt+A moves it
# through its three states (accessibility_events.py).
#
#   accessibility_events_test.sh GAINSCOPE
set -euo pipefail

gainscope=$1
here=$(cd "$(dirname "$0")" && pwd)

fail() { printf 'accessibility_events_test: %s\n' "$*" >&2; exit 1; }

launcher=/usr/libexec/at-spi-bus-launcher
for tool in Xvfb xdotool dbus-run-session "$launcher" /usr/bin/python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (./dev setup installs it)"
done
# A session bus of the test's own, which the accessibility bus announces
# itself on and Qt and the listener find it through.
if [ -z "${ACCESSIBILITY_TEST_SESSION:-}" ]; then
  exec env ACCESSIBILITY_TEST_SESSION=1 dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d)
xvfb_pid=
bus_pid=
app_pid=
source "$here/../support/xvfb.sh"
cleanup() {
  stop_started "$app_pid"
  stop_started "$bus_pid"
  stop_started "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
unset WAYLAND_DISPLAY QT_SCALE_FACTOR
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

start_xvfb "$work" 1024x768
"$launcher" --launch-immediately >"$work/bus.log" 2>&1 &
bus_pid=$!

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$gainscope" >"$work/gainscope.log" 2>&1 </dev/null &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Gainscope$' | head -n 1) \
  || { cat "$work/gainscope.log" >&2; fail "no window titled Gainscope appeared"; }
xdotool windowfocus --sync "$window"
/usr/bin/python3 "$here/accessibility_events.py" "$window"
