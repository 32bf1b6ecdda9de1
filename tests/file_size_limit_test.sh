#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Both programs keep running at the user's limit on file sizes: each ignores
# SIGXFSZ from its start (its mask in /proc says so), and valkalk started
# under a limit its journal has reached passes over its start-up stamp and
# shows its window, with the journal as it was.
# Usage: file_size_limit_test.sh VALKALK INSTALL
set -u
valkalk=$1 install=$2
work=$(mktemp -d)
pids=""
# shellcheck disable=SC2154 # p is the loop's own, set when the trap runs
trap 'for p in $pids; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$work/runtime"
fail=0

# Waits up to five seconds for a file to appear while pid lives.
wait_for() { # FILE PID
  i=0
  while [ ! -e "$1" ] && kill -0 "$2" 2>/dev/null && [ $i -lt 250 ]; do sleep 0.02; i=$((i + 1)); done
  [ -e "$1" ]
}

ignores_sigxfsz() { # PID
  mask=$(sed -n 's/^SigIgn:[[:space:]]*//p' "/proc/$1/status")
  # SIGXFSZ is signal 25: bit 24 of the mask.
  [ $(( (0x$mask >> 24) & 1 )) -eq 1 ]
}

mkdir "$work/valkalk"
printf '%-20s%-20s' '+000001.00' '+000002.00' >"$work/valkalk/forste.dad"
cp "$work/valkalk/forste.dad" "$work/before"
(cd "$work/valkalk" && exec prlimit --fsize=40 "$valkalk") >"$work/valkalk.out" 2>&1 &
pid=$!; pids="$pids $pid"
# The rate files come after the stamp: once they are there, start-up went past it.
if ! wait_for "$work/valkalk/Tkst.krs" $pid; then
  wait $pid; echo "FAIL: valkalk did not get past its start-up stamp (status $?)"; cat "$work/valkalk.out"; fail=1
elif ! ignores_sigxfsz $pid; then
  echo "FAIL: valkalk does not ignore SIGXFSZ"; fail=1
elif ! cmp -s "$work/before" "$work/valkalk/forste.dad"; then
  echo "FAIL: the journal changed"; fail=1
fi

mkdir "$work/install"
(cd "$work/install" && exec "$install") >"$work/install.out" 2>&1 &
pid=$!; pids="$pids $pid"
i=0
while kill -0 $pid 2>/dev/null && ! ignores_sigxfsz $pid && [ $i -lt 250 ]; do sleep 0.02; i=$((i + 1)); done
if ! kill -0 $pid 2>/dev/null || ! ignores_sigxfsz $pid; then
  echo "FAIL: install does not ignore SIGXFSZ"; cat "$work/install.out"; fail=1
fi
[ $fail -eq 0 ] && echo "both programs keep running at the file-size limit"
exit $fail
