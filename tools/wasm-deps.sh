#!/bin/sh
# Builds zlib and libpng for WebAssembly from Debian's own source packages,
# with Debian's emscripten, into a prefix that the WebAssembly build finds:
#
#   tools/wasm-deps.sh [PREFIX]      (default: build-wasm-deps/ in the tree)
#
# The source packages come through apt-get source from a deb-src list made
# from the machine's own deb entries. That list lives in a temporary file
# handed to apt with -o options and is gone when the script ends, so the
# machine's apt configuration never changes, and no root is needed. Nothing is fetched from
# anywhere but Debian's archive (emscripten's ports would download).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=${1:-$root/build-wasm-deps}
case "$prefix" in /*) ;; *) prefix=$(pwd)/$prefix ;; esac
if [ -f "$prefix/.done" ]; then
    echo "wasm-deps: $prefix is ready"
    exit 0
fi
# Debian's emscripten needs Debian's acorn when the node on PATH is another.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

work=$(mktemp -d)
chmod 755 "$work"  # apt downloads as its own user
trap 'rm -rf "$work"' EXIT INT TERM
lists="$work/apt-lists"
mkdir -p "$lists/partial"
srclist="$work/deb-src.list"

# One deb-src line for each deb entry (one-line lists and deb822 .sources).
{
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk 'function flush() { if (deb && enabled) for (u in U) for (s in S) print "deb-src", U[u], S[s], comp;
                                deb = 0; enabled = 1; delete U; delete S; comp = "" }
             BEGIN { enabled = 1 }
             /^[[:space:]]*$/ { flush(); next }
             /^Types:/ { for (i = 2; i <= NF; ++i) if ($i == "deb") deb = 1 }
             /^URIs:/ { for (i = 2; i <= NF; ++i) U[i] = $i }
             /^Suites:/ { for (i = 2; i <= NF; ++i) S[i] = $i }
             /^Components:/ { comp = ""; for (i = 2; i <= NF; ++i) comp = comp (i > 2 ? " " : "") $i }
             /^Enabled:[[:space:]]*no/ { enabled = 0 }
             END { flush() }' "$f"
    done
} | sort -u >"$srclist"
if [ ! -s "$srclist" ]; then
    echo "wasm-deps: no deb entries in /etc/apt to take deb-src entries from" >&2
    exit 1
fi
echo "wasm-deps: temporary deb-src entries:"
sed 's/^/    /' "$srclist"
# Its own lists and no cache files, so that apt's state for the machine stays as it was.
apt_opts="-o Dir::Etc::sourcelist=$srclist -o Dir::Etc::sourceparts=- -o Dir::State::Lists=$lists"
apt_opts="$apt_opts -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache="
# Its own lists directory needs no root.
# shellcheck disable=SC2086
apt-get $apt_opts update -qq
cd "$work"
# The newest version that the archive really serves: a mirror may list a
# version (a security update) whose files it does not hold.
fetch() {
    # shellcheck disable=SC2086
    for v in $(apt-cache $apt_opts showsrc "$1" | sed -n 's/^Version: //p' | sort -rVu); do
        # shellcheck disable=SC2086
        if apt-get $apt_opts source -qq --download-only "$1=$v" >"$work/fetch.log" 2>&1; then
            echo "wasm-deps: source package $1 $v"
            # apt checked the files against the archive's signed index; the
            # uploader's own signature needs a keyring that is not needed here.
            dpkg-source -x "$(ls "$1"_*.dsc | head -1)" >"$work/extract.log" 2>&1 || {
                cat "$work/extract.log" >&2
                return 1
            }
            return 0
        fi
        rm -f "$1"_*
    done
    echo "wasm-deps: no version of the source package $1 could be fetched:" >&2
    cat "$work/fetch.log" >&2
    return 1
}
fetch zlib
fetch libpng1.6
zsrc=$(find . -maxdepth 1 -type d -name 'zlib-*' | head -1)
psrc=$(find . -maxdepth 1 -type d -name 'libpng1.6-*' | head -1)

mkdir -p "$prefix/lib" "$prefix/include"
# zlib: its plain library sources, compiled straight (its configure script
# tests the host compiler in ways emcc does not answer).
(
    cd "$zsrc"
    objs=""
    for c in adler32 crc32 deflate infback inffast inflate inftrees trees zutil compress uncompr; do
        emcc -O2 -c "$c.c" -o "$c.o"
        objs="$objs $c.o"
    done
    # shellcheck disable=SC2086
    emar rcs "$prefix/lib/libz.a" $objs
    cp zlib.h zconf.h "$prefix/include/"
)
# libpng: its CMake build, static, no tools, no tests, no SIMD.
emcmake cmake -S "$psrc" -B "$work/png-build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DSKIP_INSTALL_PROGRAMS=ON \
    -DSKIP_INSTALL_FILES=ON -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DM_LIBRARY="" >"$work/png.log" 2>&1 || {
    cat "$work/png.log" >&2
    exit 1
}
cmake --build "$work/png-build" -j"$(nproc)" >/dev/null
cmake --install "$work/png-build" >/dev/null
touch "$prefix/.done"
echo "wasm-deps: zlib and libpng for WebAssembly in $prefix"
