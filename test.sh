#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds JumpyPad and runs every test (installing what they need): the whole suite in a normal
# build, a release build without the tests, the suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the core's fuzzer for a bounded time (FUZZ_SECONDS, 60 by
# default).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
jobs=$(nproc)
configure() { cmake -S . -B "$@" >/dev/null; }

configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"

# A packager's build without the tests: made to fail if it reaches for GoogleTest, Qt Test or
# Google Benchmark, which a distribution's build machine may not have (and quiet about those
# settings going unused, which is the point).
configure build-packager --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
cmake --build build-packager --parallel "$jobs"

configure build-sanitize -DCMAKE_BUILD_TYPE=Debug -DJUMPYPAD_SANITIZE=ON
cmake --build build-sanitize --parallel "$jobs"
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs" --label-exclude memcheck

CXX=clang++ configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJUMPYPAD_WINDOW=OFF \
    -DJUMPYPAD_FUZZ=ON -DJUMPYPAD_FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
cmake --build build-fuzz --parallel "$jobs"
ctest --test-dir build-fuzz --output-on-failure --label-regex fuzz
