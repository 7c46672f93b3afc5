#!/usr/bin/env bash
# The run command's start step against the real simulator, with a stand-in editor that records
# whether it ran and whether the simulator answered: a free port starts both and passes the
# editor's status on; a taken port stops before the editor, names the holder and fails.
# Usage: start_editor_test.sh SOURCE_DIR BUILD_DIR
set -u
src=$1; build=$2
work=$(mktemp -d); trap 'kill $holder_pid 2>/dev/null; rm -rf "$work"' EXIT
holder_pid=""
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
exit "${EDITOR_STATUS:-0}"
ED
chmod +x "$work/editor"
export KOVA_EDITOR="$work/editor" EDITOR_MARK="$work/mark"

listening() { (exec 3<>"/dev/tcp/$KOVA_SIM_ADDRESS/9761") 2>/dev/null; }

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
#    named, the status is non-zero.
"$build/simulator/kova-sim" --address "$KOVA_SIM_ADDRESS" --port 9761 >"$work/holder.log" 2>&1 &
holder_pid=$!
for _ in $(seq 1 400); do grep -q "TCP $KOVA_SIM_ADDRESS:9761" "$work/holder.log" && break; sleep 0.05; done
rm -f "$work/mark"
out=$(bash "$src/scripts/start-editor.sh" "$work/tree" 2>&1); rc=$?
[ $rc -ne 0 ] || fail "taken port: exit 0"
[ ! -e "$work/mark" ] || fail "taken port: the editor was started"
grep -q "Simulated processor on" <<<"$out" && fail "taken port: the simulator was announced"
grep -q "Port 9761 is taken by kova-sim (pid $holder_pid)" <<<"$out" || fail "taken port: holder not named ($out)"
kill $holder_pid; wait $holder_pid 2>/dev/null; holder_pid=""

if [ $failures -eq 0 ]; then echo "start-editor: all cases passed"; exit 0; fi
exit 1
