#!/bin/sh
# Installs what is needed, builds in Release and starts the game.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j "$(nproc)"
exec ./build/release/src/app/nightpaw "$@"
