#!/usr/bin/env bash
# Builds the tests with clang under the address and undefined-behaviour sanitizers, or with
# --thread under the thread sanitizer, and runs them (the window smoke test too, under a virtual X
# server, when the game's libraries are present and no filter is given).
# Leaks at exit inside the display libraries are suppressed by scripts/lsan-suppressions.txt.
#
#   scripts/sanitize.sh [--thread] [gtest filter [more gtest arguments]]
#
# e.g. scripts/sanitize.sh --thread 'FileDialog*' --gtest_repeat=20
#
# Under --thread, the few tests that fork a child which starts threads run alone, each in a
# process of its own per repetition (see below).
#
# Installs clang and libclang-rt-14-dev when missing; builds into build/sanitize/ (build/tsan/
# with --thread) only what the tests need, through ccache, at -O1 with line tables (enough for the
# sanitizers' stack traces). The tests run in as many shards at once as the build has jobs. BM_JOBS
# sets both (the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
thread=0
if [ "${1:-}" = "--thread" ]; then
  thread=1
  shift
fi
filter="${1:-}"
[ "$#" -gt 0 ] && shift
scripts/install-deps.sh --fuzz
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# Another worktree's objects serve this one too: the debug info names no absolute folder.
export CCACHE_NOHASHDIR=1
jobs="${BM_JOBS:-$(nproc)}"
if [ "$thread" -eq 1 ]; then
  build=build/tsan
  sanitizers="thread"
  flags="-O1 -gline-tables-only -DNDEBUG -fsanitize=thread -fno-omit-frame-pointer"
else
  build=build/sanitize
  sanitizers="address,undefined"
  flags="-O1 -gline-tables-only -DNDEBUG -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None -DBM_BUILD_BENCH=OFF \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers" >/dev/null
targets=(bm_tests)
grep -q 'build bm_smoke:' "$build/build.ninja" && targets+=(bm_smoke)
# The asset embedder runs during the build; its leaks at exit do not matter. The test list is
# read from the program when it runs, not at build time.
ASAN_OPTIONS=detect_leaks=0 nice cmake --build "$build" -j"$jobs" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt:print_suppressions=0"
# A race fails the run at once.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
logs="$build/shards"
rm -rf "$logs"
mkdir -p "$logs"

# Tests that fork a child which then starts threads of its own: the thread sanitizer supports that
# only in a process that had no thread before the fork. Under it each runs in a process of its
# own, once for every repetition asked for, and the shards leave them out.
forking=()
repeat=1
shard_args=()
asked="$filter"
if [ "$thread" -eq 1 ]; then
  forking=(SaveWriter.AWriterKilledInTheMiddleOfManyWritesLeavesEveryFileWholeOldOrWholeNew
           FileDialogTest.TheDialogsProcessesEndWhenTheGameIsKilled)
  for arg in "$@"; do
    case "$arg" in
      --gtest_repeat=*) repeat="${arg#--gtest_repeat=}" ;;
      *) shard_args+=("$arg") ;;
    esac
  done
  [ "$repeat" -ge 1 ] 2>/dev/null || repeat=1
  left_out=$(IFS=:; echo "${forking[*]}")
  case "${filter:-*}" in
    *-*) filter="${filter}:${left_out}" ;;
    *) filter="${filter:-*}-${left_out}" ;;
  esac
else
  shard_args=("$@")
fi
shard_repeat=()
[ "$thread" -eq 1 ] && [ "$repeat" -gt 1 ] && shard_repeat=(--gtest_repeat="$repeat")

pids=()
for ((i = 0; i < jobs; i++)); do
  GTEST_TOTAL_SHARDS="$jobs" GTEST_SHARD_INDEX="$i" \
    "$build/bm_tests" --gtest_brief=1 ${filter:+--gtest_filter="$filter"} "${shard_args[@]}" "${shard_repeat[@]}" \
    >"$logs/$i.log" 2>&1 &
  pids+=($!)
done
failed=0
for ((i = 0; i < jobs; i++)); do
  if ! wait "${pids[$i]}"; then
    failed=1
    echo "shard $i of $jobs failed:"
    cat "$logs/$i.log"
  fi
done
[ "$failed" -eq 0 ] || exit 1
# The forking tests the filter asked for, each alone in a fresh process, one at a time.
for test in "${forking[@]}"; do
  listed=$("$build/bm_tests" --gtest_list_tests --gtest_filter="${asked:-*}" |
           awk -v want="$test" '/^[^ ]/ { suite = $1 } /^  / { if (suite $1 == want) print "yes" }')
  [ -n "$listed" ] || continue
  for ((r = 1; r <= repeat; r++)); do
    if ! "$build/bm_tests" --gtest_brief=1 --gtest_filter="$test" "${shard_args[@]}" >"$logs/alone.log" 2>&1; then
      echo "$test (run $r of $repeat, alone) failed:"
      cat "$logs/alone.log"
      exit 1
    fi
  done
done
if [ -x "$build/bm_smoke" ] && [ -z "$filter" ]; then
  # The GL driver is unloaded at exit before the leak check, which then cannot name its frames;
  # loading the software driver up front keeps it (and what it holds) to the end.
  dri=/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
  status=0
  if [ -f "$dri" ] && [ "$thread" -eq 0 ]; then
    LD_PRELOAD="$dri" tests/platform/run_smoke.sh "$build/bm_smoke" || status=$?
  else
    tests/platform/run_smoke.sh "$build/bm_smoke" || status=$?
  fi
  [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || exit "$status"
fi
echo "sanitize: all passed"
