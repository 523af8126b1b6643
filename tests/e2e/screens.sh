#!/usr/bin/env bash
# The panel follows its screen, as a TV switched off and on or answering with another mode makes
# it change: within a second it fills the new size, laid out as at start; with no screen at all it
# goes on refreshing, says so, and shows itself on the next screen. Under X (RandR on Xvfb) and
# under Wayland (sway's headless backend, whose outputs can be changed at run time). The same
# process throughout. [Display] Rotate turns the panel whatever the screen does.
source "$(dirname "$0")/lib.sh"

for tool in xrandr sway swaymsg grim setpriv; do
  command -v "$tool" >/dev/null || e2e_skip "$tool is not installed"
done

db=E2E_screens
make_db "$db"
sql -e "INSERT INTO $db.SENHA_PEDIDO (PEDIDO, DATA_HORA, STATUS) VALUES
  ('1', NOW() - INTERVAL 4 MINUTE, 'TELA'), ('22', NOW() - INTERVAL 3 MINUTE, 'TELA'),
  ('333', NOW() - INTERVAL 2 MINUTE, 'TELA'), ('4444', NOW() - INTERVAL 1 MINUTE, 'TELA');" || die "cannot fill $db"

# panel_with NAME SETTING...: the program in a folder of its own, with [Display] SETTINGs.
panel_with() {
  local program
  program=$(install_panel "$1" "$db")
  shift
  printf '[Display]\n' >>"$(dirname "$program")/painel.ini"
  printf '%s\n' "$@" >>"$(dirname "$program")/painel.ini"
  echo "$program"
}

# fitted_cells FILE: what the cells of a fitted panel show, read from the 1024 x 768 composition
# scaled back from where it lies on the screenshot.
fitted_cells() {
  local size crop
  size=$(identify -format '%w %h' "$1")
  crop=$(awk -v w="${size% *}" -v h="${size#* }" 'BEGIN {
    s = (w / 1024 < h / 768) ? w / 1024 : h / 768
    cw = int(1024 * s + 0.5); ch = int(768 * s + 0.5)
    printf "%dx%d+%d+%d", cw, ch, int((w - cw) / 2 + 0.5), int((h - ch) / 2 + 0.5) }')
  convert "$1" -crop "$crop" +repage -resize '1024x768!' "$1.fitted.png" 2>/dev/null
  cells "$1.fitted.png"
}

# followed WHAT MILLISECONDS: the figure for the closing note, and a pass.
followed() { pass "$1 (followed in $2 ms)"; }

# --- X: the screen's mode changed, the output switched off and on --------------------------------
start_x 3840x2160
x_mode() {
  xrandr --newmode "$1" 0 "${1%x*}" 0 0 0 "${1#*x}" 0 0 0 2>/dev/null
  xrandr --addmode screen "$1" 2>/dev/null
  xrandr --output screen --mode "$1"
}
listen_notify
program=$(panel_with fit Layout=fit)
start_panel "$program"
poll 30 panel_window >/dev/null || die "no panel window within 10 s"
panel=$(panel_window)

# x_fills SIZE EXPECTED: the panel window covers a screen of SIZE and its cells show EXPECTED.
x_fills() {
  [ "$(geometry "$panel")" = "$1+0+0" ] || return 1
  CELLS=$(fitted_cells "$(screenshot "x-$1")")
  [ "$CELLS" = "$2" ]
}
poll 30 x_fills 3840x2160 "d1 d2 d3 d4" || die "the fitted panel does not fill 3840x2160 with its orders: $(geometry "$panel"), cells $CELLS"
pass "the fitted panel fills the 3840x2160 screen"

# x_follow SIZE EXPECTED: the window takes the new size (timed), then shows the orders there.
x_follow() {
  local start took size=$1
  start=$(now_ms)
  x_mode "$1" || { fail "xrandr cannot set $1"; return; }
  poll 15 eval '[ "$(geometry "$panel")" = "$size+0+0" ]'
  took=$(($(now_ms) - start))
  # A 4K screenshot takes seconds on a loaded machine; the time that counts is the one above.
  if poll 30 x_fills "$1" "$2"; then
    followed "the screen at $1: the fitted panel fills it" "$took"
  else
    fail "the screen at $1: the panel is $(geometry "$panel"), cells $CELLS"
  fi
}
for size in 1920x1080 1024x768 3840x2160; do x_follow "$size" "d1 d2 d3 d4"; done

# The TV switched off: RandR's output goes off. Qt keeps a stand-in screen of the same size and
# tells nothing; the panel goes on refreshing into it, and fills the screen that comes back.
xrandr --output screen --off 2>/dev/null
sql -e "DELETE FROM $db.SENHA_PEDIDO WHERE PEDIDO = '1'"
poll 15 grep -q "STATUS=showing 3 orders" "$NOTIFY_LOG" && pass "with the output off the refreshes go on" ||
  fail "status with the output off: $(grep STATUS "$NOTIFY_LOG" | tail -n 2 | tr '\n' ' ')"
x_follow 1920x1080 "d2 d3 d4 ----"
running "$PANEL_PID" && pass "the same process throughout" || fail "the program ended"
key_to "$panel" Escape
wait_exit "$PANEL_PID" 10 || die "the program still runs 10 s after Esc"
expect "Esc ends it with exit code 0" 0 "$EXIT_CODE"

# The design layout follows too: the picture keeps its size in the middle of the larger screen.
program=$(panel_with design)
x_mode 1024x768
start_panel "$program"
poll 30 panel_window >/dev/null || die "no design panel window within 10 s"
panel=$(panel_window)
x_mode 1920x1080
design_fills() {
  [ "$(geometry "$panel")" = "1920x1080+0+0" ] || return 1
  shot=$(screenshot design-1080)
  [ "$(pixel "$shot" 10 1070) $(pixel "$shot" 447 600) $(pixel "$shot" 1472 600)" = "FF6666 FF6666 FF6666" ] &&
    [ "$(pixel "$shot" 448 600)" != FF6666 ]
}
poll 15 design_fills && pass "the design layout laid out again for 1920x1080: the picture in the middle" ||
  fail "the design layout after the change to 1920x1080: $(geometry "$panel")"
close_panel "$PANEL_PID" 10

# [Display] Rotate=90: a TV on its side; the screen stays landscape, the panel is drawn turned.
program=$(panel_with rotated Layout=fit Rotate=90)
start_panel "$program"
poll 30 panel_window >/dev/null || die "no turned panel window within 10 s"
panel=$(panel_window)
turned_fills() {
  [ "$(geometry "$panel")" = "$1+0+0" ] || return 1
  shot=$(screenshot "turned-$1")
  convert "$shot" -rotate -90 "$shot.upright.png"
  CELLS=$(fitted_cells "$shot.upright.png")
  [ "$CELLS" = "d2 d3 d4 ----" ]
}
for size in 1920x1080 1024x768; do
  x_mode "$size"
  poll 15 turned_fills "$size" && pass "Rotate=90 on $size: the panel turned a quarter clockwise fills the screen" ||
    fail "Rotate=90 on $size: $(geometry "$panel"), cells turned back $CELLS"
done
close_panel "$PANEL_PID" 10
stop_x

# --- Wayland: sway's headless outputs changed, transformed, added, disabled ------------------------
# sway will not run as root; it runs as nobody in a runtime folder of its own, which root may use.
# Its folder lies outside the test's own, which only root may enter.
runtime=$(mktemp -d /tmp/painel-e2e-sway.XXXXXX)
at_exit rm -rf "$runtime"
printf 'default_border none\nswaybg_command -\n' >"$runtime/config"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$runtime" "$runtime/config"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
"${as_user[@]}" env -i PATH="$PATH" HOME="$runtime" XDG_RUNTIME_DIR="$runtime" WLR_BACKENDS=headless \
  WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 sway -c "$runtime/config" >"$e2e_tmp/sway.log" 2>&1 &
e2e_pids+=($!)
export XDG_RUNTIME_DIR=$runtime
poll 30 eval 'ls "$runtime"/sway-ipc.*.sock >/dev/null 2>&1' || die "sway did not start: $(tail -n 3 "$e2e_tmp/sway.log")"
SWAYSOCK=$(ls "$runtime"/sway-ipc.*.sock)
export SWAYSOCK WAYLAND_DISPLAY=$(basename "$(ls "$runtime"/wayland-[0-9] | head -n 1)")
sway_version=$(sway --version | awk '{ print $3 }')
sway_do() { swaymsg "$@" >/dev/null; }
# outputs: the active outputs as NAME:WIDTHxHEIGHT, in sway's order.
outputs() {
  swaymsg -r -t get_outputs | python3 -c 'import json, sys
print(" ".join("%s:%dx%d" % (o["name"], o["rect"]["width"], o["rect"]["height"]) for o in json.load(sys.stdin) if o["active"]))'
}

program=$(panel_with wayland Layout=fit)
(cd "$(dirname "$program")" && exec env QT_QPA_PLATFORM=wayland "$program") >"$(dirname "$program")/output.log" 2>&1 &
PANEL_PID=$!
e2e_pids+=("$PANEL_PID")

# w_fills OUTPUT SIZE: the output's screenshot is SIZE and shows the fitted panel's orders.
w_fills() {
  local shot=$e2e_tmp/w-$1-$2.png
  # grim waits for a frame, which an output that is just coming up may not give at once.
  timeout 10 grim -o "$1" "$shot" 2>/dev/null || return 1
  [ "$(identify -format '%wx%h' "$shot")" = "$2" ] || return 1
  CELLS=$(fitted_cells "$shot")
  [ "$CELLS" = "d2 d3 d4 ----" ]
}
poll 30 w_fills HEADLESS-1 1280x720 || die "the panel does not fill sway's 1280x720 output: cells $CELLS"
pass "under sway the fitted panel fills the 1280x720 output"

# w_change WHAT OUTPUT SIZE COMMAND...: a change through swaymsg, then the panel on OUTPUT at SIZE;
# timed to the panel's log line that it fills the new size.
w_change() {
  local what=$1 output=$2 size=$3 start took lines
  shift 3
  lines=$(grep -c "fills a screen of ${size/x/ x } " "$(dirname "$program")/output.log")
  start=$(now_ms)
  sway_do "$@" || { fail "$what: swaymsg $* failed"; return; }
  poll 15 eval '[ "$(grep -c "fills a screen of ${size/x/ x } " "$(dirname "$program")/output.log")" -gt "$lines" ]'
  took=$(($(now_ms) - start))
  if poll 15 w_fills "$output" "$size"; then followed "$what" "$took"; else fail "$what: cells $CELLS"; fi
}
w_change "sway's output to 1920x1080: the panel fills it" HEADLESS-1 1920x1080 output HEADLESS-1 mode 1920x1080
w_change "the output turned by the compositor (portrait 1080x1920): the panel fills it upright" \
  HEADLESS-1 1080x1920 output HEADLESS-1 transform 90
w_change "the output back to normal at 1280x720" HEADLESS-1 1280x720 output HEADLESS-1 transform normal mode 1280x720

# Outputs that go: wlroots' headless backend can disable one from sway 1.8 on (Debian 13).
if dpkg --compare-versions "$sway_version" ge 1.8; then
  sway_do create_output
  poll 10 eval '[ "$(outputs | wc -w)" = 2 ]' || fail "sway made no second output: $(outputs)"
  second=$(outputs | tr ' ' '\n' | cut -d: -f1 | grep -vx HEADLESS-1)
  w_change "the panel's output disabled: it fills the other one" "$second" 1920x1080 output HEADLESS-1 disable
  sway_do output "$second" disable
  poll 10 logged "$program" "the screen went away" && pass "no output at all: the log says so" ||
    fail "no log line with every output disabled: $(outputs)"
  poll 15 grep -q "STATUS=no screen, showing 3 orders" "$NOTIFY_LOG" &&
    pass "no output at all: the refreshes go on and the status line says so" ||
    fail "status with no output: $(grep STATUS "$NOTIFY_LOG" | tail -n 1)"
  running "$PANEL_PID" && pass "no output at all: the program goes on" || fail "the program ended without an output"
  w_change "an output enabled again at 1024x768: the panel fills it" HEADLESS-1 1024x768 output HEADLESS-1 enable mode 1024x768
else
  echo "# sway $sway_version's headless outputs cannot be disabled; outputs going away are tested with sway 1.8 or later"
fi
running "$PANEL_PID" && pass "under sway, the same process throughout" || fail "the program ended under sway"

# --- Wayland: outside the opening hours the outputs powered down through the compositor ----------
# sway 1.7's headless outputs keep their power whatever is asked (the panel then goes black alone).
if dpkg --compare-versions "$sway_version" lt 1.8; then
  echo "# sway $sway_version's headless outputs cannot be powered down; tested with sway 1.8 or later"
  finish
fi
# power: each active output's power as sway reports it (sway 1.7 calls it dpms), on or off.
power() {
  swaymsg -r -t get_outputs | python3 -c 'import json, sys
print(" ".join("on" if o.get("power", o.get("dpms")) else "off" for o in json.load(sys.stdin) if o["active"]))'
}
kill "$PANEL_PID"
wait "$PANEL_PID" 2>/dev/null
size=$(outputs | cut -d' ' -f1 | cut -d: -f2)
# Opens at the turn of the next minute, or of the one after when this one is nearly over.
opens=$(date -d '+1 minutes' +%H:%M)
[ "$(date +%-S)" -lt 45 ] || opens=$(date -d '+2 minutes' +%H:%M)
program=$(panel_with wayland-hours Layout=fit "Hours=$opens-$(date -d '+150 minutes' +%H:%M)")
(cd "$(dirname "$program")" && exec env QT_QPA_PLATFORM=wayland "$program") >"$(dirname "$program")/output.log" 2>&1 &
PANEL_PID=$!
e2e_pids+=("$PANEL_PID")
if poll 15 logged "$program" "closed until $opens: the screen powered down through the compositor, no refreshes"; then
  pass "closed: the log says the screen is powered down through the compositor"
  expect "closed: sway's outputs are powered off" off "$(power)"
else
  fail "closed: $(tail -n 1 "$(dirname "$program")/output.log"); sway's outputs: $(power)"
fi
if poll 150 logged "$program" "open: the screen on, refreshing"; then
  poll 10 eval '[ "$(power)" = on ]' && pass "open at $opens: sway's outputs powered on again" ||
    fail "open at $opens, but sway's outputs: $(power)"
  poll 15 w_fills HEADLESS-1 "$size" && pass "open: the panel shows the orders" || fail "open: cells $CELLS"
else
  fail "not open by $opens: $(tail -n 1 "$(dirname "$program")/output.log")"
fi

finish
