#!/usr/bin/env bash
# The installed form of painel, as far as a machine without a booted systemd, a console or a GPU
# can check it:
#   1. the Debian package that cpack builds: name, version, dependencies, file list (Debian's
#      layout: /usr/lib/painel, links on PATH and to /etc/painel/painel.ini, manual pages,
#      copyright and changelog, the units in the unit folder only), maintainer scripts, and
#      lintian, which must find no error and no warning;
#   2. its systemd units, through systemd-analyze verify;
#   3. `cmake --install` into a folder of its own, and the units' system component via DESTDIR;
#   4. the installed program as the unit runs it, under the kiosk and cage's headless backend, as
#      an unprivileged user, with a settings folder laid out as the package's postinst lays out
#      /etc/painel: the first start writes painel.ini there through the link beside the program
#      (mode 0600) and cannot replace the programs; with settings for a private MariaDB server
#      the kiosk tells a supervisor the panel's READY=1 and then WATCHDOG=1 (and its status) as
#      systemd's notify socket would receive them; SIGTERM to the kiosk (systemd's stop) ends
#      painel through its exit steps, then cage and the kiosk, each with 0.
#      A package for another architecture (a cross build) is first run from its own contents
#      under user-mode emulation: painel-senha scrambles a password, and the panel, offscreen,
#      connects with it to a private server and shows its first refresh; then the run under
#      cage, whose programs are the build machine's, with the kiosk and the panel emulated.
#
#   tests/deploy/deploy.sh [BUILD_DIR]     BUILD_DIR: PAINEL_BUILD_DIR, else build
#   PAINEL_PACKAGE_ARCH: the architecture the package must be for (default: this machine's)
#   PAINEL_EMULATOR: what runs that architecture's programs here (a cross build's test sets both)
#
# Check 4 under cage needs cage, Xwayland and Qt's wayland plugin; without them it is skipped
# (exit 77) once checks 1 to 3 have passed.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-${PAINEL_BUILD_DIR:-$root/build}}")
started=$SECONDS

say() { echo "deploy: $*"; }
fail() { echo "deploy: FAIL: $*" >&2; exit 1; }
[ -f "$build/CPackConfig.cmake" ] || fail "$build is not a configured build folder"

work=$(mktemp -d /tmp/painel-deploy.XXXXXX)
chmod 755 "$work"  # check 4 runs the panel as an unprivileged user that must reach its files
pids=()
cage_pid=
cleanup() {
  [ -z "$cage_pid" ] || stop_cage || true
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  "$root/scripts/mariadb-private" stop "$work/db" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

# --- 1. the package -----------------------------------------------------------------------------
say "building the package with cpack"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
debs=("$work"/cpack/painel_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single painel_*.deb: ${debs[*]}"
deb=${debs[0]}
say "built $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
# The package names of a relation field, one a line, without versions or alternatives.
relations() { field "$1" | tr ',|' '\n\n' | sed 's/(.*)//; s/^ *//; s/ *$//' | sed '/^$/d'; }
expect_relation() {
  relations "$1" | grep -qx "$2" || fail "$1 lacks $2: $(field "$1")"
}

[ "$(field Package)" = painel ] || fail "package name $(field Package)"
arch=${PAINEL_PACKAGE_ARCH:-$(dpkg --print-architecture)}
[ "$(field Architecture)" = "$arch" ] || fail "architecture $(field Architecture), built for $arch"
# The project's version, the count of commits (and a rebuild), the packaging's revision.
[[ "$(field Version)" =~ ^${version//./\.}\+[0-9]+(\.[0-9]+)?-[0-9]+ ]] || fail "version $(field Version), project $version"
release=$(. /etc/os-release && echo "${VERSION_ID%%.*}")
case "$(field Version)" in *"~deb${release}u1") ;; *) fail "version $(field Version) does not name Debian $release, where it was built" ;; esac
[ "$(field Section)" = misc ] || fail "section $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ -n "$(field Description)" ] || fail "no description"
for p in libmariadb3 qt6-qpa-plugins qt6-wayland fonts-liberation2 fonts-lato init-system-helpers \
         libqt6widgets6 libqt6gui6 libqt6core6 libsndfile1 libespeak-ng1 libasound2 libssl3 libc6; do  # the last eight from dpkg-shlibdeps
  # Debian 13 renamed some libraries for its 64-bit time: the package names that release's.
  relations Depends | grep -qx "$p\(t64\)\?" || fail "Depends lacks $p: $(field Depends)"
done
# The boot service the package enables needs them: dependencies, which --no-install-recommends keeps.
for p in cage xwayland seatd; do relations Depends | grep -qx "$p" || fail "Depends lacks $p: $(field Depends)"; done
say "Depends: $(field Depends)"
say "Recommends: $(field Recommends)"
say "Architecture: $(field Architecture); $(stat -c %s "$deb") bytes"

dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 $7 $8 }' >"$work/files"
expect_file() {  # mode owner path (a link: path->target)
  grep -qxF -e "$1 $2 $3" "$work/files" || fail "the package lacks $3 as $1 $2: $(grep " ${3%%->*}" "$work/files" || echo absent)"
}
for program in painel painel-senha painel-check painel-kiosk painel-xsession; do
  expect_file -rwxr-xr-x root/root ./usr/lib/painel/$program
done
for tool in painel-senha painel-check; do
  expect_file lrwxrwxrwx root/root ./usr/bin/$tool-\>../lib/painel/$tool
  expect_file -rw-r--r-- root/root ./usr/share/man/man1/$tool.1.gz
done
expect_file -rw-r--r-- root/root ./usr/share/man/man1/painel.1.gz
# The settings file lies beside the program, as it expects, and in /etc, as Debian expects; the
# first start writes it, so the package ships only the link.
expect_file lrwxrwxrwx root/root ./usr/lib/painel/painel.ini-\>/etc/painel/painel.ini
! grep -q '^[-d].* \./etc/' "$work/files" || fail "the package ships files in /etc: $(grep ' ./etc/' "$work/files")"
expect_file -rw-r--r-- root/root ./usr/share/doc/painel/copyright
expect_file -rw-r--r-- root/root ./usr/share/doc/painel/changelog.Debian.gz
expect_file -rw-r--r-- root/root ./usr/share/xsessions/painel.desktop
expect_file -rw-r--r-- root/root ./usr/lib/systemd/system/painel.service
expect_file -rw-r--r-- root/root ./usr/lib/systemd/system/painel-xorg.service
# The TV's HDMI-CEC devices, for the group video that the units give the service.
expect_file -rw-r--r-- root/root ./usr/lib/udev/rules.d/70-painel-cec.rules
# The health file's folder at boot, and the node exporter's link to the file in it.
expect_file -rw-r--r-- root/root ./usr/lib/tmpfiles.d/painel.conf
expect_file lrwxrwxrwx root/root ./var/lib/prometheus/node-exporter/painel.prom-\>/run/painel-health/painel.prom
expect_file -rw-r--r-- root/root ./usr/share/doc/painel/examples/painel-alerts.yml
units=$(grep -c '\.service$' "$work/files")
[ "$units" = 2 ] || fail "the units are shipped $units times, not once each: $(grep '\.service$' "$work/files")"
! grep -q ' \./opt' "$work/files" || fail "the package ships files in /opt"

# Debian's own check of a package: no error and no warning.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup installs it)"
lintian_rc=0
lintian_out=$(lintian --tag-display-limit 0 --fail-on error,warning "$deb" 2>&1) || lintian_rc=$?
lintian_out=$(grep -v '^running with root privileges' <<<"$lintian_out" || true)
[ "$lintian_rc" = 0 ] || fail "lintian: $lintian_out"
say "lintian: no error, no warning${lintian_out:+ ($lintian_out)}"

mkdir "$work/control"
dpkg-deb -e "$deb" "$work/control"
for script in postinst prerm postrm; do
  [ -x "$work/control/$script" ] || fail "no executable $script"
  sh -n "$work/control/$script" || fail "$script is not valid sh"
done
grep -q 'adduser --system' "$work/control/postinst" || fail "postinst creates no system user"
grep -q 'chmod 1770 "$dir"' "$work/control/postinst" || fail "postinst does not make the settings folder sticky"
grep -q 'deb-systemd-helper enable painel.service' "$work/control/postinst" || fail "postinst does not enable the service"
grep -q 'deb-systemd-invoke stop painel.service' "$work/control/prerm" || fail "prerm does not stop the service"
# Debian's helpers for units, never systemctl itself but for the reload that debhelper does too.
systemctl_calls=$(grep -n 'systemctl ' "$work/control/postinst" "$work/control/prerm" "$work/control/postrm" |
  grep -v ':[0-9]*: *#' | grep -v 'systemctl --system daemon-reload' || true)
[ -z "$systemctl_calls" ] || fail "a maintainer script calls systemctl: $systemctl_calls"

dpkg-deb -x "$deb" "$work/deb"
unit="$work/deb/usr/lib/systemd/system/painel.service"
grep -qx 'ExecStart=/usr/lib/painel/painel-kiosk -- /usr/bin/cage -d -- /usr/lib/painel/painel' "$unit" ||
  fail "unexpected ExecStart in $(grep ExecStart= "$unit")"
for line in Type=notify NotifyAccess=main WatchdogSec=45 TimeoutStartSec=120 TimeoutStopSec=60 Restart=always \
            KillMode=mixed User=painel TTYPath=/dev/tty1 Conflicts=getty@tty1.service Environment=QT_QPA_PLATFORM=wayland \
            Environment=LIBSEAT_BACKEND=seatd Wants='network-online.target seatd.service' \
            Environment=PAINEL_UNATTENDED=1 ProtectSystem=strict ReadWritePaths=-/etc/painel SupplementaryGroups=video; do
  grep -qx "$line" "$unit" || fail "painel.service lacks $line"
done
# What the panel's additions need of the unit and the scripts, said once each: the runtime folder
# the service's alone, the health file's folder readable by the node exporter, the opening hours'
# question about the clock among the system calls allowed (else SIGSYS with Hours set), and the
# update mark where the postinst looks for it.
grep -qx 'RuntimeDirectoryMode=0700' "$unit" || fail "painel.service: $(grep RuntimeDirectoryMode "$unit")"
grep -qx 'd /run/painel-health 0755 painel painel -' "$work/deb/usr/lib/tmpfiles.d/painel.conf" ||
  fail "the health file's folder: $(grep -v '^#' "$work/deb/usr/lib/tmpfiles.d/painel.conf")"
grep -q '^SystemCallFilter=.* adjtimex' "$unit" || fail "painel.service does not allow adjtimex: $(grep '^SystemCallFilter' "$unit")"
mark=$(sed -n 's/^Environment=PAINEL_UPDATE_MARK=//p' "$unit")
[ -n "$mark" ] && grep -qF -- "-e $mark ]" "$work/control/postinst" ||
  fail "the unit's update mark ($mark) is not the one the postinst looks for"
grep -q 'chmod 0755 "$dir/painel.d"' "$work/control/postinst" && grep -q 'chown root:root "$dir/painel.d"' "$work/control/postinst" ||
  fail "postinst does not make the drop-in folder root's"
# No logind session: its scope would take the panel's notifications and journal lines.
! grep -q '^PAMName=' "$unit" "$work/deb/usr/lib/systemd/system/painel-xorg.service" || fail "a unit opens a PAM session"
# The delay between restarts: growing from 2 s to 6 s for Debian 13 (systemd 257), else 6 s; by
# the release the package is for, whatever systemd the build machine runs.
# Both units: without a delay systemd tries again every 100 ms.
for name in painel.service painel-xorg.service; do
  file="$work/deb/usr/lib/systemd/system/$name"
  if [ "$release" = 12 ]; then
    grep -qx 'RestartSec=6' "$file" && ! grep -q '^RestartSteps=' "$file" ||
      fail "$name for Debian 12: not a fixed delay of 6 s: $(grep '^Restart' "$file" | tr '\n' ' ')"
  else
    grep -qx 'RestartSteps=2' "$file" && grep -qx 'RestartSec=2' "$file" && grep -qx 'RestartMaxDelaySec=6' "$file" ||
      fail "$name for Debian 13: not a delay growing from 2 s to 6 s: $(grep '^Restart' "$file" | tr '\n' ' ')"
  fi
done

# Nothing in the stack blanks the screen by itself: the console's blanking off before cage starts,
# the X server started without its screen saver and DPMS, and the X session saying so again.
grep -qF "setterm --term linux --blank 0 --powerdown 0" "$unit" || fail "painel.service does not turn the console's blanking off"
grep -q '^ExecStart=/usr/bin/xinit .* -s 0 -dpms$' "$work/deb/usr/lib/systemd/system/painel-xorg.service" ||
  fail "painel-xorg.service starts the X server with its screen saver or DPMS on"
grep -qx '  xset s off s noblank -dpms' "$work/deb/usr/lib/painel/painel-xsession" ||
  fail "the X session does not turn the screen saver and DPMS off"

# --- 2. the units -------------------------------------------------------------------------------
if command -v systemd-analyze >/dev/null 2>&1; then
  mkdir "$work/units"
  for name in painel.service painel-xorg.service; do
    # verify also wants each command to exist; a missing cage or xinit is the machine's matter,
    # not the unit's.
    sed -e 's|/usr/lib/painel/painel-kiosk |/bin/true |; s|/usr/bin/xinit |/bin/true |' "$work/deb/usr/lib/systemd/system/$name" >"$work/units/$name"
    [ ! -x /usr/bin/xinit ] || [ $name != painel-xorg.service ] || cp "$work/deb/usr/lib/systemd/system/$name" "$work/units/$name"
    if ! out=$(cd "$work/units" && systemd-analyze verify --man=no "$work/units/$name" 2>&1) || [ -n "$out" ]; then
      fail "systemd-analyze verify $name: $out"
    fi
  done
  say "systemd-analyze verify: both units clean"
else
  say "systemd-analyze is not installed; units not verified"
fi

# --- 3. cmake --install -------------------------------------------------------------------------
prefix="$work/usr"
programs="$prefix/lib/painel"
config="$prefix/etc/painel"  # outside /usr, the configuration folder lies under the prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install"; }
for f in painel painel-senha painel-check painel-kiosk painel-xsession; do
  [ -f "$programs/$f" ] && [ -x "$programs/$f" ] || fail "cmake --install: no executable $programs/$f"
done
for tool in painel-check painel-senha; do
  [ "$(readlink "$prefix/bin/$tool")" = "../lib/painel/$tool" ] || fail "cmake --install: $prefix/bin/$tool is no link to the program"
done
[ "$(readlink "$programs/painel.ini")" = "$config/painel.ini" ] || fail "cmake --install: no link painel.ini to $config"
[ -f "$prefix/share/xsessions/painel.desktop" ] || fail "cmake --install: no $prefix/share/xsessions/painel.desktop"
[ ! -e "$config/painel.ini" ] || fail "cmake --install wrote a settings file"
[ -d "$config" ] || fail "cmake --install made no settings folder $config: the first start could not write there"
grep -qx "exec $programs/painel" "$programs/painel-xsession" || fail "the X session does not start $programs/painel"
# A plain install stays inside its folder.
outside=$(grep -v "^$prefix/" "$build/install_manifest.txt" || true)
[ -z "$outside" ] || fail "cmake --install wrote outside $prefix: $outside"
DESTDIR="$work/stage" cmake --install "$build" --prefix /usr --component system >"$work/install-system.log" 2>&1 ||
  { cat "$work/install-system.log" >&2; fail "cmake --install --component system"; }
grep -qx 'ExecStart=/usr/lib/painel/painel-kiosk -- /usr/bin/cage -d -- /usr/lib/painel/painel' "$work/stage/usr/lib/systemd/system/painel.service" ||
  fail "cmake --install --component system: no unit in <DESTDIR>/usr/lib/systemd/system"
grep -qx 'ReadWritePaths=-/etc/painel' "$work/stage/usr/lib/systemd/system/painel.service" ||
  fail "cmake --install --component system: the unit cannot write /etc/painel"
say "cmake --install: $prefix holds lib/painel, bin, share; the system component holds the units"

# A private server with one order flagged for the screen; sql runs statements on it.
sql() { "$root/scripts/mariadb-private" sql "$work/db" "$@"; }
start_database() {
  "$root/scripts/mariadb-private" start "$work/db" >/dev/null
  sql <<'SQL'
CREATE DATABASE BANCO;
CREATE TABLE BANCO.SENHA_PEDIDO (ID_SENHA INT NOT NULL AUTO_INCREMENT PRIMARY KEY, PEDIDO VARCHAR(20),
  DATA_HORA DATETIME NOT NULL, STATUS VARCHAR(10) NOT NULL);
INSERT INTO BANCO.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES ('42', NOW(), 'TELA');
SQL
}
# What systemd's notify socket would receive, one message a line, in $notify_log. NAME: the run's.
start_notify_listener() {  # NAME
  NOTIFY_SOCKET="$work/$1.sock"
  notify_log="$work/$1.log"
  python3 "$root/tests/support/notify-listener.py" "$NOTIFY_SOCKET" "$notify_log" &
  pids+=($!)
  for _ in $(seq 1 50); do grep -q bound "$notify_log" 2>/dev/null && break; sleep 0.1; done
  grep -q bound "$notify_log" || fail "the notify listener did not start"
}

start_database

# --- 4. another architecture's package, under emulation -----------------------------------------
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
  [ -n "${PAINEL_EMULATOR:-}" ] || fail "a package for $arch needs PAINEL_EMULATOR to run here"
  command -v python3 >/dev/null 2>&1 || fail "python3 is not installed"
  folder="$work/deb/usr/lib/painel"  # the package's own files, stripped as shipped
  rm "$folder/painel.ini"  # the link into the machine's /etc: a file of the test's own instead
  sql <<'SQL'
CREATE USER 'painel'@'localhost' IDENTIFIED BY 'Fila42';
GRANT SELECT ON BANCO.* TO 'painel'@'localhost';
SQL
  scrambled=$(printf 'Fila42\n' | "$PAINEL_EMULATOR" "$folder/painel-senha") || fail "painel-senha failed under $PAINEL_EMULATOR"
  [[ $scrambled =~ ^[0-9A-F]+$ ]] || fail "painel-senha printed '$scrambled'"
  printf '[HostName]\nHostName=localhost\n[DataBase]\nDataBase=BANCO\n[User_Name]\nUser_Name=painel\n[PassWord]\nPassWord=%s\n' \
    "$scrambled" >"$folder/painel.ini"
  start_notify_listener emulated

  say "the $arch panel under $(basename "$PAINEL_EMULATOR"), offscreen: waiting for its first refresh"
  env -i PATH=/usr/bin:/bin HOME=/nonexistent QT_QPA_PLATFORM=offscreen \
    MYSQL_UNIX_PORT="$work/db/mysqld.sock" NOTIFY_SOCKET="$NOTIFY_SOCKET" \
    "$PAINEL_EMULATOR" "$folder/painel" >"$work/panel.log" 2>&1 &
  panel_pid=$!
  pids+=("$panel_pid")
  for _ in $(seq 1 300); do
    grep -q ' STATUS=showing 1 order$' "$notify_log" && break
    kill -0 "$panel_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -q ' STATUS=showing 1 order$' "$notify_log" ||
    { cat "$work/panel.log" >&2; fail "no first refresh within 30 s; received: $(tr '\n' ';' <"$notify_log")"; }
  kill -TERM "$panel_pid"
  panel_rc=0
  wait "$panel_pid" || panel_rc=$?
  [ "$panel_rc" = 0 ] || { cat "$work/panel.log" >&2; fail "the panel ended with $panel_rc on SIGTERM (0 expected)"; }
  for line in 'connected to database BANCO on localhost as painel' 'first refresh: showing 1 order' ending; do
    grep -q "$line" "$work/panel.log" || { cat "$work/panel.log" >&2; fail "the log lacks '$line'"; }
  done
  say "painel-senha's scrambled password let the panel connect; notify socket received: $(grep -v '^bound$' "$notify_log" | tr '\n' ';')"
  unset NOTIFY_SOCKET
fi

# --- 4. under cage ------------------------------------------------------------------------------
skip=
command -v cage >/dev/null 2>&1 || skip="cage is not installed"
[ -n "$skip" ] || [ -x /usr/bin/Xwayland ] || skip="Xwayland is not installed (cage 0.1.4 does not start without it)"
multiarch=$(dpkg-architecture -A "$arch" -qDEB_HOST_MULTIARCH 2>/dev/null)
[ -f "/usr/lib/$multiarch/qt6/plugins/platforms/libqwayland-generic.so" ] ||
  skip=${skip:-"Qt's wayland plugin for $arch (qt6-wayland:$arch) is not installed"}
command -v python3 >/dev/null 2>&1 || skip=${skip:-"python3 is not installed"}
if [ -n "$skip" ]; then
  say "SKIP the run under cage: $skip"
  exit 77
fi

# cage refuses to run as root; as root, run it as nobody, with a settings folder laid out as
# postinst lays out /etc/painel.
run_as=()
user=$(id -un)
group=$(id -gn)
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  group=$(id -gn nobody)
  run_as=(setpriv --reuid="$user" --regid="$group" --clear-groups)
fi
mkdir -p "$config"
chmod 1770 "$config"
[ "$(id -u)" -ne 0 ] || chown "root:$group" "$config"
mkdir -m 700 "$work/run"
[ "$(id -u)" -ne 0 ] || chown "$user:$group" "$work/run"

# The unit's command, in a clean environment as a service would have, plus the notify socket;
# cage_pid is the kiosk's.
start_cage() {  # log file
  env -i PATH=/usr/bin:/bin HOME=/nonexistent XDG_RUNTIME_DIR="$work/run" \
    WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    QT_QPA_PLATFORM=wayland QT_WAYLAND_DISABLE_WINDOWDECORATION=1 \
    MYSQL_UNIX_PORT="$work/db/mysqld.sock" ${NOTIFY_SOCKET:+NOTIFY_SOCKET="$NOTIFY_SOCKET"} \
    "${run_as[@]}" "$programs/painel-kiosk" -- "$(command -v cage)" -d -- "$programs/painel" >"$1" 2>&1 &
  cage_pid=$!
}
# As systemd stops the unit (KillMode=mixed): SIGTERM to the kiosk alone. Sets cage_rc.
stop_cage() {
  local pid=$cage_pid
  cage_pid=
  cage_rc=0
  kill -TERM "$pid"
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  ! kill -0 "$pid" 2>/dev/null || { kill -KILL "$pid"; fail "the kiosk did not end within 10 s of SIGTERM"; }
  wait "$pid" || cage_rc=$?
}
skip_if_no_backend() {  # log file
  if grep -q -e 'Unable to create the wlroots backend' -e 'Unable to create the wlroots renderer' \
             -e 'Cannot create XWayland server' -e 'Unable to drop root' "$1"; then
    say "SKIP the run under cage: its headless backend did not start here:"
    sed 's/^/  /' "$1"
    exit 77
  fi
}

say "first start under the kiosk and cage (headless) as $user, the $arch panel: the settings file"
start_cage "$work/cage-first.log"
for _ in $(seq 1 100); do
  [ -s "$config/painel.ini" ] && break
  kill -0 "$cage_pid" 2>/dev/null || break
  sleep 0.1
done
sleep 0.5  # the file is written in one go; give a slow machine time to close it
if ! kill -0 "$cage_pid" 2>/dev/null; then
  wait "$cage_pid" || true
  cage_pid=
  skip_if_no_backend "$work/cage-first.log"
  cat "$work/cage-first.log" >&2
  fail "the kiosk ended at the first start"
fi
stop_cage
[ "$cage_rc" = 0 ] || { cat "$work/cage-first.log" >&2; fail "the kiosk ended with $cage_rc after SIGTERM (0 expected)"; }
[ -f "$config/painel.ini" ] || fail "the first start wrote no $config/painel.ini"
[ "$(stat -c '%a %U' "$config/painel.ini")" = "600 $user" ] ||
  fail "painel.ini is $(stat -c '%a %U' "$config/painel.ini"), expected 600 $user"
tr -d '\r' <"$config/painel.ini" >"$work/defaults.ini"  # written with CRLF line ends
grep -qx 'HostName=localhost' "$work/defaults.ini" && grep -qx 'DataBase=BANCO' "$work/defaults.ini" &&
  grep -qx 'User_Name=root' "$work/defaults.ini" && grep -qx 'PassWord=[0-9A-F][0-9A-F]*' "$work/defaults.ini" ||
  fail "unexpected defaults: $(cat "$work/defaults.ini")"
if [ ${#run_as[@]} -gt 0 ]; then
  "${run_as[@]}" rm -f "$programs/painel-senha" 2>/dev/null || true
  "${run_as[@]}" mv "$programs/painel" "$programs/painel.moved" 2>/dev/null || true
  [ -x "$programs/painel-senha" ] && [ -x "$programs/painel" ] || fail "$user could remove or move the programs in $programs"
fi
say "first start wrote painel.ini (600, $user); $user cannot replace the programs; SIGTERM ended the kiosk with 0"

# The site's edit: the private server, root without a password.
printf '[HostName]\nHostName=localhost\n[DataBase]\nDataBase=BANCO\n[User_Name]\nUser_Name=root\n[PassWord]\nPassWord=\n' \
  >"$config/painel.ini"

start_notify_listener notify

say "second start under the kiosk: waiting for READY=1 and WATCHDOG=1 on the notify socket"
start_cage "$work/cage.log"
ready=
for _ in $(seq 1 150); do
  if grep -q ' WATCHDOG=1$' "$notify_log"; then ready=1; break; fi
  kill -0 "$cage_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$ready" ]; then
  kill -0 "$cage_pid" 2>/dev/null || { wait "$cage_pid" || true; cage_pid=; skip_if_no_backend "$work/cage.log"; }
  cat "$work/cage.log" >&2
  fail "no WATCHDOG=1 within 15 s; received: $(tr '\n' ';' <"$notify_log")"
fi
first=$(grep -E ' (READY|WATCHDOG)=1$' "$notify_log" | head -n 1 | cut -d' ' -f2)
[ "$first" = READY=1 ] || fail "the first of READY=1 and WATCHDOG=1 was $first; received: $(tr '\n' ';' <"$notify_log")"
grep -q ' STATUS=connected$' "$notify_log" || fail "no STATUS=connected; received: $(tr '\n' ';' <"$notify_log")"
kill -0 "$cage_pid" 2>/dev/null || fail "the kiosk ended while the panel ran"
stop_cage
[ "$cage_rc" = 0 ] || { cat "$work/cage.log" >&2; fail "the kiosk ended with $cage_rc after SIGTERM (0 expected)"; }
grep -qF ending "$work/cage.log" || fail "SIGTERM to the kiosk did not end the panel through its exit steps: $(cat "$work/cage.log")"
say "notify socket received: $(grep -v '^bound$' "$notify_log" | tr '\n' ';')"
say "passed in $((SECONDS - started)) s"
