#!/usr/bin/env bash
# Runs Gainscope.exe under Wine in a real X server (Xvfb) and checks what it
# gives away, read back by gainscope_export_probe.exe: the plot's context
# menu and its accelerators, the picture on the clipboard (CF_DIB) and in a
# saved PNG against the panel on the screen, the values copied and saved
# against the core's table, a refused file name, and the readout under the
# pointer, which follows changes made with keys at once.
#
#   gainscope_export_test.sh DPI GAINSCOPE.EXE PROBE.EXE OUTDIR EMULATOR...
#
# DPI is the density Wine gives the screen; the picture is at the window's.
# The picture and the PNG are kept in OUTDIR. Exits 77 (skipped) without
# Xvfb, xdotool or ImageMagick.
set -euo pipefail

dpi=$1
gainscope=$2
probe=$3
out=$4
shift 4
emulator=("$@")
at_dpi() { echo $(( ($1 * dpi + 48) / 96 )); }

fail() { printf 'gainscope_export_test: %s\n' "$*" >&2; exit 1; }

for tool in Xvfb xdotool import convert compare; do
  command -v "$tool" >/dev/null || { echo "gainscope_export_test: $tool is not installed: skipped"; exit 77; }
done
rm -rf "$out"
mkdir -p "$out"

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

start_xvfb "$work" "$(at_dpi 1024)x$(at_dpi 768)"
set_wine_dpi "$dpi" "$work"

probe() { "${emulator[@]}" "$probe" "$@" </dev/null | tr -d '\r'; }
# Polls COMMAND... for up to ten seconds.
until_true() {
  local _
  for _ in $(seq 100); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# Read whole before grep -q: under pipefail a grep that stops early would
# fail the pipe by SIGPIPE.
menu_is() { grep -qx "menu=$1" <<<"$(probe state)"; }
readout_is() { [ "$(probe state | sed -n '/^readout=/,$p')" = "readout=$1" ]; }
wait_menu() { until_true menu_is "$1" || fail "$2: the menu is not $1"; }

# The clipboard's picture as $work/picture.ppm; its panel part is the panel on
# the screen, pixel for pixel, and the caption line below it has text.
picture_shown() {
  local place size panel
  place=$(probe picture "$work/picture.ppm") || return 1
  size=$(sed -n 's/^picture=//p' <<<"$place")
  panel=$(sed -n 's/^panel=//p' <<<"$place")
  import -silent -window root "png:$work/screen.png"
  convert "$work/screen.png" -crop "$panel" +repage "png:$work/screen-panel.png"
  convert "$work/picture.ppm" -crop "${panel%%+*}+0+0" +repage "png:$work/picture-panel.png"
  differing=$(compare -metric AE "$work/screen-panel.png" "$work/picture-panel.png" null: 2>&1) || true
  [ "$differing" = 0 ] || return 1
  local panel_height=${panel%%+*}
  panel_height=${panel_height#*x}
  [ "${size#*x}" -gt "$panel_height" ] || fail "the picture ($size) has no caption below the panel ($panel)"
  # Pixels of the caption's text differ from the strip's own colour.
  local strip_colours
  strip_colours=$(convert "$work/picture.ppm" -crop "${size%x*}x$(( ${size#*x} - panel_height ))+0+$panel_height" \
    +repage -unique-colors txt:- | sed 1d | wc -l)
  [ "$strip_colours" -gt 1 ] || fail "the caption line is empty"
}
values_copied() {
  probe text "$work/copied.csv" && probe values "$work/values.csv" \
    && cmp -s <(tr -d '\r' <"$work/copied.csv") "$work/values.csv"
}

"${emulator[@]}" "$gainscope" >"$work/gainscope.log" 2>&1 </dev/null &
app_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Gainscope$' | head -n 1) \
  || { cat "$work/gainscope.log" >&2; fail "no window titled Gainscope appeared"; }
# Wine puts the pointer on the plot: it rests in a corner until the readout.
xdotool mousemove 0 0
xdotool windowfocus --sync "$window"

# The menu's items: each names the key of the accelerator that gives its
# command.
want_menu='&Copy picture|Ctrl+C|ctrl+C
&Save picture...|Ctrl+S|ctrl+S
-
Copy &values|Ctrl+Shift+C|ctrl+shift+C
Save v&alues...|Ctrl+Shift+S|ctrl+shift+S'
menu=$(probe menu "$gainscope") || fail "no plot menu or accelerators in $gainscope"
[ "$menu" = "$want_menu" ] || fail "the plot menu reads:
$menu
instead of:
$want_menu"

# The accelerators, with the panel focused as the window starts; a copy of
# the picture leaves no text on the clipboard.
xdotool key --clearmodifiers ctrl+shift+c
until_true values_copied || fail "ctrl+shift+c: the clipboard's text is not the core's value table"
xdotool key --clearmodifiers ctrl+c
until_true picture_shown || fail "ctrl+c: the clipboard's picture is not the panel on the screen ($differing pixels differ)"
cp "$work/picture.ppm" "$out/picture.ppm"
! probe text "$work/copied.csv" || fail "ctrl+c left the values on the clipboard"

# The menu from the keyboard and from the pointer; its access keys.
xdotool key --clearmodifiers shift+F10
wait_menu open shift+F10
xdotool key Escape
wait_menu closed Escape
xdotool key Menu
wait_menu open "the menu key"
xdotool key v
wait_menu closed "v in the menu"
until_true values_copied || fail "Copy values: the clipboard's text is not the core's value table"
eval "$(probe state | sed -n 's/^plot=\(.*\),\(.*\)/plot_x=\1 plot_y=\2/p')"
xdotool mousemove "$(( plot_x + $(at_dpi 300) ))" "$(( plot_y + $(at_dpi 100) ))" click 3
wait_menu open "a right click on the plot"
xdotool key c
wait_menu closed "c in the menu"
# Off the plot, so that the screen shows no readout over it.
xdotool mousemove 0 0
until_true readout_is none || fail "the readout stays with the pointer off the plot"
until_true picture_shown || fail "Copy picture: the clipboard's picture is not the panel on the screen ($differing pixels differ)"

# Saving through the system's dialog: the name typed, the extension added to
# a name without one.
save_as() {
  local keys=$1 title=$2 name=$3
  xdotool key --clearmodifiers "$keys"
  timeout 30 xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null || fail "$keys: no dialog \"$title\""
  # The dialog gives its name field the focus once it shows.
  sleep 1
  xdotool type "Z:${work//\//\\}\\$name"
  xdotool key Return
}
file_made() { [ -s "$1" ]; }
save_as ctrl+s "Save picture" plot
until_true file_made "$work/plot.png" || fail "Save picture wrote no $work/plot.png"
until_true menu_is closed
# The file is complete once the name shows: it is written beside it first.
differing=$(compare -metric AE "$work/plot.png" "$work/picture.ppm" null: 2>&1) || true
[ "$differing" = 0 ] || fail "the saved PNG is not the copied picture ($differing pixels differ)"
ppm=$(awk -v d="$dpi" 'BEGIN { printf "%d", d / 0.0254 + 0.5 }')
grep -q "pHYs: x_res=$ppm, y_res=$ppm, units=1" <<<"$(identify -verbose "$work/plot.png")" \
  || fail "the PNG does not give $dpi dpi ($ppm pixels a metre)"
cp "$work/plot.png" "$out/plot.png"

save_as ctrl+shift+s "Save values" saved.csv
until_true file_made "$work/saved.csv" || fail "Save values wrote no $work/saved.csv"
probe values "$work/values.csv"
cmp "$work/saved.csv" "$work/values.csv" || fail "the saved values are not the core's value table"

# A name of no format this build writes: a message box says so, nothing is
# written.
save_as ctrl+s "Save picture" plot.svg
message_is() { grep -qxF "message=$1" <<<"$(probe state)"; }
until_true message_is "Z:${work//\//\\}\\plot.svg: the name must end in .png or .csv (this build draws no SVG)" \
  || fail "plot.svg: no message box says the name is refused; the window shows
$(probe state)"
xdotool key Return
until_true message_is "" || fail "the message box stays"
[ ! -e "$work/plot.svg" ] || fail "plot.svg was written"

# The readout under the pointer at plot column 200, followed at once after
# each change made with keys; silence reads -inf dB.
xdotool mousemove "$(( plot_x + $(at_dpi 200) ))" "$(( plot_y + $(at_dpi 100) ))"
while IFS='|' read -r keys readout; do
  read -ra keys <<<"$keys"
  [ ${#keys[@]} -gt 0 ] && [[ ${keys[0]} != \#* ]] || continue
  [ "${keys[0]}" = - ] || xdotool key --clearmodifiers "${keys[@]}"
  readout=${readout#"${readout%%[! ]*}"}
  readout=${readout//\\n/$'\n'}
  until_true readout_is "$readout" || fail "after ${keys[*]} the readout is not
$readout
but $(probe state | sed -n '/^readout=/,$p')"
done <<'STEPS'
# keys    | readout, lines split by \n
-         | \nInput 50.0%\nTriSin 87.2%\nOstrel 87.3%\nVaskor 75.5%\nMirell 76.8%
alt+o     | \nInput -20.0 dB\nTriSin -11.6 dB\nOstrel -11.0 dB\nVaskor -13.0 dB\nMirell -10.6 dB
alt+l End | \nInput -20.0 dB\nTriSin -inf dB\nOstrel -inf dB\nVaskor -inf dB\nMirell -inf dB
STEPS
xdotool mousemove 0 0
until_true readout_is none || fail "the readout stays with the pointer off the plot"

# Closing the window ends the program.
probe close || fail "the probe could not close the window"
wait "$app_pid" || fail "Gainscope ended with status $?"
app_pid=
wineserver --wait || true
printf 'gainscope_export_test: menu, picture, PNG, values and readout checked at %d dpi; pictures in %s\n' "$dpi" "$out"
