#!/bin/sh
# Builds the district generator and rewrites the district and look templates.
#   tools/districtgen/make_district.sh [assets dir]   (default: the source tree's assets/)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${TMPDIR:-/tmp}/turf-districtgen
c++ -std=c++20 -O1 -Wall -Wextra -Wpedantic -o "$out" "$here/districtgen.cpp"
"$out" "${1:-$root/assets}"
