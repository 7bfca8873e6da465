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
    echo "Then a headless Chromium visits ${KRUMEL_DEMO_BROWSER_SITES[*]}, in a private network whose"
    echo "only server is the demo's own: nothing leaves this machine."
  fi
  echo "It writes only into the Wine prefix $WINEPREFIX:"
  echo "  the cookies:       $(krumel_demo_shell_folder Cookies || echo "the user's cookie folder")"
  [ -z "$KRUMEL_DEMO_CHROME" ] || echo "  Chrome's folder:   $KRUMEL_DEMO_CHROME (Chromium's profile)"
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

# The sites a headless Chromium visits after the demo client's, and where Chrome on Windows keeps
# its profiles below the Wine user's Local AppData.
KRUMEL_DEMO_BROWSER_SITES=(news.example shop.example video.example)
KRUMEL_DEMO_CHROME_FOLDER='Google/Chrome/User Data'
# The demo's own server, a host tool of the windows preset (tests/browsers/server).
KRUMEL_DEMO_SERVER=$KRUMEL_ROOT/build/windows/host-tools/cookie_server
# Left in a Chrome folder the demo made: a later demo may take its store back, and only then.
KRUMEL_DEMO_MARK='Krumel demo.txt'
# Chrome's folder as a path of this machine once krumel_demo_browser_ready agreed; else empty.
KRUMEL_DEMO_CHROME=""

# True when the browser may run in a private network namespace, as tests/browsers/browse starts
# it: as root, or in a user namespace of its own.
krumel_demo_can_browse() {
  local -a flags=(--net --pid --fork --mount-proc)
  [ "$(id -u)" -eq 0 ] || flags+=(--map-root-user)
  unshare "${flags[@]}" -- true >/dev/null 2>&1
}

# Decides whether the browser joins the demo and says why not; sets KRUMEL_DEMO_CHROME when it
# does. A Chrome folder the demo did not make may be a Windows Chrome's: it is left as it is, and
# the browser stays out.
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
    echo "The prefix holds a Chrome folder the demo did not make: $folder"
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
  echo "Took back the Chrome cookies of an earlier demo, so that each site comes anew."
}

# Prints the lines of this start's part of Krumel's log that name rows of Chrome's. Argument:
# Krumel's program file (Windows path).
krumel_demo_browser_log_lines() {
  local log
  log=$(readlink -m "$(winepath -u "${1%\\*}" 2>/dev/null)")/Cookies.log
  [ -f "$log" ] || return 0
  tr -d '\r' <"$log" | tac | sed '/^Log gestartet am: /q' | tac | grep -a '^Chrome: ' || true
}

# After the demo client, a headless Chromium of this machine visits a few sites a few seconds
# apart, its profile in the prefix's Chrome folder, where Krumel's finds Chrome's store. It runs in
# a private network namespace whose only server, and the browser's proxy, is the demo's own
# (tests/browsers/browse). A visit that fails ends the visits, not Krumel's. Argument: Krumel's
# program file (Windows path).
krumel_demo_browser_visits() {
  [ -n "$KRUMEL_DEMO_CHROME" ] || return 0
  local work site visited=1
  work=$(mktemp -d)
  for site in "${KRUMEL_DEMO_BROWSER_SITES[@]}"; do
    [ "$site" = "${KRUMEL_DEMO_BROWSER_SITES[0]}" ] || sleep 3
    if ! "$KRUMEL_ROOT/tests/browsers/browse" --server "$KRUMEL_DEMO_SERVER" \
      chromium "$KRUMEL_DEMO_CHROME" "$work/server.log" "http://$site/" >/dev/null; then
      echo "Chromium could not visit $site: the browser's visits end here." >&2
      visited=0
      break
    fi
    echo "Chromium visited $site: the demo's server set its cookies."
  done
  rm -rf "$work"
  [ $visited -eq 1 ] || return 0
  # Krumel's looks for changes once a second and reads a store again once it has changed.
  sleep 3
  echo "Krumel's log now names Chrome's sites:"
  krumel_demo_browser_log_lines "$1"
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
