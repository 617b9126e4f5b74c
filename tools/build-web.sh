#!/usr/bin/env bash
# Builds the browser version into build-web/web (index.html, tarnwick.js,
# tarnwick.wasm, tarnwick.data, and tarnwick-node.js for headless runs under
# node). Run tools/setup-web.sh once before. Usage: tools/build-web.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-build-web}"
export NODE_PATH=/usr/share/nodejs
if [ ! -f "$out/build.ninja" ]; then
  cmake -S . -B "$out" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/WebToolchain.cmake -DCMAKE_BUILD_TYPE=Release \
    -DTARNWICK_BUILD_TESTS=OFF -DTARNWICK_BUILD_BENCHMARKS=OFF
fi
cmake --build "$out" ${TARNWICK_WEB_JOBS:+-j "$TARNWICK_WEB_JOBS"}
