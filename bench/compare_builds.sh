#!/usr/bin/env bash
# Compares the whole-frame speed and memory of three game binaries on Mesa's software renderer:
# an older commit (built in a git worktree of its own, with this checkout's frame bench), this
# checkout, and this checkout drawing each frame as one (BM_FRAME_AS_ONE=1). Every case runs in
# a process of its own, the three binaries one after another in a rotating order, round after
# round, so that a change in the machine's load falls on all three alike. Prints, per case and
# binary, the median and the min-max of the wall time a frame, the frame rate and the peak
# memory (the process's largest resident size), and the load average seen during the runs.
#
#   bench/compare_builds.sh [--old COMMIT] [--rounds N] [--frames N] [--work DIR] [--jobs N]
#                           [--new-build DIR] [--case NAME]...
#
#   --old COMMIT   the older build (default 4b13359)
#   --rounds N     rounds over every case and binary (default 5)
#   --frames N     measured frames a run (default 40)
#   --work DIR     where the older worktree, its build, the saves and the runs' output are kept
#                  (default build/compare); kept between runs, so a second run builds nothing new
#   --jobs N       build jobs (default 4)
#   --new-build D  build this checkout in D (an existing build folder of it builds quickest;
#                  default DIR/new-build)
#   --case NAME    heavy-direct, heavy-pixel, title, dungeon-128 or crowd (default: all five)
#
# Run it on a quiet machine from the top of a checkout; without a display it starts a virtual X
# server of 1920 x 1080. Needs git, cmake, ninja, xvfb-run and /usr/bin/time.
set -euo pipefail

old=4b13359
rounds=5
frames=40
jobs=4
root=$(cd "$(dirname "$0")/.." && pwd)
work="$root/build/compare"
new_build=""
cases=()
given=("$@")
while [ $# -gt 0 ]; do
  case "$1" in
    --old) old="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --frames) frames="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    --jobs) jobs="$2"; shift 2 ;;
    --new-build) new_build="$2"; shift 2 ;;
    --case) cases+=("$2"); shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ ${#cases[@]} -gt 0 ] || cases=(heavy-direct heavy-pixel title dungeon-128 crowd)

if [ -z "${DISPLAY:-}" ]; then
  if [ -z "${BM_COMPARE_IN_XVFB:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    BM_COMPARE_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "${given[@]}"
  fi
  echo "no display and no xvfb-run" >&2
  exit 2
fi

mkdir -p "$work"
work=$(cd "$work" && pwd)
build() {  # build <source dir> <build dir>
  export CCACHE_BASEDIR="$1"
  # A folder configured before keeps its own settings; a new one is made without the tests.
  if [ -e "$2/CMakeCache.txt" ]; then
    cmake "$2" >/dev/null
  else
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBM_BUILD_TESTS=OFF >/dev/null
  fi
  cmake --build "$2" -j "$jobs" --target bm_frame_bench >"$2.log" 2>&1 || {
    echo "the build in $2 failed; see $2.log" >&2
    exit 1
  }
}

echo "building this checkout ..."
[ -n "$new_build" ] || new_build="$work/new-build"
build "$root" "$new_build"
new_bin="$new_build/bm_frame_bench"

echo "building $old ..."
old_src="$work/old-src"
if [ ! -d "$old_src" ]; then
  git -C "$root" worktree add --detach "$old_src" "$old" >/dev/null
else
  git -C "$old_src" checkout --detach --force "$old" >/dev/null 2>&1
fi
# The older build is measured with this checkout's frame bench, which builds against older
# drawing layers too: the same cases, the same frames and the same output.
cp "$root/bench/gl/frame_bench.cpp" "$old_src/bench/gl/frame_bench.cpp"
for header in bench_games.h heavy_scene.h heavy_scene.cpp; do
  [ -e "$old_src/bench/$header" ] || cp "$root/bench/$header" "$old_src/bench/$header"
done
build "$old_src" "$work/old-build"
old_bin="$work/old-build/bm_frame_bench"

saves="$work/saves"
if [ ! -s "$saves/dungeon-128.save" ] || [ ! -s "$saves/crowd.save" ]; then
  echo "making the saved games ..."
  mkdir -p "$saves"
  "$new_bin" make-saves "$saves"
fi

binaries=(old new one)
bin_of() { case "$1" in old) echo "$old_bin" ;; *) echo "$new_bin" ;; esac; }

runs="$work/runs"
rm -rf "$runs"
mkdir -p "$runs"
loads=()

# One run of one case: its wall ms a frame, fps, peak KiB and the load, as one line of its file.
run_one() {  # run_one <binary> <case> <round>
  local which="$1" name="$2" round="$3" args=(--frames "$frames" --case "$name")
  case "$name" in
    dungeon-128|crowd) args+=(--save "$saves/$name.save") ;;
  esac
  local out="$runs/$name.$which.$round.txt"
  local env_one=()
  [ "$which" = one ] && env_one=(env BM_FRAME_AS_ONE=1)
  local load
  load=$(cut -d' ' -f1 /proc/loadavg)
  loads+=("$load")
  if ! "${env_one[@]}" /usr/bin/time -f "peak_kib %M" -o "$out.time" "$(bin_of "$which")" "${args[@]}" >"$out" 2>&1; then
    echo "  $name $which round $round failed: see $out" >&2
    return 0
  fi
  local wall fps peak
  wall=$(sed -n 's/.* wall *\([0-9.]*\) ms\/frame *\([0-9.]*\) fps.*/\1/p' "$out" | head -1)
  fps=$(sed -n 's/.* wall *\([0-9.]*\) ms\/frame *\([0-9.]*\) fps.*/\2/p' "$out" | head -1)
  peak=$(sed -n 's/^peak_kib \([0-9]*\)/\1/p' "$out.time")
  echo "$wall $fps $peak $load" >>"$runs/$name.$which.results"
  local hash
  hash=$(sed -n 's/.*hash \(0x[0-9a-f]*\).*/\1/p' "$out" | head -1)
  [ -n "$hash" ] && echo "$hash" >>"$runs/$name.$which.hashes"
  local late
  late=$(sed -n 's/.*programs linked after the first frame: \([0-9]*\).*/\1/p' "$out" | head -1)
  [ -n "$late" ] && echo "$late" >>"$runs/$name.$which.late"
  return 0
}

started=$(date +%s)
echo "running $rounds rounds of ${cases[*]}, $frames frames each ..."
for round in $(seq 1 "$rounds"); do
  for name in "${cases[@]}"; do
    # The order turns every round and case, so that no binary always runs first.
    shift_by=$(( (round + ${#name}) % 3 ))
    order=("${binaries[@]:shift_by}" "${binaries[@]:0:shift_by}")
    for which in "${order[@]}"; do run_one "$which" "$name" "$round"; done
  done
  echo "  round $round done ($(( $(date +%s) - started )) s, load $(cut -d' ' -f1-3 /proc/loadavg))"
done

# median, min and max of column <n> of a results file
stats() {
  awk -v n="$2" '{print $n}' "$1" | sort -g | awk '
    { v[NR] = $1 }
    END { if (NR == 0) { print "- - -"; exit }
          printf "%s %s %s\n", v[int((NR + 1) / 2)], v[1], v[NR] }'
}

echo
echo "old = $old, new = $(git -C "$root" rev-parse --short HEAD)$(git -C "$root" diff --quiet || echo '+changes'), one = new drawing each frame as one"
echo "$(nproc) CPUs, $rounds rounds of $frames frames; medians with min-max"
printf '%-13s %-4s %22s %22s %22s\n' case build "wall ms/frame" "fps" "peak MiB"
for name in "${cases[@]}"; do
  for which in "${binaries[@]}"; do
    file="$runs/$name.$which.results"
    [ -s "$file" ] || { printf '%-13s %-4s no runs finished\n' "$name" "$which"; continue; }
    read -r wm wlo whi < <(stats "$file" 1)
    read -r fm flo fhi < <(stats "$file" 2)
    read -r pm plo phi < <(stats "$file" 3)
    printf '%-13s %-4s %7.1f (%6.1f-%6.1f) %7.2f (%6.2f-%6.2f) %6.0f (%5.0f-%5.0f)\n' "$name" "$which" \
      "$wm" "$wlo" "$whi" "$fm" "$flo" "$fhi" "$((pm / 1024))" "$((plo / 1024))" "$((phi / 1024))"
  done
done
for name in "${cases[@]}"; do
  hashes=$(cat "$runs/$name".*.hashes 2>/dev/null | sort -u | tr '\n' ' ')
  [ -n "$hashes" ] && echo "$name: match hashes at the end: $hashes"
  late=$(cat "$runs/$name".*.late 2>/dev/null | sort -u | tr '\n' ' ')
  [ -n "$late" ] && echo "$name: programs linked after the first frame: $late"
done
printf '%s\n' "${loads[@]}" | sort -g | awk '{ v[NR] = $1 } END { printf "load average (1 min) at the runs: median %s, %s-%s\n", v[int((NR + 1) / 2)], v[1], v[NR] }'
echo "took $(( $(date +%s) - started )) s to run; outputs in $runs"
