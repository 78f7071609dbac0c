#!/bin/sh
# Renders the example drawing through the two outputs that draw colours:
# the TikZ output (with --standalone --color) typeset by LuaLaTeX, and the
# SVG output (with --color) drawn by rsvg-convert, into
# examples/example-tikz.png and examples/example-svg.png.
#
#   examples/build-pictures.sh [BUILD_DIR]      (default: build)
#
# Needs cmake, a C++20 compiler, lualatex with luatexja and TikZ
# (texlive-luatex, texlive-lang-japanese, texlive-pictures), standalone.cls
# (texlive-latex-extra), pdftoppm and rsvg-convert.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(mkdir -p "${1:-$src/build}" && cd "${1:-$src/build}" && pwd)
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$src" -B "$build" -DKESTRODE_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target kestrode >/dev/null

out=$build/example-pictures
rm -rf "$out"
mkdir -p "$out"
cd "$out"
cp "$src/examples/EXAMPLE.DRH" .
"$build/kestrode" --format=tikz --standalone --color EXAMPLE.DRH > example-tikz.tex
if ! lualatex -interaction=nonstopmode -halt-on-error example-tikz.tex > /dev/null; then
    cat example-tikz.log >&2
    exit 1
fi
pdftoppm -r 150 -png -singlefile example-tikz.pdf "$src/examples/example-tikz"
"$build/kestrode" --format=svg --color EXAMPLE.DRH > example.svg
rsvg-convert -d 150 -p 150 -b white -o "$src/examples/example-svg.png" example.svg
echo "$src/examples/example-tikz.png $src/examples/example-svg.png"
