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
if [ ! -x "$dir/dialogs/kova-editor" ]; then
  echo "The editor program does not exist yet: only its libraries and tests are built so far."
  exit 0
fi
sim_pid=""
if [ -x "$dir/simulator/kova-sim" ]; then
  # The simulator logs every frame it receives; keep that out of the terminal.
  "$dir/simulator/kova-sim" --address 127.0.0.1 --port 9761 >"$dir/kova-sim.log" 2>&1 &
  sim_pid=$!
  echo "Simulated processor on 127.0.0.1:9761 (its log: $dir/kova-sim.log)"
  trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null' EXIT
fi
"$dir/dialogs/kova-editor" "$@"
