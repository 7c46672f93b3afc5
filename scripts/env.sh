# Sourced by the other scripts: where the build trees live (outside the source tree).
# The source folder is the one above this file. Only bash tells a sourced file its own path; in
# another shell (sh, zsh: `. scripts/env.sh`) the current folder must be the source folder, and
# anywhere else the file stops with a message instead of guessing.
if [ -n "${BASH_SOURCE:-}" ]; then
  KOVA_SRC="$(cd "$(dirname "$BASH_SOURCE")/.." && pwd)"
elif [ -f scripts/env.sh ] && [ -f scripts/start-editor.sh ]; then
  KOVA_SRC="$(pwd)"
else
  echo "scripts/env.sh: source it from the source folder (. scripts/env.sh), or from anywhere with bash (source /path/to/scripts/env.sh)" >&2
  return 1 2>/dev/null || exit 1
fi
KOVA_BUILD_ROOT="${KOVA_BUILD_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/kova-dsp-editor/$(printf '%s' "$KOVA_SRC" | md5sum | cut -c1-10)}"
KOVA_JOBS="${KOVA_JOBS:-$(nproc)}"
