#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build, the tests and the benchmarks need,
# only those that are missing. Quiet when everything is there.
set -eu

packages="cmake ninja-build g++ make pkg-config qt6-base-dev libgl-dev libgtest-dev libbenchmark-dev
  libxlsxwriter-dev zlib1g-dev
  qt6-l10n-tools xvfb xauth xdotool x11-xkb-utils x11-utils x11-xserver-utils xclip openbox weston qt6-wayland
  dbus at-spi2-core python3-pyatspi
  fonts-liberation2 desktop-file-utils appstream
  librsvg2-bin dpkg-dev file clang libclang-rt-14-dev scdoc lintian man-db strace poppler-utils openssl
  clang-format clang-tidy shellcheck"
# tests only: a real spreadsheet program and a reader of workbooks read back the saved tape
packages="$packages libreoffice-calc-nogui python3-uno python3-openpyxl"
# tests only: the screen reader as it comes, with its speech
packages="$packages orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng dconf-gsettings-backend libglib2.0-bin"

missing=""
for p in $packages; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
