#!/usr/bin/env bash
# Installs the browser build's toolchain (Debian's emscripten, Chromium for
# the browser test) and builds the game's libraries for WebAssembly from
# Debian's source packages: SDL2, Bullet, SQLite and Dear ImGui. Headers-only
# libraries (nlohmann-json, stb) are copied from the host's packages.
#
# Everything lands in one cache folder outside the checkout, built once:
#   ${TARNWICK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnwick/web}
# Running it again does nothing but check. Prints the prefix on its last line.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cache="${TARNWICK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tarnwick/web}"
jobs="${TARNWICK_WEB_JOBS:-$(nproc)}"
prefix="$cache/prefix"
# Debian's emcc needs Debian's acorn, which a node from elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs

say() { echo "setup-web: $*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo "$@"
  else
    say "this needs root: $*"
    exit 1
  fi
}

install_packages() {
  "$here/setup.sh"
  local packages=(emscripten node-acorn chromium dpkg-dev tcl make googletest) missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -qq
  as_root apt-get install -y -qq "${missing[@]}"
}

# apt-get source needs deb-src entries; add them for the archive the machine already uses.
enable_sources() {
  if apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1; then return 0; fi
  local list=/etc/apt/sources.list.d/tarnwick-deb-src.sources
  say "adding Debian source entries in $list"
  local tmp
  tmp="$(mktemp)"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$tmp"
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$tmp"
    list=/etc/apt/sources.list.d/tarnwick-deb-src.list
  else
    say "no apt source list found to copy"
    exit 1
  fi
  as_root install -m 644 "$tmp" "$list"
  rm -f "$tmp"
  as_root apt-get update -qq
}

# Unpacks Debian's source of a package into $cache/src once; echoes its folder.
fetch_source() {
  local package="$1" version dir
  version="$(apt-cache showsrc "$package" | awk '/^Version:/ {print $2; exit}')"
  dir="$cache/src/$package-$version"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" "$cache/src/$package-tmp"
    mkdir -p "$cache/src/$package-tmp"
    (cd "$cache/src/$package-tmp" && apt-get source -qq "$package" >/dev/null 2>&1 ||
      { say "apt-get source $package failed"; exit 1; })
    local unpacked
    unpacked="$(find "$cache/src/$package-tmp" -mindepth 1 -maxdepth 1 -type d | head -n1)"
    mv "$unpacked" "$dir"
    rm -rf "$cache/src/$package-tmp"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}

# Runs a build step once per source version: done() answers whether its stamp is there.
stamp() { echo "$cache/stamps/$1"; }
done_already() { [ -f "$(stamp "$1")" ]; }
mark_done() { mkdir -p "$cache/stamps"; touch "$(stamp "$1")"; }

build_sdl() {
  local src
  src="$(fetch_source libsdl2)"
  local id="sdl2-$(basename "$src")"
  done_already "$id" && return 0
  say "building SDL2 from $(basename "$src")"
  emcmake cmake -S "$src" -B "$cache/build/sdl2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF >/dev/null
  cmake --build "$cache/build/sdl2" -j "$jobs" >/dev/null
  cmake --install "$cache/build/sdl2" >/dev/null
  mark_done "$id"
}

build_bullet() {
  local src
  src="$(fetch_source bullet)"
  local id="bullet-$(basename "$src")"
  done_already "$id" && return 0
  say "building Bullet from $(basename "$src")"
  emcmake cmake -S "$src" -B "$cache/build/bullet" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=OFF >/dev/null
  # The game uses rigid bodies only.
  cmake --build "$cache/build/bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath >/dev/null
  mkdir -p "$prefix/include/bullet" "$prefix/lib/pkgconfig"
  (cd "$src/src" && find . -name '*.h' -exec install -D -m 644 {} "$prefix/include/bullet/{}" \;)
  find "$cache/build/bullet" \( -name 'libBulletDynamics.a' -o -name 'libBulletCollision.a' -o -name 'libLinearMath.a' \) \
    -exec cp {} "$prefix/lib/" \;
  cat >"$prefix/lib/pkgconfig/bullet.pc" <<EOF
Name: bullet
Description: Bullet rigid-body physics, built for WebAssembly
Version: $(basename "$src" | sed 's/^bullet-//')
Cflags: -I$prefix/include/bullet
Libs: -L$prefix/lib -lBulletDynamics -lBulletCollision -lLinearMath
EOF
  mark_done "$id"
}

build_sqlite() {
  local src
  src="$(fetch_source sqlite3)"
  local id="sqlite3-$(basename "$src")"
  done_already "$id" && return 0
  say "building SQLite from $(basename "$src")"
  # The source package has no amalgamation; make it with the host's tools.
  local work="$cache/build/sqlite3"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && "$src/configure" >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  # One thread, and exclusive locking: WAL then keeps its index in memory,
  # since the browser's file systems have no shared memory to map.
  emcc -O2 -c "$work/sqlite3.c" -o "$work/sqlite3.o" -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_LOCKING_MODE=1 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0
  mkdir -p "$prefix/include" "$prefix/lib"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/sqlite3.h" "$work/sqlite3ext.h" "$prefix/include/"
  mark_done "$id"
}

build_imgui() {
  local src
  src="$(fetch_source imgui)"
  local backends=/usr/share/doc/libimgui-dev/examples/backends
  local id="imgui-$(basename "$src")"
  done_already "$id" && return 0
  say "building Dear ImGui from $(basename "$src")"
  local work="$cache/build/imgui"
  rm -rf "$work" && mkdir -p "$work" "$prefix/include/imgui/backends" "$prefix/lib/pkgconfig"
  cp "$src"/imgui.h "$src"/imconfig.h "$src"/imgui_internal.h "$src"/imstb_*.h "$prefix/include/imgui/"
  cp /usr/include/imgui/backends/imgui_impl_sdl.h /usr/include/imgui/backends/imgui_impl_opengl3.h \
    /usr/include/imgui/backends/imgui_impl_opengl3_loader.h "$prefix/include/imgui/backends/"
  local objects=()
  for f in imgui imgui_draw imgui_tables imgui_widgets; do
    em++ -O2 -c "$src/$f.cpp" -o "$work/$f.o" -I"$src"
    objects+=("$work/$f.o")
  done
  # The SDL and OpenGL ES 3 glue ships with the host's libimgui-dev.
  for f in imgui_impl_sdl imgui_impl_opengl3; do
    em++ -O2 -c "$backends/$f.cpp" -o "$work/$f.o" -I"$prefix/include/imgui" -I"$prefix/include/imgui/backends" \
      -I"$prefix/include/SDL2"
    objects+=("$work/$f.o")
  done
  emar rcs "$prefix/lib/libimgui.a" "${objects[@]}"
  cat >"$prefix/lib/pkgconfig/imgui.pc" <<EOF
Name: imgui
Description: Dear ImGui with its SDL2 and OpenGL ES 3 glue, built for WebAssembly
Version: $(basename "$src" | sed 's/^imgui-//')
Cflags: -I$prefix/include/imgui
Libs: -L$prefix/lib -limgui
EOF
  mark_done "$id"
}

# GoogleTest, for the browser build's own unit tests under node; Debian ships its source.
build_gtest() {
  local src=/usr/src/googletest
  local id="gtest-$(dpkg-query -W -f='${Version}' googletest)"
  done_already "$id" && return 0
  say "building GoogleTest from $src"
  emcmake cmake -S "$src" -B "$cache/build/gtest" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=ON -DCMAKE_CXX_FLAGS=-fexceptions >/dev/null
  cmake --build "$cache/build/gtest" -j "$jobs" >/dev/null
  cmake --install "$cache/build/gtest" >/dev/null
  mark_done "$id"
}

# Header libraries: the host's copies are plain headers, the same on every target.
copy_headers() {
  local id="headers-$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)-$(dpkg-query -W -f='${Version}' libstb-dev)"
  done_already "$id" && return 0
  say "copying nlohmann-json and stb headers"
  mkdir -p "$prefix/include/stb" "$prefix/lib/pkgconfig" "$prefix/share/cmake"
  rm -rf "$prefix/include/nlohmann"
  cp -r /usr/include/nlohmann "$prefix/include/"
  cp /usr/include/stb/*.h "$prefix/include/stb/"
  # The package's CMake config points at /usr/include; ours points at the copy.
  mkdir -p "$prefix/share/cmake/nlohmann_json"
  cp /usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake "$prefix/share/cmake/nlohmann_json/"
  cat >"$prefix/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" <<EOF
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$prefix/include")
endif()
EOF
  # stb's implementations, which Debian ships as a shared library, as one object.
  local work="$cache/build/stb"
  mkdir -p "$work"
  cat >"$work/stb.c" <<'EOF'
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
EOF
  emcc -O2 -c "$work/stb.c" -o "$work/stb.o" -I"$prefix/include/stb"
  emar rcs "$prefix/lib/libstb.a" "$work/stb.o"
  cat >"$prefix/lib/pkgconfig/stb.pc" <<EOF
Name: stb
Description: stb image writing and TrueType, built for WebAssembly
Version: $(dpkg-query -W -f='${Version}' libstb-dev)
Cflags: -I$prefix/include/stb
Libs: -L$prefix/lib -lstb
EOF
  mark_done "$id"
}

install_packages
enable_sources
mkdir -p "$cache/src" "$cache/build" "$prefix"
build_sdl
build_bullet
build_sqlite
build_imgui
build_gtest
copy_headers
echo "$prefix"
