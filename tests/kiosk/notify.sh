#!/usr/bin/env bash
# The kiosk as the unit's main process speaks for the panel to systemd: the real painel-kiosk,
# with a stand-in for cage and the panel (a script that speaks on the socket the kiosk hands it)
# and a stand-in for systemd's notify socket (tests/support/notify-listener.py). With WLR_BACKENDS
# set there is no console to look after, so no screen is needed. What it cannot see: systemd
# itself, which boot/boot.sh and vm/vm.sh boot.
#
#   notify.sh PAINEL_KIOSK
set -uo pipefail
kiosk=${1:?usage: notify.sh PAINEL_KIOSK}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT
failed=0
pass() { echo "ok   - $*"; }
fail() { echo "FAIL - $*"; failed=1; }

mkdir -m 700 "$work/runtime"
python3 "$root/tests/support/notify-listener.py" "$work/notify.sock" "$work/notify.log" 30 &
pids+=($!)
for _ in $(seq 50); do grep -q bound "$work/notify.log" 2>/dev/null && break; sleep 0.1; done

# The stand-in panel: says nothing for 3 s (the kiosk speaks for it meanwhile), then a STOPPING=1
# outside any stop, which must not reach systemd, then READY and a status, and stays.
cat >"$work/compositor" <<'SH'
#!/usr/bin/env bash
sleep 3
say() { python3 -c 'import os, socket, sys; s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM); s.sendto(sys.argv[1].encode(), os.environ["NOTIFY_SOCKET"])' "$1"; }
ls -l "$NOTIFY_SOCKET" >"$(dirname "$0")/relay-mode"
say STOPPING=1
say READY=1
say "STATUS=showing 2 orders"
sleep 30
SH
chmod +x "$work/compositor"
env -i PATH="$PATH" WLR_BACKENDS=headless XDG_RUNTIME_DIR="$work/runtime" NOTIFY_SOCKET="$work/notify.sock" \
  WATCHDOG_USEC=2000000 "$kiosk" -- "$work/compositor" painel >"$work/kiosk.log" 2>&1 &
pids+=($!)
# The stand-in speaks after 3 s; a loaded machine takes its time to start each of its words.
for _ in $(seq 150); do grep -q "STATUS=" "$work/notify.log" && break; sleep 0.1; done

# While the panel has not spoken, the kiosk tells the watchdog every half interval: WATCHDOG_USEC
# is 2 s, so every second, three times or so in the three seconds the panel was silent.
early=$(awk '$2 == "WATCHDOG=1" && $1 < 3.0' "$work/notify.log" | wc -l)
[ "$early" -ge 2 ] && [ "$early" -le 4 ] && pass "the kiosk tells the watchdog every half interval meanwhile ($early in 3 s)" ||
  fail "$early WATCHDOG=1 in the 3 s the panel was silent (WATCHDOG_USEC=2000000): $(head -n 12 "$work/notify.log" | tr '\n' ' ')"
grep -q "READY=1" "$work/notify.log" && grep -q "STATUS=showing 2 orders" "$work/notify.log" &&
  pass "the panel's READY and status reach systemd" || fail "the panel's words: $(tr '\n' ' ' <"$work/notify.log")"
! grep -q "STOPPING=1" "$work/notify.log" && pass "a STOPPING=1 outside a stop does not reach systemd" ||
  fail "STOPPING=1 was passed on outside a stop"
mode=$(cut -c1-10 "$work/relay-mode")
[ "$mode" = srwx------ ] && pass "the socket the kiosk hands the panel is its user's alone ($mode)" ||
  fail "the relay socket: $(cat "$work/relay-mode")"
exit $failed
