#!/usr/bin/env bash
# Every generator under resources/ (generate*.py) run from another folder, as the README's
# commands are run from the source folder: it writes nothing into the folder it is run from, and
# what it writes beside itself is byte for byte the checked-in file of that name. The generators
# run as copies in a scratch tree of the same layout (one imports its neighbour's), so the source
# tree is never written.
# Usage: generators_test.sh SOURCE_DIR PYTHON
set -u
src=$(cd "$1" && pwd); python=$2
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
failures=0

generators=$(cd "$src" && find resources -name 'generate*.py' | sort)
if [ -z "$generators" ]; then echo "FAIL: no generator under $src/resources"; exit 1; fi
for g in $generators; do
  mkdir -p "$work/tree/$(dirname "$g")"
  cp "$src/$g" "$work/tree/$g"
done

for g in $generators; do
  folder=$(dirname "$g")
  mkdir -p "$work/run"
  before=$(cd "$work/tree" && find . -type f | sort)
  if ! (cd "$work/run" && PYTHONDONTWRITEBYTECODE=1 "$python" "$work/tree/$g"); then
    echo "FAIL: $g exits with an error"; failures=$((failures + 1))
  fi
  stray=$(ls -A "$work/run")
  if [ -n "$stray" ]; then
    echo "FAIL: $g, run from another folder, writes there:" $stray
    failures=$((failures + 1))
  fi
  written=$(cd "$work/tree" && comm -13 <(echo "$before") <(find . -type f | sort))
  if [ -z "$written" ]; then
    echo "FAIL: $g writes nothing beside itself"; failures=$((failures + 1))
  fi
  for f in $written; do
    f=${f#./}
    if [ "$(dirname "$f")" != "$folder" ]; then
      echo "FAIL: $g writes $f, outside its own folder"; failures=$((failures + 1))
    elif ! cmp -s "$work/tree/$f" "$src/$f"; then
      echo "FAIL: $g writes $f, which differs from the checked-in file (or there is none)"
      failures=$((failures + 1))
    fi
  done
  echo "$g: $(echo $written | wc -w) files"
  rm -rf "$work/run"
done
echo "$(echo $generators | wc -w) generators, $failures failures"
[ "$failures" -eq 0 ]
