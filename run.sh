#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds JumpyPad (installing what the build needs) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target jumpypad
exec build/jumpypad
