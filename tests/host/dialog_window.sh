#!/bin/sh
# The dialogs the game draws in its window, under an X server without core fonts (where SDL's
# own boxes cannot draw): the box is in the window's pixels, the screen behind keeps going,
# real keys and clicks answer, and the game ends on SIGTERM with a box open.
#   dialog_window.sh save|reset PROGRAM OUT
#   save:  a damaged save's box at start; Return closes it.
#   reset: Settings -> Reset: Escape answers No (the save stays), Yes by Return resets it,
#          and a third question is open when SIGTERM ends the game.
set -u
mode=$1 program=$2 out=$3
W=960 H=640
rm -rf "$out" && mkdir -p "$out/user" || exit 1
fail() { echo "FAIL ($mode): $*" >&2; tail -n 5 "$out/stderr.txt" >&2 2>/dev/null; exit 1; }

Xvfb -displayfd 3 -fp built-ins -screen 0 1280x1024x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.txt" &
xvfb=$!
host=
trap 'kill $host $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
[ -s "$out/display" ] || fail "Xvfb did not start"
DISPLAY=:$(cat "$out/display") && export DISPLAY

# Waits (up to $3 s) until stderr holds $2 lines matching $1.
wait_lines() {
  for _ in $(seq $(($3 * 10))); do
    [ "$(grep -c -- "$1" "$out/stderr.txt" 2>/dev/null)" -ge "$2" ] && return 0
    sleep 0.1
  done
  fail "no $2 lines \"$1\" within $3 s"
}
shot() { import -window "$win" "$out/$1.png" || fail "no screenshot $1"; }
pixel() { convert "$out/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
# Pixels that differ between two shots inside a region WxH+X+Y.
differing() {
  compare -metric AE -fuzz 2% -extract "$3" "$out/$1.png" "$out/$2.png" null: 2>&1 | cut -d' ' -f1
}
frames() { wc -l < "$out/stats.txt"; }
key() { xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key "$1"; }
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
# The panel's border at the left of the window's middle row: the box shows.
box_shows() { [ "$(pixel "$1" 62 $((H / 2)))" = "srgb(70,40,10)" ]; }
levels() { sqlite3 "$out/user/brambleshot.db" 'SELECT count(*) FROM level'; }

start() {
  "$program" --size ${W}x$H --user-dir "$out/user/" --stats "$out/stats.txt" "$@" 2>"$out/stderr.txt" &
  host=$!
  for _ in $(seq 100); do
    win=$(xdotool search --name '^Brambleshot$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window"
}
# SIGTERM ends the game within 10 s, with status 0.
stop() {
  kill -TERM "$host"
  for _ in $(seq 100); do kill -0 "$host" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$host" 2>/dev/null && fail "still running 10 s after SIGTERM"
  wait "$host"; status=$?; host=
  [ $status -eq 0 ] || fail "status $status after SIGTERM"
}

case $mode in
save)
  head -c 8192 /dev/urandom > "$out/user/brambleshot.db"
  start
  wait_lines '^dialog: .*could not be read' 1 30
  sleep 0.5
  shot open
  n=$(frames)
  sleep 3
  shot still-open
  box_shows open && box_shows still-open || fail "the box is not in the window's pixels"
  [ "$(frames)" -gt $((n + 30)) ] || fail "frames stopped behind the box"
  # The loading screen gave way to the title behind the box: the top strip changed.
  [ "$(differing open still-open ${W}x60+0+0)" -gt 500 ] || fail "the screen behind did not move"
  key Return
  sleep 1
  shot closed
  box_shows closed && fail "Return did not close the box"
  [ "$(differing still-open closed 600x200+180+220)" -gt 20000 ] || fail "the box's region did not change"
  ls "$out/user/" | grep -q '^brambleshot.db.damaged-' || fail "the damaged save was not kept"
  stop
  ;;
reset)
  # A save with one won level, made by a short headless run.
  "$program" --headless --no-render --frames 5 --user-dir "$out/user/" 2>/dev/null || fail "no fresh save"
  sqlite3 "$out/user/brambleshot.db" 'INSERT INTO level VALUES (1, 30, 3, 900, 4, 4, 1, 3, 2)'
  [ "$(levels)" = 1 ] || fail "no level row to keep"
  # Settings, then Reset, by taps the script times (the menus need about 8 s to come up).
  printf '9 tap 652 570\n11 tap 480 570\n' > "$out/reset.script"
  start --script "$out/reset.script"
  wait_lines '^dialog: Reset Game Data?: ' 1 40
  sleep 0.5
  shot asked
  box_shows asked || fail "the question is not in the window's pixels"
  n=$(frames)
  sleep 1
  [ "$(frames)" -gt $((n + 10)) ] || fail "frames stopped behind the question"
  key Escape
  sleep 1
  shot answered-no
  box_shows answered-no && fail "Escape did not close the question"
  [ "$(levels)" = 1 ] || fail "No reset the save"
  # A real click on Reset asks again; Return answers Yes.
  click 480 570
  wait_lines '^dialog: Reset Game Data?: ' 2 10
  sleep 0.5
  key Return
  for _ in $(seq 50); do [ "$(levels)" = 0 ] && break; sleep 0.2; done
  [ "$(levels)" = 0 ] || fail "Yes did not reset the save"
  # Back in the adventure menu: Settings and Reset once more, and SIGTERM with the box up.
  sleep 1.5
  click 652 570
  sleep 1.5
  click 480 570
  wait_lines '^dialog: Reset Game Data?: ' 3 10
  sleep 0.3
  stop
  ;;
*) fail "unknown mode" ;;
esac
echo "ok ($mode)"
