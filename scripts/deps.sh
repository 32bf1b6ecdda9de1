#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that are missing, only those.
#   deps.sh run      what building and running the program needs (make run)
#   deps.sh windows  the cross tools for the Windows build and Wine to test it
#                    (make windows)
#   deps.sh          all of that and what the tests, the benchmarks and the
#                    checks need
# Quiet when everything is there. Where another package manager holds
# apt's or dpkg's lock, it waits for it, says so once, and gives up after
# VALKALK_APT_WAIT seconds (600 unless set) with a message of its own.
set -eu

# Every build's tools.
packages="cmake ninja-build ccache make"
# The program: its compiler, its libraries, the man pages and icon the
# build makes, and the fonts and Wayland plugin it runs with.
linux="g++ pkg-config qt6-base-dev libgl-dev zlib1g-dev
  qt6-l10n-tools qt6-wayland fonts-liberation2 librsvg2-bin scdoc dpkg-dev"
# The Windows build: mingw-w64 (its posix flavour has std::thread), zlib for
# it, GoogleTest's sources to build for it, Wine and a display for Wine to run
# the tests on, and the Windows setup's compiler.
windows="g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev googletest wine wine64 xvfb nsis"
case "${1:-}" in
  run) packages="$packages $linux" ;;
  windows) packages="$packages $windows" ;;
  "") packages="$packages $linux $windows" ;;
  *) echo "usage: deps.sh [run | windows]" >&2; exit 2 ;;
esac
if [ -z "${1:-}" ]; then
  # tests only: the test frameworks, a display server and its tools, the
  # accessibility bus, packaging and tracing tools, the fuzzers' compiler
  packages="$packages libgtest-dev libbenchmark-dev
    xvfb xauth xdotool x11-xkb-utils x11-utils x11-xserver-utils xclip openbox weston
    dbus at-spi2-core python3-pyatspi desktop-file-utils appstream
    file clang libclang-rt-14-dev lintian man-db strace poppler-utils openssl
    clang-format clang-tidy shellcheck"
  # tests only: a real spreadsheet program and a reader of workbooks read back the saved tape,
  # and libxlsxwriter writes the same tape as the reference the program's own workbook is held against
  packages="$packages libreoffice-calc-nogui python3-uno python3-openpyxl libxlsxwriter-dev"
  # benchmarks only: another calculator to time the program's start against
  packages="$packages speedcrunch"
  # tests only: the screen reader as it comes, with its speech
  packages="$packages orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng dconf-gsettings-backend libglib2.0-bin"
fi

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
wait_limit=${VALKALK_APT_WAIT:-600}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Runs apt-get with the given arguments. While another package manager
# holds a lock (apt exits 100 and names the lock), it tries again every few
# seconds; any other failure is apt's own and is shown as it is.
told=""
apt() {
  waited=0
  while :; do
    # shellcheck disable=SC2086
    if $sudo env LC_ALL=C apt-get "$@" >"$log" 2>&1; then return 0; else status=$?; fi
    if [ "$status" -ne 100 ] || ! grep -qE "Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock" "$log"; then
      cat "$log" >&2
      return "$status"
    fi
    if [ "$waited" -ge "$wait_limit" ]; then
      echo "Ga opp etter $waited sekunder: et annet program installerer pakker og holder fortsatt låsen til apt." \
        "Vent til det er ferdig (eller lukk det), og kjør kommandoen på nytt." >&2
      return 1
    fi
    if [ -z "$told" ]; then
      echo "Et annet program installerer pakker og holder låsen til apt; venter på det (høyst $wait_limit sekunder) ..."
      told=1
    fi
    sleep 3
    waited=$((waited + 3))
  done
}

apt update -qq
# shellcheck disable=SC2086
apt install -y -qq --no-install-recommends $missing
