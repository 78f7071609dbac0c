#!/bin/sh
# Writes the drawings of the comparison with the native build into DIR,
# with the native build's own tools (the drawing builder's):
#   fixtures.sh NATIVE_BUILD SOURCE_DIR DIR
set -eu
native=$1 src=$2 out=$3
for tool in tests/make_fixtures tests/write_fuzz_seeds bench/kestrode_bench kestrode; do
    if [ ! -x "$native/$tool" ]; then
        echo "fixtures.sh: no $native/$tool: build the native tree there first (KESTRODE_NATIVE_BUILD)" >&2
        exit 1
    fi
done
rm -rf "$out"
mkdir -p "$out/seeds" "$out/bench"
"$native/tests/make_fixtures" "$out"
"$native/tests/write_fuzz_seeds" "$out/seeds" >/dev/null
"$native/bench/kestrode_bench" --write "$out/bench" 2>/dev/null
cp "$src/examples/EXAMPLE.DRH" "$out/"
