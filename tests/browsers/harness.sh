# shellcheck shell=bash
# Building blocks for tests in which a real browser visits sites with its cookie store in the
# Wine user's folders, where Krumel's under Wine finds it. Sourced, not run. Needs $WINEPREFIX
# (a test prefix: the browser's folders in it are cleared) and $KRUMEL_COOKIE_SERVER.
#
#   harness_setup BROWSER WORK_DIR            fresh store folder and server log; exports
#                                             KRUMEL_BROWSER, KRUMEL_BROWSER_FOLDER (the
#                                             browser's own folder in the Wine user's data),
#                                             KRUMEL_BROWSER_PROFILE, KRUMEL_BROWSER_STORE,
#                                             KRUMEL_SERVER_LOG
#   harness_visit URL...                      the browser visits each URL in turn
#   harness_cookies_sent HOST N               the cookies of the Nth page of HOST, sorted
#   harness_expect_sent HOST N "a=1; b=2"     fails with a message unless they are these
#   harness_clear                             removes the browser's folders from the prefix
#
# BROWSER is firefox, chromium (the store in Default\Cookies, where Chromium keeps it on Linux and
# Chrome on Windows did up to version 95) or chromium-network (Default\Network\Cookies, where
# Chrome on Windows keeps it since; Chromium on Linux does not, so the store is moved there after
# each visit and back before the next).

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
KRUMEL_BROWSERS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

harness_setup() {
  local browser=$1 work=$2 local_data roaming_data
  [ -n "${WINEPREFIX:-}" ] || { echo "harness_setup: WINEPREFIX is not set" >&2; return 1; }
  local_data=$(krumel_wine_user_folder local)
  roaming_data=$(krumel_wine_user_folder roaming)
  case "$browser" in
    chromium | chromium-network) KRUMEL_BROWSER_FOLDER="$local_data/Google/Chrome" ;;
    firefox) KRUMEL_BROWSER_FOLDER="$roaming_data/Mozilla/Firefox" ;;
    *) echo "harness_setup: chromium, chromium-network or firefox" >&2; return 2 ;;
  esac
  rm -rf "$KRUMEL_BROWSER_FOLDER"
  case "$browser" in
    chromium)
      KRUMEL_BROWSER_PROFILE="$KRUMEL_BROWSER_FOLDER/User Data"
      KRUMEL_BROWSER_STORE="$KRUMEL_BROWSER_PROFILE/Default/Cookies"
      ;;
    chromium-network)
      KRUMEL_BROWSER_PROFILE="$KRUMEL_BROWSER_FOLDER/User Data"
      KRUMEL_BROWSER_STORE="$KRUMEL_BROWSER_PROFILE/Default/Network/Cookies"
      ;;
    firefox)
      KRUMEL_BROWSER_PROFILE=$("$KRUMEL_BROWSERS_DIR/firefox_profiles" "$KRUMEL_BROWSER_FOLDER")
      KRUMEL_BROWSER_STORE="$KRUMEL_BROWSER_PROFILE/cookies.sqlite"
      ;;
  esac
  mkdir -p "$work"
  KRUMEL_BROWSER=$browser
  KRUMEL_SERVER_LOG="$(cd "$work" && pwd)/server.log"
  rm -f "$KRUMEL_SERVER_LOG"
  export KRUMEL_BROWSER KRUMEL_BROWSER_FOLDER KRUMEL_BROWSER_PROFILE KRUMEL_BROWSER_STORE \
    KRUMEL_SERVER_LOG
}

# Other tests of the same prefix should find no browser's leftovers.
harness_clear() {
  rm -rf "$KRUMEL_BROWSER_FOLDER"
  rmdir --ignore-fail-on-non-empty "$(dirname "$KRUMEL_BROWSER_FOLDER")"
}

harness_visit() {
  local linux_store="$KRUMEL_BROWSER_PROFILE/Default/Cookies"
  [ "$KRUMEL_BROWSER" != chromium-network ] || harness_move_store "$KRUMEL_BROWSER_STORE" "$linux_store"
  "$KRUMEL_BROWSERS_DIR/browse" "${KRUMEL_BROWSER%-network}" "$KRUMEL_BROWSER_PROFILE" \
    "$KRUMEL_SERVER_LOG" "$@"
  [ "$KRUMEL_BROWSER" != chromium-network ] || harness_move_store "$linux_store" "$KRUMEL_BROWSER_STORE"
}

# Moves a store with its journal, if it is there.
harness_move_store() {
  local from=$1 to=$2
  [ -f "$from" ] || return 0
  mkdir -p "$(dirname "$to")"
  mv "$from" "$to"
  if [ -f "$from-journal" ]; then mv "$from-journal" "$to-journal"; fi
}

# Prints the Cookie header of the Nth page served to HOST with its cookies in name order, so that
# the browsers' own orders do not matter; "-" when none were sent, nothing when there is no such
# page.
harness_cookies_sent() {
  local host=$1 n=$2
  awk -F '\t' -v host="$host" -v n="$n" '
    $1 == "200" && $3 == host && ++seen == n { print $5; exit }' "$KRUMEL_SERVER_LOG" |
    tr -d '\n' | sed 's/; */\n/g' | sort | paste -sd ';' | sed 's/;/; /g'
}

harness_expect_sent() {
  local host=$1 n=$2 expected=$3 actual
  actual=$(harness_cookies_sent "$host" "$n")
  if [ "$actual" != "$expected" ]; then
    echo "page $n of $host: expected the cookies \"$expected\", the browser sent \"$actual\"" >&2
    return 1
  fi
}

# True when FILE is an SQLite database.
harness_is_sqlite() {
  [ "$(head -c 15 "$1" 2>/dev/null)" = "SQLite format 3" ]
}
