#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
# Safe to run repeatedly: it does nothing once everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-dev libbullet-dev libfreetype-dev libjsoncpp-dev
  fonts-dejavu-core fonts-droid-fallback
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  libsdl2-dev libpng-dev libssl-dev libcurl4-openssl-dev
  xvfb xauth iso-codes python3
  # The screen and race checks read frames' sizes and put contact sheets together with it.
  imagemagick
  # The play-through holds the window's keys and clicks its buttons as a person does.
  xdotool
  # The layout and code checks of the lines a change touches (scripts/check-style.py).
  clang-format clang-tidy
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
