#!/usr/bin/env bash
# Builds the game, the tests and the benchmarks, then runs every test (the window smoke test
# under a virtual X server when there is no display).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
jobs="${BM_JOBS:-$(nproc)}"
# Paths relative to the checkout, so that every clone shares the compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/test -j"$jobs"
cd build/test
ctest --output-on-failure -j"$jobs"
