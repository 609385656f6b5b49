#!/usr/bin/env bash
# Builds the example against an installed Vantrix found through pkg-config:
#   PKG_CONFIG_PATH=<prefix>/lib/pkgconfig ./build-with-pkg-config.sh [output]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-vantrix_charge2d}
# shellcheck disable=SC2046
c++ -std=c++17 -Wall -Wextra -o "$out" "$here/main.cpp" \
    $(pkg-config --cflags --libs vantrix) $(sdl-config --cflags --libs) -lGL \
    -Wl,-rpath,"$(pkg-config --variable=libdir vantrix)"
