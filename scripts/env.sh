# Sourced by the other scripts: where the build trees live (outside the source tree).
KOVA_SRC="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KOVA_BUILD_ROOT="${KOVA_BUILD_ROOT:-${XDG_CACHE_HOME:-$HOME/.cache}/kova-dsp-editor/$(printf '%s' "$KOVA_SRC" | md5sum | cut -c1-10)}"
KOVA_JOBS="${KOVA_JOBS:-$(nproc)}"
