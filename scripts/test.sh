#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: first the tests that
# need no display, then those that open real windows (each on its own virtual display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs="$(nproc)"
cmake --preset release
cmake --build --preset release -j "$jobs"
status=0
ctest --preset release -LE window -j "$jobs" || status=1
ctest --preset release -L window -j "$jobs" || status=1
exit "$status"
