#!/usr/bin/env bash
# scripts/screenshot on the display of the test run, with a window of the real program: the
# picture of a window is that window, frame and caption bar included, cut from the screen at its
# place, and the picture of the screen is the whole screen.
#   screenshot_test.sh BUILD_DIR      (DISPLAY and WINEPREFIX of the test run)
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
build=$1
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no display; run under scripts/wine-session or ./test"; exit 1; }

work=$(mktemp -d)
krumel=""
cleanup() {
  [ -z "$krumel" ] || kill "$krumel" 2>/dev/null
  krumel_wine_quiet wine reg add 'HKCU\Control Panel\Desktop' /v CursorBlinkRate /d 530 /f
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() {
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: \"$2\", expected \"$3\""; failures=$((failures + 1)); fi
}
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
part() { tr 'x+' '  ' <<<"$1" | cut -d' ' -f"$2"; }

# Without settings, Krumel's starts with its first-run dialog. Its caret does not blink: the two
# pictures are taken moments apart and must show the same.
krumel_wine_quiet wine reg delete 'HKCU\Software\Krumel' /f
krumel_wine_quiet wine reg add 'HKCU\Control Panel\Desktop' /v CursorBlinkRate /d -1 /f
wine "$build/dist/Krumel.exe" >/dev/null 2>&1 </dev/null &
krumel=$!
"$KRUMEL_ROOT/scripts/screenshot" --display "$DISPLAY" --window "Krumel's SETUP" "$work/window.png" ||
  { echo "FAIL: no picture of the window"; exit 1; }
"$KRUMEL_ROOT/scripts/screenshot" --display "$DISPLAY" "$work/screen.png" ||
  { echo "FAIL: no picture of the screen"; exit 1; }
# The window's place as the X server tells it for the window of that name, apart from the
# script's own search of the window tree.
window=$(xwininfo -name "Krumel's SETUP" | awk '
  /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
  /Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h "+" x "+" y }')
screen=$(xwininfo -root | awk '/Width:/ { w = $NF } /Height:/ { h = $NF } END { print w "x" h }')

check "the screen's picture is the whole screen" "$(identify -format %wx%h "$work/screen.png")" "$screen"
check "the window's picture has the window's size" "$(identify -format %wx%h "$work/window.png")" \
  "${window%%+*}"
convert "$work/screen.png" -crop "$window" +repage "$work/place.png"
check "the window's picture is what the screen shows at the window's place" \
  "$(compare -metric AE "$work/window.png" "$work/place.png" null: 2>&1)" "0"
# The frame is the picture's edge: the desktop shows right outside it, not inside.
x=$(part "$window" 3)
y=$(part "$window" 4)
outside=$(pixel "$work/screen.png" $((x - 1)) $((y - 1)))
check "the desktop lies outside the window's corner" "$(pixel "$work/screen.png" $((x - 2)) $((y - 2)))" "$outside"
[ "$(pixel "$work/window.png" 0 0)" != "$outside" ]
check "the picture's corner is the window's frame, not the desktop" $? 0

[ $failures -eq 0 ]
