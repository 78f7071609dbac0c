#!/bin/sh
# Installs what building kestrode needs on a Debian machine, where missing.
# With --tests also what the tests need: GoogleTest; the TeX engines,
# drivers and packages that the typesetting tests run (pLaTeX, upLaTeX,
# LuaLaTeX, pdfLaTeX, XeLaTeX, dvipdfmx, dvips and Ghostscript, TikZ,
# pdftoppm); Chromium, rsvg-convert, LibreOffice Draw, Inkscape and xmllint
# for the SVG tests, with Japanese fonts for them; and clang for the fuzzer.
# With --wasm also Debian's emscripten and Node, zlib and libpng built
# for WebAssembly from Debian's source packages (tools/wasm-deps.sh), and
# the web page's npm packages.
# The options combine: tools/setup.sh --tests --wasm.
set -eu
tests=no wasm=no
for arg in "$@"; do
    case "$arg" in
        --tests) tests=yes ;;
        --wasm) wasm=yes ;;
        *) echo "usage: $0 [--tests] [--wasm]" >&2; exit 2 ;;
    esac
done
packages="cmake g++ make libpng-dev"
if [ "$wasm" = yes ]; then
    packages="$packages emscripten dpkg-dev"
    # A Node from elsewhere (one that brings its own npm) is kept.
    command -v node >/dev/null 2>&1 || packages="$packages nodejs"
    command -v npm >/dev/null 2>&1 || packages="$packages npm"
fi
if [ "$tests" = yes ]; then
    packages="$packages libgtest-dev"
    packages="$packages texlive-lang-japanese texlive-latex-base texlive-latex-recommended texlive-latex-extra"
    packages="$packages texlive-pictures texlive-luatex texlive-xetex ghostscript poppler-utils nkf"
    packages="$packages chromium librsvg2-bin libxml2-utils fonts-ipafont-mincho fonts-ipafont-gothic"
    packages="$packages libreoffice-draw inkscape"
    packages="$packages clang libclang-rt-14-dev"
    packages="$packages locales"  # the sources from which a test compiles a Shift-JIS locale
fi
missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
fi
if [ "$wasm" = yes ]; then
    "$(dirname "$0")/wasm-deps.sh"
    # The web page's npm packages, as their lock files name them: fflate
    # and esbuild to build the page, puppeteer-core (no browser of its own)
    # to test it in the system's Chromium.
    web="$(dirname "$0")/../web"
    npm ci --prefix "$web" --no-audit --no-fund --loglevel=error
    if [ "$tests" = yes ]; then
        npm ci --prefix "$web/../tests/web" --no-audit --no-fund --loglevel=error
    fi
fi
