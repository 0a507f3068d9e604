#!/bin/sh
# Installs what is needed, builds, and runs every test: the release build, the sanitizer build, then
# the build with clang and libc++ (the compiler and standard library the phones use), each with warnings as errors.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
JOBS="${JOBS:-$(nproc)}"

# Tests that draw need a display: start a virtual one when there is none.
if [ -z "${DISPLAY:-}" ]; then
  Xvfb :97 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  trap 'kill $XVFB_PID 2>/dev/null || true' EXIT INT TERM
  export DISPLAY=:97
fi
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1

for preset in release asan clang; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$JOBS"
  ctest --preset "$preset" -j "$JOBS"
done
