#!/bin/sh
# The Debian packages of PACKAGE_DIR as a user and a distribution try them,
# in a throwaway Debian 12 root (make_root.sh, cached in WORK_DIR), so that
# the machine this runs on is left as it was: hardening-check on every ELF
# file here, then in the root (in_root.sh) install, use, upgrade to the
# packages of UPGRADE_DIR (the same build at a higher version) and back,
# remove and purge. Run as root, through ./dev test-packages.
#   test_packages.sh SOURCE_DIR PACKAGE_DIR UPGRADE_DIR VERSION WORK_DIR
set -eu
src=$1 debs=$(cd "$2" && pwd) upgrade=$(cd "$3" && pwd) version=$4 work=$5
fail() { echo "test-packages: $*" >&2; exit 1; }

arch=$(dpkg --print-architecture)
packages="libplenvox0 libplenvox-dev gainscope plenvox-tools"
for p in $packages; do
  [ -f "$debs/${p}_${version}_$arch.deb" ] || fail "no package $p in $debs"
done

echo "== hardening-check on every ELF file of the packages"
mkdir -p "$work"
files=$work/files
rm -rf "$files"
for deb in "$debs"/*.deb; do
  dpkg-deb -x "$deb" "$files"
done
elves=$(find "$files" -type f -exec sh -c 'file -b "$1" | grep -q "^ELF"' sh {} \; -print)
[ -n "$elves" ] || fail "no ELF files in the packages"
# Debian 12's build flags give no control-flow protection (-fcf-protection),
# to its own packages neither; everything else must be there.
# shellcheck disable=SC2086
hardening-check --nocfprotection $elves || fail "hardening-check found a protection missing"

echo "== a Debian 12 root with what the packages and the checks need"
# The packages' own dependencies (from their control files, less the set's
# own) and the tools of the checks, all installed before the test, so that
# the root needs no network while it runs. Of fonts it has DejaVu, as most
# systems do, and what the packages bring.
needs=$(for deb in "$debs"/*.deb; do dpkg-deb -f "$deb" Depends Recommends; done |
  sed 's/^[A-Za-z-]*: //' | tr ',|' '\n\n' | sed 's/(.*)//; s/[[:space:]]//g' |
  grep -vxE 'libplenvox0|libplenvox-dev|gainscope|plenvox-tools|' | sort -u)
tools="xvfb xdotool gcc g++ libc6-dev make cmake dpkg-dev sox man-db fontconfig fonts-dejavu-core binutils"
# shellcheck disable=SC2086
tarball=$(sh "$src/tests/packages/make_root.sh" "$work/cache" $needs $tools)
root=$work/root
rm -rf "$root"
mkdir -p "$root"
tar -xf "$tarball" -C "$root"
mkdir -p "$root/check/src" "$root/check/debs" "$root/check/upgrade"
cp "$debs"/*.deb "$debs"/*.ddeb "$root/check/debs/"
cp "$upgrade"/*.deb "$root/check/upgrade/"
cp -r "$src/README.md" "$src/engine/plenvox.map" "$src/tests/support/xvfb.sh" \
  "$src/tests/install/pkgconfig_consumer.sh" "$src/tests/install/cmake_consumer" \
  "$src/tests/packages/in_root.sh" "$root/check/src/"

echo "== in the root"
# A mount namespace of its own: /proc and /dev of the root go with it.
unshare --mount --fork sh -c '
  set -e
  mount -t proc proc "$1/proc"
  mount --rbind /dev "$1/dev"
  chroot "$1" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    sh /check/src/in_root.sh /check "$2"
' sh "$root" "$version"
rm -rf "$root" "$files"
