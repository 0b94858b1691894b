#!/usr/bin/env bash
# Builds one libFuzzer harness and fuzzes it.
#
#   scripts/fuzz.sh NAME SECONDS [libFuzzer options...]
#   scripts/fuzz.sh            lists the harnesses
#
# NAME is a harness fuzz/NAME.cpp; SECONDS how long to fuzz. Builds with clang, address and
# undefined-behaviour sanitizers into build/fuzz/ (installing clang and libclang-rt-14-dev when
# they are missing), seeds from fuzz/corpus/NAME/ and keeps what it finds in build/fuzz/corpus/NAME/.
# A finding is written to build/fuzz/findings/NAME/; once mended, copy its input into
# fuzz/corpus/NAME/ so the tests replay it. Set BM_JOBS to change the build's parallelism (4).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
  echo "harnesses:" $(ls fuzz/*.cpp | xargs -n1 basename | sed 's/\.cpp$//')
  exit 2
fi
name="$1"
seconds="$2"
shift 2
[ -f "fuzz/$name.cpp" ] || { echo "no harness fuzz/$name.cpp" >&2; exit 2; }

scripts/install-deps.sh --fuzz
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
build=build/fuzz
mkdir -p "$build"
export CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ flock "$build/.build-lock" cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBM_FUZZ=ON \
  -DBM_BUILD_GAME=OFF -DBM_BUILD_TESTS=OFF -DBM_BUILD_BENCH=OFF >/dev/null
# Several harnesses may be started at once: their builds of the one folder take turns.
flock "$build/.build-lock" nice cmake --build "$build" -j"${BM_JOBS:-4}" --target "fuzz_$name"

mkdir -p "$build/corpus/$name" "$build/findings/$name"
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec "$build/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$build/findings/$name/" "$@" "$build/corpus/$name" "fuzz/corpus/$name"
