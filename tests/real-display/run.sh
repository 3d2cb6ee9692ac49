#!/bin/bash
# The operator's road on a real X display: Xvfb without a window manager,
# the program and the NetPC simulator started with a fresh home folder and
# database, keys and clicks sent with xdotool, window titles read back, and a
# screenshot of every step in <build>/real-display/. It catches what the
# offscreen tests cannot see: captions as the X server shows them, access
# keys and Enter as a keyboard delivers them, windows over windows.
#   tests/real-display/run.sh [build-folder]     (default: build)
set -u
cd "$(dirname "$0")/../.."
BUILD=$(realpath "${1:-build}")
OUT="$BUILD/real-display"
rm -rf "$OUT"
mkdir -p "$OUT"
for tool in Xvfb xdotool import xclip python3; do
    command -v "$tool" >/dev/null || { echo "real-display: $tool is missing (scripts/setup.sh)"; exit 1; }
done

WORK=$(mktemp -d)
export HOME="$WORK/home" # a fresh account: no Documents folder
mkdir -p "$HOME" "$WORK/imports"
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 -p "$XDG_RUNTIME_DIR"
DB="$WORK/kovra.mdb"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORM=xcb
export LC_ALL=C.UTF-8

XVFB_PID="" SIM_PID="" APP_PID=""
failures=0
step=0
cleanup() {
    for pid in $APP_PID $SIM_PID $XVFB_PID; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "ok:   $*"; }
shot() {
    step=$((step + 1))
    import -window root "$(printf '%s/%02d-%s.png' "$OUT" "$step" "$1")" 2>/dev/null
}
# Window ids whose title is exactly $1 (the search takes a pattern).
exact() {
    local re
    re=$(printf '%s' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g')
    xdotool search --onlyvisible --name "^$re\$" 2>/dev/null
}
# Waits up to $2 seconds (default 10) for a visible window titled exactly $1
# and gives it the keyboard, as a window manager gives a new window.
wait_window() {
    local tries=$(( ${2:-10} * 10 )) id
    for _ in $(seq "$tries"); do
        id=$(exact "$1" | tail -1)
        if [ -n "$id" ]; then
            sleep 0.2
            xdotool windowfocus --sync "$id" 2>/dev/null
            sleep 0.2
            return 0
        fi
        sleep 0.1
    done
    return 1
}
wait_gone() {
    local tries=$(( ${2:-10} * 10 ))
    for _ in $(seq "$tries"); do
        exact "$1" >/dev/null || return 0
        sleep 0.1
    done
    return 1
}
# Keys to whatever window has the keyboard focus, then a moment for the
# program to answer them.
keys() { xdotool key --delay 40 "$@"; sleep 0.3; }
typed() { xdotool type --delay 30 "$1"; sleep 0.2; }
# The text of the focused field, through the clipboard.
field_text() {
    keys ctrl+a ctrl+c
    xclip -o -selection clipboard 2>/dev/null
}
focus() { xdotool windowfocus --sync "$(exact "$1" | tail -1)" 2>/dev/null; sleep 0.2; }
sql() { python3 - "$DB" "$@"; }

# --- the display, the instrument, the program ----------------------------
for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { DISPLAY_NUMBER=$n; break; }
done
Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB_PID=$!
export DISPLAY=":$DISPLAY_NUMBER"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

PORT=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"$BUILD/netpc-sim" --listen 127.0.0.1 --port "$PORT" --speed 100 >/dev/null 2>&1 &
SIM_PID=$!

# Three import files: good, cut short, good.
python3 - "$WORK/imports" <<'PY'
import os, struct, sys
strings = [b"V1", b"M\x81ller", b"05.03.24", b"Probe 7", b"Dekor", b"112.5", b"Melamin",
           b"Schmidt", b"01.03.24", b"Druck AG", b"02.03.24", b"Papier GmbH", b"28.02.24",
           b"180", b"6,5", b"80", b"", b"0.3", b"12", b"first", b"\x84\x94\xe1"]
def kpf(points):
    out = bytearray()
    for s in strings:
        out += bytes([len(s)]) + s
    numbers = [12.5, 130, 0.75, 40, 88, 3, 21.5, 4, 10, 350, 100, 0.18, 0.5, 0.02, 10, points]
    numbers += [10.0 + i for i in range(points)] + [2.0 * i for i in range(points)]
    for v in numbers:
        out += struct.pack(">d", v)
    return bytes(out)
good = kpf(3)
for name, data in (("1.kpf", good), ("2.kpf", good[:60]), ("3.kpf", good)):
    open(os.path.join(sys.argv[1], name), "wb").write(data)
PY

# The import dialog opens in the program's working folder.
(cd "$WORK/imports" && exec "$BUILD/zandor" --db "$DB" --netpc "127.0.0.1:$PORT") \
    >"$OUT/zandor.log" 2>&1 &
APP_PID=$!

# --- 1. start: the main window's caption as the X server has it ----------
MAIN="Zandor 3.2 for Windows"
# Every caption shown on the way, the splash included, as the X server has it.
seen=""
for _ in $(seq 300); do
    for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        seen="$seen$(xdotool getwindowname "$id" 2>/dev/null)"$'\n'
    done
    exact "$MAIN" >/dev/null && break
    sleep 0.1
done
sleep 0.5
for id in $(xdotool search --onlyvisible --name . 2>/dev/null); do
    seen="$seen$(xdotool getwindowname "$id" 2>/dev/null)"$'\n'
done
seen=$(printf '%s' "$seen" | sort -u)
printf '%s\n' "$seen" >"$OUT/captions-at-start.txt"
if exact "$MAIN" >/dev/null \
    && [ "$(xdotool getwindowname "$(exact "$MAIN" | head -1)")" = "$MAIN" ]; then
    pass "xdotool search --name finds the main window as exactly \"$MAIN\""
else
    fail "no window titled exactly \"$MAIN\"; captions: $(printf '%s' "$seen" | tr '\n' '|')"
fi
if printf '%s\n' "$seen" | grep -q ' — '; then
    fail "a caption carries an appended name: $(printf '%s' "$seen" | grep ' — ' | tr '\n' '|')"
fi
sleep 0.5
shot main-window

# A limit directory with one limit file, as the lab keeps them.
sql <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
cur = db.execute("INSERT INTO Verzeichnisse (VerzName, VerzTyp) VALUES ('Lab', 1)")
db.execute('INSERT INTO Grenzwerte (GrwName, VerzID, "uAushärtVnach", "oAushärtVnach") '
           "VALUES ('Std', ?, 1, 2)", (cur.lastrowid,))
db.commit()
PY

# --- 2. relate a limit file by Tab and Enter -------------------------------
focus "$MAIN"
keys alt+b
wait_window "Pattern in box 1" || fail "the specimen form did not open with Alt+B"
keys alt+l
if wait_window "Limit management"; then
    # The directory list has the focus: Space chooses its entry, Tab goes
    # on to the limit files, Space chooses one, Tab reaches "Relate
    # Limit-File".
    keys Down space Tab space Tab
    shot relate-focused
    keys Return
    wait_gone "Limit management" || fail "Enter on \"Relate Limit-File\" left the dialog open"
    focus "Pattern in box 1"
else
    fail "Alt+L opened no limit management"
fi
shot related
keys alt+r
wait_gone "Pattern in box 1" || fail "Alt+R did not close the specimen form"
# Relating changed the box: ending now asks first (No stays).
focus "$MAIN"
keys alt+e
if wait_window "Zandor 3.2" 5; then
    pass "relating by Tab and Enter related the limit file (the box counts as changed)"
    shot end-question-after-relating
    keys Return
    wait_gone "Zandor 3.2" || fail "the end question stayed"
else
    fail "relating by Tab and Enter related nothing (ending asked no question)"
fi
wait_window "$MAIN" 2 || { fail "the program ended"; exit 1; }
shot tile-with-limit-file

# --- 3. specimen: Alt+R after 5000 in the temperature ---------------------
focus "$MAIN"
keys alt+b
wait_window "Pattern in box 1" || fail "the specimen form did not open again"
NAME="Dekorpapier 80 g/m2, Linie 4, Harz MF 2, Probe 017" # 50 characters
typed "$NAME"
# Back from the name over the numbers: the temperature is the fifth.
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
keys ctrl+a
typed "5000"
keys alt+r
if wait_window "Zandor 3.2" 5; then
    pass "Alt+R after 5000 in the temperature brought the range message"
    shot range-message
    keys Return
    wait_gone "Zandor 3.2" || fail "the range message stayed"
    focus "Pattern in box 1"
else
    fail "Alt+R took 5000 into the box without a message"
fi
sleep 0.3
if exact "Pattern in box 1" >/dev/null; then
    pass "the form stays open after the refusal"
else
    fail "the specimen form closed although the temperature was refused"
fi
[ "$(field_text)" = "5000" ] && pass "the refused temperature keeps the focus and its text" \
    || fail "the temperature field lost the focus or its text"
keys ctrl+a
typed "25"
keys alt+r
wait_gone "Pattern in box 1" || fail "Alt+R with a valid temperature did not close the form"
focus "$MAIN"
keys alt+b
wait_window "Pattern in box 1" || fail "the specimen form did not open a third time"
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
[ "$(field_text)" = "25" ] && pass "the valid temperature was taken" \
    || fail "the box holds no temperature 25"
shot specimen-form

# --- 4. a measurement, then Print in the graph window on a fresh account --
keys alt+s
wait_window "Measurement of  <$NAME>  in box 1" 10 \
    || fail "no measurement window with its caption"
shot measuring
wait_gone "Measurement of  <$NAME>  in box 1" 60 || fail "the measurement did not end"
wait_gone "Graph in box 1" 5
focus "$MAIN"
keys alt+g
if wait_window "Display graphs"; then
    sleep 0.5
    shot graph-window
    keys alt+p
    if wait_window "Zandor 3.2" 5; then
        shot print-question
        keys Return
    else
        fail "Print asked nothing"
    fi
    report="$HOME/zandor-report.pdf"
    for _ in $(seq 100); do [ -s "$report" ] && break; sleep 0.1; done
    if [ -s "$report" ] && head -c 4 "$report" | grep -q "%PDF"; then
        pass "Print on a fresh account wrote $(basename "$report")"
        cp "$report" "$OUT/"
    else
        fail "Print on a fresh account wrote no PDF"
        exact "Zandor 3.2" >/dev/null && { shot print-error; keys Return; }
    fi
    sleep 0.5
    focus "Display graphs"
    keys alt+r
    wait_gone "Display graphs" || fail "the graph window stayed"
else
    fail "Alt+G opened no graph window"
fi
shot tile-with-whole-name

# The printer set-up confirms with OK and prints nothing.
rm -f "$HOME/zandor-report.pdf"
focus "$MAIN"
keys alt+o
keys i
if wait_window "Install printer"; then
    sleep 0.3
    shot printer-setup
    keys Return
    wait_gone "Install printer" || fail "Enter left the printer set-up open"
    sleep 0.5
    [ -e "$HOME/zandor-report.pdf" ] && fail "the printer set-up printed"
else
    fail "Alt+O, I opened no printer set-up"
fi

# --- 5. import good, bad, good without Cancel ----------------------------
focus "$MAIN"
keys alt+u
keys i
if wait_window "Import graph/pattern"; then
    sleep 0.5
    # drive list, directory list, file list
    keys Tab Tab
    keys ctrl+a
    shot import-chosen
    keys alt+o
    answered=0
    for _ in 1 2 3 4; do
        wait_window "Zandor 3.2" 3 || break
        message=$(exact "Zandor 3.2" | tail -1)
        answered=$((answered + 1))
        shot "import-message-$answered"
        keys Return
        # The next message has the same caption: wait for this one to go.
        for _ in $(seq 30); do
            exact "Zandor 3.2" | grep -qx "$message" || break
            sleep 0.1
        done
        exact "Zandor 3.2" | grep -qx "$message" \
            && { fail "an import message cannot be answered"; break; }
    done
    focus "Import graph/pattern"
    [ "$answered" -eq 2 ] || fail "the bad file brought $answered messages, not 2"
    imported=$(sql <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
rows = db.execute("SELECT u.Kovra FROM Untersuchungen u JOIN Verzeichnisse v "
                  "ON u.VerzID = v.VerzID WHERE v.VerzName = 'import' ORDER BY u.Kovra")
print(",".join(r[0] for r in rows))
PY
)
    if [ "$imported" = "1.kpf->Probe 7,3.kpf->Probe 7" ]; then
        pass "good, bad, good: the first and third imported, the second reported"
    else
        fail "imported \"$imported\" instead of the first and third file"
    fi
    shot import-done
    keys alt+r
    wait_gone "Import graph/pattern" || fail "the import dialog stayed"
else
    fail "Alt+U, I opened no import dialog"
fi

# --- 6a. Other adjustments: a database that can never open is refused -----
# Enter presses OK; the message comes first, the focus goes back to the
# field; a good choice is remembered for the next start without its password.
focus "$MAIN"
keys alt+o
keys o
if wait_window "Other adjustments"; then
    keys alt+d ctrl+a
    typed "postgresql://dbserver"
    keys Return
    if wait_window "Zandor 3.2" 5; then
        shot database-refused
        keys Return
        wait_gone "Zandor 3.2" || fail "the refusal of the database could not be answered"
        focus "Other adjustments"
        if [ "$(field_text)" = "postgresql://dbserver" ]; then
            pass "an unusable database was refused on Enter, the focus back on the field"
        else
            fail "after the refusal the focus is not on the Database field"
        fi
    else
        fail "an unusable database was taken without a message"
    fi
    keys ctrl+a
    typed "postgresql://lab:secret@dbserver/kovra"
    shot database-typed
    keys Return
    # The password typed is not kept, and the operator is told so.
    if wait_window "Zandor 3.2" 5; then
        shot password-not-kept
        keys Return
    else
        fail "a password typed into the Database field was dropped without a word"
    fi
    wait_gone "Other adjustments" || fail "OK with a usable database left the dialog open"
    conf="$HOME/.config/zandor/zandor.conf"
    if grep -q "postgresql://lab@dbserver/kovra" "$conf" 2>/dev/null && ! grep -q secret "$conf"; then
        pass "the database chosen is remembered for the next start, without its password"
    else
        fail "the chosen database is not remembered as it should be: $(cat "$conf" 2>/dev/null)"
    fi
else
    fail "Alt+O, O opened no Other adjustments"
fi

# --- 6. the end: changed boxes are asked about; Yes ends ------------------
focus "$MAIN"
keys alt+e
wait_window "Zandor 3.2" 5 && { shot end-question; keys alt+y; }
for _ in $(seq 50); do kill -0 "$APP_PID" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$APP_PID" 2>/dev/null; then
    fail "the program did not end"
else
    wait "$APP_PID"
    APP_PID=""
fi

# --- 7. a server that wants a password: the prompt on the display --------
# A server of its own (pg_virtualenv), held open while the program starts
# on it without the password in its environment.
if command -v pg_virtualenv >/dev/null; then
    HOLD="$WORK/pg-hold"
    touch "$HOLD"
    pg_virtualenv -t sh -c "env | grep '^PG' > '$WORK/pgenv'; createdb kovra;
        while [ -e '$HOLD' ]; do sleep 0.2; done" >"$OUT/pg.log" 2>&1 &
    PG_PID=$!
    for _ in $(seq 300); do [ -s "$WORK/pgenv" ] && break; sleep 0.1; done
    sleep 1 # createdb
    PASSWORD=$(sed -n 's/^PGPASSWORD=//p' "$WORK/pgenv")
    (
        export $(grep -E '^PG(HOST|PORT|USER)=' "$WORK/pgenv" | xargs)
        unset PGPASSWORD
        exec "$BUILD/zandor" --db postgresql:///kovra --netpc "127.0.0.1:$PORT"
    ) >"$OUT/zandor-server.log" 2>&1 &
    APP_PID=$!
    if wait_window "Zandor 3.2" 15; then
        typed "wrong"
        shot password-typed
        keys Return
        sleep 1
        if wait_window "Zandor 3.2" 10; then
            shot password-again
            typed "$PASSWORD"
            keys Return
        else
            fail "a refused password was not asked for again"
        fi
        if wait_window "$MAIN" 40; then
            pass "the server's password was asked for on the display, and the program started on the server"
            shot main-window-on-server
        else
            fail "the program did not start on the server after the password"
        fi
    else
        fail "no password window for the server"
    fi
    grep -q "$PASSWORD" "$OUT/zandor-server.log" && fail "the password reached the program's output"
    kill "$APP_PID" 2>/dev/null && wait "$APP_PID" 2>/dev/null
    APP_PID=""
    rm -f "$HOLD"
    wait "$PG_PID"
fi

echo "real-display: screenshots in $OUT"
if [ "$failures" -ne 0 ]; then
    echo "real-display: $failures check(s) failed"
    exit 1
fi
echo "real-display: every check passed"
