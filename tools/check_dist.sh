#!/usr/bin/env bash
# Checks the files the build generates against what Windows expects of them: the icons' directory
# and bitmap headers, the sound's RIFF/WAVE header, and that the terms of use turn back into their
# source when read as Windows-1252 with CR LF line ends.
#   tools/check_dist.sh <dist folder> <Lizenz.txt source> <icon.ico>...
set -uo pipefail
dist=$1
terms_source=$2
shift 2
failures=0

fail() {
  echo "$1" >&2
  failures=$((failures + 1))
}

# Little-endian numbers at a byte offset.
u8() { od -An -tu1 -j "$2" -N 1 "$1" | tr -d ' '; }
u16() { od -An -tu2 -j "$2" -N 2 --endian=little "$1" | tr -d ' '; }
u32() { od -An -tu4 -j "$2" -N 4 --endian=little "$1" | tr -d ' '; }
text() { dd if="$1" bs=1 skip="$2" count="$3" status=none; }
expect() {  # file, what, actual, expected
  [ "$3" = "$4" ] || fail "$1: $2 is $3, expected $4"
}

check_icon() {
  local icon=$1 size count i entry width bytes offset end=0
  size=$(stat -c %s "$icon")
  expect "$icon" "reserved word" "$(u16 "$icon" 0)" 0
  expect "$icon" "resource type" "$(u16 "$icon" 2)" 1
  count=$(u16 "$icon" 4)
  [ "$count" -ge 1 ] || fail "$icon: holds no image"
  for ((i = 0; i < count; i++)); do
    entry=$((6 + 16 * i))
    width=$(u8 "$icon" "$entry")
    [ "$width" = 32 ] || [ "$width" = 16 ] || fail "$icon: image $i is $width pixels wide"
    expect "$icon" "image $i height" "$(u8 "$icon" $((entry + 1)))" "$width"
    expect "$icon" "image $i colour count" "$(u8 "$icon" $((entry + 2)))" 16
    expect "$icon" "image $i planes" "$(u16 "$icon" $((entry + 4)))" 1
    expect "$icon" "image $i bits per pixel" "$(u16 "$icon" $((entry + 6)))" 4
    bytes=$(u32 "$icon" $((entry + 8)))
    offset=$(u32 "$icon" $((entry + 12)))
    # Header, 16-colour palette, 4-bit rows and 1-bit mask rows, each row padded to 32 bits.
    expect "$icon" "image $i size" "$bytes" \
      $((40 + 64 + width * ((width * 4 + 31) / 32 * 4) + width * ((width + 31) / 32 * 4)))
    [ $((offset + bytes)) -le "$size" ] || fail "$icon: image $i runs past the end of the file"
    expect "$icon" "image $i header size" "$(u32 "$icon" "$offset")" 40
    expect "$icon" "image $i bitmap width" "$(u32 "$icon" $((offset + 4)))" "$width"
    expect "$icon" "image $i bitmap height (colour and mask)" "$(u32 "$icon" $((offset + 8)))" \
      $((2 * width))
    expect "$icon" "image $i bitmap depth" "$(u16 "$icon" $((offset + 14)))" 4
    [ $((offset + bytes)) -gt "$end" ] && end=$((offset + bytes))
  done
  expect "$icon" "file size" "$size" "$end"
}

check_wave() {
  local wave=$1 size data
  size=$(stat -c %s "$wave")
  expect "$wave" "chunk id" "$(text "$wave" 0 4)" RIFF
  expect "$wave" "RIFF size" "$(u32 "$wave" 4)" $((size - 8))
  expect "$wave" "form" "$(text "$wave" 8 8)" "WAVEfmt "
  expect "$wave" "format chunk size" "$(u32 "$wave" 16)" 16
  expect "$wave" "format" "$(u16 "$wave" 20)" 1
  expect "$wave" "channels" "$(u16 "$wave" 22)" 1
  expect "$wave" "sample rate" "$(u32 "$wave" 24)" 22050
  expect "$wave" "bytes per second" "$(u32 "$wave" 28)" 44100
  expect "$wave" "block align" "$(u16 "$wave" 32)" 2
  expect "$wave" "bits per sample" "$(u16 "$wave" 34)" 16
  expect "$wave" "data id" "$(text "$wave" 36 4)" data
  data=$(u32 "$wave" 40)
  expect "$wave" "data size" "$data" $((size - 44))
  # A short sound: between 0.3 and 0.6 seconds.
  [ "$data" -ge $((44100 * 3 / 10)) ] && [ "$data" -le $((44100 * 6 / 10)) ] ||
    fail "$wave: $data bytes of sound is not 0.3 to 0.6 seconds"
}

check_terms() {
  local terms=$1 source=$2 lf cr crlf
  lf=$(tr -cd '\n' <"$terms" | wc -c)
  cr=$(tr -cd '\r' <"$terms" | wc -c)
  crlf=$(grep -c $'\r$' "$terms")
  [ "$lf" = "$cr" ] && [ "$cr" = "$crlf" ] || fail "$terms: not every line ends in CR LF"
  iconv -f WINDOWS-1252 -t UTF-8 "$terms" | tr -d '\r' |
    cmp -s - <(sed '1s/^\xEF\xBB\xBF//' "$source") ||
    fail "$terms: does not read back as $source in Windows-1252"
}

for icon in "$@"; do check_icon "$icon"; done
check_wave "$dist/del.wav"
check_terms "$dist/Lizenz.txt" "$terms_source"

if [ $failures -gt 0 ]; then
  echo "$failures problems in the generated files" >&2
  exit 1
fi
echo "$# icons, del.wav and Lizenz.txt are well formed"
