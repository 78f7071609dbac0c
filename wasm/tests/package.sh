#!/bin/sh
# Packs the npm package and installs it as a user would, into PREFIX:
#   package.sh NPM_DIR PREFIX        (the command is then PREFIX/bin/kestrode)
set -eu
npm_dir=$1 prefix=$2
rm -rf "$prefix"
mkdir -p "$prefix/pack"
(cd "$npm_dir" && npm pack --silent --pack-destination "$prefix/pack" >/dev/null)
tgz=$(ls "$prefix"/pack/kestrode-*.tgz)
npm install --global --prefix "$prefix" --offline --no-audit --no-fund --silent "$tgz"
test -x "$prefix/bin/kestrode"
