# A site's machine in a virtual machine, sourced by the booted test (tests/vm/vm.sh) and the
# console benchmark (bench/console): a real console, a DRM display (QEMU's virtio GPU at
# 1920 x 1080), a keyboard, systemd, MariaDB inside and no network. Its root is a minimal Debian
# made once and cached (tests/vm/image.sh); a copy gets the package installed with apt and its
# settings written with painel-senha, becomes an ext4 disk, and is booted straight into its kernel.
#
# The caller defines say, fail and skip, and gives RELEASE and DEB to site_make. Then:
#   site_make RELEASE DEB [FILE...]
#                            the machine's disk (FILEs in its /usr/local/bin), or skip (77)
#                            without root, QEMU or the cached root
#   site_boot                boots it (KVM where it runs a stock kernel, else TCG: $accel)
#   inside COMMAND...        runs in the guest as root, through its agent
#   qmp ACTION..., tv W H    the machine's monitor; the display's size request (0 0 unplugs it)
#   seen NAME                what the screen shows now, in $last_seen (see machine.py screen)
#   stop_machine
# PAINEL_VM_ACCEL=kvm|tcg chooses; PAINEL_VM_SHOTS=FOLDER keeps every screendump there as PNG.

site_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
now_ms() { echo $(($(date +%s%N) / 1000000)); }
seconds() { awk -v ms="$1" 'BEGIN { printf "%.1f", ms / 1000 }'; }
poll() {  # SECONDS COMMAND...: every 0.25 s until COMMAND succeeds, or says with 2 it never will
  local deadline=$(($(now_ms) + $1 * 1000))
  shift
  until "$@"; do
    [ $? -ne 2 ] && [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.25
  done
}

work=
qemu_pid=
site_cleanup() {
  [ -z "$qemu_pid" ] || { kill "$qemu_pid" 2>/dev/null; sleep 1; kill -9 "$qemu_pid" 2>/dev/null; }
  [ -z "$work" ] || rm -rf "$work"
}
trap site_cleanup EXIT
trap 'exit 130' INT TERM

# ---- the site's machine ------------------------------------------------------------------------------
site_make() {  # RELEASE DEB [FILE...]
  release=$1 deb=$(realpath "$2")
  shift 2
  arch=$(dpkg-deb -f "$deb" Architecture)
  case "$arch" in
    amd64) qemu=qemu-system-x86_64 ;;
    arm64) qemu=qemu-system-aarch64 ;;
    *) skip "no machine for $arch" ;;
  esac
  [ "$(id -u)" -eq 0 ] || skip "needs root"
  for tool in "$qemu" mkfs.ext4 systemd-nspawn python3 convert; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
  done
  local base t0
  base=$(PAINEL_VM_OFFLINE=1 "$site_here/image.sh" "$release" "$arch" 2>/dev/null) ||
    skip "no cached Debian $release $arch root (tests/vm/vm.sh --prepare $release $arch)"
  work=$(mktemp -d /var/tmp/painel-vm.XXXXXX)
  t0=$(now_ms)
  cp -a "$base" "$work/root"
  cp "$deb" "$work/root/root/painel.deb"
  local settings='[HostName]\nHostName=localhost\n[DataBase]\nDataBase=BANCO\n[User_Name]\nUser_Name=painel\n[PassWord]\nPassWord=%s\n'
  # apt as a site runs it: the package's Depends and Recommends are in the root already, nothing
  # is downloaded. The password scrambled by the package's own tool.
  if ! systemd-nspawn -q --register=no --keep-unit -D "$work/root" --pipe -- sh -c "
      export DEBIAN_FRONTEND=noninteractive
      apt-get install -y /root/painel.deb &&
      printf '$settings' \"\$(printf 'vm-test\n' | painel-senha)\" >/etc/painel/painel.ini &&
      chown painel: /etc/painel/painel.ini && chmod 600 /etc/painel/painel.ini" >"$work/install.log" 2>&1; then
    tail -n 20 "$work/install.log"
    fail "apt-get install $(basename "$deb") on the site's Debian $release"
    return 1
  fi
  rm -f "$work/root/root/painel.deb"
  [ $# -eq 0 ] || cp "$@" "$work/root/usr/local/bin/"
  cp "$work/root"/boot/vmlinuz-* "$work/vmlinuz"
  cp "$work/root"/boot/initrd.img-* "$work/initrd"
  mkfs.ext4 -q -F -L painel -d "$work/root" "$work/disk.img" 6G || { fail "mkfs.ext4"; return 1; }
  rm -rf "$work/root"
  say "made the site's machine, Debian $release $arch with $(basename "$deb") installed by apt, in $((($(now_ms) - t0) / 1000)) s"
}

# ---- the machine ----------------------------------------------------------------------------------
qmp() { python3 "$site_here/machine.py" qmp "$work/qmp.sock" "$@"; }
ga() { python3 "$site_here/machine.py" ga "$work/qga.sock" "$@"; }
inside() { ga exec --timeout 90 -- "$@"; }
# tv WIDTH HEIGHT: the display's size request; $since is when it was sent.
tv() { since=$(python3 "$site_here/machine.py" vnc "$work/vnc.sock" size "$1" "$2"); }
agent_up() { ga ping; }
start_machine() {  # ACCEL
  # Under TCG the baseline x86-64 processor: the programs' vector paths for "max" cost emulation
  # more than they save (the panel's first orders 28 % later at boot).
  local machine=(-machine q35 -cpu qemu64) display=(-device virtio-vga,xres=1920,yres=1080) console=ttyS0
  [ "$1" = kvm ] && machine=(-machine q35 -cpu host)
  if [ "$arch" = arm64 ]; then
    # No VGA on a board: the virtio GPU alone, and the USB keyboard a board would have.
    machine=(-machine virt -cpu max)
    [ "$1" = kvm ] && machine=(-machine virt -cpu host)
    display=(-device virtio-gpu-pci,xres=1920,yres=1080 -device qemu-xhci -device usb-kbd)
    console=ttyAMA0
  fi
  # Under TCG one processor: Debian 13's kernel patching its own code on one processor while
  # another runs it met a stale translation now and then (an int3 Oops at boot, a panic).
  local cpus=2
  [ "$1" = kvm ] || cpus=1
  rm -f "$work"/*.sock
  "$qemu" "${machine[@]}" -accel "$1" -smp "$cpus" -m 2048 -nodefaults -no-user-config \
    -kernel "$work/vmlinuz" -initrd "$work/initrd" -append "root=/dev/vda rw console=$console quiet" \
    -drive file="$work/disk.img",format=raw,if=virtio,cache=unsafe \
    "${display[@]}" -display none -vnc unix:"$work/vnc.sock" \
    -qmp unix:"$work/qmp.sock",server=on,wait=off \
    -chardev socket,id=qga,path="$work/qga.sock",server=on,wait=off \
    -device virtio-serial-pci -device virtserialport,chardev=qga,name=org.qemu.guest_agent.0 \
    -serial file:"$work/serial-$1.log" -nic none >"$work/qemu.log" 2>&1 &
  qemu_pid=$!
  boot_t0=$(now_ms)
}
stop_machine() {
  [ -n "$qemu_pid" ] || return 0
  qmp quit >/dev/null 2>&1
  poll 10 eval '! kill -0 "$qemu_pid" 2>/dev/null' || kill -9 "$qemu_pid"
  wait "$qemu_pid" 2>/dev/null
  qemu_pid=
}
site_boot() {
  accel=${PAINEL_VM_ACCEL:-}
  if [ -z "$accel" ]; then
    # KVM only where it runs this kernel: some hosts give /dev/kvm and then hang a stock kernel.
    accel=tcg
    if [ -w /dev/kvm ] && [ "$arch" = "$(dpkg --print-architecture)" ]; then
      start_machine kvm
      if poll 60 agent_up; then accel=kvm; else stop_machine; fi
    fi
  fi
  [ -n "$qemu_pid" ] || start_machine "$accel"
  boot_limit=60
  [ "$accel" = tcg ] && boot_limit=400
  booting() { agent_up || { grep -aq 'Kernel panic' "$work/serial-$accel.log" && return 2; return 1; }; }
  if ! poll "$boot_limit" booting; then
    fail "the machine did not boot under $accel (its agent did not answer within $boot_limit s, or its kernel panicked):"
    tail -n 30 "$work/serial-$accel.log"
    return 1
  fi
  say "booted under $accel in $((($(now_ms) - boot_t0) / 1000)) s; host $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
}

# ---- what the screen shows ----------------------------------------------------------------------
site_t0=$(now_ms)
# screendump NAME: the screen now, as PPM; prints the file.
screendump() {
  local file="$work/screen-$1.ppm"
  qmp screendump "$file" >/dev/null 2>&1 || return 1
  if [ -n "${PAINEL_VM_SHOTS:-}" ]; then
    mkdir -p "$PAINEL_VM_SHOTS"
    convert "$file" "$PAINEL_VM_SHOTS/debian$release-$(printf %05.1f "$(seconds $(($(now_ms) - site_t0)))")-$1.png" 2>/dev/null
  fi
  echo "$file"
}
# seen NAME: what the screen shows now, in $last_seen:
#   "WIDTHxHEIGHT black=B warm=W white=S, cells C1 C2 C3 C4"
seen() {
  local file
  last_seen=
  file=$(screendump "$1") && last_seen=$(python3 "$site_here/machine.py" screen "$file")
}
# share KEY: a share of $last_seen (black, warm, white).
share() { awk -v s="$last_seen" -v k="$1" 'BEGIN { n = split(s, f, /[ =,]+/); for (i = 1; i < n; i++) if (f[i] == k) print f[i + 1] }'; }
# The panel, whatever its cells: its picture's warm colours over much of the screen, little black.
panel_seen() {  # [WIDTHxHEIGHT]
  seen panel && [[ $last_seen == ${1:-*}" "* ]] &&
    awk -v w="$(share warm)" -v b="$(share black)" 'BEGIN { exit !(w > 0.3 && b < 0.2) }'
}
