#!/usr/bin/env bash
# Runs the window smoke test on the display there is, else under a virtual X server; without
# either it is skipped (exit 77), never passed. BM_SMOKE_PRELOAD names a library loaded into the
# test program alone (LD_PRELOAD), not into the X server or these scripts.
set -u
bin="$1"
if [ -z "${DISPLAY:-}" ]; then
  if [ -z "${BM_SMOKE_IN_XVFB:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    BM_SMOKE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 ${BM_SMOKE_SCREEN:-1280x800x24}" "$0" "$@"
  fi
  echo "smoke test skipped: no display (DISPLAY is unset and xvfb-run is missing)"
  exit 77
fi
shift
if [ -n "${BM_SMOKE_PRELOAD:-}" ]; then
  if [ ! -f "$BM_SMOKE_PRELOAD" ]; then
    echo "smoke test failed: the library to preload is missing: $BM_SMOKE_PRELOAD"
    exit 1
  fi
  LD_PRELOAD="$BM_SMOKE_PRELOAD${LD_PRELOAD:+:$LD_PRELOAD}" exec "$bin" "$@"
fi
exec "$bin" "$@"
