#!/usr/bin/env bash
# pack-corpus.sh DIR... > FILE: packs the files of fuzz corpus folders into one file (each as a
# little-endian 32-bit length and its bytes), the form tests/unit/data/decode-corpus.bin has: the
# unit tests replay it against the picture decoders (picture_probe_test.cpp). Made from
# build/fuzz/corpus/jpeg and build/fuzz/corpus/kind after `make fuzz`.
set -euo pipefail
for dir in "$@"; do
  for f in "$dir"/*; do
    [ -f "$f" ] || continue
    n=$(stat -c %s "$f")
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((n & 255)) $(((n >> 8) & 255)) $(((n >> 16) & 255)) $(((n >> 24) & 255)))"
    cat "$f"
  done
done
