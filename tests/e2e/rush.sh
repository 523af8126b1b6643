#!/usr/bin/env bash
# A rush on a grid of six cells ([Display] Layout=fit, Cells=6, More=on) at 1920x1080: the six
# oldest flagged orders in three columns and two rows, rows from the top, each from the left; how
# many more wait under the last cell, gone when none do; the log says the same. The screen turned
# to portrait (1080x1920): the same six in two columns and three rows.
source "$(dirname "$0")/lib.sh"

command -v xrandr >/dev/null || e2e_skip "xrandr is not installed"

db=E2E_rush
make_db "$db"

# The number cells on the screen: the grid's places for six cells on a 1920x1080 screen (a
# composition of 1525x857 scaled by 1920/1525), and the count's place under the last cell.
RUSH_CELLS=(501x213+389+248 501x213+896+248 501x213+1404+248 501x213+389+626 501x213+896+626 501x213+1404+626)
MORE_RECT=501x70+1404+838
# On a 1080x1920 screen: a composition of 825x1466 scaled by 1080/825.
PORTRAIT_CELLS=(521x221+16+460 521x221+543+460 521x221+16+852 521x221+543+852 521x221+16+1245 521x221+543+1245)

# rush_cells FILE DIGIT RECT...: what each cell shows: dN for a number N digits wide (DIGIT px a
# digit at the screen's scale), ---- for the "no order" text, blank for nothing.
rush_cells() {
  local file=$1 digit=$2
  shift 2
  white_boxes "$file" "$@" | awk -F'[x+]' -v d="$digit" '{
    w = $1; h = $2
    if (w == 0) s = "blank"
    else if (h < 50) s = "----"
    else s = "d" int((w + d / 4) / d)
    printf "%s%s", (NR > 1 ? " " : ""), s
  } END { print "" }'
}
more_shown() { [ "$(white_boxes "$1" "$MORE_RECT" | cut -dx -f1)" != 0 ]; }

# Eight orders, oldest first, whose widths tell them apart.
sql -e "INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES
  ('1', NOW() - INTERVAL 8 MINUTE, 'TELA'), ('22', NOW() - INTERVAL 7 MINUTE, 'TELA'),
  ('333', NOW() - INTERVAL 6 MINUTE, 'TELA'), ('4444', NOW() - INTERVAL 5 MINUTE, 'TELA'),
  ('55555', NOW() - INTERVAL 4 MINUTE, 'TELA'), ('6', NOW() - INTERVAL 3 MINUTE, 'TELA'),
  ('77', NOW() - INTERVAL 2 MINUTE, 'TELA'), ('888', NOW() - INTERVAL 1 MINUTE, 'TELA');" || die "cannot fill $db"

# Room for both shapes; the screen starts landscape.
start_x 1920x1920
x_mode() {
  xrandr --newmode "$1" 0 "${1%x*}" 0 0 0 "${1#*x}" 0 0 0 2>/dev/null
  xrandr --addmode screen "$1" 2>/dev/null
  xrandr --output screen --mode "$1"
}
x_mode 1920x1080 || die "xrandr cannot set 1920x1080"
program=$(install_panel app "$db")
# A plain picture: nothing white of its own under the cells.
convert -size 160x90 xc:'#802020' "$e2e_tmp/plain.png"
printf '[Display]\nLayout=fit\nCells=6\nMore=on\nPicture=%s\n' "$e2e_tmp/plain.png" >>"$(dirname "$program")/painel.ini"
start_panel "$program"
poll 10 panel_window >/dev/null || die "no panel window within 10 s"

seen=
rush_is() {
  shot=$(screenshot rush)
  seen=$(rush_cells "$shot" 88 "${RUSH_CELLS[@]}")
  [ "$seen" = "$1" ]
}
poll 10 rush_is "d1 d2 d3 d4 d5 d1"
expect "the six oldest, rows from the top, each from the left" "d1 d2 d3 d4 d5 d1" "$seen"
more_shown "$shot" && pass "the count of the two more waiting is shown" || fail "no count under the last cell"
poll 5 logged "$program" "first refresh: showing 6 orders, 2 more waiting" &&
  pass "the log says two more wait" || fail "no log line of the two more waiting"
[ "$(pixel "$shot" 2 2)" = 802020 ] && [ "$(pixel "$shot" 1917 1077)" = 802020 ] &&
  pass "the picture reaches the screen's corners" || fail "margins of the form's colour around the grid"

sql -e "UPDATE $db.SENHA_PEDIDO SET STATUS = 'PRONTO' WHERE PEDIDO IN ('1', '22')"
poll 8 rush_is "d3 d4 d5 d1 d2 d3"
expect "when two leave, the waiting ones move into the cells" "d3 d4 d5 d1 d2 d3" "$seen"
more_shown "$shot" && fail "the count is still shown with none waiting" || pass "no count with none waiting"

x_mode 1080x1920 || fail "xrandr cannot set 1080x1920"
portrait_is() {
  [ "$(geometry "$(panel_window)")" = 1080x1920+0+0 ] || return 1
  shot=$(screenshot portrait)
  seen=$(rush_cells "$shot" 92 "${PORTRAIT_CELLS[@]}")
  [ "$seen" = "$1" ]
}
poll 10 portrait_is "d3 d4 d5 d1 d2 d3"
expect "the screen turned to portrait: the same six in two columns and three rows" "d3 d4 d5 d1 d2 d3" "$seen"

close_panel "$PANEL_PID" 10
expect "Esc ends it with exit code 0" 0 "$EXIT_CODE"
finish
