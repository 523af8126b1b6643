#!/usr/bin/env bash
# The card as a shop writes it and switches it off at the wall: the image that scripts/image makes
# from the package, its site's settings written onto its FAT partition as a PC would (mtools),
# booted by QEMU through its own firmware and boot loader (OVMF, empty settings: the removable
# media's loader), its database outside it as at a shop: the private server on this namespace's
# loopback, reached through QEMU's user network with restrict=on and a guestfwd (no traffic
# beyond this machine). It checks:
#   - the panel with its orders on the screen (QMP screendump), the site's settings taken from the
#     FAT partition, the system read-only under an overlay in memory; the time from power-on to
#     the first orders against multi-user.target's in the same boot;
#   - the bytes written to the disk while it serves, with every timer of the image started once;
#   - the power button: a clean shutdown;
#   - power cuts (QEMU killed without warning): during a change of the settings at boot, in
#     service, during an update from the chain's repository (served on loopback), at the closing:
#     each next boot shows the panel with its orders, with either the old state or the new; the
#     file systems clean at the end (fsck.vfat -n, btrfs check --readonly);
#   - a TV that goes and comes back, with the connector kept on (video=...:D) and without.
# What it cannot see: a Raspberry Pi's firmware, a real SD card's own caching, a real TV.
#
#   tests/image/image.sh --prepare RELEASE ARCH   the image's base (needs the package mirror)
#   tests/image/image.sh DEB [NEXT_DEB]           the test, as root; NEXT_DEB, a later build, for
#                                                 the update (PAINEL_BOOT_NEXT_DEB otherwise)
#   tests/image/image.sh --build BUILD_DIR        the same for the package cpack makes there
#   PAINEL_IMAGE_CUTS=N      power cuts in service and during changes (default 4: one at each moment)
#   PAINEL_IMAGE_SERVICE=S   seconds of service whose writes are counted (default 120)
#   PAINEL_IMAGE_SHOTS=DIR   keeps the screendumps as PNG
# Needs the private server's script (PAINEL_MARIADB_SCRIPT, PAINEL_TEST_TCP=1, as scripts/test runs
# it), with which it starts a server of its own in a network namespace of its own. Exit code 77
# (skipped) without root, QEMU, OVMF or the cached base.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
passed=0 failed=0
say() { echo "image: $*"; }
pass() { passed=$((passed + 1)); echo "ok   - $*"; }
fail() { failed=$((failed + 1)); echo "FAIL - $*"; }
skip() { echo "SKIP image: $*"; exit 77; }
finish() { echo "$passed passed, $failed failed"; [ "$failed" -eq 0 ]; exit; }

if [ "${1:-}" = --prepare ]; then
  exec "$root/scripts/image" --prepare "${2:?release}" "${3:-amd64}"
fi
[ "$(id -u)" = 0 ] || skip "needs root"
# The server that scripts/test shares is stopped, frozen and counted by other suites while this
# runs beside them: the card's database is a server of its own, on 127.0.0.1:3306 of a network
# namespace of its own, as a shop's server is the shop's.
if [ -z "${PAINEL_IMAGE_OWN_NETWORK:-}" ] && [ -n "${PAINEL_MARIADB_SCRIPT:-}" ]; then
  exec env PAINEL_IMAGE_OWN_NETWORK=1 unshare --net bash "$0" "$@"
fi
. "$root/tests/vm/site.sh"
work=$(mktemp -d /var/tmp/painel-image-test.XXXXXX)
if [ "${1:-}" = --build ]; then
  # This build's package, as cpack makes it.
  command -v cpack >/dev/null || skip "cpack is not installed"
  (cd "${2:?the build folder}" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack"; finish; }
  set -- "$(ls "$work"/package/painel_*.deb)"
fi
deb=$(realpath "${1:?the package}")
next_deb=${2:-${PAINEL_BOOT_NEXT_DEB:-}}
arch=$(dpkg-deb -f "$deb" Architecture)
[ "$arch" = amd64 ] || skip "the booted test runs the amd64 image (the arm64 one: docs/image.md, by hand)"
firmware=/usr/share/OVMF/OVMF_CODE_4M.fd vars=/usr/share/OVMF/OVMF_VARS_4M.fd
for tool in qemu-system-x86_64 mcopy mtype fsck.vfat btrfs python3 convert gpg reprepro socat; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done
[ -f "$firmware" ] || skip "no OVMF (the ovmf package)"
[ "${PAINEL_TEST_TCP:-0}" = 1 ] || skip "needs the private server on 127.0.0.1:3306 (PAINEL_TEST_TCP=1)"
[ -n "${PAINEL_MARIADB_SCRIPT:-}" ] || skip "no private server"
ip link set lo up || { fail "no loopback in the test's network namespace"; finish; }
export PAINEL_MARIADB_DIR=$work/mariadb MYSQL_UNIX_PORT=$work/mariadb/mysqld.sock
"$PAINEL_MARIADB_SCRIPT" start "$PAINEL_MARIADB_DIR" --tcp >"$work/mariadb.log" 2>&1 ||
  { cat "$work/mariadb.log"; fail "no server of its own"; finish; }
stop_server() { "$PAINEL_MARIADB_SCRIPT" stop "$PAINEL_MARIADB_DIR" >/dev/null 2>&1; }
trap 'site_cleanup; stop_server' EXIT

sql() { "$PAINEL_MARIADB_SCRIPT" sql "$PAINEL_MARIADB_DIR" "$@"; }

# ---- the card -----------------------------------------------------------------------------------
t0=$(now_ms)
image=$(PAINEL_IMAGE_OFFLINE=1 "$root/scripts/image" "$deb" --out "$work" 2>"$work/make.log" | tail -n 1)
code=$?
[ "$code" != 77 ] || skip "no cached base for the image (tests/image/image.sh --prepare 12 amd64)"
[ -f "$image" ] || { cat "$work/make.log"; fail "scripts/image"; finish; }
made_ms=$(($(now_ms) - t0))
size_mib=$(($(stat -c %s "$image") / 1024 / 1024))
data_mib=$(grep -o 'MiB, [0-9]* MiB of it data' "$work/make.log" | grep -o '[0-9]*' | tail -n 1)
echo "measured: the image made in $((made_ms / 1000)) s from its cached base: $size_mib MiB, $data_mib MiB of it data (bmap)"
[ "$size_mib" -le 1024 ] && pass "the image is at most 1 GiB ($size_mib MiB)" || fail "the image is $size_mib MiB"
[ -f "$image.bmap" ] && pass "a .bmap beside it" || fail "no .bmap"

# The database outside the card, at a shop's: a reader of its own.
sql -e "CREATE DATABASE IF NOT EXISTS IMAGEM CHARACTER SET latin1; CREATE OR REPLACE TABLE IMAGEM.SENHA_PEDIDO (
  ID_SENHA INT NOT NULL AUTO_INCREMENT PRIMARY KEY, PEDIDO VARCHAR(20), DATA_HORA DATETIME, STATUS VARCHAR(10));
  INSERT INTO IMAGEM.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES ('7', NOW() - INTERVAL 3 MINUTE, 'TELA'),
  ('42', NOW() - INTERVAL 2 MINUTE, 'TELA'), ('305', NOW() - INTERVAL 1 MINUTE, 'TELA');
  CREATE OR REPLACE USER 'cartao'@'127.0.0.1' IDENTIFIED BY 'cartao-1'; GRANT SELECT ON IMAGEM.* TO 'cartao'@'127.0.0.1';
  CREATE OR REPLACE USER 'cartao'@'localhost' IDENTIFIED BY 'cartao-1'; GRANT SELECT ON IMAGEM.* TO 'cartao'@'localhost'" ||
  { fail "the database"; finish; }
mkdir "$work/deb"
dpkg-deb -x "$deb" "$work/deb"
scrambled=$(printf 'cartao-1\n' | "$work/deb/usr/lib/painel/painel-senha")
# What a site writes onto the card's FAT partition from a PC.
fat() { MTOOLS_SKIP_CHECK=1 "$@"; }
fat_write() {  # NAME CONTENT: a file onto the FAT partition, as a PC writes it
  printf '%b' "$2" >"$work/fat-file"
  fat mcopy -o -i "$image@@1M" "$work/fat-file" "::/$1"
}
settings="[HostName]\r\nHostName=10.0.2.100\r\n[DataBase]\r\nDataBase=IMAGEM\r\n[User_Name]\r\nUser_Name=cartao\r\n[PassWord]\r\nPassWord=$scrambled\r\n"
fat_write painel.ini "$settings"
# The design's layout, which machine.py reads the cells of: the site's choice over the image's fit.
fat_write painel.d/10-site.ini "[Display]\r\nLayout=design\r\n"

# ---- the machine ---------------------------------------------------------------------------------
cp "$vars" "$work/vars.fd"
disk=$image
qemu_args=()
start_machine() {  # [KERNEL OPTIONS for the TV's connector are the card's own]
  rm -f "$work"/*.sock
  qemu-system-x86_64 -machine q35 -cpu qemu64 -accel tcg -smp 1 -m 2048 -nodefaults -no-user-config \
    -drive if=pflash,format=raw,readonly=on,file="$firmware" -drive if=pflash,format=raw,file="$work/vars.fd" \
    -drive file="$disk",format=raw,if=virtio,cache=writeback,id=card \
    -device virtio-vga,xres=1920,yres=1080 -display none -vnc unix:"$work/vnc.sock" \
    -qmp unix:"$work/qmp.sock",server=on,wait=off \
    -chardev socket,id=qga,path="$work/qga.sock",server=on,wait=off \
    -device virtio-serial-pci -device virtserialport,chardev=qga,name=org.qemu.guest_agent.0 \
    -nic "user,model=virtio-net-pci,restrict=on,guestfwd=tcp:10.0.2.100:3306-cmd:socat STDIO TCP:127.0.0.1:3306,guestfwd=tcp:10.0.2.101:80-cmd:socat STDIO TCP:127.0.0.1:8089" \
    -serial file:"$work/serial.log" "${qemu_args[@]}" >"$work/qemu.log" 2>&1 &
  qemu_pid=$!
  boot_t0=$(now_ms)
}
cut_power() {
  kill -9 "$qemu_pid" 2>/dev/null
  wait "$qemu_pid" 2>/dev/null
  qemu_pid=
}
orders="d1 d2 d3 ----"
shows_orders() { seen orders && [[ $last_seen == *"cells $orders" ]]; }
# boots: power on, and the orders on the screen within LIMIT seconds; sets $orders_ms, and
# $multi_ms, when multi-user.target became active, both from power-on on this machine's clock.
multi_user() {
  [ -n "$multi_ms" ] && return 0
  [ "$(ga exec --timeout 5 -- systemctl is-active multi-user.target 2>/dev/null)" = active ] &&
    multi_ms=$(($(now_ms) - boot_t0))
}
orders_or_target() { multi_user; shows_orders; }
boots() {  # WHAT [LIMIT]
  multi_ms=
  start_machine
  if poll "${2:-420}" orders_or_target; then
    orders_ms=$(($(now_ms) - boot_t0))
    poll 30 multi_user || multi_ms=0
    return 0
  fi
  fail "$1: no orders on the screen $(( ${2:-420} )) s after power-on: $last_seen"
  ga exec --timeout 20 -- journalctl -b -u painel-image-settings -u painel -o cat 2>/dev/null | tail -n 20 ||
    tail -n 5 "$work/serial.log"
  [ -z "${PAINEL_IMAGE_SHOTS:-}" ] || { mkdir -p "$PAINEL_IMAGE_SHOTS"; convert "$(screendump failed)" "$PAINEL_IMAGE_SHOTS/failed-$(now_ms).png"; }
  # The next boot is on its own.
  cut_power
  return 1
}
written() { python3 - "$work/qmp.sock" <<'PY'
import json, socket, sys
s = socket.socket(socket.AF_UNIX); s.connect(sys.argv[1]); f = s.makefile("rw")
def call(cmd):
    f.write(json.dumps({"execute": cmd}) + "\n"); f.flush()
    while True:
        r = json.loads(f.readline())
        if "return" in r: return r["return"]
json.loads(f.readline()); call("qmp_capabilities")
print(sum(d["stats"]["wr_bytes"] for d in call("query-blockstats")))
PY
}

# ---- the first boot --------------------------------------------------------------------------------
say "the first boot, through OVMF with empty settings"
if boots "the first boot" 600; then
  pass "the card boots through its own firmware and boot loader and shows the orders from the database outside it"
  poll 60 agent_up || fail "the guest agent does not answer"
  analyze=$(inside systemd-analyze | head -n 1)
  echo "measured: power-on to the first orders $(seconds "$orders_ms") s; to multi-user.target $(seconds "$multi_ms") s, both seen from outside ($analyze)"
  [ "$multi_ms" -gt 0 ] &&
    awk -v o="$orders_ms" -v m="$multi_ms" 'BEGIN { printf "measured: the first orders at %.2f x multi-user.target\n", o / m }'
  journal=$(inside journalctl -b -u painel-image-settings -o cat)
  grep -qF "took painel.ini painel.d from the card's FAT partition" <<<"$journal" &&
    pass "the site's settings taken from the FAT partition" || fail "the settings' import: $journal"
  mounts=$(for target in / /media/root-ro /boot/firmware; do inside findmnt -n -o TARGET,FSTYPE,OPTIONS --target "$target"; done)
  grep -q '^/ *overlay' <<<"$mounts" && grep -q '^/media/root-ro *btrfs *ro' <<<"$mounts" &&
    grep -q '^/boot/firmware *vfat *ro' <<<"$mounts" && pass "the system read-only under an overlay in memory, the FAT partition read-only" ||
    fail "the mounts: $mounts"
  [ -z "${PAINEL_IMAGE_SHOTS:-}" ] || { mkdir -p "$PAINEL_IMAGE_SHOTS"; convert "$(screendump first)" "$PAINEL_IMAGE_SHOTS/image-amd64.png"; }

  # What the card writes in service, with each timer of the image started once meanwhile.
  service=${PAINEL_IMAGE_SERVICE:-120}
  before=$(written)
  timers=$(inside systemctl list-timers --all --no-legend --plain | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /\.timer$/) print $i }')
  for timer in $timers; do
    unit=$(inside systemctl show -p Unit --value "$timer")
    inside systemctl start "$unit" >/dev/null 2>&1
  done
  sleep "$service"
  after=$(written)
  bytes=$((after - before))
  echo "measured: $bytes bytes written to the card in $service s of service, with these timers' units started: $(echo $timers)"
  [ "$bytes" = 0 ] && pass "nothing written to the card in service" || fail "$bytes bytes written to the card in service"
  shows_orders || fail "the orders after the timers: $last_seen"

  # The power button: a clean shutdown.
  qmp powerdown >/dev/null 2>&1
  if poll 90 eval '! kill -0 "$qemu_pid" 2>/dev/null'; then
    pass "the power button shuts it down"
    wait "$qemu_pid" 2>/dev/null
    qemu_pid=
  else
    fail "the power button did not shut it down within 90 s"
    cut_power
  fi
fi

# ---- the chain's repository, for the update -----------------------------------------------------------
# The next version in a signed repository served on loopback, and its sources entry and key on the
# FAT partition, as a chain gives them to its cards.
if [ -n "$next_deb" ]; then
  mkdir -m 700 "$work/gnupg"
  export GNUPGHOME=$work/gnupg
  gpg --batch --passphrase '' --quick-gen-key 'painel image test <image@example.invalid>' ed25519 sign 30d >/dev/null 2>&1
  fingerprint=$(gpg --batch --with-colons --list-secret-keys | awk -F: '/^fpr/ { print $10; exit }')
  "$root/scripts/chain-repository" --key "$fingerprint" --out "$work/repo" "$next_deb" >"$work/repo.log" 2>&1 ||
    { cat "$work/repo.log"; fail "scripts/chain-repository"; }
  python3 -m http.server 8089 --bind 127.0.0.1 --directory "$work/repo" >/dev/null 2>&1 &
  server_pid=$!
  trap 'kill "$server_pid" 2>/dev/null; site_cleanup; stop_server' EXIT
  suite=bookworm
  case "$(dpkg-deb -f "$next_deb" Version)" in *~deb13u*) suite=trixie ;; esac
  fat_write apt/painel.sources "Types: deb\nURIs: http://10.0.2.101/\nSuites: $suite\nComponents: main\nSigned-By: /usr/share/keyrings/painel-chain.gpg\n"
  fat mcopy -o -i "$image@@1M" "$work/repo/painel-chain.gpg" ::/apt/painel-chain.gpg
fi

# ---- power cuts -------------------------------------------------------------------------------------
cuts=${PAINEL_IMAGE_CUTS:-4}
survived=0
moments=(settings service update closing)
for ((n = 0; n < cuts; n++)); do
  moment=${moments[$((n % ${#moments[@]}))]}
  case "$moment" in
    settings)
      # A settings change from a PC: the import at the next boot is cut at a moment of its own.
      fat_write painel.ini "$settings; changed $n\r\n"
      start_machine
      sleep $((8 + RANDOM % 14))
      ;;
    service)
      boots "before the cut in service" || continue
      sleep $((RANDOM % 20))
      ;;
    update)
      if [ -z "$next_deb" ]; then say "no next version: the cut during an update is left out"; continue; fi
      boots "before the cut during an update" || continue
      poll 60 agent_up || true
      inside sh -c 'systemctl start --no-block painel-image-update.service'
      poll 120 eval 'grep -q "in a new system beside" <<<"$(inside journalctl -b -u painel-image-update -o cat)"' ||
        say "the update had not begun when cut"
      sleep $((RANDOM % 25))
      ;;
    closing)
      # Closing a minute and a half from now, local time (the card's clock is the machine's, UTC).
      closes=$(date -u -d '+100 seconds' +%H:%M)
      fat_write painel.d/20-hours.ini "[Display]\r\nHours=00:00-$closes\r\n"
      boots "before the cut at the closing" || continue
      poll 150 eval 'inside systemctl show -p StatusText --value painel | grep -q closed' ||
        say "not closed yet when cut"
      sleep $((RANDOM % 3))
      ;;
  esac
  cut_power
  # The card after the cut: the panel with its orders, from whichever state the cut left.
  [ "$moment" != closing ] || fat_write painel.d/20-hours.ini "; no hours\r\n"
  if boots "after a cut ($moment)"; then
    poll 60 agent_up || true
    state=$(inside sh -c 'dpkg-query -W -f "\${Version}" painel; echo " $(btrfs subvolume show /media/root-ro | head -n 1)"; dpkg --audit | head -n 3')
    survived=$((survived + 1))
    echo "measured: cut $((n + 1)) ($moment): back with the orders $(seconds "$orders_ms") s after power-on (multi-user.target $(seconds "$multi_ms") s); painel and system: $state"
  fi
  stop_machine
done
[ "$cuts" = 0 ] || { [ "$survived" = "$cuts" ] && pass "every power cut followed by a good boot: $survived of $cuts" ||
  fail "$survived of $cuts power cuts followed by a good boot"; }

# ---- an update, whole ----------------------------------------------------------------------------------
if [ -n "$next_deb" ]; then
  next_version=$(dpkg-deb -f "$next_deb" Version)
  if boots "before the update"; then
    poll 60 agent_up || true
    inside sh -c 'systemctl start --no-block painel-image-update.service'
    # Without opening hours the shop is open at all hours and the card reboots into the update at once.
    t0=$(now_ms)
    updated() { [ "$(ga exec --timeout 5 -- dpkg-query -W -f '${Version}' painel 2>/dev/null)" = "$next_version" ]; }
    if poll 600 updated; then
      echo "measured: the update to $next_version made and booted into in $((($(now_ms) - t0) / 1000)) s"
      poll 120 shows_orders && pass "the card takes $next_version from the chain's repository, on its read-only system, and shows the orders" ||
        fail "after the update: $last_seen"
    else
      fail "no update to $next_version within 600 s: $(inside journalctl -b -u painel-image-update -o cat | tail -n 5)"
    fi
    stop_machine
  fi
fi

# ---- a TV that vanishes in standby (PAINEL_IMAGE_TV=1) ---------------------------------------------
# Unplugged for 20 s and back (the display's size request through VNC), once as today and once
# with the connector kept on whatever the TV reports (video=Virtual-1:D, the virtual GPU's
# connector, in the card's boot entry): what the compositor does, and how long after the TV's
# return the orders are on the screen again.
if [ "${PAINEL_IMAGE_TV:-0}" = 1 ]; then
  entry=$(fat mtype -i "$image@@1M" ::/loader/entries/painel.conf | tr -d '\r')
  for keep in "" video=Virtual-1:D; do
    printf '%s\n' "$entry" | sed "s|^options .*|& $keep|" >"$work/entry"
    fat mcopy -o -i "$image@@1M" "$work/entry" ::/loader/entries/painel.conf
    boots "before the TV's standby (${keep:-as today})" || continue
    poll 60 agent_up || true
    tv 0 0
    sleep 20
    away=$(inside sh -c 'echo "the connector $(cat /sys/class/drm/card*-Virtual-1/status)"; systemctl show -p StatusText --value painel
      pgrep -x cage >/dev/null && echo "cage runs" || echo "no cage"')
    tv 1920 1080
    t0=$(now_ms)
    if poll 120 shows_orders; then back=$(($(now_ms) - t0)); else back=never; fi
    restarts=$(inside journalctl -b -u painel -o cat | grep -c 'painel-kiosk: no screen is plugged in')
    echo "measured: the TV away 20 s ${keep:-(as today)}: meanwhile $(tr '\n' ';' <<<"$away") the orders back ${back} ms after its return; the kiosk waited for a screen $restarts time(s)"
    stop_machine
  done
  printf '%s\n' "$entry" >"$work/entry"
  fat mcopy -o -i "$image@@1M" "$work/entry" ::/loader/entries/painel.conf
fi

# ---- the file systems, at the end ------------------------------------------------------------------
loop=$(losetup --show -f -o $((1024 * 1024)) --sizelimit $((128 * 1024 * 1024)) "$image")
fsck.vfat -n "$loop" >"$work/fsck.log" 2>&1 && pass "the FAT partition is clean" || fail "fsck.vfat: $(tail -n 3 "$work/fsck.log")"
losetup -d "$loop"
loop=$(losetup --show -f -o $(((1 + 128) * 1024 * 1024)) "$image")
btrfs check --readonly "$loop" >"$work/btrfs.log" 2>&1 && pass "the system's file system is clean" ||
  fail "btrfs check: $(tail -n 3 "$work/btrfs.log")"
losetup -d "$loop"
finish
