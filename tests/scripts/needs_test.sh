#!/usr/bin/env bash
# scripts/needs against stand-ins for dpkg-query and apt-get: only the
# missing packages are asked for, a lock held by another apt is waited for,
# and any other failure of apt ends the script with a failure at once.
#   bash tests/scripts/needs_test.sh source-dir
set -uo pipefail
top=$(realpath "${1:?usage: $0 source-dir}")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvalen-needs-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0

# dpkg-query knows the packages listed in $scratch/installed; apt-get notes
# each call in $scratch/calls, says the lock is held while the count in
# $scratch/locked is above 0, and fails outright when $scratch/broken exists.
mkdir "$scratch/bin"
cat >"$scratch/bin/dpkg-query" <<'STANDIN'
#!/usr/bin/env bash
grep -qx "${@: -1}" "$NEEDS_DIR/installed" && printf 'install ok installed'
exit 0
STANDIN
cat >"$scratch/bin/apt-get" <<'STANDIN'
#!/usr/bin/env bash
shift 2  # -o DPkg::Lock::Timeout=...
left=$(cat "$NEEDS_DIR/locked")
if [ "$left" -gt 0 ]; then
  echo $((left - 1)) >"$NEEDS_DIR/locked"
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2
  exit 100
fi
[ -e "$NEEDS_DIR/broken" ] && { echo "E: Unable to locate package $*" >&2; exit 100; }
echo "$*" >>"$NEEDS_DIR/calls"
STANDIN
chmod +x "$scratch/bin/"*
# sudo is not asked for: as root it runs apt-get itself, otherwise through
# a stand-in sudo that runs what it is given.
printf '#!/bin/sh\nexec "$@"\n' >"$scratch/bin/sudo"
chmod +x "$scratch/bin/sudo"

check() {  # what: locked times, broken (yes/no), packages asked; status and calls expected
  local what=$1 locked=$2 broken=$3 asked=$4 want_status=$5 want_calls=$6 status calls
  printf 'cmake\ng++\n' >"$scratch/installed"
  echo "$locked" >"$scratch/locked"
  rm -f "$scratch/calls" "$scratch/broken"
  [ "$broken" = yes ] && touch "$scratch/broken"
  PATH=$scratch/bin:$PATH NEEDS_DIR=$scratch KORVALEN_NEEDS_LOCK_WAIT=0 \
    "$top/scripts/needs" $asked >"$scratch/out" 2>&1
  status=$?
  calls=$(paste -sd'|' "$scratch/calls" 2>/dev/null)
  if [ "$status" != "$want_status" ] || [ "$calls" != "$want_calls" ]; then
    echo "FAIL: $what: status $status, apt-get was asked '$calls'; it said:" >&2
    sed 's/^/  /' "$scratch/out" >&2
    failures=$((failures + 1))
  fi
}
check "all installed" 0 no "cmake g++" 0 ""
check "one missing" 0 no "cmake tmux g++" 0 "update -qq|install -y -qq tmux"
check "the lock held twice" 2 no "tmux zsh" 0 "update -qq|install -y -qq tmux zsh"
check "the lock held for good" 1000 no "tmux" 1 ""
check "apt failing otherwise" 0 yes "tmux" 1 ""

[ "$failures" = 0 ] && echo "needs: all passed"
exit $((failures > 0))
