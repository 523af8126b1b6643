#!/usr/bin/env bash
# The package as a site boots it: a virtual machine with a real console, a DRM display (QEMU's
# virtio GPU at 1920 x 1080), a keyboard, systemd, MariaDB inside and no network. Its root is a
# minimal Debian made once and cached (tests/vm/image.sh); for each run a copy gets the package
# installed with apt and its settings written with painel-senha, becomes an ext4 disk, and is
# booted straight into its kernel. The units are exactly as shipped. From outside it checks:
#   - the panel's orders on the screen (QMP screendump), and the time from the kernel's start to
#     the first refresh against the time to multi-user.target in the same boot;
#   - the unit active with READY, its status line, the watchdog fed, the journal under -u painel
#     (the panel's lines and the kiosk's);
#   - no restart and no black frame while it runs for PAINEL_VM_SOAK seconds;
#   - the TV's night through QEMU's display-size request: unplugged, back, its preferred mode
#     changed while plugged in, unplugged and back at another mode: the panel and its orders at
#     the screen's mode, and how long after the screen's return each came;
#   - the database started after the panel: the panel visible meanwhile, the orders once it is up;
#   - Esc on the VM's keyboard, `systemctl stop`, a reboot;
#   - the X11 unit on the same console, with Xorg's modesetting driver.
#
#   tests/vm/vm.sh --prepare RELEASE [ARCH]   makes the cached root (needs the package mirror)
#   tests/vm/vm.sh RELEASE DEB           the test, as root, on the package's architecture (arm64:
#                                        qemu-system-aarch64 -M virt, emulated: by hand only)
#   tests/vm/vm.sh --build BUILD_DIR     the same for this machine's release and the package that
#                                        cpack makes in BUILD_DIR
#   PAINEL_BOOT=0                        skipped (77), as the other booted system
#   PAINEL_VM_ACCEL=kvm|tcg              default: KVM where it boots the kernel, else TCG
#   PAINEL_VM_SOAK=SECONDS               how long it watches for restarts and black frames (60)
#   PAINEL_VM_SHOTS=FOLDER               keeps the screendumps there as PNG
#   PAINEL_VM_HOLD=1                     after the boot, keeps the machine for a look by hand
#                                        (machine.py on the sockets it names) until Enter
# Exit code 77 (skipped) without root, QEMU or the cached root.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
passed=0 failed=0
say() { echo "vm: $*"; }
pass() { passed=$((passed + 1)); echo "ok   - $*"; }
fail() { failed=$((failed + 1)); echo "FAIL - $*"; }
skip() { echo "SKIP vm: $*"; exit 77; }
finish() { echo "$passed passed, $failed failed"; [ "$failed" -eq 0 ]; exit; }

if [ "${1:-}" = --prepare ]; then
  "$here/image.sh" "${2:?release}" "${3:-amd64}" >/dev/null
  exit
fi
[ "${PAINEL_BOOT:-1}" != 0 ] || skip "PAINEL_BOOT=0: no booted system"
. "$here/site.sh"
if [ "${1:-}" = --build ]; then
  # This machine's release, and its package as cpack makes it from the build.
  command -v cpack >/dev/null || skip "cpack is not installed"
  packages=$(mktemp -d /var/tmp/painel-vm-deb.XXXXXX)
  trap 'site_cleanup; rm -rf "$packages"' EXIT
  (cd "${2:?the build folder}" && cpack -G DEB -B "$packages" >"$packages/cpack.log" 2>&1) ||
    { cat "$packages/cpack.log"; fail "cpack"; finish; }
  set -- "$(. /etc/os-release && echo "$VERSION_ID")" "$(ls "$packages"/painel_*.deb)"
fi
site_make "${1:?release}" "${2:?the package}" || finish
pass "apt installs $(basename "$deb") on the site's Debian $release $arch"
site_boot || finish

if [ "${PAINEL_VM_HOLD:-}" = 1 ]; then
  say "holding the machine: $work/{qmp,qga,vnc}.sock; Enter ends it"
  read -r
  finish
fi

# ---- what is seen from outside ------------------------------------------------------------------
# shows CELLS [WIDTHxHEIGHT]: the screen shows the panel with its cells so (a pattern), at that size.
shows() { seen panel && [[ $last_seen == ${2:-*}" "*", cells "$1 ]]; }
black_seen() { awk -v b="$(share black)" 'BEGIN { exit !(b > 0.95) }'; }
# The orders 7, 42 and 305, oldest first, and an empty cell. On screens other than 1920x1080 and
# 1024x768 the design's bars and picture touch some cells, so there the cells only need numbers.
orders="d1 d2 d3 ----" some_orders="d* d* d* *"

sql_value() { inside mariadb -N -B -e "$1" 2>/dev/null; }
unit() { inside systemctl show -P "$2" "$1" 2>/dev/null; }
active() { [ "$(unit "$1" ActiveState)" = active ]; }
journal() { inside journalctl -b -u "$1" -o cat --no-pager 2>/dev/null; }
says() { grep -qF -- "$2" <<<"$(journal "$1")"; }  # not a pipe: grep -q would end it early under pipefail
panel_pid() { inside pgrep -x -u painel painel 2>/dev/null | head -n 1; }
aborted_clients() { sql_value "SHOW GLOBAL STATUS LIKE 'Aborted_clients'" | awk '{ print $2 }'; }
connector() { inside sh -c 'cat /sys/class/drm/card*-Virtual-1/status' 2>/dev/null; }
# The monotonic time (µs since the kernel started) of the unit's first journal line holding TEXT.
journal_time() {  # UNIT TEXT
  inside journalctl -b -u "$1" -o json --output-fields=MESSAGE --no-pager 2>/dev/null |
    python3 -c 'import json,sys
for line in sys.stdin:
    entry = json.loads(line)
    if sys.argv[1] in str(entry.get("MESSAGE", "")):
        print(entry["__MONOTONIC_TIMESTAMP"]); break' "$2"
}
# boot_figures UNIT: kernel start to the panel's first orders, against multi-user.target.
boot_figures() {
  local target panel
  target=$(unit multi-user.target ActiveEnterTimestampMonotonic)
  panel=$(journal_time "$1" "showing 3 orders")
  [ -n "$panel" ] && [ "${target:-0}" -gt 0 ] || { fail "$1: no boot figures (multi-user.target $target, first refresh $panel)"; return; }
  echo "measured: Debian $release $1 ($accel): the panel's first orders at $(awk -v u="$panel" 'BEGIN { printf "%.1f", u / 1e6 }') s," \
    "multi-user.target at $(awk -v u="$target" 'BEGIN { printf "%.1f", u / 1e6 }') s after the kernel's start:" \
    "$(awk -v p="$panel" -v t="$target" 'BEGIN { printf "%.2f", p / t }') x"
}
# The unit's processes, by name, as its control group holds them (none in a session's scope).
unit_processes() {
  inside sh -c "cat /sys/fs/cgroup$(unit "$1" ControlGroup)/cgroup.procs | while read -r p; do cat /proc/\$p/comm; done" |
    sort | tr '\n' ' '
}
# booted UNIT: active with READY, the orders on the screen, the journal and the figures.
booted() {
  poll 300 active "$1" && pass "$1 is active (READY) $((($(now_ms) - boot_t0) / 1000)) s after the machine started" ||
    { fail "$1 is $(unit "$1" ActiveState): $(journal "$1" | tail -n 20)"; finish; }
  # Under emulation on a loaded machine the site's database may take minutes to start after it.
  poll 300 shows "$orders" 1920x1080 && pass "$1: the orders on the screen: $last_seen" ||
    fail "$1: the screen does not show the orders: $last_seen"
  boot_figures "$1"
  [ "$(unit "$1" StatusText)" = "showing 3 orders" ] && pass "$1: its status is 'showing 3 orders'" ||
    fail "$1: its status: $(unit "$1" StatusText)"
  # The panel may start before the database on this machine (Debian 13) and reach it at a later
  # refresh: then its first orders come after the database answers.
  says "$1" "starting with the settings file /usr/lib/painel/painel.ini" && says "$1" "showing 3 orders" &&
    pass "journalctl -u ${1%.service} has the panel's lines, its start and its first orders" ||
    fail "journalctl -u ${1%.service} lacks the panel's start or its first orders: $(journal "$1" | tail -n 10)"
  [ "$(unit "$1" NRestarts)" = 0 ] && pass "$1 started once" ||
    { fail "$1 restarted $(unit "$1" NRestarts) times at the boot:"; journal "$1" | head -n 30; }
}
# mark: the moment of an event that the next `back` times from (tv marks its request itself).
mark() { since=$(date +%s.%N); }
# back SECONDS CELLS WIDTH HEIGHT WHAT: since the mark, the panel on the screen at that size, then
# its cells so; each timed by a watch of the screen as fast as the machine gives screendumps.
back() {
  local t0=$since panel= cells=
  panel=$(qmp watch panel "$1" "$work/watch.ppm" "$3x$4") &&
    cells=$(qmp watch "$2" "$1" "$work/watch.ppm" "$3x$4")
  seen panel
  if [ -n "$cells" ]; then
    echo "measured: Debian $release $unit_name ($accel): $5: the panel on the screen after" \
      "$(awk -v a="$t0" -v b="$panel" 'BEGIN { printf "%.1f", b - a }') s, its orders after $(awk -v a="$t0" -v b="$cells" 'BEGIN { printf "%.1f", b - a }') s"
    pass "$5: the panel and its orders at $3x$4"
  else
    fail "$5: $last_seen"
  fi
}
# The TV's night, through the display's size requests: unplugged, back, its preferred mode changed
# while plugged in, unplugged for a while and back at another mode, back and its mode changed a
# second later. MODES: "follows" the screen's
# preferred mode (cage), or "keeps" the mode it started with (an X server, where nothing runs
# xrandr).
tv_night() {  # MODES
  local restarts size
  restarts=$(unit "$unit_name" NRestarts)
  size() { if [ "$1" = follows ]; then echo "$2 $3"; else echo "1920 1080"; fi; }
  # QEMU forwards only a request that differs from the last one, and before any the last one
  # counts as 0x0: the display's own size first.
  tv 1920 1080
  tv 0 0
  poll 20 eval '[ "$(connector)" = disconnected ]' || fail "the display was not unplugged"
  sleep 5
  active "$unit_name" && [ "$(unit "$unit_name" NRestarts)" = "$restarts" ] && pass "the screen unplugged: $unit_name stays active" ||
    fail "the screen unplugged: $unit_name is $(unit "$unit_name" ActiveState), NRestarts $(unit "$unit_name" NRestarts)"
  tv 1920 1080
  back 60 "$orders" 1920 1080 "the screen back"
  tv 1280 720
  back 60 "$some_orders" $(size "$1" 1280 720) "the screen's preferred mode changed to 1280x720 while plugged in"
  tv 1024 768
  back 60 "$orders" $(size "$1" 1024 768) "then to 1024x768"
  tv 0 0
  sleep 15
  tv 1280 720
  back 60 "$some_orders" $(size "$1" 1280 720) "unplugged for 15 s, back at 1280x720"
  tv 1920 1080
  back 60 "$orders" 1920 1080 "back at 1920x1080"
  # A TV that wakes with one mode and reports its real one a moment later, before the kiosk's look.
  tv 0 0
  poll 20 eval '[ "$(connector)" = disconnected ]' || fail "the display was not unplugged"
  sleep 5
  tv 1280 720
  sleep 1
  tv 1920 1080
  back 60 "$orders" 1920 1080 "back at 1280x720, preferring 1920x1080 a second later"
  [ "$(unit "$unit_name" NRestarts)" = "$restarts" ] && pass "the TV's night without a restart of $unit_name" ||
    { fail "$unit_name restarted during the TV's night: NRestarts $(unit "$unit_name" NRestarts)"; journal "$unit_name" | tail -n 40; }
}

# ---- painel.service as shipped --------------------------------------------------------------------
unit_name=painel.service
booted painel.service
# The display's driver loads as udev handles the devices at boot; the kiosk starts after that.
! says painel.service "painel-kiosk: no screen is plugged in" && pass "at boot the kiosk found the screen at once" ||
  fail "at boot the kiosk saw no screen at first"
says painel.service "painel-kiosk: the display: virtio_gpu (no 3D), software rendering" &&
  pass "journalctl -u painel has the kiosk's lines: the display without 3D, software rendering" || fail "journalctl -u painel lacks the kiosk's display line"
# The groups udev makes, which the package joins: the GPU's render node, the X server's input.
groups=" $(inside id -nG painel) "
[[ $groups == *" render "* && $groups == *" input "* ]] && pass "painel's groups:$groups" || fail "painel's groups:$groups"
processes=$(unit_processes painel.service)
[[ $processes == *cage*painel*painel-kiosk* ]] && pass "the kiosk, cage and the panel in the unit's own control group: $processes" ||
  fail "the unit's control group holds: $processes"
fed=$(unit painel.service WatchdogTimestampMonotonic)
sleep 8
[ "$(unit painel.service WatchdogTimestampMonotonic)" -gt "${fed:-0}" ] && pass "the watchdog is fed (WatchdogSec=$(unit painel.service WatchdogUSec))" ||
  fail "no WATCHDOG=1 in 8 s"

soak=${PAINEL_VM_SOAK:-60}
say "watching for $soak s"
pid=$(panel_pid) restarts=$(unit painel.service NRestarts) looks=0 black=0 other=0
for ((end = $(now_ms) + soak * 1000; $(now_ms) < end; )); do
  looks=$((looks + 1))
  if ! shows "$orders" 1920x1080; then
    if black_seen; then black=$((black + 1)); else other=$((other + 1)); fi
    echo "  at $looks: $last_seen"
  fi
  sleep 5
done
[ "$black" -eq 0 ] && [ "$other" -eq 0 ] && pass "$looks screendumps over $soak s: the orders on each, no black frame" ||
  fail "$looks screendumps over $soak s: $black black, $other without the orders"
[ "$(unit painel.service NRestarts)" = "$restarts" ] && [ "$(panel_pid)" = "$pid" ] &&
  pass "no restart over $soak s (NRestarts $restarts, the same panel)" || fail "restarted over $soak s"

say "the TV's night"
tv_night follows
journal painel.service | grep -F painel-kiosk: | sed 's/^/  /'

say "the database started after the panel"
inside systemctl stop mariadb.socket mariadb.service 2>/dev/null
inside systemctl restart painel
poll 120 active painel.service || fail "painel.service did not start without its database"
sleep 8
# The report box stands over the panel, which shows its empty cells around it.
shows "---- ---- *" 1920x1080 && pass "without the database the panel stays visible under its report box: $last_seen" ||
  fail "without the database: $last_seen"
inside systemctl start mariadb
mark
back 60 "$orders" 1920 1080 "the database started"

say "Esc on the keyboard"
pid=$(panel_pid)
# cage gives the panel the keyboard with the first key it gets, which the panel never sees.
qmp key shift
sleep 1
mark
qmp key esc
new_panel() { local p; p=$(panel_pid); [ -n "$p" ] && [ "$p" != "$pid" ]; }
poll 60 new_panel && pass "Esc ended the panel and the unit started it again" || fail "Esc: still the same panel $pid"
back 60 "$orders" 1920 1080 "after Esc"

say "systemctl stop"
before=$(aborted_clients) t0=$(now_ms)
inside systemctl stop painel
took=$(($(now_ms) - t0))
echo "measured: systemctl stop painel: $took ms"
[ "$(unit painel.service ActiveState)" = inactive ] && pass "systemctl stop: inactive after $(seconds "$took") s" ||
  fail "systemctl stop: $(unit painel.service ActiveState)"
[ "$(aborted_clients)" = "$before" ] && pass "systemctl stop: the connection closed properly" ||
  fail "systemctl stop: Aborted_clients $before before, $(aborted_clients) after"
[ -z "$(panel_pid)" ] || fail "systemctl stop left a panel running"

# ---- painel-xorg.service as shipped, after a reboot -------------------------------------------------
say "the X11 unit, after a reboot"
unit_name=painel-xorg.service
inside systemctl disable painel >/dev/null 2>&1
inside systemctl enable painel-xorg >/dev/null 2>&1
boot_id=$(inside cat /proc/sys/kernel/random/boot_id)
inside systemctl reboot
rebooted() { local id; id=$(inside cat /proc/sys/kernel/random/boot_id 2>/dev/null) && [ -n "$id" ] && [ "$id" != "$boot_id" ]; }
boot_t0=$(now_ms)
poll "$boot_limit" rebooted && pass "the machine rebooted" || { fail "no reboot within $boot_limit s"; finish; }
booted painel-xorg.service
say "the TV's night"
tv_night keeps
stop_machine
finish
