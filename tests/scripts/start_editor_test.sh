#!/usr/bin/env bash
# The run command's start step against the real simulator, with a stand-in editor that records
# whether it ran and whether the simulator answered: a free port starts both and passes the
# editor's status on; a taken port stops before the editor, names the holder and fails, and
# leaves the holder and its log alone (a second run while a first one runs).
# Usage: start_editor_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$1; build=$2
work=$(mktemp -d); trap 'kill $holder_pid $first_pid 2>/dev/null; rm -rf "$work"' EXIT
holder_pid=""; first_pid=""
export KOVA_SIM_ADDRESS=127.0.0.77
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A build-tree stand-in: the real simulator, a recording editor, a private log.
mkdir -p "$work/tree/simulator" "$work/tree/dialogs"
ln -s "$build/simulator/kova-sim" "$work/tree/simulator/kova-sim"
cat >"$work/editor" <<'ED'
#!/usr/bin/env bash
echo ran >"$EDITOR_MARK"
# The simulator must already listen when the editor starts.
if (exec 3<>"/dev/tcp/$KOVA_SIM_ADDRESS/9761") 2>/dev/null; then echo listening >>"$EDITOR_MARK"; fi
# A session that stays open until the test lets it end.
if [ -n "${EDITOR_WAIT:-}" ]; then
  for _ in $(seq 1 1200); do [ -e "$EDITOR_WAIT" ] && break; sleep 0.05; done
fi
exit "${EDITOR_STATUS:-0}"
ED
chmod +x "$work/editor"
export KOVA_EDITOR="$work/editor" EDITOR_MARK="$work/mark"

listening() { (exec 3<>"/dev/tcp/$KOVA_SIM_ADDRESS/9761") 2>/dev/null; }
# The NUL bytes of a file (bash drops them from a captured output, so outputs go to files).
nuls() { tr -dc '\000' <"$1" | wc -c; }
# A log left alone by another run: what it held before is still its start (its own simulator
# may have logged more since), and the other run's start error is not in it.
kept() { cmp -s -n "$(stat -c %s "$2")" "$1" "$2" && ! grep -q "in use" "$1"; }

# 1. Free port: the editor runs with the simulator listening; a normal quit exits 0; the
#    simulator is stopped afterwards.
rm -f "$work/mark"
out=$(bash "$src/scripts/start-editor.sh" "$work/tree" 2>&1); rc=$?
[ $rc -eq 0 ] || fail "free port: exit $rc ($out)"
grep -q listening "$work/mark" 2>/dev/null || fail "free port: the simulator was not listening when the editor started"
grep -q "Simulated processor on $KOVA_SIM_ADDRESS:9761" <<<"$out" || fail "free port: no announcement ($out)"
listening && fail "free port: the simulator still listens after the editor quit"

# 2. The editor's own status is passed on.
out=$(EDITOR_STATUS=3 bash "$src/scripts/start-editor.sh" "$work/tree" 2>&1); rc=$?
[ $rc -eq 3 ] || fail "editor status 3: exit $rc"

# 3. Port taken (by another simulator): no announcement, the editor never starts, the holder is
#    named, the status is non-zero; the holder's log is not touched, nothing but text is printed.
"$build/simulator/kova-sim" --address "$KOVA_SIM_ADDRESS" --port 9761 >"$work/holder.log" 2>&1 &
holder_pid=$!
for _ in $(seq 1 400); do grep -q "TCP $KOVA_SIM_ADDRESS:9761" "$work/holder.log" && break; sleep 0.05; done
cp "$work/holder.log" "$work/holder.before"
rm -f "$work/mark"
bash "$src/scripts/start-editor.sh" "$work/tree" >"$work/out" 2>&1; rc=$?
out=$(tr -d '\000' <"$work/out")
[ $rc -ne 0 ] || fail "taken port: exit 0"
[ ! -e "$work/mark" ] || fail "taken port: the editor was started"
grep -q "Simulated processor on" <<<"$out" && fail "taken port: the simulator was announced"
grep -q "Port 9761 is taken by kova-sim (pid $holder_pid)" <<<"$out" || fail "taken port: holder not named ($out)"
grep -q "stop that program" <<<"$out" || fail "taken port: no advice ($out)"
kept "$work/holder.log" "$work/holder.before" || fail "taken port: the holder's log changed"
[ "$(nuls "$work/out")" -eq 0 ] || fail "taken port: NUL bytes printed"
kill $holder_pid; wait $holder_pid 2>/dev/null; holder_pid=""

# 4. A second run while a first one runs (same build tree): the first session's simulator is
#    named as such, its log is left as it was (no NUL bytes in it, none printed), the advice is
#    not to stop it blindly, and the first session goes on and ends normally.
rm -f "$work/release" "$work/mark" "$work/first.mark"
EDITOR_MARK="$work/first.mark" EDITOR_WAIT="$work/release" \
  bash "$src/scripts/start-editor.sh" "$work/tree" >"$work/first.out" 2>&1 &
first_pid=$!
for _ in $(seq 1 400); do grep -q listening "$work/first.mark" 2>/dev/null && break; sleep 0.05; done
grep -q listening "$work/first.mark" 2>/dev/null || fail "second run: the first session did not start"
first_sim=""
for p in $(cat "/proc/$first_pid/task/$first_pid/children" 2>/dev/null); do
  [ "$(cat "/proc/$p/comm" 2>/dev/null)" = kova-sim ] && first_sim=$p
done
[ -n "$first_sim" ] || fail "second run: the first session's simulator not found"
cp "$work/tree/kova-sim.log" "$work/first.before"
[ -s "$work/first.before" ] || fail "second run: the first session logged nothing"
bash "$src/scripts/start-editor.sh" "$work/tree" >"$work/out" 2>&1; rc=$?
out=$(tr -d '\000' <"$work/out")
[ $rc -ne 0 ] || fail "second run: exit 0"
[ ! -e "$work/mark" ] || fail "second run: a second editor was started"
grep -q "Port 9761 is taken by kova-sim (pid $first_sim), the simulated processor of a run command that is still running (pid $first_pid" <<<"$out" \
  || fail "second run: the first session is not named ($out)"
grep -q "stop that program" <<<"$out" && fail "second run: advised to stop the running session's simulator ($out)"
kept "$work/tree/kova-sim.log" "$work/first.before" || fail "second run: the first session's log changed"
[ "$(nuls "$work/tree/kova-sim.log")" -eq 0 ] || fail "second run: NUL bytes in the first session's log"
[ "$(nuls "$work/out")" -eq 0 ] || fail "second run: NUL bytes printed"
[ "$(ls "$work/tree" | grep -c '^kova-sim\..*\.log$')" -eq 0 ] || fail "second run: a log of its own was left behind"
# The first session still talks to its simulator, which still logs into its own file.
listening || fail "second run: the first session's simulator stopped"
touch "$work/release"
wait $first_pid; rc=$?; first_pid=""
[ $rc -eq 0 ] || fail "second run: the first session ended with $rc"
[ "$(nuls "$work/tree/kova-sim.log")" -eq 0 ] || fail "second run: NUL bytes in the first session's log at its end"
listening && fail "second run: the first session's simulator still listens after its editor quit"

if [ $failures -eq 0 ]; then echo "start-editor: all cases passed"; exit 0; fi
exit 1
