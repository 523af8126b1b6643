#!/usr/bin/env bash
# What the panel leaves on the database's server when a statement cannot finish: nothing. A table
# held by maintenance for 75 s (LOCK TABLES ... WRITE) ends each refresh with the server's own
# lock error within the bound: one report, one connection of the panel at any moment and never a
# new one, no aborted connection, nothing in the server's error log, the log and the status line
# say that the table is locked, and the panel recovers when the lock goes. A statement that would
# run 30 s is ended by the server itself before the panel gives up on it, and never runs twice at
# once. The connections and aborted clients it counts are the whole server's: on a server of its
# own (E2E_OWN_SERVER).
E2E_OWN_SERVER=1
source "$(dirname "$0")/lib.sh"

user=e2e_serverside
sql -e "CREATE OR REPLACE USER '$user'@'localhost' IDENTIFIED BY 'segredo';
  CREATE OR REPLACE USER '$user'@'127.0.0.1' IDENTIFIED BY 'segredo'" || die "cannot create the user"
at_exit sql -e "\"DROP USER IF EXISTS '$user'@'localhost', '$user'@'127.0.0.1'\""
host=localhost
[ "${PAINEL_TEST_TCP:-0}" != 1 ] || host=127.0.0.1

# The panel's connections, and the longest time any of its statements has run, in seconds.
connections() { sql_value "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = '$user'"; }
longest_statement() {
  sql_value "SELECT COALESCE(MAX(TIME), 0) FROM information_schema.PROCESSLIST WHERE USER = '$user' AND COMMAND = 'Query'"
}
thread() { sql_value "SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '$user'"; }
aborted_in_error_log() { grep -c "Aborted connection" "$PAINEL_MARIADB_DIR/error.log"; }

# watch SECONDS: samples the server and the screen every 0.2 s; sets MOST_CONNECTIONS,
# LONGEST_STATEMENT, MOST_BOXES and THREADS (the panel's connection ids seen, one a line).
watch() {
  MOST_CONNECTIONS=0 LONGEST_STATEMENT=0 MOST_BOXES=0 THREADS=
  sample() {
    local n
    n=$(connections)
    [ "$n" -le "$MOST_CONNECTIONS" ] || MOST_CONNECTIONS=$n
    n=$(longest_statement)
    [ "$n" -le "$LONGEST_STATEMENT" ] || LONGEST_STATEMENT=$n
    n=$(box_count painel)
    [ "$n" -le "$MOST_BOXES" ] || MOST_BOXES=$n
    THREADS=$(printf '%s\n%s\n' "$THREADS" "$(thread)" | sed '/^$/d' | sort -u)
    return 1
  }
  poll "$1" sample
}

listen_notify
start_x 1024x768

# --- a table locked for 75 s ---------------------------------------------------------------------
db=E2E_serverside_lock
make_db "$db"
sql -e "GRANT SELECT ON $db.* TO '$user'@'localhost'; GRANT SELECT ON $db.* TO '$user'@'127.0.0.1';
  INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES ('1', NOW(), 'TELA'), ('22', NOW(), 'TELA')" ||
  die "cannot fill $db"
app=$(install_panel lock "$db" "$host" "$user" segredo)
start_panel "$app"
wait_cells 10 "d1 d2 ---- ----" || die "the panel does not show the table: $CELLS"
first_thread=$(thread)
aborted=$(aborted_clients)
error_log=$(aborted_in_error_log)

t0=$(now_ms)
sql -e "LOCK TABLES $db.SENHA_PEDIDO WRITE; SELECT SLEEP(75)" >/dev/null 2>&1 &
locker=$!
e2e_pids+=("$locker")
if poll 16 has_box painel; then
  took=$((($(now_ms) - t0) / 1000))
  echo "measured: the report of the locked table after $took s"
  pass "a locked table: one report within the bound ($took s)"
else
  fail "a locked table: no report within 16 s"
fi
watch $((75 - ($(now_ms) - t0) / 1000))
echo "measured: during the lock at most $MOST_CONNECTIONS connection(s) of the panel, $MOST_BOXES report(s)"
expect "during the lock: at most one connection of the panel at any moment" 1 "$MOST_CONNECTIONS"
expect "during the lock: the panel's connection is the one it had before" "$first_thread" "$THREADS"
expect "during the lock: one report, never more" 1 "$MOST_BOXES"
expect "the cells keep their numbers" "d1 d2 ---- ----" "$(cells "$(screenshot locked)")"
wait_exit "$locker" 10 || fail "the lock's own session did not end"
t0=$(now_ms)
poll 20 no_box painel && wait_cells 5 "d1 d2 ---- ----" &&
  pass "the panel recovers $((($(now_ms) - t0) / 1000)) s after the lock goes" || fail "no recovery after the lock: $CELLS"
expect "no aborted connection (Aborted_clients)" "$aborted" "$(aborted_clients)"
expect "nothing in the server's error log" "$error_log" "$(aborted_in_error_log)"
logged "$app" "refresh failed: the table is locked (by maintenance or a backup): SQL Error: Lock wait timeout exceeded" &&
  pass "the log says the table is locked" || fail "the log says: $(tr '\n' '|' <"$(dirname "$app")/output.log")"
grep -q "STATUS=table locked since" "$NOTIFY_LOG" && pass "the status line says the table is locked" ||
  fail "status lines: $(grep STATUS= "$NOTIFY_LOG" | tr '\n' ';')"
close_panel "$PANEL_PID" 15 || fail "the program still runs 15 s after Esc"

# --- a statement that would run 30 s -------------------------------------------------------------
db=E2E_serverside_slow
make_slow_db "$db" 10
sql -e "GRANT SELECT ON $db.* TO '$user'@'localhost'; GRANT SELECT ON $db.* TO '$user'@'127.0.0.1';
  INSERT INTO $db.PEDIDOS_REAIS (PEDIDO, DATA_HORA, STATUS) VALUES ('1', NOW(), 'TELA'), ('22', NOW(), 'TELA'),
  ('333', NOW(), 'TELA')" || die "cannot fill $db"
app=$(install_panel slow "$db" "$host" "$user" segredo)
start_panel "$app"
poll 10 panel_window >/dev/null || die "no panel window within 10 s"
watch 35
echo "measured: over 35 s of 30 s statements the longest ran $LONGEST_STATEMENT s; at most $MOST_CONNECTIONS connection(s)"
[ "$LONGEST_STATEMENT" -le 20 ] && pass "no statement of the panel runs past the read bound + 5 s ($LONGEST_STATEMENT s)" ||
  fail "a statement of the panel ran $LONGEST_STATEMENT s"
expect "no server threads pile up: one connection of the panel" 1 "$MOST_CONNECTIONS"
has_box painel && pass "the failing refreshes say why" || fail "no report"
logged "$app" "the statement ran too long on the server" && pass "the log says the statement ran too long" ||
  fail "the log says: $(tr '\n' '|' <"$(dirname "$app")/output.log")"
close_panel "$PANEL_PID" 30 || fail "the program still runs 30 s after Esc"
poll 5 eval '[ "$(connections)" = 0 ]' && pass "nothing of the panel is left on the server after it ends" ||
  fail "$(connections) connection(s) of the panel are left"

finish
