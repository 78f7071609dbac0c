#!/bin/sh
# Installs what building kestrode needs on a Debian machine, where missing.
# With --tests also what the tests need: GoogleTest; the TeX engines,
# drivers and packages that the typesetting tests run (pLaTeX, upLaTeX,
# LuaLaTeX, pdfLaTeX, XeLaTeX, dvipdfmx, dvips and Ghostscript, TikZ,
# pdftoppm); Chromium, rsvg-convert, LibreOffice Draw, Inkscape and xmllint
# for the SVG tests, with Japanese fonts for them; and clang for the fuzzer.
set -eu
packages="cmake g++ make libpng-dev"
if [ "${1:-}" = "--tests" ]; then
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
