#!/usr/bin/env bash
# The root of a site's machine for the booted test: a minimal Debian with its kernel, MariaDB and
# the database the point-of-sale system would have made, and everything the package needs (its
# Depends, Recommends and the X unit's Suggests) so that `apt-get install ./painel.deb` works
# without a network. Made once with mmdebstrap from the package mirror and kept in a cache folder
# outside the clone, keyed by what goes into it.
#
#   tests/vm/image.sh RELEASE [ARCH]     prints the cached root's folder (made if need be)
#   PAINEL_VM_CACHE=...                  default /var/cache/painel-vm
#   PAINEL_VM_OFFLINE=1                  only looks for it: exit code 77 when it is not there
set -euo pipefail

release=${1:?12 or 13}
arch=${2:-amd64}
cache=${PAINEL_VM_CACHE:-/var/cache/painel-vm}
case "$release" in
  12) suite=bookworm t64= ;;
  13) suite=trixie t64=t64 ;;  # Debian 13 renamed some libraries for its 64-bit time
  *) echo "image: no Debian release $release" >&2; exit 2 ;;
esac
case "$arch" in
  amd64) kernel=linux-image-amd64 ;;
  arm64) kernel=linux-image-arm64 ;;
  *) echo "image: no architecture $arch" >&2; exit 2 ;;
esac

# The machine: a kernel, systemd, the guest agent through which the test looks inside.
system=(systemd-sysv udev dbus kmod "$kernel" initramfs-tools qemu-guest-agent mariadb-server mariadb-client)
# What the package asks for (its control file's Depends and Recommends, and the libraries it
# links), and the X unit's Suggests.
painel=(libmariadb3 qt6-qpa-plugins qt6-wayland fonts-liberation2 fonts-lato adduser init-system-helpers procps
  cage xwayland seatd
  "libqt6core6$t64" libqt6gui6 libqt6widgets6 libqt6network6 libqt6dbus6 "libasound2$t64" libsndfile1 libespeak-ng1
  espeak-ng-data "libssl3$t64" libwayland-client0
  xserver-xorg-core xserver-xorg-input-libinput xinit x11-xserver-utils)
setup_sql="CREATE DATABASE BANCO CHARACTER SET latin1;
CREATE TABLE BANCO.SENHA_PEDIDO (ID_SENHA INT NOT NULL AUTO_INCREMENT PRIMARY KEY, PEDIDO VARCHAR(20),
  DATA_HORA DATETIME NOT NULL, STATUS VARCHAR(10) NOT NULL);
INSERT INTO BANCO.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES
  ('7', NOW() - INTERVAL 3 MINUTE, 'TELA'), ('42', NOW() - INTERVAL 2 MINUTE, 'TELA'),
  ('305', NOW() - INTERVAL 1 MINUTE, 'TELA');
CREATE USER 'painel'@'localhost' IDENTIFIED BY 'vm-test';
GRANT SELECT ON BANCO.SENHA_PEDIDO TO 'painel'@'localhost';"
recipe=$( (echo "$suite $arch"; printf '%s\n' "${system[@]}" "${painel[@]}"; echo "$setup_sql"; sed -n '/^# ---- the recipe/,$p' "$0") |
  sha256sum | cut -c1-12)
base=$cache/debian$release-$arch-$recipe
if [ -f "$base/.complete" ]; then echo "$base"; exit 0; fi
[ -z "${PAINEL_VM_OFFLINE:-}" ] || exit 77

# ---- the recipe ------------------------------------------------------------------------------------
command -v mmdebstrap >/dev/null || { echo "image: mmdebstrap is not installed" >&2; exit 77; }
mkdir -p "$cache"
rm -rf "$cache/debian$release-$arch-"*
log=$cache/debian$release-$arch.log
mirror=$(sed -n 's/^URIs: *\(http[^ ]*\/debian\)\/*$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
echo "image: making the Debian $release $arch root $base (once; a few minutes)" >&2
include=$(IFS=,; echo "${system[*]},${painel[*]}")
sql=$(mktemp)
trap 'rm -f "$sql"' EXIT
echo "$setup_sql" >"$sql"
# The database is made by its own server for a moment, as the distribution's unit would run it.
if ! mmdebstrap --variant=apt --architectures="$arch" --include="$include" \
  --customize-hook='echo painel-vm >"$1/etc/hostname"' \
  --customize-hook='printf "/dev/vda / ext4 rw,relatime 0 1\n" >"$1/etc/fstab"' \
  --customize-hook='chroot "$1" systemctl enable qemu-guest-agent >/dev/null 2>&1 || true' \
  --customize-hook="upload $sql /root/setup.sql" \
  --customize-hook='chroot "$1" sh -c "mkdir -p /run/mysqld && chown mysql: /run/mysqld &&
    (mariadbd --user=mysql --skip-networking >/dev/null 2>&1 &) &&
    for i in \$(seq 1 100); do mariadb-admin ping >/dev/null 2>&1 && break; sleep 0.2; done;
    mariadb </root/setup.sql; made=\$?; mariadb-admin shutdown; rm /root/setup.sql; exit \$made"' \
  --customize-hook='rm -rf "$1/var/cache/apt/archives/"*.deb "$1/var/lib/apt/lists/"*_Packages' \
  "$suite" "$base.new" "${mirror:-http://deb.debian.org/debian}" >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  rm -rf "$base.new"
  echo "image: mmdebstrap failed (log: $log)" >&2
  exit 77
fi
touch "$base.new/.complete"
mv "$base.new" "$base"
echo "$base"
