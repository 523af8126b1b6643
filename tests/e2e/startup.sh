#!/usr/bin/env bash
# A normal start: the panel covers the screen without a frame, shows "----" in every cell until
# its first refresh even though orders wait, then the four oldest orders flagged for the screen;
# Esc ends it with exit code 0. On a larger screen the picture keeps its size in the middle, on
# the form's colour.
source "$(dirname "$0")/lib.sh"

db=E2E_startup
make_db "$db"
# A user with a password, so that the scrambled password in the settings file is really used.
user=e2e_startup
password='e2e-Pw.1'
sql -e "DROP USER IF EXISTS '$user'@'localhost'; CREATE USER '$user'@'localhost' IDENTIFIED BY '$password';
  GRANT SELECT ON $db.* TO '$user'@'localhost';" || die "cannot create user $user"
at_exit sql -e "\"DROP USER IF EXISTS '$user'@'localhost'\""

# Order numbers of different lengths, so that the width of a cell's text tells which order it
# shows. Neither insertion order nor ID follows age; five orders are flagged, one too many; an
# order already done is older than all.
sql -e "INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES
  ('333', NOW() - INTERVAL 3 MINUTE, 'TELA'),
  ('55555', NOW() - INTERVAL 1 MINUTE, 'TELA'),
  ('1', NOW() - INTERVAL 5 MINUTE, 'TELA'),
  ('99999', NOW() - INTERVAL 9 MINUTE, 'PRONTO'),
  ('4444', NOW() - INTERVAL 2 MINUTE, 'TELA'),
  ('22', NOW() - INTERVAL 4 MINUTE, 'TELA');" || die "cannot fill $db"

program=$(install_panel app "$db" localhost "$user" "$password")

# --- 1024x768: the design size -----------------------------------------------------------------
start_x 1024x768
start_panel "$program"
poll 10 panel_window >/dev/null || die "no panel window within 10 s (boxes: $(visible_named painel; visible_named Aviso))"
panel=$(panel_window)
expect "the panel covers the 1024x768 screen" "1024x768+0+0" "$(geometry "$panel")"
frameless "$panel" && pass "the panel window has no frame" || fail "the panel window asks for a frame: $(xprop -id "$panel" _MOTIF_WM_HINTS)"
expect "no message box at start" "0 0" "$(box_count painel) $(box_count Aviso)"

# The window may be mapped a moment before it is painted: wait for the dashes, but a number
# before them means the cells were filled before the first tick.
first_paint() {
  CELLS=$(cells "$(screenshot before)")
  [ "$CELLS" = "---- ---- ---- ----" ] || [[ "$CELLS" == *d* ]]
}
poll 3 first_paint
expect "before the first refresh every cell shows ----" "---- ---- ---- ----" "$CELLS"
shot=$e2e_tmp/before.png

corners=$(for xy in "0 0" "1023 0" "0 767" "1023 767" "900 700"; do pixel "$shot" $xy; done | sort -u | tr '\n' ' ')
[[ "$corners" != *FF6666* && "$corners" != *000000* ]] &&
  pass "the picture covers the screen to its corners" || fail "corner pixels are $corners"
expect "white bars: vertical and horizontal" "FFFFFF FFFFFF FFFFFF FFFFFF" \
  "$(pixel "$shot" 612 12) $(pixel "$shot" 615 749) $(pixel "$shot" 214 378) $(pixel "$shot" 1015 381)"
headings=$(white_boxes "$shot" "${HEADING_RECTS[@]}" | awk -F'[x+]' '$2 >= 25 && $2 <= 56 && $1 >= 120' | wc -l)
expect "four PEDIDO headings in their places" 4 "$headings"

wait_cells 10 "d1 d2 d3 d4"
expect "after the first refresh: the four oldest flagged orders, oldest first" "d1 d2 d3 d4" "$CELLS"

key_to "$panel" Escape
wait_exit "$PANEL_PID" 10 || die "the program still runs 10 s after Esc"
expect "Esc ends the program with exit code 0" 0 "$EXIT_CODE"
stop_x

# --- 1920x1080: larger than the picture -------------------------------------------------------
start_x 1920x1080
start_panel "$program"
poll 10 panel_window >/dev/null || die "no panel window within 10 s on 1920x1080"
panel=$(panel_window)
expect "the panel covers the 1920x1080 screen" "1920x1080+0+0" "$(geometry "$panel")"
painted() {
  shot=$(screenshot large)
  [ "$(pixel "$shot" 10 1070)" = FF6666 ]
}
poll 5 painted
# The picture, 1024x768, sits in the middle (448,156 to 1471,923); the rest is the form's colour.
expect "form colour outside the picture" "FF6666 FF6666 FF6666 FF6666 FF6666" \
  "$(for xy in "10 1070" "100 100" "1900 20" "1000 1070" "447 600"; do pixel "$shot" $xy; done | tr '\n' ' ' | sed 's/ $//')"
inside=$(for xy in "448 600" "1300 250" "1460 910" "1000 900"; do pixel "$shot" $xy; done | sort -u | tr '\n' ' ')
[[ "$inside" != *FF6666* && "$inside" != *000000* ]] &&
  pass "the picture in the middle" || fail "pixels inside the picture are $inside"
# The lower cells lie over the picture's cook and the moved horizontal bar here; the upper ones
# are clear.
expect "the upper cells stay at their design places, showing ----" "---- ----" "$(cells "$shot" | cut -d' ' -f1-2)"
key_to "$panel" Escape
wait_exit "$PANEL_PID" 10 || die "the program still runs 10 s after Esc on 1920x1080"
expect "Esc ends it with exit code 0 on 1920x1080" 0 "$EXIT_CODE"

finish
