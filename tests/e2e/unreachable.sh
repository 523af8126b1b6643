#!/usr/bin/env bash
# A database that cannot be reached at start: the warning box titled "Aviso" comes before any
# panel window; after Enter the program ends by itself with exit code 0, without a refresh (which
# would fail and raise a report box titled "painel"). Under the kiosk's service (PAINEL_UNATTENDED=1)
# nobody would answer that warning: the panel comes up instead and shows the orders as soon as the
# database can be reached; but with settings it cannot read it never logs in at all. The logins it
# counts are the whole server's: on a server of its own (E2E_OWN_SERVER).
E2E_OWN_SERVER=1
source "$(dirname "$0")/lib.sh"

start_x 1024x768

# unreachable CASE HOST DATABASE
unreachable() {
  local case=$1 program aviso
  program=$(install_panel "$case" "$3" "$2")
  start_panel "$program"
  if ! poll 10 has_box Aviso; then
    fail "$case: no box titled Aviso within 10 s (painel windows: $(visible_named painel | wc -l))"
    kill "$PANEL_PID"
    return
  fi
  expect "$case: the Aviso box comes before any panel window" 0 "$(visible_named painel | wc -l)"
  expect "$case: one Aviso box" 1 "$(box_count Aviso)"
  aviso=$(boxes Aviso)
  key_to "$aviso" Return

  # Watch for report boxes while waiting for the end.
  local reports=0
  ended_without_report() {
    [ "$(box_count painel)" -eq 0 ] || reports=1
    ended "$PANEL_PID"
  }
  if poll 10 ended_without_report; then
    wait_exit "$PANEL_PID" 1
    expect "$case: the program ends by itself after Enter, with exit code 0" 0 "$EXIT_CODE"
  else
    fail "$case: the program still runs 10 s after Enter on the Aviso box"
  fi
  expect "$case: no refresh report before the end" 0 "$reports"
}

sql -e "DROP DATABASE IF EXISTS E2E_unreachable_missing"
unreachable missing-database localhost E2E_unreachable_missing
if [ "${PAINEL_TEST_TCP:-0}" = 1 ]; then
  # Inside the tests' own network namespace nothing listens on 127.0.0.2:3306.
  unreachable refused-host 127.0.0.2 E2E_unreachable_missing
fi

# --- unattended ----------------------------------------------------------------------------------
db=E2E_unreachable_later
sql -e "DROP DATABASE IF EXISTS $db"
program=$(install_panel unattended "$db")
PAINEL_UNATTENDED=1 start_panel "$program"
poll 10 panel_window >/dev/null && pass "unattended: the panel comes up without the database" ||
  die "unattended: no panel window within 10 s"
expect "unattended: no Aviso box" 0 "$(box_count Aviso)"
poll 8 has_box painel && pass "unattended: a failing refresh says why" || fail "unattended: no report within 8 s"
make_db "$db"
sql -e "INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES ('1', NOW(), 'TELA')"
t0=$(now_ms)
if wait_cells 10 "d1 ---- ---- ----"; then
  pass "unattended: the orders show $((($(now_ms) - t0) / 1000)) s after the database appears"
else
  fail "unattended: the cells show $CELLS 10 s after the database appeared"
fi
poll 4 no_box painel && pass "unattended: the report closes by itself" || fail "unattended: the report stays"
logged "$program" "trying again at every refresh" && pass "unattended: the log says the panel keeps trying" ||
  fail "unattended: the log says: $(tr '\n' '|' <"$(dirname "$program")/output.log")"
close_panel "$PANEL_PID" 15 || fail "unattended: the program still runs 15 s after Esc"

# --- unattended, with a password that is not scrambled text --------------------------------------
program=$(install_panel unscrambled "$db")
sed -i 's/^PassWord=.*/PassWord=4GZ1/' "$(dirname "$program")/painel.ini"
logins() { sql_value "SHOW GLOBAL STATUS LIKE 'Connections'" | awk '{ print $2 }'; }
before=$(logins)
PAINEL_UNATTENDED=1 start_panel "$program"
poll 10 panel_window >/dev/null && pass "unscrambled: the panel comes up" || die "unscrambled: no panel window within 10 s"
poll 8 has_box painel && pass "unscrambled: a report says what is wrong" || fail "unscrambled: no report within 8 s"
sleep 4  # two refreshes at least
expect "unscrambled: no login with values that were not read (only this test's own count)" $((before + 1)) "$(logins)"
logged "$program" "the PassWord value in $(dirname "$program")/painel.ini is not scrambled text" &&
  pass "unscrambled: the log names the PassWord value" || fail "unscrambled: the log says: $(tr '\n' '|' <"$(dirname "$program")/output.log")"
grep -q "4G\|GZ" "$(dirname "$program")/output.log" && fail "unscrambled: the log holds characters of the PassWord value" ||
  pass "unscrambled: no character of the PassWord value in the log"
close_panel "$PANEL_PID" 15 || fail "unscrambled: the program still runs 15 s after Esc"

finish
