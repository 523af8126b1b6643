#!/usr/bin/env bash
# The board at 1920x1080 ([Display] Layout=fit, Preparing=PREPARO, Called=3): the ready order in
# the cells, the two being prepared beside them; one that becomes ready moves areas at the next
# refresh, one that leaves the cells is called; the log, the status and the health file count
# those being prepared; a status value of the site with a quote reads its own orders.
source "$(dirname "$0")/lib.sh"

db=E2E_board
make_db "$db"

# Where each area draws on a 1920x1080 screen.
READY_RECT=1000x140+300+295
PREPARING_RECT=520x560+1395+100
CALLED_RECT=520x150+1395+905
width_of() { white_boxes "$1" "$2" | cut -dx -f1; }

sql -e "INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES
  ('101', NOW() - INTERVAL 8 MINUTE, 'TELA'), ('201', NOW() - INTERVAL 7 MINUTE, 'PREPARO'),
  ('202', NOW() - INTERVAL 6 MINUTE, 'PREPARO'), ('301', NOW() - INTERVAL 5 MINUTE, 'PAGO');" || die "cannot fill $db"

start_x 1920x1080
program=$(install_panel app "$db")
convert -size 160x90 xc:'#802020' "$e2e_tmp/plain.png"
printf '[Display]\nLayout=fit\nPreparing=PREPARO\nCalled=3\nPicture=%s\n[Health]\nFile=%s\n' "$e2e_tmp/plain.png" \
  "$e2e_tmp/health.prom" >>"$(dirname "$program")/painel.ini"
start_panel "$program"
poll 10 panel_window >/dev/null || die "no panel window within 10 s"

poll 10 logged "$program" "first refresh: showing 1 order, 2 being prepared" &&
  pass "the log counts the ready order and the two being prepared" || fail "no first refresh that counts both"
grep -qx 'painel_orders_preparing 2' "$e2e_tmp/health.prom" 2>/dev/null &&
  pass "the health file counts two being prepared" || fail "no painel_orders_preparing 2 in the health file"

two_preparing() {
  shot=$(screenshot two)
  [ "$(width_of "$shot" "$PREPARING_RECT")" -gt 300 ] && [ "$(width_of "$shot" "$CALLED_RECT")" = 0 ]
}
poll 8 two_preparing && pass "two numbers side by side in the preparing area, none called" ||
  fail "the preparing area does not show two numbers alone ($(width_of "$shot" "$PREPARING_RECT") px, called $(width_of "$shot" "$CALLED_RECT") px)"
ready_width=$(width_of "$shot" "$READY_RECT")

sql -e "UPDATE $db.SENHA_PEDIDO SET STATUS = 'TELA' WHERE PEDIDO = '201'"
moved() {
  shot=$(screenshot moved)
  [ "$(width_of "$shot" "$PREPARING_RECT")" -lt 300 ] && [ "$(width_of "$shot" "$READY_RECT")" -gt "$ready_width" ]
}
poll 8 moved && pass "an order that became ready moved from the preparing area to the cells" ||
  fail "201 did not move areas ($(width_of "$shot" "$PREPARING_RECT") px, the ready $(width_of "$shot" "$READY_RECT") px against $ready_width)"

sql -e "UPDATE $db.SENHA_PEDIDO SET STATUS = 'PAGO' WHERE PEDIDO = '101'"
called() {
  shot=$(screenshot called)
  [ "$(width_of "$shot" "$CALLED_RECT")" -gt 0 ]
}
poll 8 called && pass "the order that left the cells is among the numbers called" || fail "no number called"
poll 5 grep -qx 'painel_orders_preparing 1' "$e2e_tmp/health.prom" &&
  pass "the health file follows: one being prepared" || fail "the health file still says otherwise"

close_panel "$PANEL_PID" 10
expect "Esc ends it with exit code 0" 0 "$EXIT_CODE"

# A status of the site's own with a quote and a backslash, as painel.ini holds it, reads its orders
# and nothing else.
sql -e "ALTER TABLE $db.SENHA_PEDIDO MODIFY STATUS VARCHAR(30);
  INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES ('401', NOW(), 'NA CHAPA''\\\\'' OR 1=1');" ||
  die "cannot add the quoted status"
sed -i 's/^Preparing=.*/Preparing=NA CHAPA'"'"'\\'"'"' OR 1=1/' "$(dirname "$program")/painel.ini"
: >"$(dirname "$program")/output.log"
start_panel "$program"
poll 10 logged "$program" "first refresh: showing 1 order, 1 being prepared" &&
  pass "a status with a quote and a backslash reads its one order" ||
  fail "the quoted status: $(grep -F 'refresh' "$(dirname "$program")/output.log" | head -2)"
close_panel "$PANEL_PID" 10
finish
