#!/usr/bin/env bash
# Installs everything the two builds, the tests and the sample media need on a Debian 12 machine.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  # both builds, and the layout check of the C++ files
  cmake ninja-build g++ pkg-config clang-format
  # Linux build: Qt 6 Widgets, X11 for the host windows, SDL2_mixer with a General MIDI soundfont
  qt6-base-dev libx11-dev libsdl2-mixer-dev timgm6mb-soundfont fonts-liberation
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libjpeg-turbo-progs
  # Windows build and its tests under Wine
  g++-mingw-w64-x86-64 wine64 gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  pulseaudio pulseaudio-utils
  # end-to-end tests and the sample media
  xvfb xauth xdotool imagemagick x11-utils sox libsox-fmt-all lame libxtst-dev fonts-dejavu-core
  # the X screen saver daemon, host of the Linux program in one end-to-end test
  xscreensaver
  # two monitors side by side for an end-to-end test: an X server with the dummy video driver
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  # other desktops for end-to-end tests: a window manager, a Wayland compositor and Qt's Wayland
  # platform; OCR to read the buttons' captions on screen
  openbox weston qt6-wayland tesseract-ocr
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}"
fi
