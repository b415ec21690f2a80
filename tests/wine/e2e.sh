#!/usr/bin/env bash
# The end-to-end tests of the Windows programs: each scenario runs the Linux
# build and the Windows build under wine, in tmux at 80 x 25, with the same
# keys on copies of the sample board; the screens (text and colours), the
# files written and the exit statuses must be the same.
#
#   tests/wine/e2e.sh LINUX_BUILD WINDOWS_BUILD WORK_FOLDER
#
# WINEPREFIX and the other wine settings come from the caller
# (scripts/test-windows); wine's own messages are off unless asked for, as
# they would stand in the programs' standard error.
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
linux=$(realpath "$1")
windows=$(realpath "$2")
work=$3
source_dir=$(realpath "$(dirname "$0")/../..")
cells="$source_dir/tests/wine/screen_cells.py"

rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
socket="$work/tmux.sock"
printf 'set -g remain-on-exit on\nset -g history-limit 0\n' >"$work/tmux.conf"
tmux_() { tmux -S "$socket" -f "$work/tmux.conf" "$@"; }
trap 'tmux_ kill-server >>"$work/tmux.log" 2>&1 || true' EXIT

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# start SESSION BOARD COMMAND...: the program in a new 80 x 25 session, in
# the board's folder; its exit status goes to SESSION.status.
start() {
  local session=$1 board=$2
  shift 2
  rm -f "$work/$session.status"
  tmux_ new-session -d -s "$session" -x 80 -y 25 -c "$board" \
    "$(printf '%q ' "$@"); echo \$? >$(printf '%q' "$work/$session.status")"
}

# wait_for SESSION TEXT: until the screen shows the text (20 s at most).
wait_for() {
  local session=$1 text=$2
  for _ in $(seq 200); do
    if tmux_ capture-pane -p -t "$session" | grep -F -q -- "$text"; then return 0; fi
    sleep 0.1
  done
  fail "$session: \"$text\" never showed"
  tmux_ capture-pane -p -t "$session" >&2
  return 1
}

# wait_end SESSION: until the program ended (20 s at most).
wait_end() {
  local session=$1
  for _ in $(seq 200); do
    [ -s "$work/$session.status" ] && return 0
    sleep 0.1
  done
  fail "$session: the program did not end"
  return 1
}

# keys SESSION TEXT: types the text; "|" is Enter.
keys() {
  local session=$1 text=$2 piece
  while :; do
    piece=${text%%|*}
    [ -n "$piece" ] && tmux_ send-keys -t "$session" -l -- "$piece"
    [ "$piece" = "$text" ] && break
    tmux_ send-keys -t "$session" Enter
    text=${text#*|}
  done
}

# shot SESSION NAME: the screen's text and colours, as screen_cells gives
# them, while the program runs. What a terminal shows after it ended is the
# host's (where the prompt goes, how far that scrolls; wine's console may
# not even have drawn a last frame shown for a moment), so it is not compared.
shot() {
  sleep 0.3  # the last keys' echo
  tmux_ capture-pane -p -e -t "$1" | python3 "$cells" >"$work/$1.$2.screen"
}

# The editor: the main screen, More, a door added, changed, deleted and
# inserted, and the save.
editor_session() {
  local side=$1 session="editor-$1"
  local board="$work/$side/editor"
  mkdir -p "$work/$side"
  cp -r "$source_dir/examples/board" "$board"
  shift
  start "$session" "$board" "$@"
  wait_for "$session" "Enter A)dd, C)hange" && shot "$session" 1-main
  keys "$session" "|"
  wait_for "$session" " 21- " && shot "$session" 2-more
  keys "$session" "a|"
  wait_for "$session" "Adding Door  22"
  keys "$session" 'E2E Test Door|7|y|C:\PPE\E2E\|*|e2etest|'
  wait_for "$session" "Is this all correct (Y/n)?" && shot "$session" 3-add
  keys "$session" "|"
  wait_for "$session" " 15- " && shot "$session" 4-page
  keys "$session" "|"
  wait_for "$session" " 22- E2E Test Door" && shot "$session" 4-added
  keys "$session" "c|"
  wait_for "$session" "Enter Door Number to Change ?"
  keys "$session" "3|"
  wait_for "$session" "Changing Door Number  3" && shot "$session" 5-change
  keys "$session" "|5||&|pit||"
  wait_for "$session" "      PIT" && shot "$session" 6-changed
  keys "$session" "d|"
  wait_for "$session" "Enter Door number to delete -> ?"
  keys "$session" "2|"
  wait_for "$session" "  2- DELETED" && shot "$session" 7-deleted
  keys "$session" "i|"
  wait_for "$session" "Enter Number to insert door at  -> ?"
  keys "$session" "1|"
  wait_for "$session" "Inserting Door  1" && shot "$session" 8-insert
  keys "$session" "Inserted First|9||^|first||"
  wait_for "$session" " 23- " && shot "$session" 9-inserted
  keys "$session" "q|"
  wait_for "$session" "Do you wish to save this session (Y/n) ?" && shot "$session" 10-save
  keys "$session" "|"
  wait_end "$session"
}

# Ctrl+C at the command bar: "*Break*", status 130, the catalogue as it was.
break_session() {
  local side=$1 session="break-$1"
  local board="$work/$side/break"
  cp -r "$source_dir/examples/board" "$board"
  shift
  start "$session" "$board" "$@"
  wait_for "$session" "Enter A)dd, C)hange"
  tmux_ send-keys -t "$session" C-c
  wait_for "$session" "? *Break*"
  wait_end "$session"
}

# The editor started beside the board, the board folder as its argument:
# the board's screen, the backup in the board, nothing where it started.
folder_session() {
  local side=$1 session="folder-$1"
  mkdir -p "$work/$side/beside"
  cp -r "$source_dir/examples/board" "$work/$side/beside/board"
  shift
  start "$session" "$work/$side/beside" "$@" board
  wait_for "$session" "Enter A)dd, C)hange" && shot "$session" 1-main
  keys "$session" "q|n|"
  wait_end "$session"
}

# The bulletin on a console, and a failure report there: the bulletin's
# folder is missing, the report waits for a key, the status is 255.
bulletin_sessions() {
  local side=$1 session="bulletin-$1"
  local board="$work/$side/bulletin"
  cp -r "$source_dir/examples/board" "$board"
  shift
  start "$session" "$board" "$@" PPE BLT9
  wait_end "$session"
  session="failure-$side"
  start "$session" "$board" "$@" PPE 'NOWHERE\BLT9'
  wait_for "$session" "Hit any key to return to system" && shot "$session" 1-report
  keys "$session" "|"
  wait_end "$session"
}

# Ctrl+C during a long run (a board of a million doors, its usage folder
# empty, so that the run outlasts the key however cheap each door is):
# "*Break*", status 130, the bulletin of the night before byte for byte,
# nothing left beside it.
bulletin_break() {
  local side=$1 session="bulletinbreak-$1"
  local board="$work/$side/big"
  shift
  mkdir -p "$board/PPE"
  python3 -c 'import sys
with open(sys.argv[1], "wb") as out:
    for n in range(1, 1000001):
        out.write(("Door %06d" % n).ljust(80).encode() + b"\r\n")' "$board/zolma.cfg"
  printf 'The bulletin of last night\r\n' >"$board/BLT9"
  ls -a "$board" >"$work/$side.big.before"
  start "$session" "$board" "$@" PPE BLT9
  wait_for "$session" "Door 0"
  tmux_ send-keys -t "$session" C-c
  wait_for "$session" "*Break*"
  wait_end "$session"
  cmp -s "$board/BLT9" <(printf 'The bulletin of last night\r\n') || fail "$side: Ctrl+C changed the bulletin"
  ls -a "$board" | cmp -s - "$work/$side.big.before" || fail "$side: Ctrl+C left a file: $(ls -a "$board")"
}

# The bulletin with its output to a file, as from a nightly batch file: the
# same bulletin bytes, the same lines; a failure on standard error. Standard
# input is an empty file.
bulletin_plain() {
  local side=$1 board="$work/$1/plain" status
  shift
  cp -r "$source_dir/examples/board" "$board"
  : >"$work/empty"
  status=0
  (cd "$board" && "$@" PPE BLT9) >"$work/$side.plain.out" 2>"$work/$side.plain.err" <"$work/empty" || status=$?
  echo "$status" >"$work/plain-$side.status"
  status=0
  (cd "$board" && "$@" PPE 'NOWHERE\BLT9') >"$work/$side.failure.out" 2>"$work/$side.failure.err" <"$work/empty" ||
    status=$?
  echo "$status" >"$work/plainfailure-$side.status"
}

# Links named like leftovers of killed runs, to the catalogue and to a file
# outside the board, beside an ordinary leftover: the editor's start and the
# bulletin sweep the leftover away and leave the links and what they lead to.
# A second start then leaves the backup alone.
# leftover_links SIDE FOLDER EXT [RUNNER]: the programs FOLDER/zolmaed3EXT and
# FOLDER/zolmablt EXT, started through RUNNER (wine) when given.
leftover_links() {
  local side=$1 folder=$2 ext=$3 session="leftovers-$1"
  local run=("${@:4}")
  local board="$work/$side/leftovers" dead=4194305
  cp -r "$source_dir/examples/board" "$board"
  printf 'not the board'"'"'s\r\n' >"$work/$side/outside.txt"
  ln -s zolma.cfg "$board/.zolma.cfg.$dead.0.tmp"
  ln -s "$work/$side/outside.txt" "$board/.zolma.cfg.$dead.1.tmp"
  ln -s zolma.cfg "$board/.BLT9.$dead.0.tmp"
  printf 'left by a killed run' >"$board/.zolma.cfg.$dead.2.tmp"
  printf 'left by a killed run' >"$board/.BLT9.$dead.1.tmp"
  start "$session" "$board" "${run[@]}" "$folder/zolmaed3$ext"
  wait_for "$session" "Enter A)dd, C)hange"
  tmux_ send-keys -t "$session" C-c
  wait_end "$session"
  (cd "$board" && "${run[@]}" "$folder/zolmablt$ext" PPE BLT9) >"$work/$side.leftovers.out" 2>&1 </dev/null ||
    fail "$side: the bulletin beside the links failed: $(cat "$work/$side.leftovers.out")"
  local link
  for link in .zolma.cfg.$dead.0.tmp .zolma.cfg.$dead.1.tmp .BLT9.$dead.0.tmp; do
    [ -L "$board/$link" ] || fail "$side: the link $link named like a leftover was removed"
  done
  for link in .zolma.cfg.$dead.2.tmp .BLT9.$dead.1.tmp; do
    [ ! -e "$board/$link" ] || fail "$side: the leftover $link was not removed"
  done
  cmp -s "$board/zolma.cfg" "$source_dir/examples/board/zolma.cfg" || fail "$side: the catalogue changed"
  grep -q "not the board" "$work/$side/outside.txt" || fail "$side: the file outside the board changed"
  # A second start on the unchanged board leaves the backup as it is: the
  # same file, not one written anew.
  local backup
  backup=$(stat -c '%i %Y' "$board/zolma.bak")
  start "$session-again" "$board" "${run[@]}" "$folder/zolmaed3$ext"
  wait_for "$session-again" "Enter A)dd, C)hange"
  tmux_ send-keys -t "$session-again" C-c
  wait_end "$session-again"
  [ "$(stat -c '%i %Y' "$board/zolma.bak")" = "$backup" ] || fail "$side: a second start wrote zolma.bak anew"
}

# A bulletin name that ends in a separator names a folder: "Path not found",
# status 255, no file GEN.
separator_names() {
  local side=$1 board="$work/$1/separator" name status
  shift
  cp -r "$source_dir/examples/board" "$board"
  for name in 'GEN\' 'GEN/'; do
    status=0
    (cd "$board" && "$@" PPE "$name") >"$work/$side.separator.out" 2>"$work/$side.separator.err" </dev/null ||
      status=$?
    [ "$status" = 255 ] || fail "$side: zolmablt PPE $name ended with $status, not 255"
    grep -q "Path not found" "$work/$side.separator.err" ||
      fail "$side: zolmablt PPE $name said $(cat "$work/$side.separator.err")"
    [ ! -e "$board/GEN" ] || fail "$side: zolmablt PPE $name made GEN"
  done
}

# The command-line forms, standard output and standard error in files: a
# board folder that is none, the catalogue exported, imported back and from
# a bad CSV, checked, and a bulletin shown; started from beside the board.
command_line_forms() {
  local side=$1 editor=$2 bulletin=$3 out="$work/$1.forms" status
  local wine_=()
  [ "$side" = windows ] && wine_=(wine)
  mkdir -p "$work/$side/forms"
  cp -r "$source_dir/examples/board" "$work/$side/forms/board"
  : >"$out"
  run_form() {
    local name=$1
    shift
    status=0
    (cd "$work/$side/forms" && "${wine_[@]}" "$@") >"$work/$side/forms/$name.out" 2>"$work/$side/forms/$name.err" \
      <"$work/empty" || status=$?
    echo "$name: $status" >>"$out"
  }
  run_form missing "$editor" --export nowhere
  run_form export "$editor" --export board
  cp "$work/$side/forms/export.out" "$work/$side/forms/doors.csv"
  run_form import "$editor" --import doors.csv board
  printf 'description,category,ppe,path,highlight,shortcut\r\nToo long a description for the forty-one columns,10,x,,#,\r\n' \
    >"$work/$side/forms/bad.csv"
  run_form bad "$editor" --import bad.csv board
  run_form check "$editor" --check board
  printf 'Short line\r\n' >>"$work/$side/forms/board/zolma.cfg"
  run_form findings "$editor" --check board
  (cd "$work/$side/forms/board" && "${wine_[@]}" "$bulletin" PPE BLT9 >/dev/null 2>&1 <"$work/empty")
  run_form show "$bulletin" --show board/blt9
  run_form plain "$bulletin" --show board/BLT9 --plain
}

# Names from the command line: a quoted usage folder with a blank in it, and
# one named with a letter outside ASCII, each read whole; their bulletins are
# those of the sample board, without a warning.
bulletin_names() {
  local side=$1 board="$work/$1/names" status
  shift
  cp -r "$source_dir/examples/board" "$board"
  mkdir "$board/My Board"
  mv "$board/PPE" "$board/My Board/PPE"
  status=0
  (cd "$board" && "$@" 'My Board\PPE' BLT9) >"$work/$side.names.out" 2>"$work/$side.names.err" <"$work/empty" ||
    status=$?
  echo "$status" >"$work/names-$side.status"
  mv "$board/My Board/PPE" "$board/Büro"
  status=0
  (cd "$board" && "$@" Büro BLT8) >>"$work/$side.names.out" 2>>"$work/$side.names.err" <"$work/empty" ||
    status=$?
  echo "$status" >"$work/letters-$side.status"
}

# Both builds see UTF-8 (tmux shows the glyphs from it).
export LANG=C.UTF-8 LC_ALL=C.UTF-8

editor_session linux "$linux/zolmaed3"
editor_session windows wine "$windows/zolmaed3.exe"
break_session linux "$linux/zolmaed3"
break_session windows wine "$windows/zolmaed3.exe"
folder_session linux "$linux/zolmaed3"
folder_session windows wine "$windows/zolmaed3.exe"
bulletin_sessions linux "$linux/zolmablt"
bulletin_sessions windows wine "$windows/zolmablt.exe"
bulletin_break linux "$linux/zolmablt"
bulletin_break windows wine "$windows/zolmablt.exe"
bulletin_plain linux "$linux/zolmablt"
bulletin_plain windows wine "$windows/zolmablt.exe"
bulletin_names linux "$linux/zolmablt"
bulletin_names windows wine "$windows/zolmablt.exe"
leftover_links linux "$linux" ""
leftover_links windows "$windows" .exe wine
separator_names linux "$linux/zolmablt"
separator_names windows wine "$windows/zolmablt.exe"
: >"$work/empty"
command_line_forms linux "$linux/zolmaed3" "$linux/zolmablt"
command_line_forms windows "$windows/zolmaed3.exe" "$windows/zolmablt.exe"

# What must be the same.
for screen in "$work"/*-linux.*.screen; do
  other=${screen/-linux./-windows.}
  name=$(basename "$screen" .screen)
  if [ ! -f "$other" ]; then
    fail "${name/-linux/}: no screen from the Windows build"
  elif ! diff -u "$screen" "$other" >"$work/${name/-linux/}.diff"; then
    fail "${name/-linux/}: the screens differ (text and colours), see $work/${name/-linux/}.diff"
    head -n 20 "$work/${name/-linux/}.diff" >&2
  fi
done
same_file() {
  if ! cmp -s "$1" "$2"; then fail "$1 and $2 differ"; fi
}
for file in editor/zolma.cfg editor/zolma.bak break/zolma.cfg bulletin/BLT9 plain/BLT9 names/BLT9 names/BLT8; do
  same_file "$work/linux/$file" "$work/windows/$file"
done
same_file "$work/linux/break/zolma.cfg" "$source_dir/examples/board/zolma.cfg"
same_file "$work/windows/beside/board/zolma.bak" "$source_dir/examples/board/zolma.cfg"
[ "$(ls "$work/windows/beside")" = board ] || fail "the editor wrote beside the board: $(ls "$work/windows/beside")"
for status in editor break folder bulletin bulletinbreak failure plain plainfailure names letters; do
  same_file "$work/$status-linux.status" "$work/$status-windows.status"
done
expect_status() {
  [ "$(cat "$work/$1-windows.status")" = "$2" ] || fail "$1: status $(cat "$work/$1-windows.status"), not $2"
}
expect_status editor 0
expect_status break 130
expect_status folder 0
expect_status bulletin 0
expect_status bulletinbreak 130
expect_status failure 255
expect_status plainfailure 255
expect_status names 0
expect_status letters 0
for side in linux windows; do
  same_file "$work/$side/plain/BLT9" "$work/$side/names/BLT9"
  same_file "$work/$side/plain/BLT9" "$work/$side/names/BLT8"
  [ ! -s "$work/$side.names.err" ] || fail "$side: the named folders gave: $(cat "$work/$side.names.err")"
done
# Windows ends its lines with CR LF; the words are the same.
for stream in plain.out plain.err failure.out failure.err; do
  if ! diff -u "$work/linux.$stream" <(tr -d '\r' <"$work/windows.$stream") >"$work/$stream.diff"; then
    fail "standard ${stream#*.} of the ${stream%.*} run differs, see $work/$stream.diff"
    head -n 20 "$work/$stream.diff" >&2
  fi
done
# The command-line forms: the same statuses, output, messages and files.
same_file "$work/linux.forms" "$work/windows.forms"
for name in missing export import bad check findings show plain; do
  for stream in out err; do
    # Byte for byte: these forms write the same line ends on both.
    if ! diff -u "$work/linux/forms/$name.$stream" "$work/windows/forms/$name.$stream" \
        >"$work/forms-$name.$stream.diff"; then
      fail "standard ${stream} of $name differs, see $work/forms-$name.$stream.diff"
      head -n 20 "$work/forms-$name.$stream.diff" >&2
    fi
  done
done
for file in zolma.cfg zolma.bak BLT9; do
  same_file "$work/linux/forms/board/$file" "$work/windows/forms/board/$file"
done
grep -q "^import: 0$" "$work/windows.forms" || fail "the import failed: $(cat "$work/windows.forms")"
grep -q "^missing: 2$" "$work/windows.forms" || fail "a missing folder: $(cat "$work/windows.forms")"
grep -q "Path not found in module ZOLMABLT" "$work/windows.failure.err" ||
  fail "the failure report is not on standard error: $(cat "$work/windows.failure.err")"

if [ "$failures" -gt 0 ]; then
  echo "$failures end-to-end checks of the Windows build failed (screens and files in $work)" >&2
  exit 1
fi
echo "End-to-end under wine: every screen, file and status as on Linux"
