#!/bin/sh
# Installs the Debian packages of build/packages into this machine as a user
# would, uses each, removes them again and checks that nothing of them is
# left. Changes the system: run as root, through ./dev test-packages.
#   test_packages.sh SOURCE_DIR PACKAGE_DIR VERSION
set -eu
src=$1 debs=$(cd "$2" && pwd) version=$3
work=$(mktemp -d)
xvfb=
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "test-packages: $*" >&2; exit 1; }

packages="libplenvox0 libplenvox-dev gainscope plenvox-tools"
for p in $packages; do
  [ -f "$debs/${p}_${version}_$(dpkg --print-architecture).deb" ] || fail "no package $p in $debs"
done
# The files the packages bring, to be gone after their removal.
for deb in "$debs"/*.deb; do
  dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -n 's|^\./|/|p' | grep -v '/$'
done | sort -u > "$work/files"

echo "== installing"
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$debs"/*.deb
for p in $packages; do
  [ "$(dpkg-query -W -f='${Version}' "$p")" = "$version" ] || fail "$p $version is not installed"
done

echo "== gainscope shows its window"
. "$src/tests/support/xvfb.sh"
start_xvfb "$work" 1024x768
xvfb=$xvfb_pid
gainscope &
app=$!
window=$(timeout 30 xdotool search --sync --name '^Gainscope$' | head -n 1) || true
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
[ -n "$window" ] || fail "no Gainscope window appeared"

echo "== the README's C example against libplenvox-dev"
sh "$src/tests/install/pkgconfig_consumer.sh" "$(pkg-config --variable=pcfiledir plenvox)" \
  "$src/README.md" "$work/example" cc "$version"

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
man -w wavshape >/dev/null || fail "no manual page for wavshape"
man -w gainscope >/dev/null || fail "no manual page for gainscope"

echo "== removing"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -q $packages
for p in $packages; do
  if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'installed'; then
    fail "$p is still installed"
  fi
done
left=0
while read -r f; do
  if [ -e "$f" ] || [ -L "$f" ]; then
    echo "left behind: $f" >&2
    left=1
  fi
done < "$work/files"
[ "$left" -eq 0 ] || fail "files of the packages are left"
echo "test-packages: installed, used and removed $packages"
