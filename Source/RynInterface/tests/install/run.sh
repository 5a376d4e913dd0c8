#!/bin/sh
# Installs the build into a new prefix and uses it as a user would: a C
# program built through pkg-config, a C++ program through
# find_package(Loomset), and the console program, each formatting a
# document into a PDF file, with nothing of the build tree on their paths.
#   run.sh <build> <document.fo> [compiler and linker flags of the build]
set -eu
build=$1
document=$2
flags=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" > "$work/install.log"
for f in bin/OylCmd include/RynInterface/RynObj.h include/RynInterface/RynInterfaceC.h \
         lib/libRynInterface60.so lib/pkgconfig/loomset.pc lib/cmake/Loomset/LoomsetConfig.cmake; do
    [ -e "$prefix/$f" ] || { echo "missing from the prefix: $f"; exit 1; }
done
# Moved after installing: nothing may point back at the install path.
mv "$prefix" "$work/moved"
prefix=$work/moved
unset LD_LIBRARY_PATH

check_pdf() {
    head -c 5 "$1" | grep -q '%PDF-' || { echo "$1 is not a PDF file"; exit 1; }
}

# C through pkg-config.
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046,SC2086
cc -std=c11 $flags "$here/format.c" -o "$work/format-c" \
    $(pkg-config --cflags --libs loomset) -Wl,-rpath,"$prefix/lib"
"$work/format-c" "$document" "$work/c.pdf"
check_pdf "$work/c.pdf"

# C++ through find_package.
cmake -S "$here" -B "$work/user" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" > "$work/user.log" 2>&1 \
    || { cat "$work/user.log"; exit 1; }
cmake --build "$work/user" > "$work/user-build.log" 2>&1 || { cat "$work/user-build.log"; exit 1; }
"$work/user/format" "$document" "$work/cpp.pdf"
check_pdf "$work/cpp.pdf"

# The console program of the prefix.
"$prefix/bin/OylCmd" -d "$document" -o "$work/cmd.pdf"
check_pdf "$work/cmd.pdf"
echo "install: the prefix builds and runs C, C++ and the console program"
