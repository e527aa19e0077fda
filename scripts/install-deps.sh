#!/usr/bin/env bash
# Installs every Debian package Lexivo needs to build, run and test.
# Safe to run again: packages already present are left alone.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git ccache
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-multimedia-dev qt6-charts-dev
  libqt6sql6-sqlite libqt6svg6
  qt6-l10n-tools qt6-translations-l10n
  libsndfile1-dev libebur128-dev libfftw3-dev libicu-dev libsimpleini-dev libzip-dev libid3tag0-dev
  libwebrtc-audio-processing-dev
  sox libsox-fmt-all libsox-dev
  pulseaudio pulseaudio-utils espeak-ng
  xvfb xauth x11-utils xdg-utils libxkbcommon-dev
  fonts-dejavu-core
  gstreamer1.0-plugins-base gstreamer1.0-pulseaudio
  sqlite3
  hunspell-ru
  desktop-file-utils appstream lintian
  clang-format clang-tidy
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All packages are installed."
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
