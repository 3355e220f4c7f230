# Shared by the scripts: folders, messages and package installation. Sourced, not run.

set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build
bin=$build/release/bin
jobs=$(nproc)

say() { printf '==> %s\n' "$*"; }

fail() {
    printf 'error: %s\n' "$*" >&2
    exit 1
}

# step NAME COMMAND...: runs a noisy command into build/logs/NAME.log, shown only on failure.
step() {
    local log=$build/logs/$1.log
    shift
    mkdir -p "$build/logs"
    "$@" >"$log" 2>&1 </dev/null && return
    tail -n 25 "$log" >&2
    fail "'$1' failed; its whole output is in $log"
}

# require_packages NAME...: installs those of the Debian packages that are missing.
require_packages() {
    command -v dpkg-query >/dev/null || fail "these scripts need Debian 12 (no dpkg-query here)"
    local package missing=() as_root=()
    for package; do
        [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0

    say "Installing ${missing[*]}"
    if ((EUID != 0)); then
        command -v sudo >/dev/null || fail "install these packages as root, or install sudo: ${missing[*]}"
        sudo true || fail "sudo was refused; install these packages as root: ${missing[*]}"
        as_root=(sudo)
    fi
    as_root+=(env DEBIAN_FRONTEND=noninteractive)
    # Finishes an interrupted installation; apt says so below if something is still wrong.
    "${as_root[@]}" dpkg --configure -a >/dev/null 2>&1 || true
    # An unreachable third-party source must not stop us: what counts is the installation.
    "${as_root[@]}" apt-get update >/dev/null 2>&1 || true
    step packages "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}
