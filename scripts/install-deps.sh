#!/usr/bin/env bash
# Installs what a task needs on a Debian 12 machine, and nothing more.
#
#   install-deps.sh run       build and run the Linux program (scripts/run.sh)
#   install-deps.sh release   the run set, the Windows build, the release files and their
#                             checks (scripts/release.sh, scripts/check-packages.sh)
#   install-deps.sh test      everything the tests and the packaging checks need
#                             (scripts/test-all.sh)
#   install-deps.sh           the same as test
#
# Safe to run again: packages already present are left alone. Where PipeWire serves sound
# (pipewire-pulse is installed) PulseAudio is never installed beside it: the tests then use
# PipeWire's PulseAudio server (tests/win32/with-sound-server.sh).
set -euo pipefail

run=(
  # the Linux build
  cmake ninja-build g++ pkg-config
  qt6-base-dev libx11-dev libsdl2-mixer-dev libasound2-dev
  # FluidSynth, which SDL2_mixer plays MIDI with: the player bounds what it prints
  # (libsdl2-mixer-dev brings it too, but the program links it itself)
  libfluidsynth-dev
  # the watcher's idle sources: the X screen saver extension, the Wayland idle protocols
  # (client code made with wayland-scanner from their XML); the X server's own delays (its
  # screen saver and, in libXext, its power saving); GNOME's delays through GSettings (GIO)
  libxss-dev libwayland-dev libwayland-bin wayland-protocols plasma-wayland-protocols
  libxext-dev libglib2.0-dev
  # MIDI's General MIDI soundfont and the dialog's font
  timgm6mb-soundfont fonts-liberation
  # the show on a virtual display where there is no display, with its screenshots
  xvfb xauth x11-utils imagemagick
)
release=(
  "${run[@]}"
  # the Windows build, its icon and the download; the Debian package's dependencies, and the
  # file utility CPack's Debian generator reads the program's type with
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 zip dpkg-dev file
  # the Windows installer and the signing of the Windows files
  nsis osslsigncode
  # the checks of the release files (scripts/check-packages.sh), with the installer's wizard
  # walked by keys under Wine
  lintian desktop-file-utils libxml2-utils unzip appstream wine64 xdotool
)
tests=(
  "${release[@]}"
  # the layout check of the C++ files, tests and benchmarks
  clang-format libgtest-dev libgmock-dev libbenchmark-dev libjpeg-turbo-progs
  # the Windows build's tests under Wine
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad pulseaudio-utils
  # end-to-end tests and the sample media
  sox libsox-fmt-all lame libxtst-dev fonts-dejavu-core
  # the X screen saver daemon, host of the Linux program in one end-to-end test
  xscreensaver
  # two monitors side by side for an end-to-end test: an X server with the dummy video driver
  xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils
  # other desktops for end-to-end tests: a window manager, a Wayland compositor and Qt's Wayland
  # platform; OCR to read the buttons' captions on screen
  openbox weston qt6-wayland tesseract-ocr
  # the show on two outputs of a headless Wayland compositor: the compositor, its screenshots,
  # its keys and the reading of its window tree
  sway grim wtype jq
  # the MATE screen saver, which lists the package's theme entry and runs it
  mate-screensaver
  # the throwaway certificates and the timestamp server of the signing test
  openssl python3
  # the watcher's tests on the real idle sources: a private session bus, KWin's virtual
  # backend, sway run headless (and wtype, a key for it), mutter headless; GNOME's schemas of
  # its blank and lock delays, which the tests set through gsettings (libglib2.0-bin)
  dbus-daemon libglib2.0-bin kwin-wayland mutter gsettings-desktop-schemas
)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }

case "${1:-test}" in
  run) packages=("${run[@]}") ;;
  release) packages=("${release[@]}") ;;
  test)
    packages=("${tests[@]}")
    # The tests' own sound server, unless PipeWire is the machine's.
    installed pipewire-pulse || packages+=(pulseaudio)
    ;;
  *)
    echo "usage: $0 [run|release|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  echo "install-deps: installing ${#missing[@]} Debian packages with what they depend on (no recommends):"
  printf '%s\n' "${missing[@]}" | sort | xargs | fold -s -w 96 | sed 's/^/  /'
  $SUDO apt-get update -qq
  # Recommends are left out: what the tests use is named above (Wine's GStreamer plug-ins among
  # them, which Wine only recommends), and the rest would bring a whole desktop.
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
