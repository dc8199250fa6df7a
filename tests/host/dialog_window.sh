#!/bin/sh
# The dialogs the game draws in its window, under an X server without core fonts (where SDL's
# own boxes cannot draw): the box is in the window's pixels, the screen behind keeps going,
# real keys and clicks answer, and the game ends on SIGTERM with a box open.
#   dialog_window.sh save|reset PROGRAM OUT
#   save:  a damaged save's box at start; Return closes it.
#   reset: Settings -> Reset: Escape answers No (the save stays), Yes by Return resets it,
#          and a third question is open when SIGTERM ends the game.
#   assets: a damaged asset folder before the first scene: SDL's own box, which cannot draw
#          without core fonts (stderr is all that is left) and draws with them.
set -u
mode=$1 program=$2 out=$3
W=960 H=640
rm -rf "$out" && mkdir -p "$out/user" || exit 1
fail() { echo "FAIL ($mode): $*" >&2; tail -n 5 "$out/stderr.txt" >&2 2>/dev/null; exit 1; }

fonts="-fp built-ins"
[ "$mode" = assets-with-fonts ] && fonts=
Xvfb -displayfd 3 $fonts -screen 0 1280x1024x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.txt" &
xvfb=$!
host=
trap 'kill $host $xvfb 2>/dev/null' EXIT
trap 'exit 1' INT TERM HUP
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
# The frame loop goes on: the figures file (written in blocks) grows by more than 10 lines
# within 10 s.
frames_go_on() {
  n=$(frames)
  for _ in $(seq 40); do
    [ "$(frames)" -gt $((n + 10)) ] && return 0
    sleep 0.25
  done
  fail "frames stopped behind the box"
}
key() { xdotool windowfocus --sync "$win" 2>/dev/null; xdotool key "$1"; }
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }
# The panel's border at the left of the window's middle row: the box shows.
box_shows() { [ "$(pixel "$1" 62 $((H / 2)))" = "srgb(70,40,10)" ]; }
# Screenshots until the box shows (or, with "gone", no longer shows), within $3 s: under
# load the first frames after a box is asked can take a while.
wait_box() {
  for _ in $(seq $(($3 * 4))); do
    shot "$1"
    if box_shows "$1"; then [ "$2" = shows ] && return 0; else [ "$2" = gone ] && return 0; fi
    sleep 0.25
  done
  fail "the box never $2 in the window's pixels ($1)"
}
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
  wait_box open shows 20
  frames_go_on
  sleep 2
  shot still-open
  box_shows still-open || fail "the box went by itself"
  # The screen behind went on (the loading screen gives way to the title, whose bird flies):
  # the strip above the box changed.
  [ "$(differing open still-open ${W}x100+0+0)" -gt 500 ] || fail "the screen behind did not move"
  key Return
  wait_box closed gone 10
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
  wait_box asked shows 20
  frames_go_on
  shot still-asked
  box_shows still-asked || fail "the question went by itself"
  key Escape
  wait_box answered-no gone 10
  sleep 0.5
  [ "$(levels)" = 1 ] || fail "No reset the save"
  # A real click on Reset asks again; Return answers Yes.
  click 480 570
  wait_lines '^dialog: Reset Game Data?: ' 2 10
  wait_box asked-again shows 20
  key Return
  for _ in $(seq 50); do [ "$(levels)" = 0 ] && break; sleep 0.2; done
  [ "$(levels)" = 0 ] || fail "Yes did not reset the save"
  # Back in the adventure menu: Settings and Reset once more, and SIGTERM with the box up.
  sleep 2
  click 652 570
  sleep 2
  click 480 570
  wait_lines '^dialog: Reset Game Data?: ' 3 10
  wait_box asked-last shows 20
  stop
  ;;
assets|assets-with-fonts)
  # Without CI: a box for a person is what is tested.
  mkdir -p "$out/assets"
  env -u CI "$program" --assets "$out/assets" --user-dir "$out/user/" 2>"$out/stderr.txt" &
  host=$!
  if [ "$mode" = assets-with-fonts ]; then
    # SDL's box names itself in a way xdotool does not read; xwininfo does. With no window
    # manager the keys go to the window under the pointer: its middle.
    box=
    for _ in $(seq 100); do
      box=$(xwininfo -root -tree | grep '"Brambleshot cannot start"' | grep -o '[0-9]*x[0-9]*+[0-9]*+[0-9]*' | head -n 1)
      [ -n "$box" ] && break
      sleep 0.1
    done
    [ -n "$box" ] || fail "SDL's box did not come up"
    sleep 0.5
    xdotool mousemove $(echo "$box" | awk -F'[x+]' '{ print $3 + int($1 / 2), $4 + int($2 / 2) }') key Return
  fi
  for _ in $(seq 100); do kill -0 "$host" 2>/dev/null || break; sleep 0.1; done
  wait "$host"; status=$?; host=
  [ $status -eq 1 ] || fail "status $status, not 1"
  grep -q '^brambleshot: cannot start: .* is not an asset folder' "$out/stderr.txt" || fail "no message"
  [ "$(grep -c '^dialog: Brambleshot cannot start: ' "$out/stderr.txt")" = 1 ] || fail "no one dialog: line"
  if [ "$mode" = assets ]; then
    grep -q '^brambleshot: no box could be shown' "$out/stderr.txt" || fail "a box claimed to show"
  else
    grep -q 'no box could be shown' "$out/stderr.txt" && fail "the box did not draw with fonts"
  fi
  ;;
*) fail "unknown mode" ;;
esac
echo "ok ($mode)"
