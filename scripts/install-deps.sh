#!/bin/sh
# Installs exactly what the project needs to build, test and run, from Debian's packages.
set -eu
PACKAGES="
  build-essential clang libc++-14-dev libc++abi-14-dev cmake ninja-build pkg-config git python3
  libsdl2-dev libgl-dev libgles-dev libegl-dev libgl1-mesa-dri mesa-utils
  libbullet-dev librecast-dev
  libopenal-dev libopenal1 libvorbis-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev
  nlohmann-json3-dev libglm-dev libstb-dev libtinygltf-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth
  fonts-dejavu-core fonts-noto-core
"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  $SUDO apt-get update -q
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -q --no-install-recommends $missing
fi
