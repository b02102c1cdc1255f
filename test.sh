#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds JumpyPad and runs every test (installing what they need): the whole suite in a normal
# build, a release build without the tests, the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the calculator core's fuzzer for a bounded time (FUZZ_SECONDS,
# 60 by default). This is what CI runs.
# With --quick, for everyday work: the normal build and its tests only, without the leak check
# and the long soak of message boxes.
set -euo pipefail
cd "$(dirname "$0")"
quick=0
case "${1-}" in
    "") ;;
    --quick) quick=1 ;;
    *) echo "usage: $0 [--quick]" >&2; exit 2 ;;
esac
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$jobs"
if ((quick)); then
    exec ctest --test-dir build --output-on-failure --parallel "$jobs" --label-exclude "memcheck|soak"
fi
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
