#!/usr/bin/env bash
# The operator's tools link what they use: painel-check neither the window system (Qt GUI, Qt
# Widgets) nor sound (ALSA), painel-senha nothing of Qt at all; nor does painel-kiosk, which runs
# all day beside the panel. Read from the programs' own dynamic sections, so that it holds for a
# cross-built program too.
#
#   tests/links.sh PAINEL_CHECK PAINEL_SENHA PAINEL_KIOSK
set -uo pipefail
failed=0
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' '; }
check() {
  local program=$1 forbidden=$2 libraries
  libraries=$(needed "$program")
  echo "$(basename "$program"): $libraries"
  if grep -qE "$forbidden" <<<"$libraries"; then
    echo "FAIL - $(basename "$program") links $(grep -oE "$forbidden[^ ]*" <<<"$libraries" | tr '\n' ' ')"
    failed=1
  fi
}
check "$1" 'libQt6Gui|libQt6Widgets|libasound'
check "$2" 'libQt6|libasound'
check "$3" 'libQt6|libasound'
exit $failed
