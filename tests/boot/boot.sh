#!/usr/bin/env bash
# The kiosk as it boots, under a real systemd: a minimal Debian 12 (or 13) root, made once with
# debootstrap and kept in a cache folder outside the clone, is copied for each run; the package is
# installed into the copy with dpkg, and the copy is booted with systemd-nspawn on a private
# network, with MariaDB inside. A container has no display, console or seat, so a test-only
# drop-in puts cage on its headless backend (where the kiosk only runs it and speaks for the
# panel) and drops the console settings; tests/vm/vm.sh boots the units on a real console. It
# checks:
#   - both units' exposure in `systemd-analyze security`, offline on the package's own files;
#   - the boot: READY, one connection, the status line and the journal's lines;
#   - `systemctl stop` ends it by its own steps (result success, well before the stop timeout), the
#     connection closed properly (Aborted_clients unchanged), also
#     while a refresh waits on a locked table (result success, no SIGKILL);
#   - painel-check run as root checks as the service's user;
#   - kill -9 and a frozen panel (kill -STOP, caught by the watchdog): restarted;
#   - a compositor that cannot start, for a minute: the restarts and journal lines counted and
#     bounded, and the panel back within 10 s of its end;
#   - the X11 unit, with Xvfb standing in for the X server;
#   - booted before its database: no restart loop, and the orders shown soon after the database is up;
#   - the site's choice of unit survives a reinstallation, a removal, and an upgrade from a version
#     that enabled its unit without deb-systemd-helper; settings left in /opt/painel by 1.0.0-1 move
#     to /etc/painel;
#   - the health file as Debian's node exporter serves it, following a database outage and its end;
#   - painel-check --screenshot as root, and refused to another user;
#   - the chain's own signed repository (scripts/chain-repository), served on loopback: painel
#     installed and upgraded from it with apt, one signed by another key refused; the upgrade,
#     made while the shop is open ([Display] Hours from a drop-in, the clock set by the unit's time
#     zone), leaves the panel showing the orders until the closing, when the new version starts;
#   - piuparts, Debian's own test of installing, removing and purging a package, on a copy of the
#     root: nothing left behind, nothing of the system taken away.
#
#   tests/boot/boot.sh --prepare     makes the cached root if need be (needs the package mirror, so
#                                    scripts/test runs it before entering its network namespace)
#   tests/boot/boot.sh BUILD_DIR     the test, as root; PAINEL_BOOT_CACHE=... (default /var/cache/painel-boot)
#   PAINEL_BOOT_RELEASE=13           a Debian 13 root instead of Debian 12 (for both of the above)
#   PAINEL_BOOT_DEB=...              the package to install (default: cpack in BUILD_DIR)
#   PAINEL_BOOT_NEXT_DEB=...         the next version of that package, built as a chain builds it,
#                                    for the upgrade from the chain's repository (scripts/test builds it)
#   PAINEL_BOOT_UPGRADE_FROM=...     first install this package of an earlier release, as a board
#                                    upgraded to this release has it, with a site's settings and
#                                    choice of unit, and check that the upgrade keeps both
# Exit code 77 (skipped) without root, systemd-nspawn or debootstrap, or without the cached root.
set -uo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
cache=${PAINEL_BOOT_CACHE:-/var/cache/painel-boot}
passed=0 failed=0
say() { echo "boot: $*"; }
pass() { passed=$((passed + 1)); echo "ok   - $*"; }
fail() { failed=$((failed + 1)); echo "FAIL - $*"; }
skip() { echo "SKIP boot: $*"; exit 77; }
finish() { echo "$passed passed, $failed failed"; [ "$failed" -eq 0 ]; exit; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# poll SECONDS COMMAND...: every 0.5 s until COMMAND succeeds (0) or SECONDS have passed (1).
poll() {
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@"; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.5
  done
}

[ "$(id -u)" -eq 0 ] || skip "needs root"
for tool in systemd-nspawn debootstrap systemd-analyze nsenter piuparts curl python3 reprepro gpg promtool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed"
done

# ---- the cached root -------------------------------------------------------------------------------
# What the package needs, cage and Xvfb for the two units, MariaDB for their database. A change of
# this list (or of the database set-up below) makes the root again.
release=${PAINEL_BOOT_RELEASE:-12}
case "$release" in
  12) suite=bookworm t64= ;;
  13) suite=trixie t64=t64 ;;  # Debian 13 renamed some libraries for its 64-bit time
  *) echo "boot: no Debian release $release" >&2; exit 2 ;;
esac
packages=(systemd systemd-sysv dbus libpam-systemd procps iproute2 mariadb-server mariadb-client
  libmariadb3 libasound2$t64 qt6-qpa-plugins qt6-wayland fonts-liberation2 fonts-lato adduser libssl3$t64
  libqt6core6$t64 libqt6gui6 libqt6widgets6 libqt6network6 libsndfile1 libespeak-ng1 espeak-ng-data cage xwayland seatd xvfb xinit
  x11-xserver-utils prometheus-node-exporter)
setup_sql="CREATE DATABASE BANCO CHARACTER SET latin1;
CREATE TABLE BANCO.SENHA_PEDIDO (ID_SENHA INT NOT NULL AUTO_INCREMENT PRIMARY KEY, PEDIDO VARCHAR(20),
  DATA_HORA DATETIME NOT NULL, STATUS VARCHAR(10) NOT NULL);
INSERT INTO BANCO.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES ('7', NOW(), 'TELA');
CREATE USER 'painel'@'localhost' IDENTIFIED BY 'boot-test';
GRANT SELECT ON BANCO.SENHA_PEDIDO TO 'painel'@'localhost';"
key=$( (printf '%s\n' "${packages[@]}"; echo "$setup_sql") | sha256sum | cut -c1-12)
base=$cache/debian$release-$key

# nspawn without a service manager on the host: no machine registration, no scope of its own.
nspawn() { systemd-nspawn -q --register=no --keep-unit "$@"; }

make_root() {
  say "making the Debian $release root $base (once; about 3 minutes)"
  rm -rf "$cache"/debian"$release"-*
  mkdir -p "$cache"
  mirror=$(sed -n 's/^URIs: *\(http[^ ]*\/debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
  debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus "$suite" "$base.new" "${mirror:-http://deb.debian.org/debian}" \
    >"$cache/debootstrap-$release.log" 2>&1 || { tail -n 20 "$cache/debootstrap-$release.log"; skip "debootstrap failed"; }
  nspawn -D "$base.new" --pipe -- sh -c "export DEBIAN_FRONTEND=noninteractive; apt-get update -qq &&
    apt-get install -y -qq --no-install-recommends ${packages[*]} && apt-get clean" >>"$cache/debootstrap-$release.log" 2>&1 ||
    { tail -n 20 "$cache/debootstrap-$release.log"; skip "the packages do not install in the root"; }
  # The database, made once: a server of its own for a moment, as the distribution's unit runs it.
  nspawn -D "$base.new" --pipe -- sh -c "mkdir -p /run/mysqld && chown mysql: /run/mysqld &&
    (mariadbd --user=mysql --skip-networking >/dev/null 2>&1 &) &&
    for i in \$(seq 1 100); do mariadb-admin ping >/dev/null 2>&1 && break; sleep 0.2; done &&
    mariadb -e \"$setup_sql\" && mariadb-admin shutdown" >>"$cache/debootstrap-$release.log" 2>&1 ||
    { tail -n 20 "$cache/debootstrap-$release.log"; skip "the database could not be set up in the root"; }
  touch "$base.new/.complete"
  mv "$base.new" "$base"
}

if [ "${1:-}" = --prepare ]; then
  [ -f "$base/.complete" ] || make_root
  exit 0
fi
[ -f "$base/.complete" ] || skip "no Debian $release root in $cache (tests/boot/boot.sh --prepare makes it)"
build=$(cd "${1:-$root/build}" && pwd)

# ---- the package, installed into a copy ------------------------------------------------------------
work=$(mktemp -d /var/tmp/painel-boot.XXXXXX)
machine=$work/root
nspawn_pid=
cleanup() {
  [ -z "$nspawn_pid" ] || { kill "$nspawn_pid" 2>/dev/null; sleep 1; kill -9 "$nspawn_pid" 2>/dev/null; }
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
deb=${PAINEL_BOOT_DEB:-}
if [ -z "$deb" ]; then
  (cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; finish; }
  deb=$(ls "$work"/package/painel_*.deb | head -n 1)
fi
say "copying the Debian $release root"
cp -a "$base" "$machine"
cp "$deb" "$machine/root/painel.deb"
enabled() { systemctl --root="$machine" is-enabled "$1" 2>/dev/null; }
settings="[HostName]\nHostName=localhost\n[DataBase]\nDataBase=BANCO\n[User_Name]\nUser_Name=painel\n[PassWord]\nPassWord=%s\n"
# The settings: the database inside, its password scrambled by the installed package's own tool.
# installs PACKAGE WHAT: dpkg -i inside the copy; nothing else is tested when it fails.
installs() {
  if nspawn -D "$machine" --pipe -- dpkg -i "$1" >"$work/dpkg.log" 2>&1; then
    pass "$2"
  else
    cat "$work/dpkg.log"
    fail "$2: dpkg -i $(basename "$1") failed"
    finish
  fi
}
write_settings() {
  nspawn -D "$machine" --pipe -- sh -c "printf '$settings' \"\$(printf 'boot-test\n' | painel-senha)\" >/etc/painel/painel.ini &&
    chown painel: /etc/painel/painel.ini && chmod 600 /etc/painel/painel.ini"
}

if [ -n "${PAINEL_BOOT_UPGRADE_FROM:-}" ]; then
  # A board upgraded to this release still has the earlier release's package, with the site's
  # settings and its choice of unit; then it installs this release's package.
  cp "$PAINEL_BOOT_UPGRADE_FROM" "$machine/root/painel-before.deb"
  installs /root/painel-before.deb "the earlier release's package installs: $(basename "$PAINEL_BOOT_UPGRADE_FROM")"
  write_settings
  systemctl --root="$machine" disable painel.service >/dev/null 2>&1
  systemctl --root="$machine" enable painel-xorg.service >/dev/null 2>&1
  before=$(sha256sum <"$machine/etc/painel/painel.ini")
  installs /root/painel.deb "the upgrade to $(basename "$deb") installs"
  [ "$(sha256sum <"$machine/etc/painel/painel.ini")" = "$before" ] && pass "the upgrade keeps the settings file" ||
    fail "the upgrade changed the settings file"
  [ "$(enabled painel.service)/$(enabled painel-xorg.service)" = disabled/enabled ] &&
    pass "the upgrade keeps the site's choice of unit" ||
    fail "after the upgrade: painel.service $(enabled painel.service), painel-xorg.service $(enabled painel-xorg.service)"
  [ -f "$machine/usr/lib/systemd/system/painel.service" ] && [ -f "$machine/usr/lib/systemd/system/painel-xorg.service" ] &&
    pass "the units are in /usr/lib/systemd/system after the upgrade" || fail "a unit went missing in the upgrade"
  # Back to the first installation's state for the rest.
  systemctl --root="$machine" enable painel.service >/dev/null 2>&1
  systemctl --root="$machine" disable painel-xorg.service >/dev/null 2>&1
else
  installs /root/painel.deb "the package installs on the minimal system: $(basename "$deb")"
  [ "$(enabled painel.service)/$(enabled painel-xorg.service)" = enabled/disabled ] &&
    pass "the first installation enables painel.service, not painel-xorg.service" ||
    fail "after the first installation: painel.service $(enabled painel.service), painel-xorg.service $(enabled painel-xorg.service)"
fi

for unit in painel.service painel-xorg.service; do
  exposure=$(systemd-analyze security --offline=true --root="$machine" "$unit" 2>/dev/null |
    sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
  echo "measured: $unit exposure $exposure"
  awk -v e="${exposure:-99}" 'BEGIN { exit !(e <= 2.5) }' && pass "$unit: exposure $exposure (at most 2.5)" ||
    fail "$unit: exposure ${exposure:-unknown}, more than 2.5"
done

write_settings

# What a container cannot serve: a console, a seat. cage draws on its headless backend instead,
# and the X11 unit gets Xvfb in place of Xorg.
container_dropin='[Unit]
ConditionPathExists=
[Service]
TTYPath=
TTYReset=no
TTYVHangup=no
TTYVTDisallocate=no
StandardInput=null
UtmpIdentifier=
ExecStartPre=
Environment=WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1'
mkdir -p "$machine/etc/systemd/system/painel.service.d" "$machine/etc/systemd/system/painel-xorg.service.d"
printf '%s\n' "$container_dropin" >"$machine/etc/systemd/system/painel.service.d/container.conf"
printf '%s\nExecStart=\nExecStart=/usr/bin/xinit /usr/lib/painel/painel-xsession -- /usr/bin/Xvfb :0 -screen 0 1024x768x24 -nolisten tcp -noreset\n' \
  "$container_dropin" >"$machine/etc/systemd/system/painel-xorg.service.d/container.conf"

# ---- booting ---------------------------------------------------------------------------------------
leader=
boot() {
  # Not through nspawn(): a function in the background is a subshell, and $! must be nspawn itself.
  systemd-nspawn -q --register=no --keep-unit -b -D "$machine" --private-network >"$work/console-$1.log" 2>&1 &
  nspawn_pid=$!
  leader=
  # The container's init, once it runs systemd: nspawn's first child is a helper that soon ends.
  find_leader() {
    leader=$(ps --ppid "$nspawn_pid" -o pid=,comm= 2>/dev/null | awk '$2 == "systemd" { print $1; exit }')
    [ -n "$leader" ]
  }
  poll 20 find_leader || { fail "the container did not start"; cat "$work/console-$1.log"; finish; }
  poll 60 inside systemctl is-system-running --quiet --wait >/dev/null 2>&1 || true
}
# A clean environment, as a root shell on the machine has: none of the tests' own (MYSQL_UNIX_PORT).
inside() { nsenter -t "$leader" -a -- env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
shutdown_machine() {
  inside systemctl poweroff >/dev/null 2>&1
  poll 30 eval '! kill -0 "$nspawn_pid" 2>/dev/null' || kill "$nspawn_pid"
  wait "$nspawn_pid" 2>/dev/null
  nspawn_pid=
}
sql_value() { inside mariadb -N -B -e "$1" 2>/dev/null; }
status_text() { inside systemctl show -P StatusText "$1" 2>/dev/null; }
shows_orders() { [ "$(status_text "${1:-painel.service}")" = "showing 1 order" ]; }
panel_pid() { inside pgrep -x -u painel painel 2>/dev/null | head -n 1; }
aborted_clients() { sql_value "SHOW GLOBAL STATUS LIKE 'Aborted_clients'" | awk '{ print $2 }'; }
connections() { sql_value "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = 'painel'"; }
journal() { inside journalctl -b -u "$1" -o cat --no-pager 2>/dev/null; }
expect_same() { [ "$1" = "$2" ] && pass "$3" || fail "$3: $1 before, $2 after"; }
# stop_cleanly UNIT: `systemctl stop UNIT` ends it by its own steps, not by the unit's stop timeout
# (60 s, then SIGKILL), and the connection is closed properly.
stop_cleanly() {
  local before t0 took
  before=$(aborted_clients)
  t0=$(now_ms)
  inside systemctl stop "$1"
  took=$(($(now_ms) - t0))
  echo "measured: systemctl stop $1 took $took ms"
  [ "$(inside systemctl show -P Result "$1")" = success ] && [ "$took" -lt 30000 ] &&
    pass "$1: systemctl stop ends it by its own steps ($took ms, result success)" ||
    fail "$1: systemctl stop took $took ms, result $(inside systemctl show -P Result "$1")"
  expect_same "$before" "$(aborted_clients)" "$1: the connection was closed properly (Aborted_clients)"
}

say "booting with the database"
t0=$(now_ms)
boot with-db
if poll 60 eval '[ "$(inside systemctl is-active painel.service)" = active ]'; then
  pass "painel.service is active (READY) $((($(now_ms) - t0) / 1000)) s after the boot began"
else
  fail "painel.service is $(inside systemctl is-active painel.service) after 60 s"
  journal painel.service | tail -n 30
  inside systemctl status painel.service --no-pager | tail -n 20
  shutdown_machine
  finish
fi
poll 15 shows_orders && pass "its status line: $(status_text painel.service)" || fail "status line: '$(status_text painel.service)'"
[ "$(connections)" = 1 ] && pass "one connection to the database" || fail "connections: $(connections)"
# The panel may start before MariaDB (as on Debian 13) and then connect at a later refresh: each
# line is waited for, and the connect is one of the two.
# grep -q ends at the first match; under pipefail the journal's SIGPIPE would then fail the check.
says() { grep -qF "$1" <<<"$(journal painel.service)"; }
connected_either_way() {
  says "connected to database BANCO on localhost as painel (server" ||
    { says "cannot connect to database BANCO on localhost as painel" && says "trying again at every refresh" &&
      says "showing 1 order"; }
}
line="starting with the settings file /usr/lib/painel/painel.ini (a link to /etc/painel/painel.ini)"
poll 15 says "$line" && pass "the journal says: $line" || fail "the journal lacks: $line"
poll 15 connected_either_way && pass "the journal says it connected, at the start or at a later refresh" ||
  fail "the journal says neither that it connected nor that a refresh reached the database"
poll 15 says "showing 1 order" && pass "the journal says: showing 1 order" || fail "the journal lacks: showing 1 order"

stop_cleanly painel.service
grep -qF "SIGTERM received: ending" <<<"$(journal painel.service)" && pass "the journal says why it ended" ||
  fail "no 'SIGTERM received' in the journal"

inside systemctl start painel.service
poll 20 shows_orders || fail "painel did not come back after a start"
first=$(panel_pid)
inside kill -9 "$first"
t0=$(now_ms)
restarted() { local pid; pid=$(panel_pid); [ -n "$pid" ] && [ "$pid" != "$first" ] && shows_orders; }
poll 20 restarted && pass "kill -9: restarted and showing orders $((($(now_ms) - t0) / 1000)) s later" ||
  fail "kill -9: no new panel within 20 s"

first=$(panel_pid)
inside kill -STOP "$first"
t0=$(now_ms)
# The watchdog's part is to end the frozen panel (45 s without a ping); how soon the new one shows
# orders depends on the machine's load (a start of cage and the panel can take longer than the
# watchdog itself), so that is waited for separately and only reported.
frozen_gone() { ! inside kill -0 "$first" 2>/dev/null; }
if poll 90 frozen_gone; then
  took=$((($(now_ms) - t0) / 1000))
  echo "measured: frozen panel ended by the watchdog after $took s"
  [ "$took" -le 65 ] && pass "a frozen panel is ended by the watchdog after $took s" ||
    fail "a frozen panel was ended only after $took s"
  if poll 120 restarted; then
    echo "measured: a new panel showing orders $((($(now_ms) - t0) / 1000)) s after the freeze"
    pass "a new panel shows the orders after the frozen one"
  else
    fail "no new panel showing orders within 120 s of the frozen one's end"
    journal painel.service | tail -n 20
  fi
else
  fail "a frozen panel was not ended within 90 s"
  journal painel.service | tail -n 20
fi

say "a compositor that cannot start, for a minute: a stand-in that exits at once"
inside systemctl start painel.service
poll 20 shows_orders || fail "painel did not come back after a start"
nostart=$machine/etc/systemd/system/painel.service.d/nostart.conf
printf '[Service]\nExecStart=\nExecStart=/bin/false\n' >"$nostart"
inside systemctl daemon-reload
restarts0=$(inside systemctl show -P NRestarts painel.service)
lines0=$(journal painel.service | wc -l)
inside pkill -9 -x -u painel painel
sleep 60
restarts=$(($(inside systemctl show -P NRestarts painel.service) - restarts0))
lines=$(($(journal painel.service | wc -l) - lines0))
echo "measured: a compositor that cannot start: $restarts restarts and $lines journal lines in a minute ($((restarts * 60)) and $((lines * 60)) an hour)"
# Every 6 s at most (with systemd 254 once the delay has grown): 10 a minute, a few more while it grows.
[ "$restarts" -le 13 ] && pass "a compositor that cannot start: $restarts restarts in a minute" ||
  fail "a compositor that cannot start: $restarts restarts in a minute, more than 13"
rm -f "$nostart"
inside systemctl daemon-reload
t0=$(now_ms)
# Back: the window shown (READY=1 makes the unit active); its first refresh follows within a tick.
panel_up() { [ "$(inside systemctl show -P ActiveState painel.service)" = active ] && [ -n "$(panel_pid)" ]; }
if poll 20 panel_up; then
  took=$(($(now_ms) - t0))
  echo "measured: the panel back $took ms after the compositor could start again"
  [ "$took" -le 10000 ] && pass "the panel is back $took ms after the compositor can start again" ||
    fail "the panel was back only $took ms after the compositor could start again"
else
  fail "the panel did not come back within 20 s of the compositor being able to start"
fi

say "systemctl stop while a refresh waits on a locked table"
inside systemctl start painel.service
poll 20 shows_orders || fail "painel did not come back after a start"
inside sh -c "mariadb -e 'LOCK TABLES BANCO.SENHA_PEDIDO WRITE; SELECT SLEEP(120)' >/dev/null 2>&1 &"
waiting() { [ "$(sql_value "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE USER = 'painel' AND STATE LIKE '%lock%'")" = 1 ]; }
if poll 10 waiting; then
  before=$(aborted_clients)
  t0=$(now_ms)
  inside systemctl stop painel.service
  took=$(($(now_ms) - t0))
  echo "measured: systemctl stop during a refresh that waits on a lock took $took ms"
  result=$(inside systemctl show -P Result painel.service)
  [ "$result" = success ] && pass "a stop during a refresh that waits on a lock: result $result after $took ms" ||
    fail "a stop during a refresh that waits on a lock: result $result after $took ms"
  expect_same "$before" "$(aborted_clients)" "that stop closed the connection properly (Aborted_clients)"
else
  fail "no refresh of painel waited on the locked table within 10 s"
fi
inside sh -c "mariadb -N -B -e \"SELECT ID FROM information_schema.PROCESSLIST WHERE INFO LIKE 'SELECT SLEEP(120)%'\" |
  xargs -r -I{} mariadb -e 'KILL {}'"

say "painel-check as root, with an account that root reaches by its Unix user and painel does not"
check_settings="[HostName]\nHostName=localhost\n[DataBase]\nDataBase=BANCO\n[User_Name]\nUser_Name=root\n[PassWord]\nPassWord=\n"
inside sh -c "printf '$check_settings' >/etc/painel/root.ini && chown painel: /etc/painel/root.ini && chmod 600 /etc/painel/root.ini"
check_out=$(inside painel-check /etc/painel/root.ini 2>&1)
check_code=$?
if [ "$check_code" = 1 ] && grep -qF "checking as painel" <<<"$check_out" &&
  grep -qF "Access denied for user 'root'@'localhost'" <<<"$check_out"; then
  pass "painel-check as root checks as painel: the service would be refused"
else
  fail "painel-check as root with root's settings: exit $check_code: $check_out"
fi
check_out=$(inside painel-check 2>&1) && grep -qF "result: the panel would work" <<<"$check_out" &&
  pass "painel-check as root with the service's settings: the panel would work" ||
  fail "painel-check as root with the service's settings: $check_out"
inside rm -f /etc/painel/root.ini
# Root's own groups must not reach the check: a file that only a group of root's may read is one
# the service cannot read.
inside sh -c "groupadd -f kitchen && printf '$check_settings' >/etc/painel/kitchen.ini &&
  chown root:kitchen /etc/painel/kitchen.ini && chmod 640 /etc/painel/kitchen.ini"
check_out=$(inside setpriv --groups=kitchen painel-check /etc/painel/kitchen.ini 2>&1)
check_code=$?
[ "$check_code" = 2 ] && grep -qF "cannot be read by painel" <<<"$check_out" &&
  pass "painel-check as root in a group of the file's: the file cannot be read by painel (exit 2)" ||
  fail "painel-check as root in a group of the file's: exit $check_code: $check_out"
inside rm -f /etc/painel/kitchen.ini
# Without the right to change its user it cannot check as the service would: no verdict, and the
# command that can.
check_out=$(inside setpriv --bounding-set=-setuid,-setgid painel-check 2>&1)
check_code=$?
[ "$check_code" = 3 ] && grep -qF "runuser -u painel -- '/usr/lib/painel/painel-check'" <<<"$check_out" &&
  pass "painel-check as root that cannot become painel: no verdict (exit 3) and the command to run" ||
  fail "painel-check as root without CAP_SETUID: exit $check_code: $check_out"

say "the settings folder: the service writes its own file there, and cannot touch root's"
expect_same "1770 root:painel" "$(inside stat -c '%a %U:%G' /etc/painel)" "the settings folder is root's, group painel, sticky"
inside sh -c "printf 'root' >/etc/painel/ca.pem && chmod 644 /etc/painel/ca.pem"
inside runuser -u painel -- sh -c 'rm -f /etc/painel/ca.pem; mv -f /etc/painel/painel.ini /etc/painel/ca.pem' 2>/dev/null
[ "$(inside cat /etc/painel/ca.pem)" = root ] && [ -f "$machine/etc/painel/painel.ini" ] &&
  pass "painel can neither remove nor replace root's file in /etc/painel" ||
  fail "painel changed root's file: $(inside ls -la /etc/painel)"
inside rm -f /etc/painel/ca.pem
# A site's own owner and mode, kept with dpkg-statoverride, survive a reinstallation.
inside dpkg-statoverride --add root painel 0750 /etc/painel
inside chmod 0750 /etc/painel
inside dpkg -i /root/painel.deb >/dev/null 2>&1
expect_same "750" "$(inside stat -c '%a' /etc/painel)" "a reinstallation keeps the mode set with dpkg-statoverride"
inside dpkg-statoverride --remove /etc/painel
inside chmod 1770 /etc/painel

say "the health file, as Debian's node exporter serves it"
inside systemctl start painel.service
poll 20 shows_orders || fail "painel did not come back after a start"
# The exporter listens on the container's own loopback; curl runs in its network namespace alone.
metrics() { nsenter -t "$leader" -n curl -s --max-time 5 http://127.0.0.1:9100/metrics 2>/dev/null; }
metric() { metrics | awk -v name="$1" '$1 == name { print $2; exit }'; }
showing_is() { [ "$(metric painel_showing)" = "$1" ]; }
if poll 60 showing_is 1; then
  pass "the node exporter serves painel_showing 1 and $(metrics | grep -c '^painel_') painel lines in all"
  said=$(metrics | grep -E '^(# (HELP|TYPE) )?painel_' | promtool check metrics 2>&1) &&
    pass "promtool reads the served metrics without a word" || fail "promtool check metrics: $said"
  expect_same "0644 painel" "$(inside stat -c '%04a %U' /run/painel-health/painel.prom)" "the health file is painel's, readable by all"
  installed=$(inside dpkg-query -W -f '${Version}' painel)
  info=$(metrics | grep '^painel_info')
  grep -qF "version=\"${installed%-*}\"" <<<"$info" && grep -qF "release=\"${installed##*-}\"" <<<"$info" &&
    pass "painel_info says the installed version, $installed" ||
    fail "painel_info: $info, installed $installed"
else
  fail "the node exporter serves: $(metrics | grep -E '^painel_|textfile' | tr '\n' ' ')"
fi
t0=$(now_ms)
inside systemctl stop mariadb.service
if poll 30 showing_is 0; then
  took=$(($(now_ms) - t0))
  echo "measured: from the database's stop to painel_showing 0 in the node exporter's output: $took ms"
  [ "$took" -le 10000 ] && [ "$(metric painel_database_up)" = 0 ] &&
    pass "a database outage: painel_showing 0 and painel_database_up 0 after $took ms (a refresh, then at once)" ||
    fail "a database outage: painel_database_up $(metric painel_database_up) after $took ms"
else
  fail "a database outage: painel_showing is $(metric painel_showing) 30 s after the database stopped"
fi
inside systemctl start mariadb.service
poll 30 showing_is 1 && pass "the database back: painel_showing 1, $(metric painel_refresh_failures_total) refreshes failed meanwhile" ||
  fail "the database back: painel_showing $(metric painel_showing)"
poll 15 shows_orders || fail "no orders on the panel after the database came back: $(status_text painel.service)"

say "a look at the screen from afar: painel-check --screenshot"
t0=$(now_ms)
shot=$(inside painel-check --screenshot /root/frame.png 2>&1)
code=$?
took=$(($(now_ms) - t0))
size=$(python3 - "$machine/root/frame.png" <<'PY' 2>/dev/null
import struct, sys
data = open(sys.argv[1], "rb").read(24)
assert data[:8] == b"\x89PNG\r\n\x1a\n"
print("%dx%d" % struct.unpack(">II", data[16:24]))
PY
)
echo "measured: painel-check --screenshot in the booted system: $took ms, $size"
[ "$code" = 0 ] && [ -n "$size" ] && pass "painel-check --screenshot as root: a PNG of $size in $took ms" ||
  fail "painel-check --screenshot as root: exit $code, $shot"
shot=$(inside setpriv --reuid=nobody --regid=nogroup --clear-groups painel-check --screenshot /tmp/frame.png 2>&1)
code=$?
[ "$code" = 1 ] && grep -qF "run it as root" <<<"$shot" && pass "another user may not ask: $shot" ||
  fail "painel-check --screenshot as nobody: exit $code, $shot"

say "the X11 unit, with Xvfb for the X server"
inside systemctl start painel-xorg.service
if poll 30 eval '[ "$(inside systemctl is-active painel-xorg.service)" = active ]' && poll 15 shows_orders painel-xorg.service; then
  pass "painel-xorg.service is active and shows the orders (painel.service stopped by the conflict: $(inside systemctl is-active painel.service))"
  [ "$(connections)" = 1 ] && pass "painel-xorg: one connection" || fail "painel-xorg: connections: $(connections)"
  stop_cleanly painel-xorg.service
else
  fail "painel-xorg.service: $(inside systemctl is-active painel-xorg.service), status '$(status_text painel-xorg.service)'"
  journal painel-xorg.service | tail -n 20
fi
shutdown_machine

# ---- booted before its database --------------------------------------------------------------------
say "booting before the database"
# Masked with its socket, which would otherwise start it at the panel's first connect.
ln -sf /dev/null "$machine/etc/systemd/system/mariadb.service"
ln -sf /dev/null "$machine/etc/systemd/system/mariadb.socket"
boot without-db
poll 60 eval '[ "$(inside systemctl is-active painel.service)" = active ]' ||
  fail "painel.service is $(inside systemctl is-active painel.service) without its database"
first=$(panel_pid)
sleep 20
[ -n "$first" ] && [ "$(panel_pid)" = "$first" ] && pass "no restart in 20 s without the database (status: $(status_text painel.service))" ||
  fail "the panel was restarted while the database was down"
# Lines of the panel and of systemd; cage's headless backend (wlroots' own format) repeats an
# error of its own at every frame that shows a dialog, which a real screen does not.
own_lines=$(journal painel.service | grep -vE '^[0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} \[')
lines=$(grep -c . <<<"$own_lines")
if [ "$lines" -le 8 ]; then
  pass "$lines lines in its journal after 20 s without the database"
else
  fail "$lines journal lines in 20 s:"
  sort <<<"$own_lines" | uniq -c | sort -rn | head -n 10
fi
rm -f "$machine/etc/systemd/system/mariadb.service" "$machine/etc/systemd/system/mariadb.socket"
inside systemctl daemon-reload
t0=$(now_ms)
inside systemctl start mariadb.service
if poll 40 shows_orders; then
  took=$((($(now_ms) - t0) / 1000))
  echo "measured: orders shown $took s after the database was started"
  [ "$took" -le 30 ] && pass "the orders show $took s after the database is started" || fail "the orders showed only after $took s"
else
  fail "no orders 40 s after the database came up: status '$(status_text painel.service)'"
fi
shutdown_machine

# ---- the site's choice of unit -----------------------------------------------------------------------
say "the site chose painel-xorg.service: reinstalling, removing and installing, upgrading from 1.0.0-1"
systemctl --root="$machine" disable painel.service >/dev/null 2>&1
systemctl --root="$machine" enable painel-xorg.service >/dev/null 2>&1
state=$machine/var/lib/systemd/deb-systemd-helper-enabled
keeps_choice() {
  if nspawn -D "$machine" --pipe -- sh -c "$2" >"$work/dpkg-again.log" 2>&1; then
    [ "$(enabled painel.service)/$(enabled painel-xorg.service)" = disabled/enabled ] &&
      pass "$1 keeps the site's choice" ||
      fail "$1: painel.service $(enabled painel.service), painel-xorg.service $(enabled painel-xorg.service)"
  else
    fail "$1: $(cat "$work/dpkg-again.log")"
  fi
}
keeps_choice "a reinstallation" "dpkg -i /root/painel.deb"
keeps_choice "a removal and a new installation" "dpkg -r painel && dpkg -i /root/painel.deb"
# A version that enabled its unit with systemctl left no state of deb-systemd-helper behind.
rm -f "$state"/painel.service.dsh-also "$state"/painel-xorg.service.dsh-also
keeps_choice "an upgrade from a version without deb-systemd-helper" "dpkg -i /root/painel.deb"

# 1.0.0-1 kept the settings beside the program in /opt/painel.
mkdir -p "$machine/opt/painel"
mv "$machine/etc/painel/painel.ini" "$machine/opt/painel/painel.ini"
moved=$(nspawn -D "$machine" --pipe -- dpkg -i /root/painel.deb 2>&1)
if [ -f "$machine/etc/painel/painel.ini" ] && [ ! -e "$machine/opt/painel" ] && [ -d "$machine/opt" ] &&
  grep -q "the settings file moved from /opt/painel/painel.ini to /etc/painel/painel.ini" <<<"$moved"; then
  pass "an upgrade moves /opt/painel/painel.ini to /etc/painel/painel.ini and says so; /opt stays"
else
  fail "the settings in /opt/painel: $(ls -la "$machine/etc/painel" "$machine/opt" 2>&1 | tr '\n' ' '); dpkg said: $moved"
fi

# ---- the chain's repository, and an upgrade while the shop is open --------------------------------
say "the chain's own repository: painel from it with apt; an upgrade while the shop is open waits for the closing"
systemctl --root="$machine" enable painel.service >/dev/null 2>&1
systemctl --root="$machine" disable painel-xorg.service >/dev/null 2>&1
# The next version, built as a chain builds it (scripts/test: the same tree one rebuild up).
version=$(dpkg-deb -f "$deb" Version)
next_deb=${PAINEL_BOOT_NEXT_DEB:-}
if [ -z "$next_deb" ]; then
  [ "${PAINEL_TEST_STRICT:-}" != strict ] || fail "no next version to upgrade to (PAINEL_BOOT_NEXT_DEB: scripts/test builds it)"
  say "SKIP the upgrade from the chain's repository: no next version (PAINEL_BOOT_NEXT_DEB; scripts/test builds it)"
  next_deb=$deb
fi
cp "$next_deb" "$work/painel-next.deb"
next_version=$(dpkg-deb -f "$next_deb" Version)
dpkg --compare-versions "$next_version" gt "$version" && pass "the next build's version $next_version is above $version" ||
  fail "the next build's version $next_version is not above $version"
# The chain's key, and another's.
for who in chain other; do
  mkdir -m 700 "$work/gnupg-$who"
  GNUPGHOME=$work/gnupg-$who gpg --batch --passphrase '' --quick-gen-key "painel $who test <$who@example.invalid>" ed25519 sign 30d \
    >/dev/null 2>&1
done
fingerprint() { GNUPGHOME=$work/gnupg-$1 gpg --batch --with-colons --list-secret-keys | awk -F: '/^fpr/ { print $10; exit }'; }
publish() {  # WHO PACKAGE: into WHO's repository
  GNUPGHOME=$work/gnupg-$1 "$root/scripts/chain-repository" --key "$(fingerprint "$1")" --out "$work/repo-$1" "$2" \
    >"$work/repo-$1.log" 2>&1 || { cat "$work/repo-$1.log"; fail "scripts/chain-repository ($1)"; }
}
publish chain "$deb"
publish other "$deb"
cp "$work/repo-chain/painel-chain.gpg" "$machine/usr/share/keyrings/painel-chain.gpg"
sources() {  # PORT: the shop's entry for the repository served there, always with the chain's key
  printf 'Types: deb\nURIs: http://127.0.0.1:%s/\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/painel-chain.gpg\n' \
    "$1" "$suite" >"$machine/etc/apt/sources.list.d/painel.sources"
}
sources 8080
boot chain
serve() {  # WHO PORT
  nsenter -t "$leader" -n python3 -m http.server "$2" --bind 127.0.0.1 --directory "$work/repo-$1" >/dev/null 2>&1 &
  servers+=($!)
}
servers=()
serve chain 8080
serve other 8081
apt_inside() { inside env DEBIAN_FRONTEND=noninteractive apt-get -o Dir::Etc::SourceList=/dev/null -q "$@"; }
poll 10 eval 'nsenter -t "$leader" -n curl -sf -o /dev/null http://127.0.0.1:8080/painel-chain.gpg' || fail "the repository is not served"
if apt_inside update >"$work/apt.log" 2>&1 && apt_inside install -y --reinstall painel >>"$work/apt.log" 2>&1 &&
  grep -q "Get:.*127.0.0.1:8080.* painel " "$work/apt.log"; then
  pass "apt installs painel $version from the chain's repository, checked with its key"
else
  fail "apt from the chain's repository: $(tail -n 5 "$work/apt.log")"
fi
# The key as the shop keeps it from now on: the repository's own package of it.
expiry() {  # when the shop's copy of the chain's key expires
  GNUPGHOME=$work/gnupg-chain gpg --batch --show-keys --with-colons "$machine/usr/share/keyrings/painel-chain.gpg" 2>/dev/null |
    awk -F: '$1 == "pub" { print $7; exit }'
}
apt_inside install -y painel-chain-keyring >>"$work/apt.log" 2>&1 && first_expiry=$(expiry) && [ -n "$first_expiry" ] &&
  pass "the shop takes the chain's key as the package painel-chain-keyring (it expires $(date -u -d "@$first_expiry" +%F))" ||
  fail "painel-chain-keyring: $(tail -n 3 "$work/apt.log")"
# The chain renews its key before it expires: a newer keyring in the same repository, signed by it.
GNUPGHOME=$work/gnupg-chain gpg --batch --quick-set-expire "$(fingerprint chain)" 2y >/dev/null 2>&1 ||
  fail "the chain's key could not be renewed"
poll 60 shows_orders || fail "painel.service shows no orders: $(status_text painel.service)"
# The drop-ins are root's: the package made their folder, where the service's user can put none,
# and a drop-in that is not root's alone is named in the journal and passed over.
modes=$(inside stat -c '%U:%G %a' /etc/painel/painel.d)
if [ "$modes" = "root:root 755" ] && ! inside runuser -u painel -- sh -c ': >/etc/painel/painel.d/zz.ini' 2>/dev/null; then
  pass "the package's drop-in folder is root's ($modes): the service's user cannot add a drop-in"
else
  fail "the drop-in folder: $modes, or the service's user could write into it"
fi
printf '[Display]\nHours=00:00-00:01\n' >"$machine/etc/painel/painel.d/60-theirs.ini"
inside chown painel: /etc/painel/painel.d/60-theirs.ini
inside systemctl restart painel.service
poll 30 shows_orders && says "60-theirs.ini is owned by painel, not root, so its settings do not apply" &&
  pass "a drop-in of the service's user is named in the journal and passed over: the panel shows the orders" ||
  fail "a drop-in of the service's user: $(status_text painel.service); $(journal painel.service | grep -F 60-theirs | tail -n 2)"
rm -f "$machine/etc/painel/painel.d/60-theirs.ini"
# A kiosk whose seat manager is gone all the same (the package depends on it): the unit fails once
# and says why, where a site looks.
inside mv /usr/sbin/seatd /usr/sbin/seatd.away
inside systemctl restart painel.service 2>/dev/null
status=$(inside systemctl status painel.service 2>&1)
[ "$(inside systemctl show -p AssertResult --value painel.service)" = no ] && grep -q "Assertion failed" <<<"$status" &&
  grep -qF "/usr/sbin/seatd" <<<"$status" && pass "without seatd the unit fails at once and its status says so" ||
  fail "without seatd: $(grep -E 'Active|Assert' <<<"$status" | tr '\n' ' ')"
inside mv /usr/sbin/seatd.away /usr/sbin/seatd
inside systemctl restart painel.service
# Opening hours from a drop-in, and a clock that the test sets through the unit's time zone: the
# shop closes at 22:00 local time, which the zone puts a minute and a quarter from the restart.
mkdir -p "$machine/etc/painel/painel.d"
printf '[Display]\nHours=10:00-22:00\n' >"$machine/etc/painel/painel.d/50-hours.ini"
now=$(($(date -u +%s) % 86400)) want=$((21 * 3600 + 58 * 60 + 45))
east=$(((want - now + 86400) % 86400))
[ "$east" -le 43200 ] && sign=- || { sign=+; east=$((86400 - east)); }
printf '[Service]\nEnvironment=TZ=PNL%s%d:%02d:%02d\n' "$sign" $((east / 3600)) $((east / 60 % 60)) $((east % 60)) \
  >"$machine/etc/systemd/system/painel.service.d/clock.conf"
inside systemctl daemon-reload
inside systemctl restart painel.service
# The hours ask the kernel about the clock, which the sandbox refuses: an error, never the panel's end.
poll 30 shows_orders && pass "with [Display] Hours from a drop-in, under the unit's sandbox, the panel shows the orders" ||
  fail "painel.service with the hours shows no orders: $(status_text painel.service); $(journal painel.service | tail -n 3)"
poll 10 inside test -e /run/painel/update-at-closing && pass "the open panel marks that an update waits for the closing" ||
  fail "no mark /run/painel/update-at-closing while the shop is open (status: $(status_text painel.service))"
before=$(panel_pid)
publish chain "$work/painel-next.deb"
upgrade_out=$(apt_inside update 2>&1 && apt_inside install -y painel painel-chain-keyring 2>&1)
renewed=$(expiry)
[ -n "$renewed" ] && [ -n "${first_expiry:-}" ] && [ "$renewed" -gt "$((first_expiry + 300 * 86400))" ] &&
  pass "the shop took the renewed key through the repository (now expires $(date -u -d "@$renewed" +%F)), with the upgrade" ||
  fail "the renewed key: expiry ${renewed:-none}, was ${first_expiry:-none}"
if [ "$(inside dpkg-query -W -f '${Version}' painel)" = "$next_version" ] &&
  grep -qF "the running panel shows the orders until the closing time" <<<"$upgrade_out"; then
  pass "apt upgrades painel to $next_version from the chain's repository; the package says the panel goes on"
else
  fail "the upgrade to $next_version: $(tail -n 8 <<<"$upgrade_out")"
fi
sleep 5
[ "$(panel_pid)" = "$before" ] && shows_orders && pass "the open shop's panel goes on showing the orders after the upgrade" ||
  fail "after the upgrade while open: panel $(panel_pid) (was $before), status '$(status_text painel.service)'"
t0=$(now_ms)
# The program a new panel runs is read as the panel is found: a moment later, while the service
# starts again, there may be none.
new_panel() {
  local pid
  pid=$(panel_pid)
  [ -n "$pid" ] && [ "$pid" != "$before" ] && exe=$(inside readlink "/proc/$pid/exe" 2>/dev/null) && [ -n "$exe" ] &&
    [ "$(status_text painel.service)" = "closed until 10:00" ]
}
if poll 120 new_panel; then
  echo "measured: the new version took over $((($(now_ms) - t0) / 1000)) s after the upgrade's end, at the closing"
  [ "$exe" = /usr/lib/painel/painel ] && says "was installed while the shop was open: ending at the closing" &&
    pass "at the closing the panel ended and its service started the new version ($exe), closed until 10:00" ||
    fail "at the closing: the new panel runs $exe; journal: $(journal painel.service | tail -n 25)"
else
  fail "no new panel at the closing: status '$(status_text painel.service)', panel $(panel_pid) (was $before)"
  journal painel.service | tail -n 10
fi
sources 8081
other_out=$(apt_inside update 2>&1)
other_code=$?
# gpgv (Debian 12) says NO_PUBKEY, Sequoia's sqv (Debian 13) that the key is missing; both refuse.
[ "$other_code" != 0 ] && grep -qE "NO_PUBKEY|Missing key" <<<"$other_out" && grep -qF "is not signed" <<<"$other_out" &&
  pass "apt refuses a repository signed by another key than the chain's" ||
  fail "a repository signed by another key: apt-get update exit $other_code: $(tail -n 4 <<<"$other_out")"
kill "${servers[@]}" 2>/dev/null
rm -f "$machine/etc/apt/sources.list.d/painel.sources" "$machine/etc/systemd/system/painel.service.d/clock.conf" \
  "$machine/etc/painel/painel.d/50-hours.ini"
shutdown_machine

# ---- piuparts -----------------------------------------------------------------------------------------
say "piuparts on a copy of the root"
# Offline: its apt sources are an empty local archive, and everything the package needs is in the root.
cp -a "$base" "$work/piuparts-root"
mkdir -p "$work/piuparts-root/var/lib/painel-empty-archive"
: >"$work/piuparts-root/var/lib/painel-empty-archive/Packages"
echo 'deb [trusted=yes] file:/var/lib/painel-empty-archive ./' >"$work/piuparts-root/etc/apt/sources.list"
if piuparts --existing-chroot="$work/piuparts-root" --keep-sources-list --no-upgrade-test -d "$suite" \
  --skip-logrotatefiles-test --skip-cronfiles-test "$deb" >"$work/piuparts.log" 2>&1; then
  pass "piuparts: $(grep -E 'PASS: (Installation and purging test|All tests)' "$work/piuparts.log" | sed 's/.*PASS: //' | tr '\n' ';')"
else
  grep -E 'FAIL|ERROR' -A8 "$work/piuparts.log" | head -n 40
  fail "piuparts: $(grep -m1 'FAIL' "$work/piuparts.log")"
fi

finish
