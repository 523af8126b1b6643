#!/usr/bin/env bash
# A router's DNS gone silent: name servers that take every question and answer none, with the
# search domain a router's DHCP hands out. The C library's resolver alone then waits far longer
# than the connection's 20 s bound (each server, search domain and address family in turn, past
# the unit's 45 s watchdog); painel-check and the panel give up on the name within the bound and
# say why, and the service's watchdog keeps hearing from the panel.
#
# As root, in a network and mount namespace of its own: its loopback holds the silent servers, and
# its own /etc/resolv.conf names them.
if [ "$(id -u)" = 0 ] && [ -z "${E2E_OWN_RESOLVER:-}" ] && unshare --net --mount true 2>/dev/null; then
  exec env E2E_OWN_RESOLVER=1 unshare --net --mount bash "$0" "$@"
fi
source "$(dirname "$0")/lib.sh"

[ -n "${E2E_OWN_RESOLVER:-}" ] || e2e_skip "needs root for a network and mount namespace of its own"
[ -n "${PAINEL_CHECK:-}" ] || { echo "dns: PAINEL_CHECK is not set" >&2; exit 2; }
ip link set lo up || die "cannot bring up loopback"
servers=(10.53.0.1 10.53.0.2 10.53.0.3)
for server in "${servers[@]}"; do ip addr add "$server/32" dev lo || die "cannot add $server"; done
printf 'nameserver %s\n' "${servers[@]}" >"$e2e_tmp/resolv.conf"
echo "search loja.lan" >>"$e2e_tmp/resolv.conf"
mount --bind "$e2e_tmp/resolv.conf" /etc/resolv.conf || die "cannot put the test's resolv.conf in place"
python3 - "$e2e_tmp/silent" "${servers[@]}" <<'PY' &
# Takes every question, over UDP and TCP, and answers none.
import selectors, socket, sys
selector = selectors.DefaultSelector()
listeners, held = set(), []
for address in sys.argv[2:]:
    udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    udp.bind((address, 53))
    selector.register(udp, selectors.EVENT_READ)
    tcp = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    tcp.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    tcp.bind((address, 53))
    tcp.listen()
    listeners.add(tcp)
    selector.register(tcp, selectors.EVENT_READ)
open(sys.argv[1], "w").close()
while True:
    for key, _ in selector.select():
        if key.fileobj in listeners:
            held.append(key.fileobj.accept()[0])  # held open, never read nor answered
        else:
            key.fileobj.recv(4096)
PY
e2e_pids+=("$!")
poll 5 eval '[ -e "$e2e_tmp/silent" ]' || die "the silent name servers did not start"

# The resolver alone, for reference, beside the checks below: it must outlast the bound, or the
# test would prove nothing.
reference_bound=60
(
  t0=$(now_ms)
  timeout "$reference_bound" getent ahosts caixa >/dev/null
  echo "$? $(($(now_ms) - t0))" >"$e2e_tmp/reference"
) &
e2e_pids+=("$!")

settings=$e2e_tmp/check/painel.ini
mkdir -p "$(dirname "$settings")"
printf '[HostName]\nHostName=caixa\n[DataBase]\nDataBase=BANCO\n[User_Name]\nUser_Name=painel\n[PassWord]\nPassWord=\n' >"$settings"
t0=$(now_ms)
said=$("$PAINEL_CHECK" "$settings")
code=$?
took=$(($(now_ms) - t0))
echo "measured: painel-check with three silent name servers and a search domain: $took ms"
[ "$code" = 1 ] && grep -qF "Unknown server host 'caixa' (the name servers did not answer within 20 s)" <<<"$said" &&
  [ "$took" -le 25000 ] && pass "painel-check gives up on the name within the connection's bound and says why" ||
  fail "painel-check: exit $code after $took ms: $(grep -E 'server|result' <<<"$said" | tr '\n' ' ')"

listen_notify
start_x 1024x768
app=$(install_panel app BANCO caixa)
(cd "$(dirname "$app")" && exec env QT_QPA_PLATFORM=xcb PAINEL_UNATTENDED=1 WATCHDOG_USEC=45000000 "$app") \
  >"$(dirname "$app")/output.log" 2>&1 &
PANEL_PID=$!
e2e_pids+=("$PANEL_PID")
poll 30 logged "$app" "the name servers did not answer within 20 s" &&
  pass "the panel gives up on the name within the bound: $(grep -m 1 -F 'did not answer' "$(dirname "$app")/output.log")" ||
  fail "the panel's log: $(tail -n 3 "$(dirname "$app")/output.log")"
poll 10 panel_window >/dev/null && pass "the panel comes up meanwhile, as under its service" || fail "no panel window"
sleep 25  # another connect at a refresh, within its bound
gap=$(longest_watchdog_gap)
echo "measured: longest time between two watchdog messages: $gap s"
[ "$gap" -le 30 ] && pass "the watchdog hears from the panel at least every 30 s while the name cannot be found ($gap s)" ||
  fail "$gap s between two watchdog messages"
close_panel "$PANEL_PID" 25
expect "Esc ends it with exit code 0" 0 "$EXIT_CODE"

poll 70 eval '[ -s "$e2e_tmp/reference" ]' || fail "the resolver's own look-up did not end"
read -r ref_code ref_ms <"$e2e_tmp/reference"
echo "measured: the C library's resolver alone: $ref_ms ms (exit $ref_code; 124 is the test's bound of $reference_bound s)"
[ "$ref_ms" -gt 25000 ] && pass "the resolver alone outlasts the bound here ($ref_ms ms), so the bound is the program's" ||
  fail "the resolver alone ended after $ref_ms ms: the name servers were not silent"
finish
