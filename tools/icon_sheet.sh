#!/usr/bin/env bash
# Draws every image of the given icons, enlarged, on one sheet, for looking at them all at once.
#   tools/icon_sheet.sh <sheet.png> <icon.ico>...
# Needs ImageMagick (convert, identify, montage); the program's build does not.
set -euo pipefail
sheet=$1; shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tiles=()
for icon in "$@"; do
  name=$(basename "$icon" .ico)
  count=$(identify "$icon" | wc -l)
  for ((i = 0; i < count; i++)); do
    size=$(identify -format '%w' "$icon[$i]")
    tile="$work/$name-$size.png"
    # The button face colour shows where the icon is transparent.
    convert "$icon[$i]" -background '#d4d0c8' -flatten -filter point -resize $((128 / size * 100))% "$tile"
    tiles+=(-label "$name $size" "$tile")
  done
done
# Labels need a font that ImageMagick knows by name; without one the sheet has none.
font=$(montage -list font 2>/dev/null | awk '/Font:/ { print $2; exit }')
montage ${font:+-font "$font"} -pointsize 14 "${tiles[@]}" -tile 6x -geometry +16+8 \
  -background white "$sheet"
