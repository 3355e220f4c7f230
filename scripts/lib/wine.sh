# The project's own Wine prefix, which needs no display. Sourced, not run.

export WINEPREFIX=$build/wine WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
# Without the debugger a crashed program fails instead of hanging.
export WINEDLLOVERRIDES='mscoree=;mshtml=;winedbg.exe=d;winemenubuilder.exe=d'
# The prefix reads its program-data folder from this variable, so that each test can have its own.
export PROGRAM_DATA_FOLDER='C:\ProgramData'
unset DISPLAY WAYLAND_DISPLAY TSWS_LOGLEVEL TSWS_LOGFILEDIR

# Ends every process of our prefix, and no other.
stop_wine() {
    [[ -d $WINEPREFIX ]] || return 0
    wineserver -k 2>/dev/null || true
    wineserver -w
}

create_prefix() {
    say "Creating the Wine prefix (once)"
    rm -rf "$WINEPREFIX"
    step wine-prefix wine wineboot --init
    step wine-driver wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
    step wine-folders wine reg add 'HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
        /v 'Common AppData' /t REG_EXPAND_SZ /d %PROGRAM_DATA_FOLDER% /f
    wineserver -w
    touch "$WINEPREFIX/ready"
}

# Keeps Wine running until the script ends. Its services start here, so that they do not inherit
# (and hold open) the output of the first program.
start_wine() {
    exec 8>"$build/wine.lock"
    flock -n 8 || { say "Waiting for another run that uses the Wine prefix" && flock 8; }
    trap stop_wine EXIT
    stop_wine
    [[ -f $WINEPREFIX/ready ]] || create_prefix 8>&-
    step wine-server wineserver -p 8>&-
    step wine-start wine wineboot 8>&-
}
