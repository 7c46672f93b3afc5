#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build (all tests, widgets on
# Qt's offscreen platform), then the non-GUI code under AddressSanitizer + UndefinedBehaviorSanitizer,
# then the threaded link code under ThreadSanitizer. Exits non-zero when any test fails.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
bash "$here/setup.sh" || exit 1

export QT_QPA_PLATFORM=offscreen
passed=0; failed=0; status=0

# run_stage NAME BUILD_DIR CTEST_ARGS CMAKE_ARGS...
run_stage() {
  local name=$1 dir=$2 ctest_args=$3; shift 3
  echo "== $name: configure and build in $dir"
  if ! cmake -S "$KOVA_SRC" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1; then
    cat "$dir.configure.log"; echo "== $name: configure failed"; status=1; failed=$((failed + 1)); return
  fi
  if ! cmake --build "$dir" -j "$KOVA_JOBS"; then
    echo "== $name: build failed"; status=1; failed=$((failed + 1)); return
  fi
  echo "== $name: tests"
  local log="$dir.ctest.log"
  # shellcheck disable=SC2086
  ctest --test-dir "$dir" --output-on-failure -j "$KOVA_JOBS" $ctest_args 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  [ "$rc" -ne 0 ] && status=1
  local line; line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  if [ -n "$line" ]; then
    local f t
    f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    t=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
    passed=$((passed + t - f)); failed=$((failed + f))
  elif [ "$rc" -ne 0 ]; then
    failed=$((failed + 1))
  fi
}

mkdir -p "$KOVA_BUILD_ROOT"
stages="${KOVA_STAGES:-main asan tsan}"
for s in $stages; do
  case $s in
    main) run_stage "main build" "$KOVA_BUILD_ROOT/main" "" -DCMAKE_BUILD_TYPE=RelWithDebInfo ;;
    asan) run_stage "ASan+UBSan (non-GUI)" "$KOVA_BUILD_ROOT/asan" "" \
            -DCMAKE_BUILD_TYPE=Debug -DKOVA_GUI=OFF -DKOVA_BENCH=OFF -DKOVA_SANITIZE=address ;;
    tsan) run_stage "TSan (threaded code)" "$KOVA_BUILD_ROOT/tsan" "-L threads" \
            -DCMAKE_BUILD_TYPE=Debug -DKOVA_GUI=OFF -DKOVA_BENCH=OFF -DKOVA_SANITIZE=thread ;;
  esac
done

echo
echo "total: $passed passed, $failed failed"
exit $status
