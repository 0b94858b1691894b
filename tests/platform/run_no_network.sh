#!/usr/bin/env bash
# Runs the smoke program's frame loop under strace and fails when the game opens an internet
# socket: the account, cloud-save and lobby clients have no transport. Skips (77) without strace
# or a display.
set -u
bin="$1"
shift
command -v strace >/dev/null 2>&1 || { echo "no-network check skipped: strace is missing"; exit 77; }
trace="$(mktemp)"
trap 'rm -f "$trace"' EXIT
"$(dirname "$0")/run_smoke.sh" strace -f -qq -e trace=socket,connect -o "$trace" "$bin" "$@"
status=$?
[ "$status" -eq 0 ] || exit "$status"
if grep -E 'AF_INET6?' "$trace"; then
  echo "the game opened an internet socket"
  exit 1
fi
exit 0
