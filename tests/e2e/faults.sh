#!/usr/bin/env bash
# The network and server faults of the field, against the real program over TCP: a hung server
# (SIGSTOP), a host that drops every packet (a DROP rule in the tests' own network namespace) and a
# table held by maintenance (LOCK TABLES ... WRITE). Each becomes an ordinary failed refresh within
# the bounded waits (connect 20 s, read 15 s): one report, the cells keep their numbers, the
# service's watchdog keeps hearing from the panel, the log and the status line say what happened,
# and the panel recovers by itself when the fault ends. Esc is answered within the bound too. At
# start-up, a hung or silent server gives the connection warning within the bound.
#
# It freezes its server and changes the packet filter: both its own (E2E_OWN_SERVER), and it always
# undoes both, whatever happens.
E2E_OWN_SERVER=1
source "$(dirname "$0")/lib.sh"

[ "${PAINEL_TEST_TCP:-0}" = 1 ] || e2e_skip "needs the private server on 127.0.0.1:3306 in a network namespace of the tests' own"
command -v nft >/dev/null || e2e_skip "nft is not installed"

db=E2E_faults
make_db "$db"
sql -e "INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES
  ('1', NOW() - INTERVAL 3 MINUTE, 'TELA'), ('22', NOW() - INTERVAL 2 MINUTE, 'TELA'),
  ('333', NOW() - INTERVAL 1 MINUTE, 'TELA');" || die "cannot fill $db"
shown="d1 d2 d3 ----"

server_pid=$(cat "$PAINEL_MARIADB_DIR/mysqld.pid") || die "no server pid"
hang_server() { kill -STOP "$server_pid"; }
resume_server() { kill -CONT "$server_pid" 2>/dev/null || true; }
drop_packets() {
  nft add table inet painel_e2e &&
    nft add chain inet painel_e2e input '{ type filter hook input priority 0; }' &&
    nft add rule inet painel_e2e input tcp dport 3306 drop
}
pass_packets() { nft delete table inet painel_e2e 2>/dev/null || true; }
lock_table() {
  sql -e "LOCK TABLES $db.SENHA_PEDIDO WRITE; SELECT SLEEP(300)" >/dev/null 2>&1 &
  poll 5 locked || fail "the table lock was not taken"
}
locker() { sql_value "SELECT ID FROM information_schema.PROCESSLIST WHERE INFO = 'SELECT SLEEP(300)'"; }
locked() { [ -n "$(locker)" ]; }
unlock_table() {
  local id
  id=$(locker)
  [ -z "$id" ] || sql -e "KILL $id"
}
at_exit resume_server
at_exit pass_packets
at_exit unlock_table

listen_notify
start_x 1024x768
app=$(install_panel app "$db" 127.0.0.1)
start_panel "$app"
poll 10 panel_window >/dev/null || die "no panel window within 10 s"
wait_cells 10 "$shown" || die "the panel does not show the table: $CELLS"

# box_within_25s TITLE WHAT T0: waits for a box titled TITLE and tells how long after T0 (ms) it
# came. The read bound is 15 s and a reconnect's 20 s, plus a tick of 3.5 s.
box_within_25s() {
  local title=$1 what=$2 t0=$3 took
  if poll 25 has_box "$title"; then
    took=$((($(now_ms) - t0) / 1000))
    pass "$what within $took s"
    echo "measured: $what after $took s"
  else
    fail "$what: none within 25 s"
  fi
}

# fault NAME START END: starts the fault, waits for the one report, ends the fault, waits for the
# recovery.
fault() {
  local name=$1 start=$2 end=$3 t0 most=0
  t0=$(now_ms)
  $start
  box_within_25s painel "$name: a report" "$t0"
  expect "$name: the cells keep their numbers" "$shown" "$(cells "$(screenshot "$name")")"
  count_reports() {
    local n
    n=$(box_count painel)
    [ "$n" -le "$most" ] || most=$n
    return 1
  }
  poll 4 count_reports
  expect "$name: one report, never more" 1 "$most"
  running "$PANEL_PID" || die "$name: the program ended"

  t0=$(now_ms)
  $end
  if poll 30 no_box painel; then
    pass "$name: the report closes by itself $((($(now_ms) - t0) / 1000)) s after the fault ends"
  else
    fail "$name: the report is still open 30 s after the fault ended"
  fi
  wait_cells 5 "$shown" && pass "$name: the panel shows the table again" || fail "$name: the cells show $CELLS"
}

fault "hung server" hang_server resume_server
fault "dropped packets" drop_packets pass_packets
fault "locked table" lock_table unlock_table

logged "$app" "refresh failed: SQL Error: Lost connection to server during query" &&
  pass "the log names the failed refresh" || fail "no failed refresh in the log"
logged "$app" "the database answers again after" && pass "the log names the recovery" || fail "no recovery in the log"
grep -q "STATUS=database unreachable since" "$NOTIFY_LOG" && grep -q "STATUS=showing 3 orders" "$NOTIFY_LOG" &&
  pass "the status line follows the outage" || fail "status lines: $(grep STATUS= "$NOTIFY_LOG" | tr '\n' ';')"
gap=$(longest_watchdog_gap)
echo "measured: longest time between two watchdog messages: $gap s"
[ "$gap" -le 30 ] && pass "the watchdog hears from the panel at least every 30 s through every fault ($gap s)" ||
  fail "$gap s between two watchdog messages"

# --- Esc while a refresh waits on a hung server --------------------------------------------------
hang_server
sleep 4  # a tick is now waiting for the server's answer
t0=$(now_ms)
key_to "$(panel_window)" Escape
if wait_exit "$PANEL_PID" 20; then
  took=$((($(now_ms) - t0) / 1000))
  pass "Esc during a hung refresh ends the program within $took s"
  echo "measured: Esc answered after $took s"
  expect "exit code 0" 0 "$EXIT_CODE"
else
  fail "the program still runs 20 s after Esc"
fi
resume_server

# --- start-up against a hung server, and a silent host -------------------------------------------
startup_fault() {
  local name=$1 start=$2 end=$3 t0 dir
  dir=$(install_panel "start-$4" "$db" 127.0.0.1)
  $start
  t0=$(now_ms)
  start_panel "$dir"
  box_within_25s Aviso "start with a $name: the connection warning" "$t0"
  $end
  dismiss_boxes Aviso
  wait_exit "$PANEL_PID" 10 && expect "start with a $name: exit code 0 after the warning" 0 "$EXIT_CODE" ||
    fail "start with a $name: still running after the warning"
}
startup_fault "hung server" hang_server resume_server hung
startup_fault "host that drops packets" drop_packets pass_packets dropped

finish
