#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# usage: tests/releases/run-release.sh RELEASE [ARCH]
#        (bookworm: Debian 12, trixie: Debian 13, forky: Debian testing; ARCH: a Debian
#        architecture, the machine's own by default)
# In a fresh minimal chroot of a Debian release made from this machine's Debian archive, with the
# source tree copied in: builds the Debian package as that release's build machines would, and
# checks it (build-package.sh: the build-time tests, lintian, a second build byte for byte the
# same, autopkgtest); then, where the release or the architecture is not this machine's own, runs
# the normal build's whole suite as a new user of that release would, with the README's test
# command, its package test checking the package just built. Another architecture's chroot is of
# that architecture: i386 runs natively on amd64 and takes all of it; the others run through
# qemu-user, far slower, and take the package's build with its build-time tests alone. Exits
# non-zero when any of it fails. The chroot is build-releases/RELEASE (RELEASE-ARCH for another
# ARCH), made anew each run; its mounts are undone whatever happens, before anything under it is
# removed. Needs root (debootstrap, chroot).
set -euo pipefail
cd "$(dirname "$0")/../.."
release=${1:?usage: $0 RELEASE [ARCH]}
host_arch=$(dpkg --print-architecture)
arch=${2:-$host_arch}
case "$release" in
    bookworm|trixie) script=() ;;
    # Testing has no debootstrap script of its own on older releases: it is made as sid is.
    forky) script=(/usr/share/debootstrap/scripts/sid) ;;
    *) echo "$0: unknown release $release (bookworm, trixie or forky)" >&2; exit 2 ;;
esac
root=$PWD/build-releases/$release
[ "$arch" = "$host_arch" ] || root+=-$arch
personality=()
qemu=
case "$host_arch/$arch" in
    "$host_arch/$host_arch") ;;
    # A 64-bit kernel runs i386 programs itself; uname (and so CMake) tells i686 only when asked.
    amd64/i386) personality=(setarch i686) ;;
    */arm64) qemu=aarch64 ;;
    */armhf) qemu=arm ;;
    */s390x) qemu=s390x ;;
    *) echo "$0: cannot run $arch programs on $host_arch" >&2; exit 2 ;;
esac
binfmt=/proc/sys/fs/binfmt_misc
binfmt_mounted=

# The mounts under the chroot, deepest first, as the kernel lists them.
mounts_under() {
    awk -v root="$1" '$2 == root || index($2, root "/") == 1 { print $2 }' /proc/self/mounts |
        sort -r
}

# Ends what still runs inside the chroot (a test's servers after an interruption), then detaches
# its mounts: lazily, so that a busy one goes too. Nothing is removed while one is left.
undo_chroot() {
    local pid
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        if [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ]; then
            kill -KILL "$pid" 2>/dev/null || true
        fi
    done
    local target
    for target in $(mounts_under "$root"); do
        umount -l "$target"
    done
    if [ -n "$(mounts_under "$root")" ]; then
        echo "$0: still mounted under $root:" >&2
        mounts_under "$root" >&2
        return 1
    fi
}

# On a signal, once the mounts are undone, the script ends by that signal, so that whatever
# started it (test.sh, running the next release) stops too.
finish() {
    local status=$?
    trap - EXIT INT TERM
    undo_chroot || status=1
    # The kernel forgets the registered interpreters with the mount.
    [ -z "$binfmt_mounted" ] || umount "$binfmt" || status=1
    [ -z "${1-}" ] || kill -s "$1" $$
    exit "$status"
}
trap finish EXIT
trap 'finish INT' INT
trap 'finish TERM' TERM

undo_chroot
rm -rf --one-file-system "$root"
mkdir -p "$root"

# Another architecture's programs start through qemu-user, which the kernel runs for them once
# binfmt_misc knows it: qemu-user-static registers itself with the fix-binary flag, so the
# interpreter is opened here, on the host, and the chroot needs no copy of it.
if [ -n "$qemu" ]; then
    if [ ! -e "$binfmt/register" ]; then
        mount -t binfmt_misc binfmt_misc "$binfmt"
        binfmt_mounted=1
    fi
    [ -e "$binfmt/qemu-$qemu" ] || update-binfmts --enable "qemu-$qemu"
    [ "$(head -n 1 "$binfmt/qemu-$qemu" 2>/dev/null)" = enabled ] ||
        { echo "$0: binfmt_misc has no enabled qemu-$qemu" >&2; exit 1; }
fi

mirror=$(tests/releases/debian-mirror.sh)
echo "== $release ($arch) from $mirror"
debootstrap --variant=minbase --arch="$arch" "$release" "$root" "$mirror" "${script[@]}" \
    >"$root.debootstrap.log" ||
    { tail -n 20 "$root.debootstrap.log" >&2; exit 1; }
if [ "$release" = forky ]; then
    # The archive's copy of testing may be older than its Release file's Valid-Until.
    echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99check-valid-until"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The work tree as it is, without build folders or the repository.
mkdir "$root/src"
tar -C . --exclude-vcs --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$root/src" -xf -

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
# Bound and then made private: a mount made under them must not appear on the host's /dev.
for device in /dev /dev/pts /dev/shm; do
    mount --bind "$device" "$root$device"
    mount --make-private "$root$device"
done

# Each in the background, so that a signal to this script is handled at once, not after it.
in_chroot() {
    "${personality[@]}" chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 CI="${CI:-}" \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" &
    wait $!
}
if [ -n "$qemu" ]; then
    in_chroot /src/tests/releases/build-package.sh --build-only /src /packages
    exit
fi
in_chroot /src/tests/releases/build-package.sh /src /packages
# This machine's own release, on its own architecture, has run the suite already.
if [ "$release" != "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" ] ||
    [ "$arch" != "$host_arch" ]; then
    changes=$(cd "$root" && ls packages/jumpypad_*_"$arch".changes)
    in_chroot JUMPYPAD_PACKAGE="/$changes" /src/test.sh --normal
fi
