#!/bin/sh
# Installs what building kestrode needs on a Debian machine, where missing.
# With --tests also what the tests need: GoogleTest and the TeX tool chain
# for the end-to-end typesetting tests, and clang for the fuzzer.
set -eu
packages="cmake g++ make"
if [ "${1:-}" = "--tests" ]; then
    packages="$packages libgtest-dev texlive-lang-japanese texlive-latex-base ghostscript poppler-utils nkf fonts-ipafont-mincho fonts-ipafont-gothic clang libclang-rt-14-dev"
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
