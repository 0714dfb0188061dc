#!/usr/bin/env bash
# The live view driven in tmux: gantrel-sim alone in a terminal of 130 by 30, keys sent
# as a user types them, the screen captured and its board, lamps, colours and the
# user's aircraft checked line by line, the terminal made too small and large again;
# then the terminal's settings after q and after Ctrl-C. The tmux server's socket lives
# in the test's own folder, so that nothing is left behind.
#   live_view_test.sh GANTREL_SIM
set -u
sim=$1
work=$(mktemp -d)
socket="$work/tmux"
failures=0
trap 'tmux -S "$socket" kill-server 2>/dev/null; rm -rf "$work"' EXIT

command -v tmux >/dev/null || { echo "live_view_test: tmux is not installed" >&2; exit 1; }

# Runs the program in the pane, then keeps its exit status and the terminal's flags.
cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
trap true INT
out=$1
shift
"$@" 2>"$out/stderr"
status=$?
# The flags first and the status last, each whole before its name appears: the test
# reads both as soon as the status file is there.
stty -a | tr ' ;' '\n\n' | grep -x -e '-\?icanon' -e '-\?echo' | tr '\n' ' ' > "$out/stty.part"
mv "$out/stty.part" "$out/stty"
echo $status > "$out/status.part"
mv "$out/status.part" "$out/status"
sleep 60
INNER
chmod +x "$work/inner.sh"

# The screen's lines; the capture leaves out their trailing blanks.
screen() { tmux -S "$socket" capture-pane -t live -p "$@"; }
fail() { echo "live_view_test: $*" >&2; failures=$((failures + 1)); }

# Waits up to five seconds for a line of the screen that is exactly $1.
expect_line() {
  local i
  for i in $(seq 50); do
    screen | grep -qxF -- "$1" && return 0
    sleep 0.1
  done
  fail "no line \"$1\" on the screen:"
  screen | sed 's/^/  | /' >&2
}

# The same for a line that the extended regular expression $1 matches whole.
expect_line_matching() {
  local i
  for i in $(seq 50); do
    screen | grep -qxE -- "$1" && return 0
    sleep 0.1
  done
  fail "no line matching \"$1\" on the screen:"
  screen | sed 's/^/  | /' >&2
}

# A line of the screen holding $1 is drawn in the colour $2 (r;g;b).
expect_colour() {
  screen -e | grep -F -- "$1" | grep -qF -- "38;2;$2m" || fail "\"$1\" is not drawn in $2"
}

send() { tmux -S "$socket" send-keys -t live "$@"; }

wait_for_file() {
  local i
  for i in $(seq 50); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  fail "the program did not end"
  return 1
}

start() {
  rm -f "$work/status" "$work/stty"
  tmux -S "$socket" new-session -d -s live -x 130 -y 30 "$work/inner.sh" "$work" "$sim" || exit 1
}

help1=' p power  a/d/i/o mode  -/+ range  f follow  t airport list  PgUp/PgDn page  q quit'
help2=' 0-9 pick line  ↑↓ choose  ⏎ pick  → flight information  ←/Esc/Backspace back to the board'
lamps_off=' ○ POWER   ○ Arrival ○ Departure ○ In flight ○ On ground   (-)(+) Scan range   ○ Follow aircraft'
# The user's aircraft where the scenario puts it, at Frankfurt's reference point, with
# the radio not yet tuned.
user_at_start='  Your aircraft   LAT: N50° 2.00'"'"'     LON: E8° 34.23'"'"'     ALT:      0 ft   HDG: 000   COM: 100.00'

start
# The caption says where the module's browser display is, or that it is off (another
# program, or another test, may hold its port).
expect_line_matching " Gantrel — Frankfurt am Main, Thursday morning \(clock at 1x\) · (browser: http://127\.0\.0\.1:[0-9]+/|no browser display: see Gantrel\.log)"
expect_line "$lamps_off"
expect_line "$user_at_start"
expect_line "$help1"
expect_line "$help2"

send p
expect_line "      Thu 09:40 GMT+1    Departure                     4 nm  1/1"
expect_line "  All flights"
expect_line "   From   To     Dep      Arr      Flight     Status          In"
expect_line "▸  FRA    MUC    09:36    10:26    LH  100    Gate closed     ->"
expect_line "   FRA    LHR    09:44    11:04    LH  900    Boarding        ->"
expect_line " ● POWER   ○ Arrival ● Departure ○ In flight ○ On ground   (-)(+) Scan range   ○ Follow aircraft"
expect_colour "All flights" "255;255;0"
expect_colour " From   To" "192;255;255"
expect_colour "FRA    LHR" "255;255;0"
expect_colour "Thu 09:40 GMT+1" "255;255;255"

send a
expect_line "▸  MUC    FRA    08:41    09:31    LH   99    At gate         ->"
expect_line " ● POWER   ● Arrival ○ Departure ○ In flight ○ On ground   (-)(+) Scan range   ○ Follow aircraft"
send +
expect_line "      Thu 09:40 GMT+1     Arrival                      8 nm  1/1"
send f
expect_line " ● POWER   ● Arrival ○ Departure ○ In flight ○ On ground   (-)(+) Scan range   ● Follow aircraft"
send f
expect_line " ● POWER   ● Arrival ○ Departure ○ In flight ○ On ground   (-)(+) Scan range   ● COM Follow aircraft"
send f
send Down
send Right
expect_line "  Flight information"
expect_line "   Aircraft: Canadair CRJ-700                 Reg.no: D-ACPB"
send 9
expect_line "  All flights"

# Esc, Backspace and the left arrow leave the page as its Back line does.
send 1
for key in Escape BSpace Left; do
  send Right
  expect_line "  Flight information"
  send "$key"
  expect_line "  All flights"
done

# Follow mode with radio tuning moves the user's aircraft onto the picked aircraft and
# tunes its radio to the aircraft's: the panel's line of the user's aircraft shows the
# position and frequency that the aircraft's flight information page shows.
send Enter
send f
send f
send Right
expect_line "   Aircraft: Canadair CRJ-700                 Reg.no: D-ACPB"
page_position=$(screen | sed -n "s/^.  LAT: \(\S*\)\* \([0-9.]*'\) *LON: \(\S*\)\* \([0-9.]*'\).*/LAT: \1° \2 LON: \3° \4/p")
frequency=$(screen | sed -n 's/^.  Callsign: .*Freq: *\([0-9.]*\).*/\1/p')
user_line=$(screen | grep '^  Your aircraft' | tr -s ' ')
[ -n "$page_position" ] && [ -n "$frequency" ] || fail "the page shows no position or frequency"
case "$user_line" in
  *"$page_position "*"COM: $frequency") ;;
  *) fail "the user's aircraft is at \"$user_line\", not at \"$page_position\" on $frequency" ;;
esac
send Escape
send f
expect_line " ● POWER   ● Arrival ○ Departure ○ In flight ○ On ground   (-)(+) Scan range   ○ Follow aircraft"
send -
send o
expect_line "      Thu 09:40 GMT+1    On ground                     4 nm  1/2"
send NPage
expect_line "   FRA    JFK    13:55    22:40    LH  400                    ->"
send PPage
expect_line "   FRA    HAM    09:57    10:57    LH    2                    ->"
send t
expect_line "  Select active airport"
expect_line "   Duesseldorf            Düsseldorf Airport     DUS  EDDL"

# A terminal too small for the panel says so, and the panel comes back when it is large
# enough again.
tmux -S "$socket" resize-window -t live -x 90 -y 16
expect_line " The panel needs a terminal of 101 by 20; this one is 90 by 16."
expect_line " Make it larger, or press q to quit."
tmux -S "$socket" resize-window -t live -x 130 -y 30
expect_line "  Select active airport"
expect_line "$help2"
send q
if wait_for_file "$work/status"; then
  [ "$(cat "$work/status")" = 0 ] || fail "q ended with status $(cat "$work/status"): $(cat "$work/stderr")"
  [ "$(cat "$work/stty")" = "icanon echo " ] || fail "after q the terminal has \"$(cat "$work/stty")\""
fi
tmux -S "$socket" kill-session -t live

# Ctrl-C ends the program by its signal and gives the terminal back too.
start
expect_line "$lamps_off"
send C-c
if wait_for_file "$work/status"; then
  [ "$(cat "$work/status")" = 130 ] || fail "Ctrl-C ended with status $(cat "$work/status")"
  [ "$(cat "$work/stty")" = "icanon echo " ] || fail "after Ctrl-C the terminal has \"$(cat "$work/stty")\""
fi

[ "$failures" = 0 ] && echo "live_view_test: the live view answers every key"
exit $((failures > 0))
