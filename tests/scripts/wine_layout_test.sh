#!/usr/bin/env bash
# The Wine processes of a test run have their heap below the range that Wine needs for itself
# (0x7ff00000 to 0x7fff0000): a test program started by CTest's launcher, and a program that a
# test script starts with plain `wine`. With randomized addresses the heap lies anywhere in the
# gigabyte above Wine's loader: nineteen starts in twenty would put it above that range, and
# about one in a thousand on it, which ends that start at once.
#   wine_layout_test.sh LAUNCHER      (under ./test or scripts/wine-session)
set -uo pipefail
launcher=$1
work=$(mktemp -d)
launched=""
plain=""
cleanup() {
  # The end of its pipe ends each program's wait.
  exec 3>&- 4>&-
  wait $launched $plain 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0

# Where the heap of a process ends, in hexadecimal; empty when it has none yet.
heap_end() { awk '/\[heap\]/ { split($1, range, "-"); end = range[2] } END { print end }' "/proc/$1/maps"; }

# The Wine loader's process among those under `parent` (the loader keeps its process id through
# the scripts that exec it); waits up to five seconds for it to show.
wine_process_under() {
  local parent=$1 tries pid
  for tries in $(seq 1 50); do
    for pid in $(pgrep -P "$parent") "$parent"; do
      [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = /usr/lib/wine/wine64 ] && { echo "$pid"; return; }
    done
    sleep 0.1
  done
}

check() {
  local what=$1 pid=$2 end tries
  if [ -z "$pid" ]; then echo "FAIL: $what: no Wine process"; failures=$((failures + 1)); return; fi
  for tries in $(seq 1 50); do
    end=$(heap_end "$pid")
    [ -z "$end" ] || break
    sleep 0.1
  done
  if [ -z "$end" ]; then echo "FAIL: $what: no heap"; failures=$((failures + 1)); return; fi
  if ((16#$end <= 16#7ff00000)); then
    echo "ok: $what: heap ends at 0x$end"
  else
    echo "FAIL: $what: heap ends at 0x$end, above 0x7ff00000"
    failures=$((failures + 1))
  fi
}

# Each waits for a key on a pipe of its own until the end of the test.
mkfifo "$work/launched" "$work/plain"
"$launcher" cmd /c pause <"$work/launched" >/dev/null 2>&1 &
launched=$!
exec 3>"$work/launched"
# Without the first one's pipe: a Wine helper that this one starts, and that keeps running, would
# hold that pipe open, and the first program would wait for ever.
wine cmd /c pause <"$work/plain" >/dev/null 2>&1 3>&- &
plain=$!
exec 4>"$work/plain"

check "a test program through the launcher" "$(wine_process_under "$launched")"
check "a program a test script starts" "$(wine_process_under "$plain")"

[ $failures -eq 0 ]
