#!/usr/bin/env bash
# Runs Gainscope.exe under Wine in a real X server (Xvfb), sends it keys with
# xdotool and reads the window's state back with gainscope_probe.exe after
# each step; after each step the plot on the screen is checked against the one
# the probe draws for the window's state, and the axis labels of each display
# style are checked on the screen. Each step also checks what the sliders
# tell screen readers.
#
#   gainscope_window_test.sh DPI GAINSCOPE.EXE PROBE.EXE SCREENSHOT.png EMULATOR...
#
# DPI is the density Wine gives the screen (its LogPixels), set in the Wine
# prefix before the program starts: the window scales its client area, its
# layout, fonts and plot by DPI / 96, on a screen scaled alike from 1024 x
# 768, and no text of it may be cut off nor any control overlap another.
# EMULATOR is the cross build's emulator (wine-run and Wine). The window as
# the program starts is kept as SCREENSHOT.png; the pictures of a plot that
# does not match go to SCREENSHOT-failed/. Exits 77 (skipped) without Xvfb or
# xdotool; without ImageMagick nothing on the screen is checked.
set -euo pipefail

dpi=$1
gainscope=$2
probe=$3
keep=$4
shift 4
emulator=("$@")
# A length of the 96-dpi layout at DPI, rounded as the window rounds it.
at_dpi() { echo $(( ($1 * dpi + 48) / 96 )); }
screen_width=$(at_dpi 1024)
screen_height=$(at_dpi 768)

fail() { printf 'gainscope_window_test: %s\n' "$*" >&2; exit 1; }

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "gainscope_window_test: $tool is not installed: skipped"; exit 77; }
done
shots=1
for tool in import convert compare; do
  command -v "$tool" >/dev/null \
    || { echo "gainscope_window_test: $tool (ImageMagick) is not installed: the screen is not checked"; shots=0; }
done
failed_dir=${keep%.png}-failed
rm -rf "$failed_dir"

work=$(mktemp -d)
xvfb_pid=
app_pid=
source "$(dirname "$0")/../support/xvfb.sh"
source "$(dirname "$0")/../support/wine_dpi.sh"
cleanup() {
  stop_started "$app_pid"
  stop_started "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

start_xvfb "$work" "${screen_width}x$screen_height"

# The prefix's density, read by every program that starts after it.
set_wine_dpi "$dpi" "$work"

"${emulator[@]}" "$gainscope" >"$work/gainscope.log" 2>&1 </dev/null &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Gainscope$' | head -n 1) \
  || { cat "$work/gainscope.log" >&2; fail "no window titled Gainscope appeared"; }
# Wine puts the pointer in the middle of the screen, on the plot, where the
# readout would cover it: it rests in a corner, off the window.
xdotool mousemove 0 0

state() { "${emulator[@]}" "$probe" | tr -d '\r'; }
draws() { sed -n 's/^draws=//p' <<<"$1"; }

# Whether the plot on the screen is the one the probe draws for the window's
# state, with the legend, the one label drawn over the plot, painted black in
# both; differing says how many pixels differ.
plot_shown() {
  local place legend size
  differing='? (no pictures)'
  rm -f "$work/expected.ppm" "$work/screen.png" "$work/shown.png" "$work/expected.png"
  place=$("${emulator[@]}" "$probe" plot "$work/expected.ppm" </dev/null | tr -d '\r') || return 1
  legend=$(sed -n 's/^legend=//p' <<<"$place")
  size=$(sed -n 's/^size=//p' <<<"$place")
  place=$(sed -n 's/^plot=//p' <<<"$place")
  import -silent -window root "png:$work/screen.png" \
    && convert "$work/screen.png" -crop "${size}x$size+${place%,*}+${place#*,}" +repage \
         +antialias -fill black -draw "rectangle $legend" "png:$work/shown.png" \
    && convert "$work/expected.ppm" +antialias -fill black -draw "rectangle $legend" \
         "png:$work/expected.png" \
    || return 1
  differing=$(compare -metric AE "$work/shown.png" "$work/expected.png" null: 2>&1) || true
  [ "$differing" = 0 ]
}

# Without a window manager Wine draws the frame itself, so the X window is
# the whole window: it stands in the middle of the screen.
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$X" = $(( (screen_width - WIDTH) / 2 )) ] && [ "$Y" = $(( (screen_height - HEIGHT) / 2 )) ] \
  || fail "window ${WIDTH}x$HEIGHT at $X, $Y is not centred on the $screen_width x $screen_height screen"

# Waits until the window has painted once.
for _ in $(seq 100); do
  now=$(state)
  [ "$(draws "$now")" -ge 1 ] && break
  sleep 0.1
done
[ "$(draws "$now")" -ge 1 ] || fail "the window never painted its plot"
"${emulator[@]}" "$probe" layout | tr -d '\r' >"$work/layout.txt" \
  || { cat "$work/layout.txt" >&2; fail "the layout at $dpi dpi cuts texts off or overlaps"; }
xdotool windowfocus --sync "$window"

# Each step sends KEYS, then waits until the probe shows every EXPECTED
# line and at least N more plot draws (+N), and with =N exactly N more once
# it does, and then until the screen shows the plot for the window's state.
# A step's keys are taken in order, so "=1" after a key that must draw
# nothing, followed by F5, shows that it drew nothing.
failed=0
step=0
while IFS='|' read -r keys want expected; do
  read -ra keys <<<"$keys"
  [ ${#keys[@]} -gt 0 ] && [[ ${keys[0]} != \#* ]] || continue
  read -ra expected <<<"${expected//@CLIENT@/$(at_dpi 673)x$(at_dpi 465)}"
  want=${want// /}
  step=$((step + 1))
  before=$(draws "$now")
  # Off the window at every step: Wine may have put the pointer back.
  xdotool mousemove 0 0
  xdotool key --clearmodifiers "${keys[@]}"
  ok=0
  for _ in $(seq 100); do
    now=$(state)
    missing=0
    for word in "${expected[@]}"; do
      grep -qxF -- "${word//\~/ }" <<<"$now" || missing=1
    done
    if [ $missing -eq 0 ] && [ "$(draws "$now")" -ge $(( before + ${want:1} )) ]; then
      ok=1
      break
    fi
    sleep 0.1
  done
  if [ $ok -eq 1 ] && [ "${want:0:1}" = "=" ] && [ "$(draws "$now")" -ne $(( before + ${want:1} )) ]; then
    ok=0
  fi
  if [ $ok -eq 0 ]; then
    printf 'gainscope_window_test: step %d (%s): expected %s and draws %s from %s; the window shows:\n%s\n' \
      "$step" "${keys[*]}" "${expected[*]}" "$want" "$before" "$now" >&2
    failed=1
    break
  fi
  [ $shots -eq 1 ] || continue
  # The window paints a little after its state changes.
  for _ in $(seq 20); do
    plot_shown && break
    sleep 0.1
  done
  if [ "$differing" != 0 ]; then
    mkdir -p "$failed_dir"
    for picture in screen.png shown.png expected.png; do
      [ ! -e "$work/$picture" ] || cp "$work/$picture" "$failed_dir/"
    done
    printf "gainscope_window_test: step %d (%s): the plot on the screen is not the plot for the window's state, %s pixels differ (the legend left out); the screen, its plot and the expected plot are in %s\n" \
      "$step" "${keys[*]}" "$differing" "$failed_dir" >&2
    failed=1
    break
  fi
  if [ $step -eq 1 ]; then
    import -silent -window "$window" "png:$keep"
  fi
done <<'STEPS'
# keys               | draws | expected lines ("~" stands for a blank)
F5                   | =1    | client=@CLIENT@ frame=toolwindow,appwindow,fixed,close focus=GraphPanel boost_text="3.0~" limit_text="~0.96" boost_position=180 limit_position=54 auto=checked style=linear boost_value="3.0" limit_value="0.96" boost_name="Boost~factor" limit_name="Limit~factor" panel_name="Transfer~curves"
# The panel has the focus: arrows and the space bar act on nothing.
Down Right space F5  | =1    | focus=GraphPanel boost_position=180 limit_position=54 auto=checked style=linear
# F5 with Shift, Ctrl or Alt is no shortcut.
shift+F5 ctrl+F5 alt+F5 F5 | =1 | focus=GraphPanel auto=checked
alt+a                | +1    | focus=AutoCheckBox auto=unchecked
alt+a                | +1    | auto=grayed
alt+a                | +1    | auto=checked
space                | +1    | auto=unchecked
space space          | +2    | auto=checked
alt+o                | +1    | focus=DStLogarithmic style=logarithmic
# The selected style once more: no repaint.
alt+o F5             | =1    | focus=DStLogarithmic style=logarithmic
alt+i                | +1    | focus=DStLinear style=linear
alt+b                | =0    | focus=BoostTrackBar
# What screen readers hear of a slider is its factor, which rises as the
# position falls.
Home                 | +1    | boost_position=10 boost_text="20.0~" boost_value="20.0"
End                  | +1    | boost_position=200 boost_text="1.0~" boost_value="1.0"
Prior                | +1    | boost_position=198 boost_text="1.2~"
Up                   | +1    | boost_position=197 boost_text="1.3~"
Next                 | +1    | boost_position=199 boost_text="1.1~"
Down                 | +1    | boost_position=200 boost_text="1.0~" limit_text="~0.96"
Tab                  | =0    | focus=LimitTrackBar
End                  | +1    | limit_position=150 limit_text="~0.00" limit_value="0.00"
Home                 | +1    | limit_position=0 limit_text="~1.50" limit_value="1.50"
Next                 | +1    | limit_position=2 limit_text="~1.48" limit_value="1.48"
Down                 | +1    | limit_position=3 limit_text="~1.47" boost_text="1.0~"
Tab                  | =0    | focus=DStLinear
Tab                  | =0    | focus=AutoCheckBox
Tab                  | =0    | focus=BoostTrackBar
shift+Tab            | =0    | focus=AutoCheckBox
shift+Tab            | =0    | focus=DStLinear
# The arrows move within the two radio buttons and select as they go.
Right                | +1    | focus=DStLogarithmic style=logarithmic
Down                 | +1    | focus=DStLinear style=linear
alt+l                | =0    | focus=LimitTrackBar
# Access keys need Alt.
a o F5               | =1    | focus=LimitTrackBar auto=checked style=linear
STEPS
[ $failed -eq 0 ] || exit 1

# The axis labels of the display style and no others: the pixels of a
# label's box on the black panel are black unless the label is drawn. The
# probe tells where the first label of each style stands on the screen.
label_drawn() {
  local box
  box=$("${emulator[@]}" "$probe" plot "$work/labels.ppm" </dev/null | tr -d '\r' | sed -n "s/^$1_label=//p")
  [ "$(convert "$work/screen.png" -crop "$box" txt:- | sed 1d | grep -cvF '(0,0,0)')" -gt 0 ]
}
if [ $shots -eq 1 ]; then
  for style in logarithmic linear; do
    [ $style = logarithmic ] && key=alt+o || key=alt+i
    xdotool key --clearmodifiers "$key"
    for _ in $(seq 100); do
      now=$(state)
      grep -qx "style=$style" <<<"$now" && break
      sleep 0.1
    done
    grep -qx "style=$style" <<<"$now" || fail "$key did not select $style"
    want=yes,no
    [ $style = logarithmic ] && want=no,yes
    # The window paints a little after the state changes.
    for _ in $(seq 50); do
      import -silent -window root "png:$work/screen.png"
      lin=no log=no
      label_drawn linear && lin=yes
      label_drawn log && log=yes
      [ "$lin,$log" = "$want" ] && break
      sleep 0.1
    done
    [ "$lin,$log" = "$want" ] || fail "$style: linear labels drawn: $lin, logarithmic: $log"
  done
fi

# Closing the window ends the program; the prefix's Wine server ends after
# it, before the X server goes.
"${emulator[@]}" "$probe" close || fail "the probe could not close the window"
wait "$app_pid" || fail "Gainscope ended with status $?"
app_pid=
wineserver --wait || true
if [ $shots -eq 1 ]; then
  printf 'gainscope_window_test: %d steps passed at %d dpi on %s, each with its plot; screenshot in %s\n' "$step" "$dpi" "$DISPLAY" "$keep"
else
  printf 'gainscope_window_test: %d steps passed at %d dpi on %s, the screen unchecked\n' "$step" "$dpi" "$DISPLAY"
fi
