#!/usr/bin/env bash
# Builds Gelvo (installing what it needs) and runs every test offscreen; the
# suites that press keys, move the focus or handle windows run again on X11
# (xcb in a virtual X server of their own, tests/x11/run-on-x11.sh).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j "$(nproc)"
