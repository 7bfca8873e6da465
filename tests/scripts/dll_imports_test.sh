#!/usr/bin/env bash
# The DLLs that Krumel.exe and KrumelSetup.exe import are only ones that Windows maps from its own
# folder whatever lies beside the program (its known DLLs, and the common controls through the
# manifest), and each program restricts every later DLL load to the system folder first thing.
# The setup runs from a download folder and its removal copy from the temporary folder, where
# anybody may have put a DLL of a name the loader would look for.
#   dll_imports_test.sh BUILD_DIR
set -uo pipefail
build=$1
objdump=x86_64-w64-mingw32-objdump
known="advapi32.dll comctl32.dll comdlg32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll
       oleaut32.dll shell32.dll shlwapi.dll user32.dll"

failures=0
for program in "$build/dist/Krumel.exe" "$build/dist/KrumelSetup.exe"; do
  [ -f "$program" ] || { echo "FAIL: no $program"; failures=$((failures + 1)); continue; }
  name=$(basename "$program")
  table=$("$objdump" -p "$program")
  imports=$(awk '/DLL Name:/ { print tolower($3) }' <<<"$table" | sort -u)
  [ -n "$imports" ] || { echo "FAIL: $name imports nothing?"; failures=$((failures + 1)); }
  for dll in $imports; do
    if grep -qw -- "$dll" <<<"$known" || [[ "$dll" == api-ms-win-* ]]; then
      echo "ok: $name imports $dll"
    else
      echo "FAIL: $name imports $dll, which the loader looks for beside it first"
      failures=$((failures + 1))
    fi
  done
  if grep -qw SetDefaultDllDirectories <<<"$table"; then
    echo "ok: $name restricts where DLLs are loaded from"
  else
    echo "FAIL: $name does not call SetDefaultDllDirectories"
    failures=$((failures + 1))
  fi
done
[ $failures -eq 0 ]
