# ./run --demo: once Krumel's runs, cookies arrive the way they do while a user browses, and the
# newcomer watches the list fill, hears the alarm and finds the log lines. Everything it writes
# goes into the Wine prefix in use. Sourced by ./run after common.sh; WINEPREFIX is set.

# A folder of the Wine user's as a path of this machine, from the shell folder value NAME.
krumel_demo_shell_folder() {
  local name=$1 folder
  folder=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders' \
    /v "$name" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$name *REG_SZ *//p")
  [ -n "$folder" ] && readlink -m "$(winepath -u "$folder" 2>/dev/null)"
}

# Says where the demo writes and what to watch. Argument: Krumel's program file (Windows path).
krumel_demo_explain() {
  local program_folder
  program_folder=$(readlink -m "$(winepath -u "${1%\\*}" 2>/dev/null)")
  echo "Demo: five sites set a cookie each, a few seconds apart, through Wine's internet library."
  if [ -n "$KRUMEL_DEMO_CHROME" ]; then
    echo "Then a headless Chromium with Krumel's extension visits ${KRUMEL_DEMO_BROWSER_SITES[*]},"
    echo "in a private network whose only server is the demo's own: nothing leaves this machine."
    echo "With \"Alle Cookies sofort löschen\" in \"Optionen\", each new site is swept at once."
  fi
  echo "It writes only into the Wine prefix $WINEPREFIX:"
  echo "  the cookies:       $(krumel_demo_shell_folder Cookies || echo "the user's cookie folder")"
  [ -z "$KRUMEL_DEMO_CHROME" ] || echo "  Chromium's folder: $KRUMEL_DEMO_CHROME (the browser's profile)"
  echo "  Krumel's log:      ${program_folder%/}/Cookies.log"
  echo "  Krumel's settings: HKEY_CURRENT_USER\\Software\\Krumel in $WINEPREFIX/user.reg"
  echo "Each new cookie gets a row in the list, a beep (\"Alarm ein\") and a line in the log."
}

# A handful of sites set a cookie each through Wine's internet library, which writes the cookie
# files as it does for a browser (demo/cookie_demo.exe). Arguments: the command that starts a
# Windows program where Krumel's runs. Returns when the client has ended: joining an open Wine
# desktop returns at once, but the client holds the pipe until it ends.
krumel_demo_site_cookies() {
  local client
  client=$(winepath -w "$KRUMEL_ROOT/build/windows/demo/cookie_demo.exe")
  local -a options=()
  # On a display of ./run's own, nobody can answer the terms of use of Krumel's first start.
  if [ "$1" = krumel_wine_on_desktop ]; then
    options=(--agree)
    krumel_wait_for_desktop || { echo "The Wine desktop did not open." >&2; return 1; }
  fi
  "$@" "$client" "${options[@]}" | cat
}

# The sites the headless Chromium visits after the demo client's, and where Chromium on Windows
# keeps its profiles below the Wine user's Local AppData.
KRUMEL_DEMO_BROWSER_SITES=(news.example shop.example video.example)
KRUMEL_DEMO_CHROME_FOLDER='Chromium/User Data'
# The demo's own server, a host tool of the windows preset (tests/browsers/server).
KRUMEL_DEMO_SERVER=$KRUMEL_ROOT/build/windows/host-tools/cookie_server
# Left in a Chromium folder the demo made: a later demo may take its store back, and only then.
KRUMEL_DEMO_MARK='Krumel demo.txt'
# Chromium's folder as a path of this machine once krumel_demo_browser_ready agreed; else empty.
KRUMEL_DEMO_CHROME=""

# True when the browser may run in a private network namespace, as tests/browsers/browse starts
# it: as root, or in a user namespace of its own.
krumel_demo_can_browse() {
  local -a flags=(--net --pid --fork --mount-proc)
  [ "$(id -u)" -eq 0 ] || flags+=(--map-root-user)
  unshare "${flags[@]}" -- true >/dev/null 2>&1
}

# Decides whether the browser joins the demo and says why not; sets KRUMEL_DEMO_CHROME when it
# does. A Chromium folder the demo did not make may be a Windows Chromium's: it is left as it is,
# and the browser stays out.
krumel_demo_browser_ready() {
  KRUMEL_DEMO_CHROME=""
  if ! krumel_demo_can_browse; then
    echo "No private network namespace can be made here (unshare -n needs root or user"
    echo "namespaces): the headless browser stays out of this demo."
    return 0
  fi
  local local_data folder
  if ! local_data=$(krumel_wine_user_folder local); then
    echo "The headless browser stays out of this demo: Wine named no Local AppData folder."
    return 0
  fi
  folder="$local_data/$KRUMEL_DEMO_CHROME_FOLDER"
  if [ -e "$folder" ] && [ ! -f "$folder/$KRUMEL_DEMO_MARK" ]; then
    echo "The prefix holds a Chromium folder the demo did not make: $folder"
    echo "The headless browser leaves it alone and stays out of this demo."
    return 0
  fi
  if ! krumel_install_packages "chromium:/usr/bin/chromium" "iproute2:/sbin/ip"; then
    echo "Chromium could not be installed: the headless browser stays out of this demo."
    return 0
  fi
  mkdir -p "$folder"
  echo "Made by Krumel's demo: the profile of a headless Chromium." >"$folder/$KRUMEL_DEMO_MARK"
  KRUMEL_DEMO_CHROME=$folder
}

# The cookie store of an earlier demo goes before the demo client starts, so that Krumel's sees it
# gone and every site of the browser comes anew.
krumel_demo_take_back_browser_cookies() {
  [ -n "$KRUMEL_DEMO_CHROME" ] && [ -f "$KRUMEL_DEMO_CHROME/Default/Cookies" ] || return 0
  rm -f "$KRUMEL_DEMO_CHROME/Default/Cookies" "$KRUMEL_DEMO_CHROME/Default/Cookies-journal"
  echo "Took back the Chromium cookies of an earlier demo, so that each site comes anew."
}

# Prints the lines of this start's part of Krumel's log that name rows of Chromium's. Argument:
# Krumel's program file (Windows path).
krumel_demo_browser_log_lines() {
  local log
  log=$(readlink -m "$(winepath -u "${1%\\*}" 2>/dev/null)")/Cookies.log
  [ -f "$log" ] || return 0
  tr -d '\r' <"$log" | tac | sed '/^Log gestartet am: /q' | tac | grep -a '^Chromium: ' || true
}

# After the demo client, a headless Chromium of this machine runs with the extension that the
# setup installed and visits a few sites a few seconds apart, its profile in the prefix's Chromium
# folder. Its bridge tells the running Krumel's each new site at once: a row, a beep and a log
# line while the browser runs (and in deletion mode "1", the site's cookies gone at once). It runs
# in a private network namespace whose only server, and the browser's proxy, is the demo's own
# (tests/browsers/live_browser). Argument: Krumel's program file (Windows path).
krumel_demo_browser_visits() {
  [ -n "$KRUMEL_DEMO_CHROME" ] || return 0
  local program_folder manifest work site browser_pid
  program_folder=$(readlink -m "$(winepath -u "${1%\\*}" 2>/dev/null)")
  manifest=$program_folder/de.krumel.bridge.chromium.json
  if [ ! -f "$manifest" ] || [ ! -d "$program_folder/Browser-Erweiterung" ]; then
    echo "The setup installed no browser extension: the headless browser stays out of this demo."
    return 0
  fi
  work=$(mktemp -d)
  krumel_write_bridge_host "$work/bridge" "$program_folder"
  touch "$work/tour"
  KRUMEL_COOKIE_SERVER=$KRUMEL_DEMO_SERVER KRUMEL_LIVE_SITES="${KRUMEL_DEMO_BROWSER_SITES[*]}" \
    "$KRUMEL_ROOT/tests/browsers/live_browser" chromium "$KRUMEL_DEMO_CHROME" \
    "$program_folder/Browser-Erweiterung" "$manifest" "$work/bridge" "$work/server.log" \
    "$work/tour" "$work/stop" >"$work/browser.out" 2>&1 </dev/null &
  browser_pid=$!
  echo "A headless Chromium with Krumel's extension runs; Krumel's hears its cookies at once."
  for site in "${KRUMEL_DEMO_BROWSER_SITES[@]}"; do
    sleep 3
    if ! kill -0 "$browser_pid" 2>/dev/null; then
      echo "Chromium ended by itself: the browser's visits end here." >&2
      tail -n 5 "$work/browser.out" >&2
      break
    fi
    echo "http://$site/" >>"$work/tour"
    echo "Chromium visits $site: the demo's server sets its cookies."
  done
  # Krumel's looks once a second at what the extension reported.
  sleep 3
  touch "$work/stop"
  wait "$browser_pid" 2>/dev/null || true
  echo "Krumel's log now names Chromium's sites:"
  krumel_demo_browser_log_lines "$1"
  rm -rf "$work"
}

# Arguments: Krumel's program file (Windows path), then the command that starts a Windows
# program where Krumel's runs.
krumel_demo() {
  local program=$1
  shift
  krumel_demo_browser_ready
  krumel_demo_explain "$program"
  krumel_demo_take_back_browser_cookies
  krumel_demo_site_cookies "$@"
  krumel_demo_browser_visits "$program"
}
