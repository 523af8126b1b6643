#!/usr/bin/env bash
# [Display] Hours: outside the opening hours the panel powers the screen down (the X server's DPMS,
# where it has it: Xvfb has not) and draws nothing, sends no statement to the database, says "closed until ..." in its status
# line and keeps telling the service manager that it is alive; at the opening time it wakes the
# screen and refreshes at once. Local time: the hours are written from this machine's clock.
# Beside it, a second panel on an X server of its own finds a stand-in for xset on its PATH, which
# answers as a server with DPMS: what the panel asks of such a server, at the closing and the opening.
source "$(dirname "$0")/lib.sh"

command -v xset >/dev/null || e2e_skip "xset is not installed"

db=E2E_hours
make_db "$db"
user=e2e_hours
sql -e "DROP USER IF EXISTS '$user'@'localhost'; CREATE USER '$user'@'localhost';
  GRANT SELECT ON $db.* TO '$user'@'localhost';
  INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES ('22', NOW() - INTERVAL 1 MINUTE, 'TELA');
  SET GLOBAL userstat = ON;" || die "cannot prepare $db"
at_exit sql -e "\"DROP USER IF EXISTS '$user'@'localhost'; SET GLOBAL userstat = OFF\""

# statements: what the panel's user has sent the server, by kind.
statements() {
  sql_value "SELECT CONCAT(SELECT_COMMANDS, ' ', UPDATE_COMMANDS, ' ', OTHER_COMMANDS)
    FROM information_schema.USER_STATISTICS WHERE USER = '$user'"
}
# clock MINUTES: this machine's local time MINUTES from now, as HH:MM.
clock() { date -d "+$1 minutes" +%H:%M; }
monitor() { xset q 2>/dev/null | sed -n 's/^ *Monitor is \(.*\)$/\1/p'; }
dpms() { xset q 2>/dev/null | sed -n 's/^ *DPMS is \(.*\)$/\1/p'; }

start_x 1024x768
listen_notify
# Opens at the turn of the next minute, or of the one after when this one is nearly over, so that
# the panel surely starts closed.
opens=$(clock 1)
[ "$(date +%-S)" -lt 45 ] || opens=$(clock 2)
program=$(install_panel closed "$db" localhost "$user")
printf '[Display]\nHours=%s-%s\n' "$opens" "$(clock 150)" >>"$(dirname "$program")/painel.ini"
start_panel "$program"
# Under user-mode emulation (the arm64 build) Qt cannot start a process: qemu refuses its clone.
dpms=
if [ "$(od -An -tx2 -j18 -N2 "$PAINEL_BIN")" = "$(od -An -tx2 -j18 -N2 /bin/sh)" ]; then
  dpms=1
  panel_pid=$PANEL_PID panel_display=$DISPLAY panel_xvfb=$XVFB_PID
  start_x 640x480
  dpms_program=$(install_panel dpms "$db" localhost "$user")
  cp "$(dirname "$program")/painel.ini" "$(dirname "$dpms_program")/painel.ini"
  xset_calls=$e2e_tmp/xset.calls
  PATH=$e2e_root/tests/support/xset-standin:$PATH XSET_CALLS=$xset_calls NOTIFY_SOCKET= start_panel "$dpms_program"
  dpms_pid=$PANEL_PID PANEL_PID=$panel_pid DISPLAY=$panel_display XVFB_PID=$panel_xvfb
else
  echo "# a program of another architecture, under emulation, cannot start xset: no panel with the DPMS stand-in"
fi
# dpms_saw WHEN LINE CALLS N: at WHEN, the DPMS panel's log has LINE, and the stand-in's calls from
# its Nth on, joined by "|", are CALLS.
dpms_saw() {
  poll 10 logged "$dpms_program" "$2" && pass "with DPMS, $1: the log says: $2" ||
    fail "with DPMS, $1, the log: $(tail -n 2 "$(dirname "$dpms_program")/output.log" | tr '\n' ' ')"
  expect "with DPMS, $1: the calls of xset" "$3" "$(tail -n "+$4" "$xset_calls" 2>/dev/null | paste -sd '|')"
}

poll 10 panel_window >/dev/null || die "no panel window within 10 s"
panel=$(panel_window)

poll 10 grep -qF "STATUS=closed until $opens" "$NOTIFY_LOG" && pass "the status line says: closed until $opens" ||
  fail "status: $(grep STATUS "$NOTIFY_LOG" | tail -n 1)"
if [ -n "$(dpms)" ]; then
  expect "the X server's DPMS: the monitor is off" Off "$(monitor)"
  screen_off="powered down through the X server's DPMS"
else
  echo "# this X server has no DPMS (Xvfb): the panel can only go black"
  screen_off=black
fi
logged "$program" "closed until $opens: the screen $screen_off, no refreshes" &&
  pass "the log says: closed until $opens, the screen $screen_off" ||
  fail "the log: $(tail -n 2 "$(dirname "$program")/output.log" | tr '\n' ' ')"
# At the closing the panel enables DPMS, forces the monitor off and reads the state back.
[ -z "$dpms" ] || dpms_saw "at the closing" \
  "closed until $opens: the screen powered down through the X server's DPMS, no refreshes" "+dpms dpms force off|q" 1
shot=$(screenshot closed)
expect "nothing drawn while closed" "000000 000000 000000" "$(pixel "$shot" 10 10) $(pixel "$shot" 512 200) $(pixel "$shot" 1000 700)"

before=$(statements)
sleep 8
expect "no statement to the database in 8 s while closed" "$before" "$(statements)"

# A night longer than the server keeps an idle connection (its wait_timeout): the server ends the
# panel's, which the first refresh at the opening must not fail on.
for id in $(sql_value "SELECT ID FROM information_schema.PROCESSLIST WHERE USER = '$user'"); do
  sql -e "KILL CONNECTION $id" 2>/dev/null
done

# The opening, at the turn of the minute.
opened() { logged "$program" "open: the screen on, refreshing"; }
if poll 150 opened; then
  opened_at=$(now_ms)
  pass "open at $opens"
  [ "$screen_off" = black ] ||
    expect "the X server's DPMS: the monitor is on again, and DPMS off as the kiosk runs it" "On Disabled" "$(monitor) $(dpms)"
  if wait_cells 10 "d2 ---- ---- ----"; then
    pass "the orders shown $(($(now_ms) - opened_at)) ms after the opening (a refresh at once, not at the next tick)"
  else
    fail "after the opening the cells show $CELLS"
  fi
  # At the opening it forces the monitor on, disables DPMS as the kiosk runs it, and reads it back.
  [ -z "$dpms" ] || dpms_saw "at the opening" \
    "open: the screen on, refreshing (switched on through the X server's DPMS)" "dpms force on|-dpms|q" 3
  ! logged "$program" "refresh failed" && no_box painel &&
    pass "the night's connection, ended by the server, did not fail the first refresh: no report, no outage in the log" ||
    fail "the opening's first refresh failed on the night's connection: $(grep -F 'refresh failed' "$(dirname "$program")/output.log")"
else
  fail "not open by $opens: $(tail -n 2 "$(dirname "$program")/output.log" | tr '\n' ' ')"
fi
gap=$(longest_watchdog_gap)
[ "$gap" -le 16 ] && pass "while closed the service manager still heard that it was alive (longest gap $gap s)" ||
  fail "WATCHDOG=1 messages $gap s apart"
running "$PANEL_PID" && pass "the same process throughout" || fail "the program ended"
[ -z "$dpms" ] || kill -TERM "$dpms_pid"
key_to "$panel" Escape
wait_exit "$PANEL_PID" 10 || die "the program still runs 10 s after Esc"
expect "Esc ends it with exit code 0" 0 "$EXIT_CODE"

finish
