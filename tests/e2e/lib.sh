# Shared helpers of the end-to-end tests, sourced by each test script. Every test runs the real
# painel program, copied into a folder of its own with its own settings file, on an Xvfb screen of
# its own, against the private MariaDB server that scripts/test starts. What it sees is read back
# from the X server: window names, types and geometry, and screenshots.
#
# Environment (scripts/test and tests/e2e/CMakeLists.txt give it): MYSQL_UNIX_PORT,
# PAINEL_MARIADB_DIR, PAINEL_MARIADB_SCRIPT, PAINEL_BIN, PAINEL_SENHA, optionally PAINEL_TEST_TCP=1.
# E2E_KEEP=1 keeps the test's temporary folder (screenshots, program output) for a look afterwards.

# No -e: a failed check is counted and the test goes on to the next one.
set -uo pipefail

# A test that stops, freezes or counts the whole server sets E2E_OWN_SERVER=1 before it sources
# this file, and gets a server of its own (own_server, at the end of this file). Inside
# scripts/test's network namespace it also gets a network namespace of its own, where
# 127.0.0.1:3306 is its own server and the packet filter is its own; so the other tests run beside it.
if [ "${E2E_OWN_SERVER:-0}" = 1 ] && [ "${PAINEL_TEST_TCP:-0}" = 1 ] && [ -z "${E2E_OWN_NETWORK:-}" ]; then
  exec env E2E_OWN_NETWORK=1 unshare --net bash "$0" "$@"
fi

e2e_name=$(basename "$0" .sh)
e2e_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
e2e_passed=0
e2e_failed=0
e2e_pids=()
e2e_exit_hooks=()

e2e_skip() {
  echo "SKIP $e2e_name: $*"
  exit 77
}

[ -n "${MYSQL_UNIX_PORT:-}" ] || e2e_skip "MYSQL_UNIX_PORT is not set, so there is no private MariaDB server"
for e2e_tool in Xvfb xdotool xdpyinfo xwininfo xprop import convert; do
  command -v "$e2e_tool" >/dev/null || e2e_skip "$e2e_tool is not installed"
done
for e2e_var in PAINEL_BIN PAINEL_SENHA PAINEL_MARIADB_DIR PAINEL_MARIADB_SCRIPT; do
  if [ -z "${!e2e_var:-}" ]; then
    echo "$e2e_name: $e2e_var is not set" >&2
    exit 2
  fi
done
[ -x "$PAINEL_BIN" ] || { echo "$e2e_name: no program at PAINEL_BIN=$PAINEL_BIN" >&2; exit 2; }

e2e_tmp=$(mktemp -d "/tmp/painel-e2e-$e2e_name.XXXXXX")
# Qt complains on every start without one.
export XDG_RUNTIME_DIR=$e2e_tmp/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY

# ---------------------------------------------------------------------------------------------
# Results

pass() {
  e2e_passed=$((e2e_passed + 1))
  echo "ok   - $*"
}

fail() {
  e2e_failed=$((e2e_failed + 1))
  echo "FAIL - $*"
}

# expect WHAT EXPECTED ACTUAL
expect() {
  if [ "$2" = "$3" ]; then pass "$1"; else fail "$1: expected '$2', got '$3'"; fi
}

# Ends the test at once: the checks after this one would only repeat the failure.
die() {
  fail "$*"
  finish
}

finish() {
  echo "$e2e_passed passed, $e2e_failed failed"
  [ "$e2e_failed" -eq 0 ] && exit 0
  exit 1
}

# Runs COMMAND at exit, in reverse order of registration, before the temporary folder goes.
at_exit() { e2e_exit_hooks+=("$*"); }

e2e_cleanup() {
  local status=$? pid i
  for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do
    pid=${e2e_pids[i]}
    kill "$pid" 2>/dev/null || continue
    poll 5 ended "$pid" || kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  for ((i = ${#e2e_exit_hooks[@]} - 1; i >= 0; i--)); do eval "${e2e_exit_hooks[i]}" || true; done
  if [ "$status" -ne 0 ] && [ "$status" -ne 77 ]; then
    for log in "$e2e_tmp"/*/output.log; do
      [ -s "$log" ] && { echo "--- $log"; tail -n 20 "$log"; }
    done
  fi
  if [ "${E2E_KEEP:-0}" = 1 ]; then echo "kept $e2e_tmp"; else rm -rf "$e2e_tmp"; fi
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

# ---------------------------------------------------------------------------------------------
# Time

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# poll SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds (0) or SECONDS have passed (1).
poll() {
  local deadline
  deadline=$(($(now_ms) + $(awk -v s="$1" 'BEGIN { printf "%d", s * 1000 }')))
  shift
  while true; do
    "$@" && return 0
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}

# ---------------------------------------------------------------------------------------------
# Processes

# running PID: whether PID exists and has not ended (an ended child stays a zombie until waited).
running() {
  local state
  state=$(sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$1/status" 2>/dev/null)
  [ -n "$state" ] && [ "$state" != Z ]
}

ended() { ! running "$1"; }

e2e_forget_pid() {
  local kept=() pid
  for pid in "${e2e_pids[@]}"; do [ "$pid" = "$1" ] || kept+=("$pid"); done
  e2e_pids=("${kept[@]}")
}

# wait_exit PID SECONDS: waits for the child PID to end; sets EXIT_CODE. Fails on timeout.
wait_exit() {
  EXIT_CODE=
  poll "$2" ended "$1" || return 1
  wait "$1"
  EXIT_CODE=$?
  e2e_forget_pid "$1"
}

# ---------------------------------------------------------------------------------------------
# X server

# start_x WIDTHxHEIGHT: an Xvfb on a display number no other X server holds; sets DISPLAY and
# XVFB_PID.
start_x() {
  local size=$1
  DISPLAY=:$("$e2e_root/scripts/free-display") || die "no free X display"
  export DISPLAY
  # -noreset: by default the server resets when its last client leaves (here xdpyinfo, just
  # below), and a client that connects during the reset is dropped before it is answered.
  Xvfb "$DISPLAY" -screen 0 "${size}x24" -nolisten tcp -noreset >>"$e2e_tmp/xvfb.log" 2>&1 &
  XVFB_PID=$!
  e2e_pids+=("$XVFB_PID")
  poll 10 xdpyinfo >/dev/null 2>&1 || die "Xvfb on $DISPLAY does not answer"
}

stop_x() {
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
  e2e_forget_pid "$XVFB_PID"
  unset DISPLAY
}

# ---------------------------------------------------------------------------------------------
# Database

sql() { "$PAINEL_MARIADB_SCRIPT" sql "$PAINEL_MARIADB_DIR" "$@"; }

# sql_value STATEMENT: the single value that STATEMENT selects.
sql_value() { sql -N -B -e "$1"; }

# make_db NAME: a fresh database NAME with an empty SENHA_PEDIDO table, dropped at exit.
make_db() {
  sql -e "DROP DATABASE IF EXISTS $1; CREATE DATABASE $1 CHARACTER SET latin1;
    CREATE TABLE $1.SENHA_PEDIDO (ID_SENHA INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
      PEDIDO VARCHAR(20), DATA_HORA DATETIME, STATUS VARCHAR(10));" || die "cannot create database $1"
  at_exit sql -e "'DROP DATABASE IF EXISTS $1'"
}

# make_slow_db NAME SECONDS: as make_db, but SENHA_PEDIDO is a view that sleeps SECONDS for every
# row it reads; its rows go into the table NAME.PEDIDOS_REAIS.
make_slow_db() {
  make_db "$1"
  sql -e "RENAME TABLE $1.SENHA_PEDIDO TO $1.PEDIDOS_REAIS;
    CREATE VIEW $1.SENHA_PEDIDO AS SELECT ID_SENHA, PEDIDO, DATA_HORA, STATUS
      FROM $1.PEDIDOS_REAIS WHERE SLEEP($2) = 0;" || die "cannot make the slow view in $1"
}

server_up() { sql -e 'SELECT 1' >/dev/null 2>&1; }

# ---------------------------------------------------------------------------------------------
# The program

# install_panel NAME DATABASE [HOST [USER [PASSWORD]]]: copies the program into a folder NAME of its
# own with a settings file beside it; prints the program's path. An empty PASSWORD is written as
# an empty value.
install_panel() {
  local dir=$e2e_tmp/$1 host=${3:-localhost} user=${4:-root} password=${5:-} scrambled=
  mkdir -p "$dir"
  cp "$PAINEL_BIN" "$dir/painel"
  [ -z "$password" ] || scrambled=$(printf '%s\n' "$password" | "$PAINEL_SENHA")
  printf '[HostName]\nHostName=%s\n[DataBase]\nDataBase=%s\n[User_Name]\nUser_Name=%s\n[PassWord]\nPassWord=%s\n' \
    "$host" "$2" "$user" "$scrambled" >"$dir/painel.ini"
  echo "$dir/painel"
}

# start_panel PROGRAM: starts it on $DISPLAY; sets PANEL_PID. Its output goes to output.log beside it.
start_panel() {
  (cd "$(dirname "$1")" && exec env QT_QPA_PLATFORM=xcb "$1") >"$(dirname "$1")/output.log" 2>&1 &
  PANEL_PID=$!
  e2e_pids+=("$PANEL_PID")
}

# ---------------------------------------------------------------------------------------------
# Windows. Qt keeps an unmapped helper window with the application's name too, so only viewable
# windows count. A message box is a window of type dialog; the panel is the other one.

visible_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }

is_dialog() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG; }

# boxes TITLE: the ids of the message boxes on screen titled TITLE.
boxes() {
  local id
  for id in $(visible_named "$1"); do is_dialog "$id" && echo "$id"; done
}

box_count() { boxes "$1" | wc -l; }

# panel_window: the id of the panel window on screen, if any.
panel_window() {
  local id
  for id in $(visible_named painel); do is_dialog "$id" || { echo "$id"; return 0; }; done
  return 1
}

# geometry ID: WIDTHxHEIGHT+X+Y of the window on the screen.
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { if (w != "") print w "x" h "+" x "+" y }'
}

# frameless ID: whether the window asks for no decorations (Motif hints: flags bit 2, decorations 0).
frameless() {
  local hints fields
  hints=$(xprop -id "$1" _MOTIF_WM_HINTS 2>/dev/null) || return 1
  [[ "$hints" == *=* ]] || return 1
  IFS=', ' read -r -a fields <<<"${hints#*= }"
  [ "${#fields[@]}" -ge 3 ] && (((fields[0] & 2) && fields[2] == 0))
}

has_box() { [ "$(box_count "$1")" -ge 1 ]; }
no_box() { [ "$(box_count "$1")" -eq 0 ]; }

# Keys go through the XTEST extension to the window that has the input focus; there is no window
# manager, so the test gives the focus itself.
key_to() {
  xdotool windowfocus "$1" 2>/dev/null && xdotool key "$2" 2>/dev/null
}

# dismiss_boxes TITLE: presses Enter on every box titled TITLE.
dismiss_boxes() {
  local id
  for id in $(boxes "$1"); do key_to "$id" Return; done
}

# close_panel PID SECONDS: Esc on the panel until the program ends, first dismissing any report
# box, which would hold the keyboard; sets EXIT_CODE. Fails when it is still running after SECONDS.
close_panel() {
  local pid=$1 deadline id
  deadline=$(($(now_ms) + $2 * 1000))
  while running "$pid" && [ "$(now_ms)" -lt "$deadline" ]; do
    dismiss_boxes painel
    id=$(panel_window) && key_to "$id" Escape
    poll 1 ended "$pid" && break
  done
  wait_exit "$pid" 1
}

# ---------------------------------------------------------------------------------------------
# Screenshots

# screenshot NAME: the whole screen into $e2e_tmp/NAME.png; prints the path.
screenshot() {
  local file=$e2e_tmp/$1.png
  import -window root "$file" 2>/dev/null
  echo "$file"
}

# pixel FILE X Y: the colour of a pixel as RRGGBB.
pixel() { convert "$1" -format "%[hex:u.p{$2,$3}]\n" info: 2>/dev/null; }

# The number labels' design rectangles at 1024x768, upper left, upper right, lower left, lower
# right. Only their first 390 columns are read: the left ones reach over the vertical white bar,
# and centred text of up to 5 digits stays well inside.
CELL_RECTS=(390x169+217+120 390x169+624+120 390x169+216+483 390x169+624+483)
HEADING_RECTS=(379x56+232+11 379x56+635+11 379x56+232+394 379x56+635+394)

# white_boxes FILE RECT...: for each rectangle, the bounding box (WxH+X+Y) of its white pixels;
# 0x0... when there are none.
white_boxes() {
  local file=$1 rect args=()
  shift
  for rect in "$@"; do args+=('(' -clone 0 -crop "$rect" +repage ')'); done
  convert "$file" -fuzz 10% -fill black +opaque white -threshold 99% "${args[@]}" -delete 0 \
    -format '%@\n' info: 2>/dev/null
}

# cells FILE: what the four number labels show, in the order of CELL_RECTS, each as
#   ----   the "no order" text: a short, wide white box
#   dN     a number N digits wide: a tall white box, about 70 px a digit
#   blank  no white at all
#   ?WxH   anything else
# The tests pick order numbers of different lengths so that the width tells which order is where.
cells() {
  white_boxes "$1" "${CELL_RECTS[@]}" | awk -F'[x+]' '{
    w = $1; h = $2
    if (w == 0) s = "blank"
    else if (h < 40 && w >= 150 && w <= 185) s = "----"
    else if (h > 60) s = "d" int((w + 10) / 70 + 0.5)
    else s = "?" w "x" h
    printf "%s%s", (NR > 1 ? " " : ""), s
  } END { print "" }'
}

# wait_cells SECONDS EXPECTED: polls screenshots until cells shows EXPECTED; sets CELLS to what
# was seen last. Fails on timeout.
wait_cells() {
  local expected=$2
  cells_are() {
    CELLS=$(cells "$(screenshot cells)")
    [ "$CELLS" = "$expected" ]
  }
  CELLS=
  poll "$1" cells_are
}

# ---------------------------------------------------------------------------------------------
# Service notifications and the log

# listen_notify: a notify socket as systemd's; exports NOTIFY_SOCKET, so that a panel started after
# it tells it READY=1, WATCHDOG=1 and STATUS=..., and sets NOTIFY_LOG, where they land with times.
listen_notify() {
  NOTIFY_LOG=$e2e_tmp/notify.log
  export NOTIFY_SOCKET=$e2e_tmp/notify.sock
  python3 "$e2e_root/tests/support/notify-listener.py" "$NOTIFY_SOCKET" "$NOTIFY_LOG" 900 &
  e2e_pids+=($!)
  poll 5 grep -q bound "$NOTIFY_LOG" 2>/dev/null || die "the notify listener did not start"
}

# longest_watchdog_gap: the most seconds between two WATCHDOG=1 messages (or READY=1 and the first).
longest_watchdog_gap() {
  awk '$2 == "READY=1" || $2 == "WATCHDOG=1" { if (seen && $1 - last > most) most = $1 - last; last = $1; seen = 1 }
    END { printf "%d\n", most + 0.5 }' "$NOTIFY_LOG"
}

# logged PROGRAM TEXT: whether the program's log (its standard error) has a line containing TEXT.
logged() { grep -qF -- "$2" "$(dirname "$1")/output.log"; }

# aborted_clients: the server's count of connections that ended without a proper close.
aborted_clients() { sql_value "SHOW GLOBAL STATUS LIKE 'Aborted_clients'" | awk '{ print $2 }'; }

# ---------------------------------------------------------------------------------------------
# A server of the test's own

# Its data in the test's temporary folder, made afresh, stopped at exit; on TCP too in the test's
# own network namespace.
own_server() {
  local args=()
  if [ -n "${E2E_OWN_NETWORK:-}" ]; then
    ip link set lo up || die "cannot bring up loopback in the test's network namespace"
    args=(--tcp)
  fi
  export PAINEL_MARIADB_DIR=$e2e_tmp/mariadb
  export MYSQL_UNIX_PORT=$PAINEL_MARIADB_DIR/mysqld.sock
  "$PAINEL_MARIADB_SCRIPT" start "$PAINEL_MARIADB_DIR" "${args[@]}" >/dev/null || die "no server of its own"
  at_exit "$PAINEL_MARIADB_SCRIPT" stop "$PAINEL_MARIADB_DIR"
}
[ "${E2E_OWN_SERVER:-0}" != 1 ] || own_server
