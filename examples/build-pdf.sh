#!/bin/sh
# Builds the example PDF: builds kestrode and make_example, writes the
# example drawing, converts it without and with -m, typesets example.tex
# with pLaTeX and dvipdfmx, and renders the page to examples/example.png.
#
#   examples/build-pdf.sh [BUILD_DIR]      (default: build)
#
# The PDF is BUILD_DIR/example/example.pdf. Needs cmake, a C++20 compiler,
# platex, dvipdfmx (with the Harano Aji fonts) and pdftoppm.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${1:-$src/build}" && cd "${1:-$src/build}" && pwd)
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$src" -B "$build" -DKESTRODE_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target kestrode make_example >/dev/null

out=$build/example
rm -rf "$out"
mkdir -p "$out"
cd "$out"
"$build/make_example" EXAMPLE.DRH
"$build/kestrode" EXAMPLE.DRH > example-plain.tex
"$build/kestrode" -m EXAMPLE.DRH > example-m.tex
cp "$src/examples/example.tex" .
if ! TEXINPUTS="$build/tex:" platex -kanji=sjis -interaction=nonstopmode -halt-on-error example.tex > /dev/null; then
    cat example.log >&2
    exit 1
fi
# dvipdfmx warns about the pbmfile= specials it skips; that is expected.
dvipdfmx -q -f ptex-haranoaji.map example.dvi
pdftoppm -r 100 -png -singlefile example.pdf "$src/examples/example"
echo "$out/example.pdf"
