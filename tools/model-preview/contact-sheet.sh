#!/usr/bin/env bash
# Renders every component model to docs/models.png, four angles each, on a
# virtual display. BUILD names the build directory (default: build).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${BUILD:-build}
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target model-preview >/dev/null
xvfb-run -a -s "-screen 0 1024x768x24" "$build/tools/model-preview/model-preview" --out docs/models.png \
  'Data\Mqo\Laser.mqo' 'Data\Mqo\Mirror.mqo' 'Data\Mqo\PBS.mqo' 'Data\Mqo\Colimatelens.mqo' \
  'Data\Mqo\ObjectLens.mqo' 'Data\Mqo\WavePlate.mqo' 'Data\Mqo\Polarizer.mqo' 'Data\Mqo\Hologram.mqo' \
  'Data\Mqo\PowerMeter.mqo' 'Data\Mqo\ShieldingSlab.mqo' 'Data\nijna_HoloMode.mqo' \
  --scale 0.258 --mascot 'Data\Mqo\mimora.mqo'
echo "docs/models.png written"
