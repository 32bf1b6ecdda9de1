#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Nothing is fetched unless the user asks: the real program's start-up and
# the core and window suites run under strace, and any attempt to reach an
# internet address (IPv4 or IPv6, loopback included) fails this test. Only
# the rate-fetch tests, with a server of their own, connect; they are not
# run here. Skips (77) where strace cannot be had, but fails under CI.
# Usage: no_network_test.sh VALKALK TEST_PROGRAM...
set -u
skip() {
  if [ "${CI:-}" = true ]; then echo "FAIL: $1"; exit 1; fi
  echo "SKIP: $1"; exit 77
}
command -v strace >/dev/null 2>&1 || skip "strace is not installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trace() { # LOG COMMAND...
  log=$1; shift
  strace -f -qq --seccomp-bpf -e trace=connect,sendto,sendmsg,sendmmsg -e signal=none -o "$log" "$@"
}
reached() { grep -m 5 'sa_family=AF_INET' "$1"; }

# The watch must see a connection when there is one.
trace "$work/self.log" bash -c 'exec 3<>/dev/tcp/127.0.0.1/9' 2>/dev/null
reached "$work/self.log" >/dev/null || skip "strace does not see connections here"

export QT_QPA_PLATFORM=offscreen
fail=0
valkalk=$1; shift
mkdir "$work/run"
(cd "$work/run" && trace "$work/valkalk.log" timeout 2 "$valkalk") >"$work/valkalk.out" 2>&1
if [ ! -f "$work/run/forste.dad" ]; then
  echo "FAIL: valkalk did not start"; cat "$work/valkalk.out"; fail=1
fi
if reached "$work/valkalk.log"; then echo "FAIL: valkalk connects at start-up"; fail=1; fi

for program in "$@"; do
  name=$(basename "$program")
  if ! (cd "$work" && trace "$work/$name.log" "$program") >"$work/$name.out" 2>&1; then
    echo "FAIL: $name failed under strace"; tail -n 30 "$work/$name.out"; fail=1
  fi
  if reached "$work/$name.log"; then echo "FAIL: $name tried to connect"; fail=1; fi
done
[ $fail -eq 0 ] && echo "No connection attempted by valkalk's start-up or by: $*"
exit $fail
