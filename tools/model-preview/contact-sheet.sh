#!/usr/bin/env bash
# Renders every component model to docs/models.png, four angles each, on a
# virtual display. Run from anywhere; builds model-preview in build-preview/.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build-preview -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-preview --target model-preview >/dev/null
xvfb-run -a -s "-screen 0 1024x768x24" build-preview/tools/model-preview/model-preview --out docs/models.png \
  Data/Mqo/Laser.mqo Data/Mqo/Mirror.mqo Data/Mqo/PBS.mqo Data/Mqo/Colimatelens.mqo Data/Mqo/ObjectLens.mqo \
  Data/Mqo/WavePlate.mqo Data/Mqo/Polarizer.mqo Data/Mqo/Hologram.mqo Data/Mqo/PowerMeter.mqo \
  Data/Mqo/ShieldingSlab.mqo Data/nijna_HoloMode.mqo --scale 0.258 --mascot Data/Mqo/mimora.mqo
