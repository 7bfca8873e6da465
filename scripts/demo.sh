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
  echo "It writes only into the Wine prefix $WINEPREFIX:"
  echo "  the cookies:       $(krumel_demo_shell_folder Cookies || echo "the user's cookie folder")"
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

# Where a headless browser joins the demo once Krumel's reads the browsers' own cookie stores:
# it visits a few sites in a private network namespace whose only server is the demo's own.
krumel_demo_browser_visits() {
  return 0
}

# Arguments: Krumel's program file (Windows path), then the command that starts a Windows
# program where Krumel's runs.
krumel_demo() {
  local program=$1
  shift
  krumel_demo_explain "$program"
  krumel_demo_site_cookies "$@"
  krumel_demo_browser_visits "$@"
}
