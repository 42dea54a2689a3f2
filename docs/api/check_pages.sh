#!/bin/sh
# Every export of the version script has its page in section 3, beside
# plenvox(3), and no page draws a warning from groff with all of them on.
#   check_pages.sh EXPORTS_MAP MAN3_DIR
set -eu
map=$1 dir=$2
status=0
names=$(sed -n '/global:/,/local:/s/^[[:space:]]*\([A-Za-z0-9_]*\);.*/\1/p' "$map")
[ -n "$names" ] || { echo "no exports in $map"; exit 1; }
for name in plenvox $names; do
  page=$dir/$name.3
  if [ ! -f "$page" ]; then
    echo "no page $name(3)"
    status=1
    continue
  fi
  grep -q "^$name \\\\- ." "$page" || { echo "$name(3) has no NAME line for whatis"; status=1; }
  warnings=$(groff -ww -z -man -Tutf8 "$page" 2>&1)
  [ -z "$warnings" ] || { echo "$name(3): $warnings"; status=1; }
done
exit $status
