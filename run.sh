#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds JumpyPad (installing what the build needs) and starts it. In a Wayland session it runs as
# a native Wayland client (Qt's Wayland platform is installed for it); to run it on X11 instead
# (XWayland in a Wayland session): QT_QPA_PLATFORM=xcb ./run.sh
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
session_packages=()
if [ -n "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != xcb ]; then
    session_packages=("${WAYLAND_PACKAGES[@]}")
fi
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${session_packages[@]}"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target jumpypad
exec build/jumpypad
