#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages named on the command line that are not installed yet; does nothing,
# quickly, when they all are. Another package manager at work (a fresh desktop often runs its
# automatic updates at boot) is waited for, up to LOCK_WAIT seconds (600), instead of failing.
set -euo pipefail

missing=()
for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
lock_wait=${LOCK_WAIT:-600}
apt_get() {
    LC_ALL=C DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout="$lock_wait" "$@"
}

# apt-get waits for dpkg's lock by itself, but not for the package lists' lock.
waited=0
until output=$(apt_get update -qq 2>&1); do
    if ! grep -q 'Could not get lock' <<<"$output" || [ "$waited" -ge "$lock_wait" ]; then
        echo "$output" >&2
        exit 1
    fi
    [ "$waited" -eq 0 ] && echo "Waiting for another package manager to finish..."
    sleep 5
    waited=$((waited + 5))
done
apt_get install -y -qq --no-install-recommends "${missing[@]}"
