#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# usage: build-package.sh [--build-only] SOURCE OUT
#        (as root, inside a fresh minimal chroot of one release)
# Builds the Debian package as that release's build machines would: with build-essential and the
# declared Build-Depends alone installed, as a user without root, the build-time tests run. Then,
# but with --build-only (an emulated architecture, where each build takes many minutes), checks
# it: a second build of the same source in another path, time zone, locale and umask, a day
# later, must give the same .debs byte for byte; lintian on the source and binary packages (the
# package test's check); autopkgtest on the package installed. The first build's files are left
# in OUT. A function of the chroot alone: it builds for whatever architecture that has.
set -euo pipefail
build_only=
if [ "${1-}" = --build-only ]; then
    build_only=1
    shift
fi
source=${1:?usage: $0 [--build-only] SOURCE OUT}
out=${2:?usage: $0 [--build-only] SOURCE OUT}
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
jobs=$(nproc)
started=$SECONDS
stage() {
    echo "== $1 ($((SECONDS - started)) s so far)"
}
apt_install() {
    apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

stage "build-essential and the Build-Depends"
apt-get update -qq
apt_install build-essential
(cd "$source" && apt-get build-dep -y -qq ./ >/dev/null)
id builder >/dev/null 2>&1 || useradd --create-home builder

# A copy of the source in PATH, built by the build user; its output lands beside it, its log in
# PATH.log, whose end is shown when the build fails.
build() {
    local path=$1
    shift
    rm -rf "$(dirname "$path")"
    mkdir -p "$(dirname "$path")"
    cp -a "$source" "$path"
    chown -R builder: "$(dirname "$path")"
    if ! (cd "$path" && runuser -u builder -- "$@") >"$path.log" 2>&1; then
        tail -n 100 "$path.log" >&2
        return 1
    fi
    grep -E '^[0-9]+% tests passed' "$path.log" || true
}

stage "the source and binary packages, with the build-time tests"
build /build/first/jumpypad env -i PATH=/usr/bin:/bin HOME=/home/builder LC_ALL=C.UTF-8 TZ=UTC \
    DEB_BUILD_OPTIONS="parallel=$jobs" sh -c 'umask 022 && exec dpkg-buildpackage -us -uc'

keep() {
    mkdir -p "$out"
    find /build/first -maxdepth 1 -type f -name 'jumpypad*' -exec cp -t "$out" {} +
    stage "done"
}
if [ -n "$build_only" ]; then
    keep
    exit
fi

stage "the same again elsewhere, in another zone, locale and umask, a day later"
apt_install faketime locales
echo "de_CH.UTF-8 UTF-8" >/etc/locale.gen
locale-gen >/dev/null
build /build/second/other/path/jumpypad-1.0.0 env -i PATH=/usr/bin:/bin HOME=/home/builder \
    LANG=de_CH.UTF-8 LC_ALL=de_CH.UTF-8 TZ=XST-14 DEB_BUILD_OPTIONS="parallel=$jobs" \
    faketime -f +1d sh -c 'umask 002 && exec dpkg-buildpackage -us -uc -b'
differ=0
for package in /build/first/*.deb; do
    second=/build/second/other/path/$(basename "$package")
    if ! cmp -s "$package" "$second"; then
        echo "$(basename "$package") differs between the two builds" >&2
        differ=1
    fi
done
if [ "$differ" -ne 0 ]; then
    apt_install diffoscope-minimal
    for package in /build/first/*.deb; do
        diffoscope --text - "$package" "/build/second/other/path/$(basename "$package")" |
            head -n 200 >&2 || true
    done
    exit 1
fi
echo "the two builds made the same $(ls /build/first/*.deb | wc -l) .debs, byte for byte"

stage "lintian"
# The package test's own check, with the findings it accepts from each release's validators.
apt_install lintian appstream python3
changes=$(ls /build/first/jumpypad_*.changes)
(cd "$source/tests/e2e" && runuser -u builder -- env JUMPYPAD_PACKAGE="$changes" \
    PYTHONDONTWRITEBYTECODE=1 python3 -m unittest \
    test_package.PackageTest.test_lintian_finds_nothing)

stage "autopkgtest on the installed package"
apt_install autopkgtest
# The purge breaks the testbed, which is this chroot, thrown away after the run.
autopkgtest --quiet --ignore-restrictions=breaks-testbed "$changes" -- null

keep
