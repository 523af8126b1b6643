#!/usr/bin/env bash
# A look at the screen from afar: painel-check --screenshot asks the running panel ([Health]
# Screenshot=on, its socket in the runtime folder) for the frame it shows, which matches what the X
# server shows. The panel answers root and its own user only, one asker at a time; a connection
# that asks nothing holds nothing, and an asker that never reads holds neither the panel past its
# bound nor its refreshes (its health file, [Health] File, follows them meanwhile); without a panel
# the check says so.
source "$(dirname "$0")/lib.sh"

[ -n "${PAINEL_CHECK:-}" ] || { echo "screenshot: PAINEL_CHECK is not set" >&2; exit 2; }
db=E2E_screenshot
make_db "$db"
sql -e "INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES ('41', NOW(), 'TELA'), ('42', NOW(), 'TELA')" ||
  die "cannot fill $db"

start_x 1920x1080
program=$(install_panel app "$db")
health=$e2e_tmp/painel.prom
printf '[Display]\nLayout=fit\n[Health]\nScreenshot=on\nFile=%s\n' "$health" >>"$(dirname "$program")/painel.ini"
socket=$XDG_RUNTIME_DIR/painel-screenshot.socket
start_panel "$program"
poll 10 panel_window >/dev/null || die "no panel window within 10 s"
poll 10 eval '[ -S "$socket" ]' || die "no socket at $socket"
expect "the socket is its owner's alone" 700 "$(stat -c %a "$socket")"
sleep 4  # the first refresh drawn

ask() { "$PAINEL_CHECK" --screenshot "$1" --socket "$socket"; }
t0=$(now_ms)
said=$(ask "$e2e_tmp/asked.png")
code=$?
echo "measured: painel-check --screenshot at 1920x1080 under Xvfb: $(($(now_ms) - t0)) ms"
expect "painel-check --screenshot ends with 0" 0 "$code"
shot=$(screenshot server)
size=$(identify -format '%wx%h' "$e2e_tmp/asked.png" 2>/dev/null)
expect "the frame is a PNG at the screen's size" 1920x1080 "$size"
differ=$(compare -metric AE -fuzz 2% "$e2e_tmp/asked.png" "$shot" null: 2>&1)
[ "${differ%% *}" -lt 2000 ] 2>/dev/null && pass "the frame is what the X server shows ($differ pixels differ of 2073600)" ||
  fail "the frame differs from the X server's in $differ pixels: $said"

# A request that is not one, and an asker that never reads: neither holds the panel.
python3 - "$socket" <<'PY' >"$e2e_tmp/garbage.txt"
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
s.sendall(b"GET / HTTP/1.0\n")
print(s.recv(200).decode(errors="replace").strip())
PY
grep -q "^ERR not a request for a screenshot" "$e2e_tmp/garbage.txt" && pass "a line that is not the request is refused" ||
  fail "a wrong request: '$(cat "$e2e_tmp/garbage.txt")'"
# A connection that asks nothing holds nothing.
python3 - "$socket" "$e2e_tmp/silent" <<'PY' &
import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
open(sys.argv[2], "w").close()
time.sleep(15)
PY
e2e_pids+=("$!")
poll 10 eval '[ -e "$e2e_tmp/silent" ]' || fail "the silent connection did not connect"
said=$(ask "$e2e_tmp/beside-silent.png")
expect "a connection that asks nothing holds nothing: the next asker is served ($said)" 0 "$?"

# An asker that asks and then does not read holds the panel until it takes its answer: another
# asker meanwhile is told the panel is busy, and one that connected meanwhile and asks after the
# holder left is served.
python3 - "$socket" "$e2e_tmp/holding" <<'PY' >"$e2e_tmp/after-holder.txt" &
import socket, sys, time
def connect():
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(sys.argv[1])
    return s
def answer(s):
    data = b""
    while chunk := s.recv(65536):
        data += chunk
    return data
holder = connect()
holder.sendall(b"screenshot\n")
time.sleep(0.5)  # its answer is being written, more than the socket holds
waiting = connect()
open(sys.argv[2], "w").close()
time.sleep(3)
print("holder:", "PNG" if answer(holder).startswith(b"\x89PNG") else "no PNG")
holder.close()
time.sleep(1)
waiting.sendall(b"screenshot\n")
print("waiting:", "PNG" if answer(waiting).startswith(b"\x89PNG") else "no PNG")
PY
holder=$!
e2e_pids+=("$holder")
poll 10 eval '[ -e "$e2e_tmp/holding" ]' || fail "the holder did not connect"
said=$(ask "$e2e_tmp/second.png")
grep -qF "busy with another screenshot" <<<"$said" && pass "a second asker meanwhile is told the panel is busy" ||
  fail "a second asker while one holds: $said"
sql -e "UPDATE $db.SENHA_PEDIDO SET STATUS = 'PRONTO' WHERE PEDIDO = '41'"
poll 8 grep -qx "painel_orders_shown 1" "$health" && pass "the refreshes go on while an asker holds the panel" ||
  fail "the refreshes stopped while an asker held the panel: $(grep orders_shown "$health")"
wait "$holder"
expect "the holder took its frame, and one that connected meanwhile and asked after it was served" \
  "holder: PNG waiting: PNG" "$(tr '\n' ' ' <"$e2e_tmp/after-holder.txt" | sed 's/ $//')"

# An asker that asks and never reads is let go at the bound.
python3 - "$socket" "$e2e_tmp/stuck" <<'PY' &
import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
s.sendall(b"screenshot\n")
open(sys.argv[2], "w").close()
time.sleep(15)
PY
e2e_pids+=("$!")
poll 10 eval '[ -e "$e2e_tmp/stuck" ]' || fail "the stuck asker did not connect"
poll 12 eval 'ask "$e2e_tmp/after.png" >/dev/null' && pass "within the 10 s bound the holder is let go and the next asker served" ||
  fail "the panel still held by an asker that never read"

if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  # Reachable by anyone here, so that the panel itself must refuse: root runs it, nobody asks.
  chmod 755 "$e2e_tmp" "$XDG_RUNTIME_DIR"
  chmod 777 "$socket"
  said=$(setpriv --reuid=65534 --regid=65534 --clear-groups "$PAINEL_CHECK" --screenshot /tmp/nobody-$$.png --socket "$socket")
  code=$?
  [ "$code" = 1 ] && grep -qF "only root or the panel's own user may ask" <<<"$said" && [ ! -e /tmp/nobody-$$.png ] &&
    pass "another user is refused by the panel itself: $said" || fail "another user asking: exit $code, $said"
fi

close_panel "$PANEL_PID" 10
expect "Esc ends it with exit code 0" 0 "$EXIT_CODE"
said=$(ask "$e2e_tmp/none.png")
code=$?
[ "$code" = 1 ] && grep -qF "no panel answers at $socket" <<<"$said" && pass "without a panel: $said" ||
  fail "without a panel: exit $code, $said"

# A panel that dies with its screen's connection (an X server, or a compositor such as cage 0.1.4
# losing the TV): Qt ends the process at once, past every destructor, and still the health file
# says it no longer shows and the mark of an update waiting for the closing is gone.
mark=$XDG_RUNTIME_DIR/update-at-closing
printf '[Display]\nHours=00:00-24:00\n' >>"$(dirname "$program")/painel.ini"
(cd "$(dirname "$program")" && exec env QT_QPA_PLATFORM=xcb PAINEL_UPDATE_MARK="$mark" "$program") \
  >"$(dirname "$program")/output.log" 2>&1 &
PANEL_PID=$!
e2e_pids+=("$PANEL_PID")
poll 15 grep -qx "painel_showing 1" "$health" && [ -e "$mark" ] ||
  fail "the panel again: $(grep -x 'painel_showing.*' "$health"), mark $(ls "$mark" 2>&1)"
stop_x
wait_exit "$PANEL_PID" 10
grep -qx "painel_showing 0" "$health" && [ ! -e "$mark" ] &&
  pass "a panel whose X server died (exit code $EXIT_CODE) said painel_showing 0 and left no mark" ||
  fail "after the X server died: $(grep -x 'painel_showing.*' "$health"), mark $(ls "$mark" 2>&1)"
finish
