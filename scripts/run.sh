#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it: in a window where a display
# exists, else headless (it says so). Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release
cmake --build --preset release --target zentak -j "$(nproc)"
exec ./build/release/zentak "$@"
