#!/usr/bin/env bash
# The refresh at work: the cells follow the table, oldest first; an order without a number leaves
# its cell blank. When the server goes away one report box titled "painel" appears and stays the
# only one while the cells keep what they showed; when the server is back the panel reconnects by
# itself, the box closes by itself and the cells show the table again. Esc ends it with exit code 0.
#
# It stops its server, one of its own (E2E_OWN_SERVER), and always starts it again, whatever happens.
E2E_OWN_SERVER=1
source "$(dirname "$0")/lib.sh"

db=E2E_refresh
make_db "$db"
start_server() {
  local args=()
  # Where the server listened on TCP too, it must again.
  [ "${PAINEL_TEST_TCP:-0}" != 1 ] || args=(--tcp)
  server_up || "$PAINEL_MARIADB_SCRIPT" start "$PAINEL_MARIADB_DIR" "${args[@]}"
}
at_exit start_server

# Order numbers of different lengths, so that the width of a cell's text tells which order it shows.
sql -e "INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES
  ('333', NOW() - INTERVAL 1 MINUTE, 'TELA'),
  ('1', NOW() - INTERVAL 3 MINUTE, 'TELA'),
  ('22', NOW() - INTERVAL 2 MINUTE, 'TELA');" || die "cannot fill $db"

start_x 1024x768
start_panel "$(install_panel app "$db")"
poll 10 panel_window >/dev/null || die "no panel window within 10 s"

wait_cells 10 "d1 d2 d3 ----"
expect "three orders, oldest first, the fourth cell empty" "d1 d2 d3 ----" "$CELLS"

sql -e "UPDATE $db.SENHA_PEDIDO SET STATUS = 'PRONTO' WHERE PEDIDO = '1'"
wait_cells 8 "d2 d3 ---- ----"
expect "when the oldest leaves, the others move up" "d2 d3 ---- ----" "$CELLS"

sql -e "INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES
  (NULL, NOW() - INTERVAL 5 MINUTE, 'TELA'), ('', NOW() - INTERVAL 30 SECOND, 'TELA')"
wait_cells 8 "blank d2 d3 blank"
expect "an order with a NULL or empty number leaves its cell blank" "blank d2 d3 blank" "$CELLS"

# --- the server goes away -----------------------------------------------------------------------
"$PAINEL_MARIADB_SCRIPT" stop "$PAINEL_MARIADB_DIR" || die "cannot stop the server"
poll 8 has_box painel && pass "a report box appears within two ticks of the server going away" ||
  fail "no report box within 8 s of the server going away"
expect "the cells keep what they showed" "blank d2 d3 blank" "$(cells "$(screenshot down)")"
# The box is the panel's dialog, which a kiosk compositor shows over the panel, not in its place.
owner=$(xprop -id "$(boxes painel | head -n 1)" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*# //p')
expect "the report box stands over the panel window (WM_TRANSIENT_FOR)" "$(printf '0x%x' "$(panel_window)")" "$owner"

most=0
count_reports() {
  local n
  n=$(box_count painel)
  [ "$n" -le "$most" ] || most=$n
  ! running "$PANEL_PID"
}
poll 7 count_reports
expect "two ticks later: still one report box, never more" "1 1" "$most $(box_count painel)"
running "$PANEL_PID" && pass "the program keeps running without its server" || die "the program ended"

# --- the server is back -------------------------------------------------------------------------
start_server || die "cannot start the server again"
# The table can change only now that the server is back.
sql -e "UPDATE $db.SENHA_PEDIDO SET STATUS = 'PRONTO' WHERE PEDIDO IS NULL;
  INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES ('4444', NOW() - INTERVAL 10 SECOND, 'TELA')" ||
  fail "cannot change $db after the restart"
poll 11 no_box painel && pass "the report box closes by itself within three ticks of the server's return" ||
  fail "the report box is still open 11 s after the server came back"
wait_cells 4 "d2 d3 blank d4"
expect "the panel reconnects by itself and shows the table again" "d2 d3 blank d4" "$CELLS"

close_panel "$PANEL_PID" 15 || die "the program still runs 15 s after the first Esc"
expect "Esc ends the program with exit code 0" 0 "$EXIT_CODE"

finish
