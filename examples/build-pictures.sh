#!/bin/sh
# Renders the example drawing through the two outputs that draw colours:
# the TikZ output (with --standalone --color) typeset by LuaLaTeX, and the
# SVG output (with --color) drawn by rsvg-convert, into
# examples/example-tikz.png and examples/example-svg.png; and the gallery
# of a small archive (two copies of the drawing and a broken file) shown by
# headless Chromium, into examples/example-gallery.png.
#
#   examples/build-pictures.sh [BUILD_DIR]      (default: build)
#
# Needs cmake, a C++20 compiler, lualatex with luatexja and TikZ
# (texlive-luatex, texlive-lang-japanese, texlive-pictures), standalone.cls
# (texlive-latex-extra), pdftoppm, rsvg-convert and chromium.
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
mkdir -p archive/a archive/b
cp EXAMPLE.DRH archive/a/EXAMPLE.DRH
cp EXAMPLE.DRH archive/b/example.drh
printf 'not a drawing' > archive/a/BAD.DRH
"$build/kestrode" --format=svg --color --output-dir=gallery \
    archive/a/EXAMPLE.DRH archive/b/example.drh archive/a/BAD.DRH 2>/dev/null || true
sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox="--no-sandbox"  # Chromium will not start as root without it
chromium --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync $sandbox --user-data-dir="$out/profile" --incognito \
    --hide-scrollbars --window-size=800,360 --screenshot="$src/examples/example-gallery.png" \
    "file://$out/gallery/index.html" >/dev/null 2>&1
echo "$src/examples/example-tikz.png $src/examples/example-svg.png $src/examples/example-gallery.png"
