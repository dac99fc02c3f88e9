#!/usr/bin/env bash
# Writes the seeds of fuzz_description into OUT: the examples' descriptions and every description
# that the tool's unit tests write (they copy each one there when SHOWPACK_TEST_SEEDS is set); and
# those of fuzz_roundtrip into OUT-payloads: the payloads of the tool's corpus test.
# Usage: tests/fuzz/description-seeds.sh SHOWPACK_TESTS OUT
set -euo pipefail
tests=$1 out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
rm -rf "$out" "$out-payloads"
mkdir -p "$out"
n=0
for f in "$root"/examples/*/*.json; do
  cp "$f" "$out/example-$n.json"
  n=$((n + 1))
done
SHOWPACK_TEST_SEEDS="$out" "$tests" --gtest_brief=1 >/dev/null 2>&1 || true
echo "fuzz_description seeds: $(ls "$out" | wc -l) descriptions in $out"
# and the payloads of the tool's corpus test, for fuzz_roundtrip
mkdir -p "$out-payloads"
SHOWPACK_TEST_PAYLOADS="$out-payloads" "$tests" --gtest_filter='*SurvivesDumpAndBuild*' >/dev/null 2>&1 || true
echo "fuzz_roundtrip seeds: $(ls "$out-payloads" | wc -l) payloads in $out-payloads"
