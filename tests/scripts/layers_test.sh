#!/usr/bin/env bash
# Each layer of the program includes only what lies beneath it:
#   platform < settings < cookies < monitor < app
# (a folder's win32/ part belongs to its layer; the setup and the bridge are programs of their own).
#   layers_test.sh SOURCE_DIR
set -uo pipefail
src=$1/src
rank() {
  case "$1" in
    platform) echo 0 ;; settings) echo 1 ;; cookies) echo 2 ;; monitor) echo 3 ;; app) echo 4 ;;
    setup | bridge) echo 5 ;; *) echo "" ;;
  esac
}
failures=0
while IFS= read -r line; do
  file=${line%%:*}
  included=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"${line#*:}")
  layer=${file#"$src"/}
  layer=${layer%%/*}
  [ -n "$(rank "$included")" ] || continue
  if [ "$(rank "$included")" -gt "$(rank "$layer")" ]; then
    echo "FAIL: ${file#"$1"/} includes from $included, above its layer $layer"
    failures=$((failures + 1))
  fi
done < <(grep -rnE '^#include "[a-z_]+/' "$src" --include='*.h' --include='*.cpp' | sed -E 's/:[0-9]+:/:/')
[ $failures -eq 0 ] && echo "ok: every include points down the layers"
[ $failures -eq 0 ]
