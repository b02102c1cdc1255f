#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds JumpyPad and runs every test (installing what they need): the whole suite in a normal
# build, a release build without the tests, the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the calculator core's fuzzer for a bounded time (FUZZ_SECONDS, 60 by
# default), then in a fresh chroot of each supported release (Debian 12, 13 and testing) the
# Debian package built as Debian builds it, checked by lintian, built again to the same bytes and
# tested installed by autopkgtest, and on Debian 13 and testing the normal build's whole suite
# again; last, on Debian 12 for two other architectures, i386 (all of that, natively) and arm64
# (the package's build with its build-time tests, through qemu-user). This is what CI runs.
#   --quick            for everyday work: the normal build and its tests only, without the leak
#                      check and the long soak of message boxes
#   --normal           the normal build and its whole suite only
#   --release RELEASE  one release's chroot only (bookworm, trixie or forky): the package and,
#                      but on the machine's own release, the normal build's whole suite
#   --arch ARCH        a fresh Debian 12 chroot of that architecture only (i386, arm64, armhf
#                      or s390x): on i386 as a release's, on the others, through qemu-user, the
#                      package's build with its build-time tests
set -euo pipefail
cd "$(dirname "$0")"
# Each a release and an architecture (this machine's when none is given).
releases=(bookworm trixie forky "bookworm i386" "bookworm arm64")
mode=all
case "${1-}" in
    "") ;;
    --quick|--normal) mode=${1#--} ;;
    --release) mode=release; releases=("${2:?--release needs bookworm, trixie or forky}") ;;
    --arch) mode=release; releases=("bookworm ${2:?--arch needs an architecture}") ;;
    *) echo "usage: $0 [--quick | --normal | --release bookworm|trixie|forky | --arch ARCH]" >&2
       exit 2 ;;
esac
source scripts/packages.sh
jobs=$(nproc)

# Each release is tried even when one before it failed. Making a chroot takes root: sudo when
# this is not.
run_releases() {
    scripts/ensure-packages.sh "${RELEASE_PACKAGES[@]}"
    local sudo=() release failed=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    for release in "${releases[@]}"; do
        "${sudo[@]}" env CI="${CI:-}" tests/releases/run-release.sh $release ||
            failed+=("$release")
    done
    if [ ${#failed[@]} -gt 0 ]; then
        echo "The suite failed on: ${failed[*]}" >&2
        return 1
    fi
}
if [ "$mode" = release ]; then
    run_releases
    exit
fi

scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$jobs"
case "$mode" in
    quick) exec ctest --test-dir build --output-on-failure --parallel "$jobs" \
               --label-exclude "memcheck|soak" ;;
    normal) exec ctest --test-dir build --output-on-failure --parallel "$jobs" ;;
esac
ctest --test-dir build --output-on-failure --parallel "$jobs"

# A packager's build without the tests: made to fail if it reaches for GoogleTest, Qt Test or
# Google Benchmark, which a distribution's build machine may not have (and quiet about those
# settings going unused, which is the point).
cmake -S . -B build-packager --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
cmake --build build-packager --parallel "$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DJUMPYPAD_SANITIZE=ON
cmake --build build-sanitize --parallel "$jobs"
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0" \
    ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs" --label-exclude memcheck

scripts/ensure-packages.sh "${FUZZ_PACKAGES[@]}"
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJUMPYPAD_WINDOW=OFF \
    -DJUMPYPAD_FUZZ=ON -DJUMPYPAD_FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
cmake --build build-fuzz --parallel "$jobs"
ctest --test-dir build-fuzz --output-on-failure --label-regex fuzz

run_releases
