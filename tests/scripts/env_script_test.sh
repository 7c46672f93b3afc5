#!/usr/bin/env bash
# scripts/env.sh sourced by bash and by sh (dash on Debian), from the source folder and from
# another folder: it sets KOVA_SRC to the source folder and the same KOVA_BUILD_ROOT in every
# shell that can tell where it is, and where it cannot (sh elsewhere) it fails with a message and
# sets nothing, instead of taking some other folder for the source tree.
# Usage: env_script_test.sh SOURCE_DIR
set -u
src=$(cd "$1" && pwd)
other=$(mktemp -d); trap 'rm -rf "$other"' EXIT
home=$other/home; mkdir -p "$home"
failures=0

# shell | folder | command | expected: "ok" (KOVA_SRC is the source folder) or "refused"
cases=(
  "bash|$src|source scripts/env.sh|ok"
  "bash|$other|source $src/scripts/env.sh|ok"
  "sh|$src|. scripts/env.sh|ok"
  "sh|$other|. $src/scripts/env.sh|refused"
)
if command -v zsh >/dev/null; then
  cases+=("zsh|$src|source scripts/env.sh|ok" "zsh|$other|source $src/scripts/env.sh|refused")
fi

expected_root=$(cd "$src" && env -i HOME="$home" PATH="$PATH" bash -c 'source scripts/env.sh && echo "$KOVA_BUILD_ROOT"')
case "$expected_root" in
  "$home/.cache/kova-dsp-editor/"??????????) ;;
  *) echo "FAIL: bash gives the build root '$expected_root'"; failures=$((failures + 1)) ;;
esac

for c in "${cases[@]}"; do
  IFS='|' read -r shell folder command expect <<<"$c"
  out=$(cd "$folder" && env -i HOME="$home" PATH="$PATH" "$shell" -c \
    "$command; status=\$?; echo \"status=\$status src=\${KOVA_SRC:-} root=\${KOVA_BUILD_ROOT:-}\"" 2>"$other/err")
  err=$(cat "$other/err")
  if [ "$expect" = ok ]; then
    want="status=0 src=$src root=$expected_root"
    if [ "$out" != "$want" ] || [ -n "$err" ]; then
      echo "FAIL: $shell in $folder: '$command' gives '$out' (stderr: '$err'), expected '$want'"
      failures=$((failures + 1))
    fi
  else
    case "$out" in
      "status=0 "*|*" src=/"*|*" root=/"*)
        echo "FAIL: $shell in $folder: '$command' gives '$out', expected a failure that sets nothing"
        failures=$((failures + 1)) ;;
    esac
    case "$err" in
      *"source folder"*) ;;
      *) echo "FAIL: $shell in $folder: '$command' says '$err', expected where to source it from"
         failures=$((failures + 1)) ;;
    esac
  fi
done
echo "${#cases[@]} cases, $failures failures"
[ "$failures" -eq 0 ]
