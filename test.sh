#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds JumpyPad and runs every test (installing what they need): the whole suite in a normal
# build and again under AddressSanitizer and UndefinedBehaviorSanitizer, then the core's fuzzer
# for a bounded time (FUZZ_SECONDS, 60 by default).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
jobs=$(nproc)
configure() { cmake -S . -B "$@" >/dev/null; }

configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$jobs"

configure build-sanitize -DCMAKE_BUILD_TYPE=Debug -DJUMPYPAD_SANITIZE=ON
cmake --build build-sanitize --parallel "$jobs"
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs" --label-exclude memcheck

CXX=clang++ configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DJUMPYPAD_WINDOW=OFF \
    -DJUMPYPAD_FUZZ=ON -DJUMPYPAD_FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
cmake --build build-fuzz --parallel "$jobs"
ctest --test-dir build-fuzz --output-on-failure --label-regex fuzz
