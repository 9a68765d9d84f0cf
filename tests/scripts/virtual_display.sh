# Sourced by the scripts that show the app on a virtual X display: a scratch directory, the background
# programs they start (ended, and the directory removed, when the script exits) and Xvfb.
#   work_dir NAME        sets $work to a fresh directory under $TMPDIR (else /tmp)
#   pids+=($!)           after starting a background program
#   start_xvfb WxH       starts Xvfb on a free display (Xvfb picks it, so runs at once, also of other
#                        users of the machine, never share one), sets $display once it listens
work_dir() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/semba-$1-XXXXXX")
    trap end_background EXIT
}
pids=()
end_background() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
start_xvfb() {
    # Xvfb writes the display's number to the file once it listens there.
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3> "$work/xvfb.display" > "$work/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 300); do [[ -s "$work/xvfb.display" ]] && break; sleep 0.1; done
    display=:$(head -n 1 "$work/xvfb.display")
}
