#!/usr/bin/env bash
# The README's benchmark loop, taken from the README itself and run over this build tree's
# bench folder: every program it picks must be a benchmark (it lists its benchmarks and exits 0),
# so that the loop runs benchmarks only and stops on none of the helper programs built beside them.
# Usage: readme_bench_loop_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$1; build=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
loop=$(grep -E '^    for b in \$\(find "\$KOVA_BUILD_ROOT/main/bench"' "$src/README.md")
if [ -z "$loop" ]; then echo "FAIL: no benchmark loop in the README"; exit 1; fi
# The README's command, with the programs it would run printed instead of run; the build tree
# stands where the README's main tree would.
list=${loop/\"\$b\"; done/echo \"\$b\"; done}
ln -s "$build" "$work/main"
programs=$(KOVA_BUILD_ROOT=$work bash -c "$list") || { echo "FAIL: the loop does not run: $loop"; exit 1; }
count=0; failures=0
for b in $programs; do
  count=$((count + 1))
  if ! out=$(timeout 120 "$b" --benchmark_list_tests 2>&1); then
    echo "FAIL: the loop runs $b, which is no benchmark:"; echo "$out" | head -5
    failures=$((failures + 1))
  elif [ -z "$out" ]; then
    echo "FAIL: $b lists no benchmark"; failures=$((failures + 1))
  fi
done
if [ "$count" -eq 0 ]; then echo "FAIL: the loop finds no program in $build/bench"; exit 1; fi
echo "$count programs, $failures not benchmarks"
[ "$failures" -eq 0 ]
