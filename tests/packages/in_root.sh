#!/bin/sh
# Inside the throwaway root of test_packages.sh: the packages of CHECK/debs
# installed as a user installs them, used, upgraded to those of
# CHECK/upgrade and back, removed and purged with the README's own line,
# and nothing of them left.
#   in_root.sh CHECK VERSION
set -eu
check=$1 version=$2
src=$check/src
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "test-packages: $*" >&2; exit 1; }
export DEBIAN_FRONTEND=noninteractive
apt() { apt-get -y -q -o Dpkg::Use-Pty=0 "$@"; }

packages="libplenvox0 libplenvox-dev gainscope plenvox-tools"
installed_version() { dpkg-query -W -f='${db:Status-Status} ${Version}' "$1" 2>/dev/null || true; }
expect_versions() {   # VERSION PACKAGE...
  want=$1
  shift
  for p in "$@"; do
    [ "$(installed_version "$p")" = "installed $want" ] ||
      fail "$p: $(installed_version "$p"), not $want installed"
  done
}

# The files the packages bring, to be gone after their removal.
for deb in "$check"/debs/*.deb "$check"/debs/*.ddeb; do
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./|/|p' | grep -v '/$'
done | sort -u > "$work/files"

echo "== installing"
apt install --no-install-recommends "$check"/debs/*.deb
expect_versions "$version" $packages

echo "== gainscope shows its window, in Liberation Sans"
fonts=$(fc-list : family | sort -u | tr '\n' ' ')
echo "fonts: $fonts"
fc-match 'Liberation Sans' | grep -q '^LiberationSans' || fail "no Liberation Sans for the window"
. "$src/xvfb.sh"
start_xvfb "$work" 1024x768
xvfb=$xvfb_pid
gainscope &
app=$!
window=$(timeout 30 xdotool search --sync --name '^Gainscope$' | head -n 1) || true
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
[ -n "$window" ] || fail "no Gainscope window appeared"

echo "== pkg-config gives the system's paths"
flags=$(pkg-config --cflags --libs plenvox | sed "s/ *$//")
echo "$flags"
[ "$flags" = "-I/usr/include/plenvox -lplenvox" ] || fail "pkg-config gives: $flags"

echo "== the README's C example and a CMake consumer against libplenvox-dev"
sh "$src/pkgconfig_consumer.sh" "$(pkg-config --variable=pcfiledir plenvox)" \
  "$src/README.md" "$work/example" cc "$version"
cmake -S "$src/cmake_consumer" -B "$work/cmake_consumer" >/dev/null
cmake --build "$work/cmake_consumer" >/dev/null
"$work/cmake_consumer/cmake_consumer"

echo "== a program built against the library depends on libplenvox0"
mkdir -p "$work/example/debian"
printf 'Source: example\n\nPackage: example\nArchitecture: any\n' > "$work/example/debian/control"
depends=$(cd "$work/example" && dpkg-shlibdeps -O example)
echo "$depends"
echo "$depends" | grep -q 'libplenvox0 (>= 0\.50\.0)' || fail "no dependency on libplenvox0 from its symbols"

echo "== wavshape"
sox -n -r 8000 -b 16 "$work/in.wav" synth 0.2 sine 440 vol 0.5
wavshape 3 "$work/in.wav" "$work/out.wav"
[ "$(soxi -b "$work/out.wav")" = 16 ] || fail "wavshape wrote no 16-bit file"

echo "== the manual pages: the programs', plenvox(3) and every export's"
exports=$(sed -n '/global:/,/local:/s/^[[:space:]]*\([A-Za-z0-9_]*\);.*/\1/p' "$src/plenvox.map")
for page in 1:gainscope 1:wavshape 3:plenvox $(printf '3:%s ' $exports); do
  man -w "${page%%:*}" "${page#*:}" >/dev/null || fail "no manual page ${page#*:}(${page%%:*})"
done
man 3 ReadWaveHeader 2>/dev/null | grep -q 'uint32_t ReadWaveHeader(PlenvoxHandle Handle' ||
  fail "man 3 ReadWaveHeader shows no synopsis"
for f in plenvox-reference.html README.md examples/peak.c; do
  [ -s "/usr/share/doc/libplenvox-dev/$f" ] || fail "no $f in /usr/share/doc/libplenvox-dev"
done

echo "== upgrade to the rebuilt higher version and back"
higher=$(dpkg-deb -f "$(ls "$check"/upgrade/libplenvox0_*.deb)" Version)
dpkg --compare-versions "$higher" gt "$version" || fail "$higher is not above $version"
apt install --no-install-recommends "$check"/upgrade/*.deb
expect_versions "$higher" $packages
apt install --no-install-recommends --allow-downgrades "$check"/debs/*.deb
expect_versions "$version" $packages
# A newer library alone leaves its programs installed (the development
# files, which need the same version, go).
apt install --no-install-recommends "$check"/upgrade/libplenvox0_*.deb
expect_versions "$higher" libplenvox0
expect_versions "$version" plenvox-tools gainscope
wavshape 3 "$work/in.wav" "$work/again.wav"
apt install --no-install-recommends --allow-downgrades "$check"/debs/*.deb
expect_versions "$version" $packages

echo "== the debugging symbols of the library"
build_id=$(readelf -n /usr/lib/*/libplenvox.so.0 | sed -n 's/.*Build ID: //p')
dpkg -i "$check"/debs/libplenvox0-dbgsym_*.ddeb
[ -f "/usr/lib/debug/.build-id/$(echo "$build_id" | cut -c1-2)/$(echo "$build_id" | cut -c3-).debug" ] ||
  fail "libplenvox0-dbgsym has no debugging file for build id $build_id"

echo "== remove, then purge with the README's line; the line on its own"
purge_line=$(sed -n 's/^\(apt-get purge .*\)$/\1/p' "$src/README.md" | head -n 1)
[ -n "$purge_line" ] || fail "no 'apt-get purge' line in the README"
echo "$purge_line"
apt remove libplenvox0-dbgsym $packages
eval "$purge_line -y -q" || fail "the README's purge fails after a remove"
eval "$purge_line -y -q" || fail "the README's purge fails on its own"
for p in libplenvox0-dbgsym $packages; do
  state=$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null || true)
  [ -z "$state" ] || [ "$state" = "un " ] || fail "$p is left in state '$state'"
done
left=0
while read -r f; do
  if [ -e "$f" ] || [ -L "$f" ]; then
    echo "left behind: $f" >&2
    left=1
  fi
done < "$work/files"
[ "$left" -eq 0 ] || fail "files of the packages are left"
echo "test-packages: installed, used, upgraded, downgraded, removed and purged $packages"
