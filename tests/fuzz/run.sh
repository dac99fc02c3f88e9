#!/usr/bin/env bash
# Builds every fuzz target of tests/fuzz with clang (ASan + UBSan) and runs each on its corpus, then
# prints the runs and findings per target. Exit status is non-zero if any target finds a fault.
#
# Usage: tests/fuzz/run.sh [SECONDS]    SECONDS per target. Without it: the short pass of make test,
#                                       5 s per target from the seeds alone (a grown corpus can take
#                                       minutes just to replay); with it, the corpus persists.
#   FUZZ_RUNS=N        stop each target after N inputs instead of after SECONDS
#   FUZZ_TARGETS="a b" run only these targets (names without fuzz_)
#   FUZZ_JOBS=N        run N targets at once (default 1, at most 4)
#   FUZZ_BUILD_DIR     build folder (default build/fuzz); corpora persist in its corpus/ folder
#
# Conventions a new target follows to be picked up without editing this script:
#   - it is a CMake target named fuzz_NAME (the build's target list is read, not a fixed list);
#   - seeds come from every target named *_make_seeds, run with the seed folder as its argument,
#     which writes SEEDS/NAME/ for fuzz_NAME; files in tests/fuzz/seeds/NAME/ are added too, and
#     the files matched by the globs in tests/fuzz/NAME.seeds (one a line, relative to the tree);
#   - tests/fuzz/NAME.dict, when present, is passed as the libFuzzer dictionary.
set -euo pipefail
seconds=${1:-5}
short=$([[ $# -eq 0 && -z ${FUZZ_RUNS:-} ]] && echo 1 || echo 0)
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build/fuzz}
jobs=${FUZZ_JOBS:-1}
(( jobs > 4 )) && jobs=4
(( jobs < 1 )) && jobs=1

cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
known=$(cmake --build "$build" --target help | grep -oE '\b[A-Za-z0-9_]+' | sort -u)
targets=$(grep -E '^fuzz_[A-Za-z0-9_]+$' <<<"$known" | grep -vE '_seeds$' || true)  # a *_seeds target makes seeds
makers=$(grep -E '^[A-Za-z0-9_]+_make_seeds$' <<<"$known" || true)
if [[ -n ${FUZZ_TARGETS:-} ]]; then
  wanted=$(tr ' ' '\n' <<<"$FUZZ_TARGETS" | sed 's/^fuzz_//; s/^/fuzz_/')
  targets=$(grep -Fxf <(echo "$wanted") <<<"$targets" || true)
fi
if [[ -z $targets ]]; then
  echo "fuzz: no targets found (is clang installed?)" >&2
  exit 1
fi
# shellcheck disable=SC2086
cmake --build "$build" -j"${JOBS:-6}" --target $targets $makers >/dev/null

seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"
for maker in $makers; do
  ASAN_OPTIONS=detect_leaks=1 "$build/tests/fuzz/$maker" "$seeds" >/dev/null
done

# Faults a target wrote down (a crash, leak, time-out or memory overrun). A "slow unit" is not one:
# a loaded machine makes those, and a real hang ends as a time-out.
findings() { find "$1" -maxdepth 1 -type f ! -name 'slow-unit-*' | wc -l; }

# One target: fills its corpus from the seeds, runs, and writes a one-line summary.
run_one() {
  local target=$1 name=${1#fuzz_}
  local corpus=$build/corpus/$name log=$out/$target.log artifacts=$build/findings/$name
  if [[ $short == 1 ]]; then
    corpus=$out/corpus/$name
    rm -rf "$corpus"
  fi
  mkdir -p "$corpus" "$artifacts"
  local from=$name
  [[ $name == roundtrip ]] && from=payload  # dump and build take the payloads the load takes
  for dir in "$seeds/$from" "$root/tests/fuzz/seeds/$name"; do
    [[ -d $dir ]] && cp -n "$dir"/* "$corpus"/ 2>/dev/null || true
  done
  if [[ -f $root/tests/fuzz/$name.seeds ]]; then
    local pattern file
    while read -r pattern; do
      [[ -z $pattern || $pattern == \#* ]] && continue
      for file in "$root"/$pattern; do
        [[ -f $file ]] && cp "$file" "$corpus/seed-$(echo "$file" | md5sum | cut -c1-12)"
      done
    done <"$root/tests/fuzz/$name.seeds"
  fi
  local limit=(-max_total_time="$seconds")
  [[ -n ${FUZZ_RUNS:-} ]] && limit=(-runs="$FUZZ_RUNS")
  local dict=()
  [[ -f $root/tests/fuzz/$name.dict ]] && dict=(-dict="$root/tests/fuzz/$name.dict")
  local before status=0
  before=$(findings "$artifacts")
  "$build/tests/fuzz/$target" "${limit[@]}" "${dict[@]}" -print_final_stats=1 -max_len=65536 \
    -timeout=20 -rss_limit_mb=2048 -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1 || status=$?
  local runs rate found
  runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')
  found=$(( $(findings "$artifacts") - before ))
  if (( status != 0 && found == 0 )); then found=1; fi
  if (( found == 0 )); then
    printf '%-20s %12s runs %8s/s  0 findings\n' "$target" "$runs" "$rate" >"$out/$target.summary"
  else
    printf '%-20s %12s runs %8s/s  %d finding(s): %s, log %s\n' "$target" "$runs" "$rate" "$found" \
      "$artifacts" "$log" >"$out/$target.summary"
  fi
  [[ $found -eq 0 ]]
}

out=$build
[[ $short == 1 ]] && out=$build/short  # logs and corpora of the short pass stay apart
mkdir -p "$out"
for target in $targets; do
  rm -f "$out/$target.summary"
  while (( $(jobs -rp | wc -l) >= jobs )); do wait -n || true; done
  run_one "$target" &
done
wait || true
status=0
for target in $targets; do
  if [[ -f $out/$target.summary ]]; then cat "$out/$target.summary"; else echo "$target: did not finish"; status=1; fi
  grep -q 'finding(s)' "$out/$target.summary" 2>/dev/null && status=1
done
exit $status
