#!/usr/bin/env bash
# Builds Gelvo (installing what it needs) and starts it on the bundled sample data.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target gelvo_runtime
exec build/bin/gelvo "$@"
