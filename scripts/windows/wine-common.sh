# How this project runs Wine, sourced by scripts/wine-run.sh and the Windows checks
# (scripts/windows-panel-check.sh, scripts/windows-installer-check.sh): the Wine programs, the
# environment, a prefix made ready before its first program, and waits that always end.

wine_loader=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(dirname "$wine_loader")/wineserver
[[ -x "$wineserver" ]] || wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
# Debian's Wine has no preloader to keep Windows' fixed addresses free, and its loader sits at a
# fixed address with the C heap placed at random in the gigabyte above it. About one start in
# 8000 the heap lands on the page Windows keeps at 0x7ffe0000, and the program ends at once
# with status 1 ("failed to map the shared user data", hidden by WINEDEBUG=-all). Without
# address randomization (inherited by every program Wine starts from there) the heap follows
# the loader and every start finds its page free. Run Wine as "${wine[@]}".
wine=(setarch "$(uname -m)" --addr-no-randomize "$wine_loader")
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers, no menu entries written into the host's desktop.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
# Tests run under Wine this many at a time. Each spends most of its few seconds waiting for Wine
# to start it, not on the processor, so four keep two cores busy.
wine_test_jobs=${WINE_TEST_JOBS:-4}

# Debian's wineserver ends the moment its last program ends (it is started with -p0), and Wine's
# own services and desktop end with it; the next program then brings all of them up again. A
# program started while they were coming up now and then waited for good in its first event
# loop, its timers never firing: one round in three of thirteen socket tests at four at a time
# when every round started Wine anew, none in forty rounds with Wine kept up. A Windows machine
# has its services up before any program starts, and so does the prefix here: the first program
# starts a server that stays wine_keep_seconds after the last one, and the prefix's services.
wine_keep_seconds=60

# Makes the prefix WINEPREFIX once, and waits until Wine has finished with it: the first program
# started in a prefix that is still being set up may never show its window. Then keeps Wine up
# for it, as above. Programs started in parallel do each once; later calls only look. Fails
# when the prefix was not made.
prepare_prefix() {
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
            timeout 300 "${wine[@]}" wineboot --init >/dev/null 2>&1 9>&- || true
            timeout 120 "$wineserver" --wait 2>/dev/null || true
        fi
        # A server already up refuses to start a second one, at once. What stays up must not
        # inherit the lock, or it would hold it for as long as it runs.
        if [[ -f "$WINEPREFIX/system.reg" ]] &&
            "$wineserver" -p"$wine_keep_seconds" 2>/dev/null 9>&-; then
            timeout 120 "${wine[@]}" wineboot >/dev/null 2>&1 9>&- || true
        fi
    ) 9>"$WINEPREFIX.lock"
    [[ -f "$WINEPREFIX/system.reg" ]]
}

# A prefix made anew at $1 (whatever was there is removed), ready for its first program.
fresh_prefix() {
    export WINEPREFIX=$1
    rm -rf "$WINEPREFIX" "$WINEPREFIX.lock"
    prepare_prefix
}

# Ends every Windows program of the prefix WINEPREFIX, and its wineserver.
stop_wine() {
    timeout 30 "$wineserver" -k 2>/dev/null || true
    timeout 30 "$wineserver" -w 2>/dev/null || true
}

# Polls a condition (a command) every 0.2 s, for at most $1 seconds.
wait_for() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    until "$@"; do
        ((SECONDS < end)) || return 1
        sleep 0.2
    done
}

# A private Xvfb display with a window manager (so window geometry is the client area), its
# logs in $1; sets DISPLAY, and appends the two processes to the caller's array `pids`.
start_display() {
    local logs=$1 n display=
    for n in $(seq 70 199); do
        if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=$n; break; fi
    done
    [[ -n "$display" ]] || return 1
    Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$logs/xvfb.log" 2>&1 &
    local xvfb=$!
    pids+=($xvfb)
    export DISPLAY=:$display
    # Our own server, not one that another program started on the same number meanwhile.
    wait_for 20 test -e "/tmp/.X11-unix/X$display" && kill -0 "$xvfb" 2>/dev/null || return 1
    openbox >"$logs/openbox.log" 2>&1 &
    pids+=($!)
}
