#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. The default stages, sized for CI on two
# cores: every test with the GUI on under AddressSanitizer + UndefinedBehaviorSanitizer (widgets
# on Qt's offscreen platform; the benchmarks are built there too, not run), with the fuzz targets,
# each run once over its seeds; then the threaded link code under ThreadSanitizer.
# The stage "main" (every test in the optimised build, as the editor ships), "asan" (the non-GUI
# code alone under the sanitizers) and "fuzz" (a tree for fuzzing: the libraries the targets reach
# carry coverage instrumentation) are chosen with KOVA_STAGES. Exits non-zero when any stage fails
# to build or any test fails. KOVA_CCACHE=1 compiles through ccache (off by default: a shared cache
# can hand a build an object made against other headers, and a fresh clone gains nothing from it).
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
bash "$here/setup.sh" || exit 1

export QT_QPA_PLATFORM=offscreen
# The widget code under LeakSanitizer: fontconfig's caches live until exit (the tests' own
# environment names the same file; this covers the test listing that runs before them).
export LSAN_OPTIONS="suppressions=$KOVA_SRC/scripts/lsan-suppressions.txt"
launcher=()
if [ "${KOVA_CCACHE:-0}" = 1 ] && command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
passed=0; failed=0; status=0

# run_stage NAME BUILD_DIR CTEST_ARGS CMAKE_ARGS...   (CTEST_ARGS "none": build only)
run_stage() {
  local name=$1 dir=$2 ctest_args=$3; shift 3
  echo "== $name: configure and build in $dir"
  local t_cfg=$SECONDS
  if ! cmake -S "$KOVA_SRC" -B "$dir" -G Ninja "${launcher[@]}" "$@" >"$dir.configure.log" 2>&1; then
    cat "$dir.configure.log"; echo "== $name: configure failed"; status=1; failed=$((failed + 1)); return
  fi
  local t0=$SECONDS
  # shellcheck disable=SC2086
  if ! cmake --build "$dir" -j "$KOVA_JOBS" ${stage_target:+--target $stage_target}; then
    echo "== $name: build failed"; status=1; failed=$((failed + 1)); return
  fi
  echo "== $name: built in $((SECONDS - t0)) s (configure included: $((SECONDS - t_cfg)) s)"
  [ "$ctest_args" = none ] && return
  echo "== $name: tests"
  t0=$SECONDS
  local log="$dir.ctest.log"
  # shellcheck disable=SC2086
  ctest --test-dir "$dir" --output-on-failure -j "$KOVA_JOBS" $ctest_args 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  echo "== $name: tests ran in $((SECONDS - t0)) s"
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
# The sanitizer stages compile with clang and link with lld: with the sanitizers on, clang
# compiles this tree's units in about two thirds of GCC's time (a third at -O0), and lld links
# the large test executables in a fraction of ld's. The main stage keeps the shipped compiler.
clang_args=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
stages="${KOVA_STAGES:-asan-gui tsan}"
for s in $stages; do
  case $s in
    main) run_stage "main build" "$KOVA_BUILD_ROOT/main" "" -DCMAKE_BUILD_TYPE=RelWithDebInfo ;;
    asan) run_stage "ASan+UBSan (non-GUI)" "$KOVA_BUILD_ROOT/asan" "" "${clang_args[@]}" \
            -DCMAKE_BUILD_TYPE=Debug -DKOVA_GUI=OFF -DKOVA_BENCH=OFF -DKOVA_SANITIZE=address ;;
    # The libraries at -O1 instead of -O0: the sanitizers keep every check (their instrumentation
    # is added before the optimiser runs) while the widget tests run much faster; -g1 keeps the
    # line tables the reports need and leaves out the rest of the debug information, which only
    # slows the build. The tests' and benchmarks' own units at -O0: they are most of the units,
    # and their time goes into the libraries they call. The fuzz targets are built here too (at
    # -O1, against the sanitized libraries) and each runs once over its seed folder (the tests
    # labelled "fuzz"): a target that crashes on its own seeds fails the stage.
    asan-gui) run_stage "ASan+UBSan (GUI) and the fuzz targets over their seeds" "$KOVA_BUILD_ROOT/asan-gui" "" \
            "${clang_args[@]}" -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" \
            -DKOVA_GUI=ON -DKOVA_BENCH=ON -DKOVA_SANITIZE=address -DKOVA_FUZZ=ON -DKOVA_TEST_COMPILE_OPTIONS=-O0 ;;
    tsan) run_stage "TSan (threaded code)" "$KOVA_BUILD_ROOT/tsan" "-L threads" "${clang_args[@]}" \
            -DCMAKE_BUILD_TYPE=Debug -DKOVA_GUI=OFF -DKOVA_BENCH=OFF -DKOVA_SANITIZE=thread ;;
    # A tree for fuzzing: the fuzz targets alone, and the libraries they compile again with
    # coverage instrumentation, so that libFuzzer is guided through them; its tests run each
    # target once over its seeds. -O1 -g1 as in asan-gui.
    fuzz) stage_target=kova_fuzz_targets run_stage "fuzz targets (clang, GUI, each run over its seeds)" "$KOVA_BUILD_ROOT/fuzz" "-L fuzz" \
            "${clang_args[@]}" -DCMAKE_BUILD_TYPE=Debug \
            "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" "-DCMAKE_C_FLAGS_DEBUG=-O1 -g1" \
            -DKOVA_FUZZ=ON -DKOVA_GUI=ON -DKOVA_BENCH=OFF -DKOVA_TESTS=OFF ;;
    *) echo "== unknown stage $s"; status=1; failed=$((failed + 1)) ;;
  esac
done

echo
echo "total: $passed passed, $failed failed"
exit $status
