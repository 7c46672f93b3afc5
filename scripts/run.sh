#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor against the simulated processor.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
bash "$here/setup.sh"
dir="$KOVA_BUILD_ROOT/main"
cmake -S "$KOVA_SRC" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only the two programs are needed to run; the tests and benchmarks are built by scripts/test.sh.
cmake --build "$dir" -j "$KOVA_JOBS" --target kova-editor kova-sim
exec bash "$here/start-editor.sh" "$dir" "$@"
