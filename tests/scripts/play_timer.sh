#!/usr/bin/env bash
# The daily play timer, headless on app time (every frame 1/60 s, so every run is the same), over
# several starts of the app on one data directory with a limit of 10 minutes:
#   1. 2027-03-14, on the menu: the song through, then the menu, 358 s in all.
#   2. The same day: the rest runs out while the song's first line is sung; the song goes on to the
#      end of that line (the next one never starts), then the goodbye comes. The back key, taps and the
#      corner where home would be leave it where it is; the grown-up check opens from its buttons and,
#      closed, leaves it too.
#   3. The same day, through the splash screen: the goodbye comes in place of the opening.
#   4. 2027-03-15: a new day starts from nothing; ten minutes in the magic puzzle run out while an
#      animal is held, and the animal is back in its row before the goodbye comes.
# The limit is stored as the grown-ups' page stores it (PLAY_TIME_MINUTES in settings.sqlite).
# Usage: tests/scripts/play_timer.sh [BUILD_DIR [OUT_DIR]]; OUT_DIR (default BUILD_DIR/screens/play_timer)
# gets a screenshot of the goodbye by day and by night. Exits 1 when a run fails an expectation.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=$(mkdir -p "${2:-$build/screens/play_timer}" && cd "${2:-$build/screens/play_timer}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/semba-play-timer-XXXXXX")
trap 'rm -rf "$work"' EXIT
data=$work/data
mkdir -p "$data"
sqlite3 "$data/settings.sqlite" "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, value);
                                 INSERT OR REPLACE INTO kv VALUES('PLAY_TIME_MINUTES', 10);"

run() {  # NAME DATE [semba options...] < script
    local name=$1 date=$2
    shift 2
    cat > "$work/$name.script"
    echo "== $name ($date)"
    env --unset=DISPLAY --unset=WAYLAND_DISPLAY "$build/bin/semba" --headless --offline --date "$date" \
        --data-dir "$data" --script "$work/$name.script" "$@" 2>&1 | grep -E "PlayTimer|play ends|semba:" || true
    # grep ends the pipe's status; the run's own is the first.
    [[ ${PIPESTATUS[0]} -eq 0 ]] || { echo "play_timer: $name failed" >&2; exit 1; }
    echo "   stored: $(sqlite3 "$data/settings.sqlite" "SELECT value FROM kv WHERE key = 'PLAY_TIME_USED'")"
}

run first_start 2027-03-14 --screen menu <<'EOF'
wait 1
tap song
wait 70
tap ButtonHome
wait 287
expect exists title
expect nolog play time is up
EOF

run second_start 2027-03-14 --screen menu <<EOF
expect log 358.07 s played
wait 233.4
tap song
wait 9.5                          # the time is up 8.4 s into the song, while its first line is sung
expect log today's play time is up
expect log play ends at 9.35 s
expect log step frame1A
expect nolog step frame2A         # the song stopped at the end of the line
until night 5
wait 1
screenshot $out/goodbye_day.png
key back
tap 100 700
tap 512 384
wait 16
expect exists night
screenshot $out/goodbye_night.png
tap more_time
wait 0.5
expect visible prompt             # the grown-up check
key back
wait 1
expect missing prompt
expect exists night
expect exists more_time
EOF

run third_start 2027-03-14 --asset-dir "$build/package/assets" <<'EOF'
until night 60
expect exists night
expect missing title
EOF

run next_day 2027-03-15 --screen puzzle <<'EOF'
expect log today (2027-03-15) 0.00 s played
wait 598
expect missing night
down 500 70                       # the first animal of the row
move 520 200
move 560 300
wait 2.5                          # the ten minutes run out while it is held
expect log today's play time is up
expect visible row
expect hidden dragged
move 600 320
up 600 320
until night 5
EOF
echo "play_timer: every run as expected; screenshots in $out"
