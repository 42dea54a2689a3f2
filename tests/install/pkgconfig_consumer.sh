#!/bin/sh
# Builds the README's C example against the installed Plenvox with a plain
# compiler call and pkg-config, then runs it on a file made by sox.
#   pkgconfig_consumer.sh PKG_CONFIG_DIR README WORK_DIR CC VERSION
set -eu
pc_dir=$1 readme=$2 work=$3 cc=$4 version=$5

export PKG_CONFIG_PATH="$pc_dir"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

got=$(pkg-config --modversion plenvox)
[ "$got" = "$version" ] || { echo "pkg-config version $got, expected $version"; exit 1; }
libdir=$(pkg-config --variable=libdir plenvox)
includedir=$(pkg-config --variable=includedir plenvox)
[ -f "$includedir/plenvox/Plenvox.h" ] || { echo "no Plenvox.h below $includedir"; exit 1; }
[ -e "$libdir/libplenvox.so" ] || { echo "no libplenvox.so in $libdir"; exit 1; }

# The first C block of the README is the example.
awk '/^```c$/ { inside = 1; next } inside && /^```$/ { exit } inside { print }' \
  "$readme" > example.c
[ -s example.c ] || { echo "no C example in $readme"; exit 1; }

# shellcheck disable=SC2046
"$cc" -std=c11 -Wall -Wextra -Werror -o example example.c $(pkg-config --cflags --libs plenvox)

# A sine at a tenth of full scale peaks near -20 dB, in every form: mono and
# stereo, plain and extensible (sox's form above 16 bits and 2 channels), and
# a file written to a pipe, whose sizes are left open.
check() {   # FILE FRAMES CHANNELS ("channel" or "channels")
  LD_LIBRARY_PATH="$libdir" ./example "$1" > output.txt
  cat output.txt
  grep -Eq "^peak -(19\.[5-9]|20\.[0-4])[0-9]* dB in $2 frames of $3$" output.txt ||
    { echo "unexpected output for $1"; exit 1; }
}
sine="synth 0.5 sine 440 vol 0.1"
sox -n -r 8000 -b 16 quiet.wav $sine
check quiet.wav 4000 "1 channel"
sox -n -r 8000 -b 24 -c 2 stereo24.wav $sine
check stereo24.wav 4000 "2 channels"
sox -n -r 8000 -b 16 -c 2 -t wavpcm stereo16.wav $sine
check stereo16.wav 4000 "2 channels"
sox -n -r 8000 -b 32 -e signed-integer mono32.wav $sine
check mono32.wav 4000 "1 channel"
sox -n -r 8000 -b 16 -c 2 -t wav - $sine 2>/dev/null | cat > streamed.wav
check streamed.wav 4000 "2 channels"
# Floats are not integer PCM: refused with status 1.
sox -n -r 8000 -b 32 -e floating-point float.wav $sine
status=0
LD_LIBRARY_PATH="$libdir" ./example float.wav 2> refused.txt || status=$?
[ "$status" -eq 1 ] && grep -q "not a 16-, 24- or 32-bit integer WAV file" refused.txt ||
  { echo "the float file was not refused (status $status)"; exit 1; }
