#!/usr/bin/env bash
# Renders the screens shown in the README into docs/, under a virtual display.
# Usage: tools/screenshots.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
# The README shows the game at its best: high quality at the whole window, whatever the default for slow machines is.
for script in tools/screens/*.txt; do
  store=:memory:
  # NAME.setup plays first, headless, into a store of its own that NAME.txt then shows.
  setup=${script%.txt}.setup
  if [[ -f $setup ]]; then
    store=$(mktemp -d)/progress.db
    "$build/src/tarnwick" --headless --store "$store" --script "$setup" > /dev/null
  fi
  xvfb-run -a -s "-screen 0 1280x720x24" "$build/src/tarnwick" --store "$store" --mute --quality high --render-scale 1 --script "$script"
  if [[ $store != :memory: ]]; then rm -r "$(dirname "$store")"; fi
done
