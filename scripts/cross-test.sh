#!/bin/sh
# Builds test programs for another processor with clang and runs them under qemu user emulation:
# arm64 (the phones), armhf (older phones) or i386 (a 32-bit build).
#
#   scripts/cross-test.sh [ARCH [TARGET...]]     e.g. scripts/cross-test.sh arm64 test_triggers
#
# ARCH defaults to arm64, the targets to test_core test_physics test_triggers. The sysroot is
# Debian's own packages for that architecture, fetched with debootstrap and unpacked under
# $CROSS_DIR (default /tmp/nightpaw-cross); nothing is installed for that architecture on this
# machine (no dpkg --add-architecture). The build is $CROSS_DIR/build-ARCH; the sounds and icons
# it generates are made by its own tools, run under qemu. Delete $CROSS_DIR when done: a sysroot
# takes about 900 MB.
set -eu
cd "$(dirname "$0")/.."
ARCH="${1:-arm64}"
[ $# -gt 0 ] && shift
TARGETS="${*:-test_core test_physics test_triggers}"
CROSS_DIR="${CROSS_DIR:-/tmp/nightpaw-cross}"
ROOT="$CROSS_DIR/root-$ARCH"
BUILD="$CROSS_DIR/build-$ARCH"
case "$ARCH" in
  arm64 | armhf | i386) ;;
  *) echo "cross-test: ARCH must be arm64, armhf or i386" >&2; exit 64 ;;
esac

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
for tool in debootstrap qemu-user-static clang lld; do
  dpkg-query -W -f='${Status}' "$tool" 2>/dev/null | grep -q "install ok installed" || {
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends debootstrap qemu-user-static clang lld
    break
  }
done

# The same libraries as scripts/install-deps.sh, for the other architecture.
DEV="libc6-dev libstdc++-12-dev libsdl2-dev libgl-dev libopengl-dev libgles-dev libegl-dev
  libbullet-dev librecast-dev libopenal-dev libvorbis-dev libfreetype-dev libharfbuzz-dev
  libfribidi-dev nlohmann-json3-dev libglm-dev libstb-dev libtinygltf-dev libgtest-dev libgmock-dev"
if [ ! -f "$ROOT/.unpacked" ]; then
  mkdir -p "$CROSS_DIR"
  # First stage only: it fetches every package and its dependencies, which are then unpacked
  # as plain files (a sysroot to compile against needs no package scripts run).
  $SUDO debootstrap --arch="$ARCH" --variant=minbase --foreign \
    --include="$(echo $DEV | tr ' ' ',')" bookworm "$ROOT" http://deb.debian.org/debian
  for deb in "$ROOT"/var/cache/apt/archives/*.deb; do $SUDO dpkg -x "$deb" "$ROOT"; done
  # Links that name absolute paths would point into this machine's own system.
  find "$ROOT" -type l -lname '/*' | while read -r link; do
    target="$(readlink "$link")"
    case "$target" in "$ROOT"*) ;; *) $SUDO ln -sfn "$ROOT$target" "$link" ;; esac
  done
  $SUDO touch "$ROOT/.unpacked"
fi

export NIGHTPAW_CROSS_ARCH="$ARCH" NIGHTPAW_CROSS_SYSROOT="$ROOT"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/toolchains/debian-cross.cmake" -DNIGHTPAW_BUILD_BENCH=OFF
# shellcheck disable=SC2086
cmake --build "$BUILD" -j "${JOBS:-4}" --target $TARGETS
# Each program runs through the target's own loader, as the test discovery above did.
case "$ARCH" in
  arm64) QEMU=qemu-aarch64-static LOADER=lib/ld-linux-aarch64.so.1 MULTIARCH=aarch64-linux-gnu ;;
  armhf) QEMU=qemu-arm-static LOADER=lib/ld-linux-armhf.so.3 MULTIARCH=arm-linux-gnueabihf ;;
  i386) QEMU=qemu-i386-static LOADER=lib/ld-linux.so.2 MULTIARCH=i386-linux-gnu ;;
esac
LIBS="$ROOT/lib/$MULTIARCH:$ROOT/usr/lib/$MULTIARCH:$ROOT/usr/lib/$MULTIARCH/pulseaudio"
failed=""
for target in $TARGETS; do
  NIGHTPAW_ASSETS="$(pwd)/assets" NIGHTPAW_GENERATED="$BUILD/generated" ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy \
    "/usr/bin/$QEMU" "$ROOT/$LOADER" --library-path "$LIBS" "$BUILD/tests/$target" --gtest_brief=1 ||
    failed="$failed $target"
done
if [ -n "$failed" ]; then
  echo "cross-test: $ARCH:$failed failed" >&2
  exit 1
fi
echo "cross-test: $ARCH: $TARGETS passed"
