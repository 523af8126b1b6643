#!/usr/bin/env bash
# [Sound] Voice=on through the real program: ALSA's default device writes into a pipe that a
# listener reads at a speaker's pace, so the calls take as long as they would aloud. The first
# refresh's numbers are not called; new ones are; the panel goes on refreshing while it speaks;
# SIGTERM and Esc end it at once in the middle of the calls, without the rest of them.
source "$(dirname "$0")/lib.sh"

db=E2E_voice
make_db "$db"
start_x 1024x768

# A device of our own: the program finds ALSA's configuration in its HOME. Calls one after the
# other run together in the pipe: the listener hears them as one sound, from "start" to "end".
export HOME=$e2e_tmp/home
mkdir -p "$HOME"
printf 'pcm.!default {\n  type file\n  slave.pcm "null"\n  file "%s"\n  format "raw"\n}\n' "$HOME/device" >"$HOME/.asoundrc"
ear=$e2e_tmp/ear.log
python3 "$e2e_root/tests/support/paced-listener.py" "$HOME/device" "$ear" 44100 &  # 22,050 Hz, 16 bits
e2e_pids+=($!)
poll 5 grep -q listening "$ear" 2>/dev/null || die "the listener did not start"
heard_start() { grep -q '^start' "$ear"; }
heard_end() { grep -q '^end' "$ear"; }
speaking() { heard_start && ! heard_end; }

orders() {  # NUMBER...: the flagged orders, oldest first, in place of those there were
  local values=() i=0 n
  for n in "$@"; do values+=("('$n', NOW() - INTERVAL $((60 - i++)) SECOND, 'TELA')"); done
  sql -e "DELETE FROM $db.SENHA_PEDIDO; INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES
    $(IFS=,; echo "${values[*]}")" || die "cannot fill $db"
}

# speak_then HOW: four new numbers (about 8 s of calls), then, while they are said, HOW: SIGTERM,
# Esc, or a change of the orders that the panel must show.
speak_then() {
  local how=$1 app t0 bytes
  echo listening >"$ear"
  orders 1
  app=$(install_panel "$how" "$db")
  printf '[Sound]\nVoice=on\n' >>"$(dirname "$app")/painel.ini"
  start_panel "$app"
  wait_cells 10 "d1 ---- ---- ----" || { fail "$how: the panel does not show its orders"; return; }
  sleep 4  # the next refresh has come and gone
  heard_start && fail "$how: the first refresh's number was called" || pass "$how: the first refresh's number is not called"

  orders 1017 22 333 4444
  poll 8 heard_start || { fail "$how: no call within 8 s of four new numbers"; return; }
  pass "$how: the new numbers are called"
  t0=$(now_ms)
  case $how in
    SIGTERM) kill -TERM "$PANEL_PID" ;;
    Esc) key_to "$(panel_window)" Escape ;;
    refresh)
      orders 1017 22 333 55555
      wait_cells 8 "d4 d2 d3 d5" || fail "the panel did not refresh while it spoke: $CELLS"
      speaking && pass "the panel refreshes while it speaks ($(($(now_ms) - t0)) ms)" ||
        fail "the calls had ended before the panel refreshed"
      close_panel "$PANEL_PID" 5
      return
      ;;
  esac
  if wait_exit "$PANEL_PID" 1; then
    pass "$how in the middle of the calls ends the program within $(($(now_ms) - t0)) ms"
    expect "$how: exit code 0" 0 "$EXIT_CODE"
  else
    fail "$how: the program still runs 1 s later, in the middle of the calls"
    return
  fi
  poll 5 heard_end
  bytes=$(sed -n 's/^end //p' "$ear")
  # What was said before the end, and what the pipe held: not 8 s of calls.
  [ "${bytes:-0}" -lt $((44100 * 4)) ] && pass "$how: the calls still to come are not said ($bytes bytes heard)" ||
    fail "$how: $bytes bytes heard, the calls went on"
}
speak_then SIGTERM
speak_then Esc
speak_then refresh

finish
