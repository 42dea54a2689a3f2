#!/bin/sh
# Prints the path of a tarball of a minimal Debian 12 system with the given
# packages installed, made with mmdebstrap from this machine's Debian mirror
# and kept in CACHE_DIR under a name of its package list, so that a second
# run with the same list makes nothing.
#   make_root.sh CACHE_DIR PACKAGE...
set -eu
cache=$1
shift
list=$(printf '%s\n' "$@" | sort -u)
key=$(printf '%s' "$list" | sha256sum | cut -c1-16)
tarball=$cache/bookworm-$key.tar
if [ -f "$tarball" ]; then
  echo "$tarball"
  exit 0
fi
mkdir -p "$cache"
# The mirror apt here uses, or Debian's own.
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
[ -n "$mirror" ] || mirror=http://deb.debian.org/debian
mmdebstrap --variant=apt --format=tar --include="$(printf '%s' "$list" | tr '\n' ',')" \
  bookworm "$tarball.part" "deb $mirror bookworm main" >&2
mv "$tarball.part" "$tarball"
# Older roots of other package lists are of no more use.
find "$cache" -name 'bookworm-*.tar' ! -name "bookworm-$key.tar" -delete
echo "$tarball"
