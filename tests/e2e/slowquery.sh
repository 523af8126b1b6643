#!/usr/bin/env bash
# Esc while a slow refresh runs: the refresh runs on the program's only thread, so the key waits
# until the query returns; the program then ends with exit code 0 and starts no further query.
# The server's general log tells which queries the program's connection sent.
source "$(dirname "$0")/lib.sh"

db=E2E_slowquery
# Three rows that take 1.5 s each to read: one query takes about four and a half seconds, long
# enough for the key to land in it on a loaded machine.
make_slow_db "$db" 1.5
sql -e "INSERT INTO $db.PEDIDOS_REAIS (PEDIDO, DATA_HORA, STATUS) VALUES
    ('1', NOW() - INTERVAL 3 MINUTE, 'TELA'), ('22', NOW() - INTERVAL 2 MINUTE, 'TELA'),
    ('333', NOW() - INTERVAL 1 MINUTE, 'TELA');" || die "cannot fill $db"

general_log=$(sql_value "SELECT @@GLOBAL.general_log")
log_output=$(sql_value "SELECT @@GLOBAL.log_output")
restore_log() { sql -e "SET GLOBAL general_log = $general_log; SET GLOBAL log_output = '$log_output'"; }
at_exit restore_log
sql -e "SET GLOBAL log_output = 'TABLE'; SET GLOBAL general_log = ON" || die "cannot turn the general log on"

# The program's connection is the one whose default database is $db; the test's own use none.
running_order_query() {
  sql_value "SELECT ID FROM information_schema.PROCESSLIST WHERE DB = '$db'
    AND COMMAND = 'Query' AND INFO LIKE '%SENHA_PEDIDO%' LIMIT 1"
}
thread=
order_query_running() {
  thread=$(running_order_query)
  [ -n "$thread" ]
}
# Thread ids start again with every server start, and the log table keeps older rows.
order_queries() {
  sql_value "SELECT COUNT(*) FROM mysql.general_log WHERE event_time >= '$since' AND thread_id = $thread
    AND command_type = 'Query' AND CONVERT(argument USING latin1) LIKE '%SENHA_PEDIDO%'"
}
# A query is running, and not the program's first one: Esc then falls into the last query of a
# tick, after which nothing of that tick is left to send.
late_query_running() { order_query_running && [ "$(order_queries)" -ge 2 ]; }

start_x 1024x768
since=$(sql_value "SELECT NOW(6)")
start_panel "$(install_panel app "$db")"
poll 10 panel_window >/dev/null || die "no panel window within 10 s"
panel=$(panel_window)

poll 30 late_query_running || die "no second order query seen within 30 s"
sent=$(order_queries)
key_to "$panel" Escape
# The connection's thread stays the one seen before the key, for the count below.
[ -n "$(running_order_query)" ] && pass "Esc pressed while a refresh waits for its query" ||
  fail "the query had already returned when Esc was pressed; the test could not catch a running one"

wait_exit "$PANEL_PID" 15 || die "the program still runs 15 s after Esc"
expect "the program ends with exit code 0 after the running refresh" 0 "$EXIT_CODE"
expect "no query after the Esc (order queries of connection $thread)" "$sent" "$(order_queries)"

finish
