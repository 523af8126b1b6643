#!/usr/bin/env bash
# A settings file that cannot be written at first start (a folder stands in its place): a report
# box titled "painel" comes first; after Enter the panel comes up over the whole screen and keeps
# running. Its refreshes then fail (no database is set), and their reports never pile up: at most
# one box is on screen at any time. Esc ends it with exit code 0.
source "$(dirname "$0")/lib.sh"

start_x 1024x768
dir=$e2e_tmp/app
mkdir -p "$dir/painel.ini"
cp "$PAINEL_BIN" "$dir/painel"
start_panel "$dir/painel"

poll 10 has_box painel || die "no report box titled painel within 10 s"
expect "the report comes before the panel window" "" "$(panel_window)"
expect "one report box" 1 "$(box_count painel)"
logged "$dir/painel" "warning: the settings file $dir/painel.ini is a folder" &&
  pass "the log names the settings file's problem" || fail "the log says: $(tr '\n' '|' <"$dir/output.log")"
report=$(boxes painel)
key_to "$report" Return

poll 10 panel_window >/dev/null || die "no panel window within 10 s after Enter on the report"
panel=$(panel_window)
expect "the panel covers the screen" "1024x768+0+0" "$(geometry "$panel")"
running "$PANEL_PID" && pass "the program keeps running" || fail "the program ended"

# Three ticks and a half with nobody dismissing anything: the failing refreshes raise reports, one
# at a time.
most=0
seen=0
count_reports() {
  local n
  n=$(box_count painel)
  [ "$n" -le "$most" ] || most=$n
  [ "$n" -eq 0 ] || seen=$((seen + 1))
  ! running "$PANEL_PID"
}
poll 12 count_reports
running "$PANEL_PID" && pass "the program survives its failing refreshes" || fail "the program ended while refreshing"
[ "$seen" -gt 0 ] && pass "a failing refresh raises a report box" || fail "no report box appeared in 12 s of failing refreshes"
expect "at most one report box at a time" 1 "$most"

close_panel "$PANEL_PID" 15 || die "the program still runs 15 s after the first Esc"
expect "Esc ends the program with exit code 0" 0 "$EXIT_CODE"
[ -d "$dir/painel.ini" ] && pass "the folder in the settings file's place is left alone" || fail "painel.ini is no longer a folder"

finish
