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

sox -n -r 8000 -b 16 quiet.wav synth 0.5 sine 440 vol 0.1
LD_LIBRARY_PATH="$libdir" ./example quiet.wav > output.txt
cat output.txt
# A sine at a tenth of full scale peaks near -20 dB.
grep -Eq '^peak -(19\.[5-9]|20\.[0-4])[0-9]* dB' output.txt || { echo "unexpected output"; exit 1; }
