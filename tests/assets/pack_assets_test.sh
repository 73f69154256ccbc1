#!/usr/bin/env bash
# The asset packer and ulmix_add_asset_table: a folder packed and unpacked
# again comes back byte for byte (odd file names, hidden and empty files,
# shared contents), and a build repacks when a file changes, is added or is
# removed.
source "$(dirname "$0")/../desktop/lib.sh"
test_init "$1"
build=$BUILD_DIR
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$TEST_TMP

# Regular files below a folder with their digests, one line each.
listing() { (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum); }

same_files() {
  if ! diff <(listing "$1") <(listing "$2") >"$work/diff"; then
    cat "$work/diff" >&2
    fail "$3"
  fi
}

core_libs=("$build/src/core/libulmix_assets.a" "$build/src/core/libulmix_util.a")
for lib in "${core_libs[@]}"; do [ -f "$lib" ] || fail "no $lib"; done

# --- The packer on its own, with names a naive generator would break on.
src=$work/odd
mkdir -p "$src/.hidden" "$src/sub dir/deeper" "$src/empty-folder"
printf 'quote' >"$src/a\"b.txt"
printf 'backslash' >"$src/back\\slash"
printf 'newline' >"$src/new
line"
printf 'trigraph' >"$src/what??=.js"
printf 'latin1' >"$src/caf$(printf '\351').html"
printf 'utf8' >"$src/caf$(printf '\303\251')-utf8.html"
printf 'hidden' >"$src/.hidden/.secret"
: >"$src/empty"
head -c 4096 /dev/zero >"$src/._one"
head -c 4096 /dev/zero >"$src/sub dir/._two"
head -c 200000 /dev/urandom >"$src/sub dir/deeper/noise.bin"
printf '<!DOCTYPE html><p>x</p>' >"$src/index.html"

out=$work/packed
mkdir -p "$out"
"$build/tools/pack_assets" "$src" "$out/table.bin" "$out/table.cpp" odd_table_blob
embed() {  # <blob> <assembler file> <symbol>: as the build embeds the blob
  printf 'include("%s/cmake/Embed.cmake")\nulmix_write_embed_assembly("%s" "%s" %s)\n' \
    "$root" "$2" "$1" "$3" >"$work/embed.cmake"
  cmake -P "$work/embed.cmake"
}
embed "$out/table.bin" "$out/table.S" odd_table_blob
g++ -std=c++20 -Wall -Wextra -Werror -I "$root/src" -o "$out/unpack" \
  "$root/tests/assets/unpack_table.cpp" "$out/table.cpp" "$out/table.S" "${core_libs[@]}" -lbrotlidec -pthread
"$out/unpack" "$work/unpacked"
same_files "$src" "$work/unpacked" "odd names do not come back as they were"

# The two companions share one stored stream: the blob holds it once.
zeros_stream=$(grep -c 'odd_table_blob_begin + ' "$out/table.cpp")
distinct=$(grep -o 'odd_table_blob_begin + [0-9]*' "$out/table.cpp" | sort -u | wc -l)
[ $((zeros_stream - distinct)) -eq 1 ] || fail "identical files do not share one stream"
grep -qx $'\t.section .rodata' "$out/table.S" || fail "blob not in .rodata"
grep -q 'section .note.GNU-stack' "$out/table.S" || fail "no .note.GNU-stack"

# An empty folder gives an empty table.
mkdir -p "$work/none" "$work/none-out"
"$build/tools/pack_assets" "$work/none" "$work/none-out/table.bin" "$work/none-out/table.cpp" none_blob
embed "$work/none-out/table.bin" "$work/none-out/table.S" none_blob
g++ -std=c++20 -Wall -Werror -I "$root/src" -o "$work/none-out/unpack" \
  "$root/tests/assets/unpack_table.cpp" "$work/none-out/table.cpp" "$work/none-out/table.S" "${core_libs[@]}" -lbrotlidec
"$work/none-out/unpack" "$work/none-unpacked"
[ -z "$(find "$work/none-unpacked" -type f 2>/dev/null)" ] || fail "empty folder gives entries"

# A missing folder is an error, not an empty table.
if "$build/tools/pack_assets" "$work/missing" "$work/x.bin" "$work/x.cpp" x 2>"$work/err"; then
  fail "missing folder packed"
fi
grep -q 'not a folder' "$work/err" || fail "no message for a missing folder"

# --- ulmix_add_asset_table in a build: repacks on change, add and remove.
project=$work/project
web=$work/web
mkdir -p "$project" "$web/static"
printf '<!DOCTYPE html><p>one</p>' >"$web/index.html"
printf 'body{}' >"$web/static/main.css"
cat >"$project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(asset_table_check C CXX ASM)
set(CMAKE_CXX_STANDARD 20)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
add_library(ulmix_warnings INTERFACE)
include("$root/cmake/AssetTable.cmake")
add_subdirectory("$root/tools" tools)
ulmix_add_asset_table(check_assets "$web")
add_executable(unpack "$root/tests/assets/unpack_table.cpp")
target_include_directories(unpack PRIVATE "$root/src")
target_link_libraries(unpack PRIVATE check_assets ${core_libs[*]} brotlidec Threads::Threads)
CMAKE

rebuild_and_compare() {
  cmake --build "$project/build" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; fail "build failed"; }
  rm -rf "$work/web-unpacked"
  "$project/build/unpack" "$work/web-unpacked"
  same_files "$web" "$work/web-unpacked" "$1"
}

cmake -S "$project" -B "$project/build" -G Ninja >"$work/configure.log" 2>&1 ||
  { cat "$work/configure.log" >&2; fail "configure failed"; }
rebuild_and_compare "first build"

sleep 1  # a coarse file-system clock must see the change as newer
printf '<!DOCTYPE html><p>two</p>' >"$web/index.html"
rebuild_and_compare "changed file not repacked"

printf 'added' >"$web/static/added.js"
printf 'hidden' >"$web/static/.hidden"
rebuild_and_compare "added files not packed"

rm "$web/static/main.css"
rebuild_and_compare "removed file still packed"

mkdir -p "$web/meeting/assets" "$web/.well-known"
printf 'deep' >"$web/meeting/assets/new.js"
printf 'hidden folder' >"$web/.well-known/security.txt"
rebuild_and_compare "files in new folders not packed"

echo "pack_assets: all checks passed"
