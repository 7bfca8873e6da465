# Shared by ./run and ./test: installs what is missing and manages Wine and the virtual display.
# Sourced, not run.

KRUMEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Debian's Wine comes without its preloader, the small loader that keeps the addresses Wine needs
# for itself free before the kernel maps anything else. Without it, the kernel may place a new
# Wine process's heap (anywhere in the gigabyte above the loader, as addresses are randomized)
# over Wine's range at 0x7ff00000: such a start ends at once, before the program runs, with
# "failed to map the shared user data" (c0000018); about one Wine start in a thousand lands its
# heap there. Without address randomization the heap starts right after the loader, far below.
# Runs the calling script again that way, once; every process it starts inherits the layout.
# The test and benchmark scripts call it first thing; ./run leaves a user's Krumel's as it is.
#   krumel_fixed_address_layout "$@"
krumel_fixed_address_layout() {
  local personality no_randomize=$((16#0040000))
  personality=$(cat /proc/self/personality 2>/dev/null) || return 0
  (((16#$personality & no_randomize) == 0)) || return 0
  setarch "$(uname -m)" -R true 2>/dev/null || return 0
  exec setarch "$(uname -m)" -R "$BASH" "$0" "$@"
}

# Installs the Debian packages of those given as "package:file" whose file is missing.
krumel_install_packages() {
  local -a missing=()
  local entry
  for entry in "$@"; do
    [ -e "${entry#*:}" ] || missing+=("${entry%%:*}")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

# Debian packages the build and the tests need, each with a file that shows it is installed.
krumel_install_missing() {
  local -a wanted=(
    "g++-mingw-w64-x86-64-posix:/usr/bin/x86_64-w64-mingw32-g++-posix"
    "mingw-w64-tools:/usr/bin/x86_64-w64-mingw32-widl"
    "wine:/usr/bin/wine"
    "wine64:/usr/lib/wine/wine64"
    "fonts-wine:/usr/share/wine/fonts/ms_sans_serif.ttf"
    "xvfb:/usr/bin/Xvfb"
    "xauth:/usr/bin/xauth"
    "cmake:/usr/bin/cmake"
    "g++:/usr/bin/g++"
    "googletest:/usr/src/googletest/CMakeLists.txt"
    "locales:/usr/sbin/locale-gen"
    # SQLite: the system library for the native build; for the Windows build its Debian source
    # package, unpacked by dpkg-source and turned into the amalgamation with tclsh.
    "libsqlite3-dev:/usr/include/sqlite3.h"
    "dpkg-dev:/usr/bin/dpkg-source"
    "tcl:/usr/bin/tclsh"
    "make:/usr/bin/make"
    # JSON of the browser extension's messages, header-only for both builds.
    "nlohmann-json3-dev:/usr/include/nlohmann/json.hpp"
  )
  krumel_install_packages "${wanted[@]}" || return 1
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  krumel_sqlite_source_available || return 1
  # Wine takes its file name encoding from the locale: without a generated UTF-8 locale it cannot
  # store a file name such as "bär.txt". The tests run in German.
  if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    echo "Generating the locale de_DE.UTF-8"
    $sudo sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
    $sudo locale-gen >/dev/null
  fi
}

# Writes FILE, the host program a browser of this machine starts for the companion extension: it
# runs the Windows bridge installed in PROGRAM_FOLDER under Wine, in the prefix $WINEPREFIX.
krumel_write_bridge_host() {
  local file=$1 program_folder=$2
  cat >"$file" <<SH
#!/bin/sh
export WINEPREFIX='$WINEPREFIX' WINEDEBUG=-all
exec wine '$program_folder/KrumelBridge.exe' "\$@"
SH
  chmod +x "$file"
}

# Real browsers as the clients of the browser tests, and ip to bring up their private network.
# Only the tests need them; ./run does without.
krumel_install_test_clients() {
  krumel_install_packages "chromium:/usr/bin/chromium" "firefox-esr:/usr/bin/firefox-esr" \
    "iproute2:/sbin/ip"
}

# The Windows build compiles the same SQLite version as the system's libsqlite3-dev from Debian's
# source package, which apt only finds with a deb-src entry. When there is none, the deb-src twin
# of every enabled deb entry is added, in files of their own beside the existing ones.
KRUMEL_DEB_SRC=/etc/apt/sources.list.d/krumel-deb-src

krumel_sqlite_source_available() {
  local version
  version=$(dpkg-query -W -f='${Version}' libsqlite3-dev 2>/dev/null) || return 1
  krumel_has_sqlite_source "$version" && return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if ! krumel_has_deb_src; then
    echo "Adding deb-src entries for the configured Debian archives ($KRUMEL_DEB_SRC.*):"
    echo "the Windows build makes SQLite from Debian's sqlite3 source package."
    local entries
    entries=$(krumel_deb822_src_entries)
    [ -z "$entries" ] || echo "$entries" | $sudo tee "$KRUMEL_DEB_SRC.sources" >/dev/null
    entries=$(krumel_one_line_src_entries)
    [ -z "$entries" ] || echo "$entries" | $sudo tee "$KRUMEL_DEB_SRC.list" >/dev/null
  fi
  $sudo apt-get update -qq || return 1
  krumel_has_sqlite_source "$version" || {
    echo "Debian's source package sqlite3 $version is not available from the configured archives."
    return 1
  }
}

krumel_has_sqlite_source() {
  apt-cache showsrc sqlite3 2>/dev/null | grep -qxF "Version: $1"
}

krumel_has_deb_src() {
  grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources
}

# Every enabled deb822 paragraph of type deb, again with the type deb-src.
krumel_deb822_src_entries() {
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         /(^|\n)Types:[^\n]*deb([ \t]|\n|$)/ && !/(^|\n)Enabled:[ \t]*no/ {
           sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); sub(/^\n/, ""); print }' "$file"
  done
}

# Every one-line deb entry, again as deb-src with the same options.
krumel_one_line_src_entries() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$file"
  done
}

# The screen of the virtual displays, width x height.
KRUMEL_XVFB_SIZE=1280x1024

# Starts Xvfb on a free display; sets DISPLAY and KRUMEL_XVFB_PID.
krumel_start_xvfb() {
  local number=90
  while [ -e "/tmp/.X${number}-lock" ] || [ -e "/tmp/.X11-unix/X${number}" ]; do
    number=$((number + 1))
  done
  Xvfb ":${number}" -screen 0 "${KRUMEL_XVFB_SIZE}x24" -nolisten tcp >/dev/null 2>&1 &
  KRUMEL_XVFB_PID=$!
  export DISPLAY=":${number}"
  local waited=0
  while [ ! -e "/tmp/.X11-unix/X${number}" ] && [ $waited -lt 50 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
}

krumel_stop_xvfb() {
  if [ -n "${KRUMEL_XVFB_PID:-}" ]; then
    kill "$KRUMEL_XVFB_PID" 2>/dev/null
    wait "$KRUMEL_XVFB_PID" 2>/dev/null
    KRUMEL_XVFB_PID=""
  fi
}

# Wine's helper processes inherit the output of whoever started them, so every Wine start goes
# through here with all output and input detached.
krumel_wine_quiet() {
  "$@" >/dev/null 2>&1 </dev/null
}

# Wine as packaged here does not find its own fonts (MS Sans Serif, Tahoma, Marlett for the caption
# buttons) and falls back to a wider Linux font, which cuts captions at the sizes the windows fix.
# Copying them into the prefix's font folder gives the metrics a Windows user sees.
krumel_wine_own_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  [ -d /usr/share/wine/fonts ] && [ -d "$fonts" ] || return 0
  cp -n /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
}

# Makes a fresh Wine prefix at $WINEPREFIX for tests: German locale, a virtual desktop (no window
# manager waits), no audio driver.
krumel_fresh_test_prefix() {
  wineserver -k >/dev/null 2>&1 </dev/null
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  WINEDLLOVERRIDES="mscoree,mshtml=" krumel_wine_quiet wine wineboot -i
  krumel_wine_quiet wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f
  krumel_wine_quiet wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$KRUMEL_XVFB_SIZE" /f
  krumel_wine_quiet wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d "" /f
  krumel_wine_own_fonts
  krumel_wine_quiet wineserver -w
  krumel_wine_quiet wineserver -p
  krumel_wine_quiet wine wineboot
}

# Prints where one of the Wine user's own folders lies on the Linux side, for $WINEPREFIX: "local"
# (%LOCALAPPDATA%) or "roaming" (%APPDATA%). The user's name differs between machines, so Wine is
# asked rather than guessed.
krumel_wine_user_folder() {
  local variable
  case "${1:-}" in
    local) variable=LOCALAPPDATA ;;
    roaming) variable=APPDATA ;;
    *) echo "krumel_wine_user_folder: local or roaming" >&2; return 2 ;;
  esac
  local answer windows_path linux_path
  answer=$(mktemp)
  # Through a file, not a pipe: Wine's helper processes would hold a pipe open and keep its reader
  # waiting until they end.
  wine cmd /c "echo %${variable}%" >"$answer" 2>/dev/null </dev/null
  windows_path=$(tr -d '\r\n' <"$answer")
  if [[ ! "$windows_path" =~ ^[A-Za-z]:\\ ]]; then
    rm -f "$answer"
    echo "krumel_wine_user_folder: Wine gave no %${variable}% for $WINEPREFIX" >&2
    return 1
  fi
  winepath -u "$windows_path" >"$answer" 2>/dev/null </dev/null
  linux_path=$(cat "$answer")
  rm -f "$answer"
  realpath -m "$linux_path"
}

# Runs a Windows program in Wine's virtual desktop "shell" of the screen's size, with frames,
# caption buttons and a task bar whose notification area holds the tray icons. The first program
# opens the desktop, and its command lasts as long as the desktop has windows; a later one joins
# the open desktop and its command returns at once.
krumel_wine_on_desktop() {
  wine explorer "/desktop=shell,$KRUMEL_XVFB_SIZE" "$@"
}

# Waits up to a minute until the desktop is open on the display; false when it did not open.
krumel_wait_for_desktop() {
  local waited=0
  until xwininfo -root -tree 2>/dev/null | grep -qF '"shell - Wine desktop"'; do
    [ $waited -lt 600 ] || return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}

# WIDTHxHEIGHT+X+Y on the screen of the first window whose caption matches the extended regular
# expression; nothing when there is none. Each top-level window of a Wine desktop is an X window
# named after its caption, frame and caption bar included; hidden ones are left out.
krumel_window_geometry() {
  local id
  for id in $(xwininfo -root -tree 2>/dev/null | awk -v title="^\"($1)\":$" '
      { name = $2; for (i = 3; i <= NF && name !~ /":$/; i++) name = name " " $i }
      name ~ title { print $1 }'); do
    xwininfo -id "$id" 2>/dev/null | awk '
      /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
      /Width:/ { w = $NF } /Height:/ { h = $NF } /Map State: IsViewable/ { shown = 1 }
      END { if (shown) print w "x" h "+" x "+" y }' | grep . && return 0
  done
  return 0
}

# clang with libFuzzer and its sanitizers, for the preset "fuzz".
# libFuzzer lies in clang's runtime folder, whose name holds clang's exact version.
krumel_install_fuzz_tools() {
  # The messages' targets read JSON as the program does.
  krumel_install_packages "clang:/usr/bin/clang++" \
    "nlohmann-json3-dev:/usr/include/nlohmann/json.hpp" || return 1
  krumel_install_packages \
    "libclang-rt-14-dev:$(clang++ -print-runtime-dir)/libclang_rt.fuzzer-x86_64.a"
}
