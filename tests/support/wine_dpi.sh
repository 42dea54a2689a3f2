# wine_dpi.sh - for the Windows window tests' bash scripts: `source` it, then
#   set_wine_dpi DPI DIR
# gives the Wine prefix of WINEPREFIX the screen density DPI (its LogPixels),
# through the program array emulator (the cross build's Wine launcher); the
# log of the change goes to DIR/reg.log. The script that sources this defines
# fail MESSAGE.
set_wine_dpi() {
  local dpi=$1 dir=$2
  "${emulator[@]}" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
    >"$dir/reg.log" 2>&1 || { cat "$dir/reg.log" >&2; fail "could not set LogPixels to $dpi"; }
  # The prefix's desktop process read the old density when it started: it
  # ends with the last program, and starts again with the new one.
  wineserver --wait || true
}
