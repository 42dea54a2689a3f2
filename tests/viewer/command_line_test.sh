#!/usr/bin/env bash
# Gainscope's command line, run as a user would, without a display:
#
#   command_line_test.sh GAINSCOPE VERSION
#
# Each case gives the arguments, the exit status, and what standard output
# and standard error hold.
set -uo pipefail

gainscope=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM QT_SCALE_FACTOR
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

failures=0
usage='usage: gainscope [--help] [--version] [--boost B] [--limit L] [--auto-limit on|off|grayed] [--style linear|logarithmic] [--export FILE.png|FILE.svg|FILE.csv]'

# run STATUS STDOUT_PATTERN STDERR_TEXT ARGS...: the status, standard output
# (its last newline dropped) matching the extended regular expression,
# standard error exactly the text.
run() {
  local status=$1 out=$2 err=$3
  shift 3
  "$gainscope" "$@" >"$work/out" 2>"$work/err" </dev/null
  local got=$?
  if [ "$got" != "$status" ] || ! [[ "$(cat "$work/out")" =~ $out ]] || [ "$(cat "$work/err")" != "$err" ]; then
    printf 'FAIL: gainscope %s: status %s, stdout:\n%s\nstderr:\n%s\n' "$*" "$got" "$(cat "$work/out")" "$(cat "$work/err")" >&2
    failures=$((failures + 1))
  fi
}

run 0 '^Usage: .*gainscope \[options\].*--boost <B> +The boost factor, 1\.0 to 20\.0 in steps of 0\.1 \(3\.0\)' '' --help
run 0 '^Usage: ' '' -h
run 0 "^gainscope $version\$" '' --version
for args in --bogus -platform foo '--boost' '--help-all' '--export'; do
  # shellcheck disable=SC2086
  run 2 '^$' "$usage" $args
done
run 2 '^$' 'gainscope: --boost 3.15: not a factor from 1.0 to 20.0 in steps of 0.1' --boost 3.15
run 2 '^$' 'gainscope: --boost 0.9: not a factor from 1.0 to 20.0 in steps of 0.1' --boost 0.9
run 2 '^$' 'gainscope: --boost -3: not a factor from 1.0 to 20.0 in steps of 0.1' --boost=-3
run 2 '^$' 'gainscope: --limit 1.51: not a factor from 0.00 to 1.50 in steps of 0.01' --limit 1.51
run 2 '^$' 'gainscope: --limit 1e-1: not a factor from 0.00 to 1.50 in steps of 0.01' --limit 1e-1
run 2 '^$' 'gainscope: --auto-limit checked: not on, off or grayed' --auto-limit checked
run 2 '^$' 'gainscope: --style log: not linear or logarithmic' --style log
run 2 '^$' 'gainscope: --export plot.jpg: the name must end in .png, .svg or .csv' --export plot.jpg
run 1 '^$' "gainscope: cannot write $work/none/plot.png: No such file or directory" --export "$work/none/plot.png"

# Every kind of file, with and without the off-screen platform named; the
# values name the settings the options gave.
for platform in '' offscreen; do
  for kind in png svg csv; do
    rm -f "$work/plot.$kind"
    QT_QPA_PLATFORM=$platform run 0 '^$' '' --boost 12.5 --limit 0 --auto-limit grayed \
      --style logarithmic --export "$work/plot.$kind"
  done
  [ "$(head -c 8 "$work/plot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] \
    || { echo "FAIL: plot.png is no PNG" >&2; failures=$((failures + 1)); }
  grep -q '<svg' "$work/plot.svg" && grep -q 'Boost 12.5, limit 0.00, auto-limit grayed, logarithmic' "$work/plot.svg" \
    || { echo "FAIL: plot.svg lacks the drawing or its caption" >&2; failures=$((failures + 1)); }
  [ "$(head -n 1 "$work/plot.csv")" = 'Input (dB),TriSin (dB),Ostrel (dB),Vaskor (dB),Mirell (dB),Boost,Limit,Auto-limit,Style' ] \
    && [ "$(wc -l <"$work/plot.csv")" = 102 ] \
    && [ "$(sed -n 2p "$work/plot.csv")" = '0,-inf,-inf,-inf,-inf,12.5,0.00,grayed,logarithmic' ] \
    || { echo "FAIL: plot.csv:" >&2; head -n 3 "$work/plot.csv" >&2; failures=$((failures + 1)); }
done

# A display that is named but not there: one line, status 1.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
DISPLAY=":$n" run 1 '^$' "gainscope: cannot open display :$n"
run 1 '^$' 'gainscope: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)'

if [ "$failures" -gt 0 ]; then
  echo "command_line_test: $failures failed" >&2
  exit 1
fi
echo "command_line_test: passed"
