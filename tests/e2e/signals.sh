#!/usr/bin/env bash
# A stop request from a service manager (SIGTERM), Ctrl+C (SIGINT) and a closed terminal (SIGHUP)
# end the program through its loop and exit steps: exit code 0, the connection closed properly (the
# server's count of aborted clients stays as it was), and the log says so. A signal during a slow
# refresh ends the program right after that refresh, which itself ends normally; a signal while a
# report waits for a person ends it too.
source "$(dirname "$0")/lib.sh"

db=E2E_signals
make_db "$db"
sql -e "INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES ('1', NOW(), 'TELA')" || die "cannot fill $db"
start_x 1024x768

# stop_with SIGNAL NAME: a panel that shows its orders, ended by SIGNAL.
stop_with() {
  local signal=$1 app before t0
  app=$(install_panel "$signal" "$db")
  start_panel "$app"
  wait_cells 10 "d1 ---- ---- ----" || { fail "$signal: the panel does not show its orders"; return; }
  before=$(aborted_clients)
  t0=$(now_ms)
  kill -"$signal" "$PANEL_PID"
  if wait_exit "$PANEL_PID" 2; then
    pass "$signal ends the program within $(($(now_ms) - t0)) ms"
    expect "$signal: exit code 0" 0 "$EXIT_CODE"
  else
    fail "$signal: the program still runs 2 s later"
    return
  fi
  expect "$signal: the connection was closed properly (aborted clients)" "$before" "$(aborted_clients)"
  logged "$app" "$signal received: ending" && logged "$app" "ending" && pass "$signal: the log says why it ends" ||
    fail "$signal: the log says: $(tr '\n' '|' <"$(dirname "$app")/output.log")"
}
for signal in TERM INT HUP; do stop_with "$signal"; done

# --- during a slow refresh -----------------------------------------------------------------------
slow=E2E_signals_slow
make_slow_db "$slow" 1
sql -e "INSERT INTO $slow.PEDIDOS_REAIS (PEDIDO, DATA_HORA, STATUS) VALUES ('1', NOW(), 'TELA'), ('22', NOW(), 'TELA')" ||
  die "cannot fill $slow"
query_running() {
  [ -n "$(sql_value "SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '$slow'
    AND COMMAND = 'Query' AND INFO LIKE '%SENHA_PEDIDO%' LIMIT 1")" ]
}
app=$(install_panel slow "$slow")
start_panel "$app"
poll 15 query_running || die "no order query seen within 15 s"
kill -TERM "$PANEL_PID"
query_running && pass "SIGTERM sent while a refresh waits for its query" || fail "the query had already returned"
wait_exit "$PANEL_PID" 10 && expect "the program ends after that refresh with exit code 0" 0 "$EXIT_CODE" ||
  fail "the program still runs 10 s after SIGTERM"
logged "$app" "refresh failed" && fail "the refresh was broken off: $(grep 'refresh failed' "$(dirname "$app")/output.log")" ||
  pass "the refresh itself ended normally"

# --- while a report waits for a person -----------------------------------------------------------
broken=E2E_signals_broken
make_db "$broken"
sql -e "ALTER TABLE $broken.SENHA_PEDIDO DROP COLUMN ID_SENHA" || die "cannot break $broken"
app=$(install_panel broken "$broken")
start_panel "$app"
poll 10 has_box painel || die "no report within 10 s of a refresh that fails"
kill -TERM "$PANEL_PID"
wait_exit "$PANEL_PID" 2 && expect "SIGTERM with a report on screen: exit code 0" 0 "$EXIT_CODE" ||
  fail "the program still runs 2 s after SIGTERM, with a report on screen"

finish
